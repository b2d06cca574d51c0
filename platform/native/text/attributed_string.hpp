#pragma once
// Attributed text for layout: UTF-16 text (positions count code units, as the platform's string
// ranges do) with runs of text attributes covering it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/core/unicode.hpp"
#include "platform/native/graphics/color.hpp"
#include "platform/native/text/text_font.hpp"

namespace kn::text {

// A range of UTF-16 code units: location and length.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool contains(size_t index) const { return index >= location && index < end(); }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Paragraph alignment, with the platform's numbering: left 0, right 1, center 2, justified 3, natural 4.
enum class TextAlignment { left = 0, right = 1, center = 2, justified = 3, natural = 4 };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    double lineHeightMultiple = 0;  // ≤ 0: natural height
    double minimumLineHeight = 0;   // ≤ 0: no minimum
    double maximumLineHeight = 0;   // ≤ 0: no maximum
    double hyphenationFactor = 0;   // > 0: hyphenate
    // Left tab stops, distances from the line's start in increasing order; past the last stop (or
    // without stops) tabs advance to the next multiple of the default interval.
    std::vector<double> tabStops;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// The attributes of a run of text. Absent values take the layout's defaults.
struct TextAttributes {
    FontRef font;                               // absent: the default font (DejaVu Sans 12 pt)
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<double> kern;                 // absent: the font's kerning; 0: kerning off; k: kerning plus k
    std::optional<double> tracking;             // extra space after every grapheme cluster, in points
    std::optional<int> ligature;                // 0: required ligatures only; 1: standard ligatures
    std::optional<std::string> language;        // a locale identifier such as "de_DE" or "en-US"
    std::optional<Color> foregroundColor;       // the AppKit key
    std::optional<Color> coreTextForegroundColor;  // the Core Text key; wins over the AppKit key
    // Every character of the run is drawn as this glyph of the run's font, unshaped and never from a
    // fallback font: a glyph that no character maps to. The characters stay the text it stands for.
    std::optional<GlyphID> glyph;

    // The colour text is drawn in: the Core Text key, then the AppKit key, then opaque black.
    Color effectiveForegroundColor() const {
        if (coreTextForegroundColor) return *coreTextForegroundColor;
        if (foregroundColor) return *foregroundColor;
        return Color::black();
    }
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

struct AttributeRun {
    TextRange range;
    TextAttributes attributes;
};

struct AttributedSlice;

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(std::u16string text, TextAttributes attributes = {});
    // From UTF-8 text (invalid bytes become U+FFFD).
    static AttributedString fromUtf8(std::string_view text, TextAttributes attributes = {});

    const std::u16string& string() const { return text_; }
    size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    std::string utf8() const;

    // The runs in text order; together they cover the whole text; neighbours differ.
    const std::vector<AttributeRun>& runs() const { return runs_; }
    // The attributes at an index (< length), and the range of the run holding it.
    const TextAttributes& attributes(size_t index, TextRange* effectiveRange = nullptr) const;

    void append(std::u16string_view text, const TextAttributes& attributes);
    void append(const AttributedString& other);
    void appendUtf8(std::string_view text, const TextAttributes& attributes);
    // The pieces one after another, in time linear in their total size (appending them one by one
    // merges the runs after every piece).
    static AttributedString concatenated(const std::vector<AttributedString>& pieces);
    // The same of ranges of texts, each as its substring would give it, without copying them out.
    static AttributedString concatenated(const std::vector<AttributedSlice>& slices);
    // Replaces the attributes of a range (clipped to the text).
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Changes the attributes of every run that overlaps the range, within the range.
    template <typename Edit>
    void editAttributes(TextRange range, Edit edit) {
        range = clipped(range);
        if (range.length == 0) return;
        splitAt(range.location);
        splitAt(range.end());
        for (auto& run : runs_) {
            if (run.range.location >= range.location && run.range.end() <= range.end()) edit(run.attributes);
        }
        coalesce();
    }
    AttributedString substring(TextRange range) const;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    TextRange clipped(TextRange range) const;
    void splitAt(size_t index);
    void coalesce();

    std::u16string text_;
    std::vector<AttributeRun> runs_;
};

// A range of an attributed text (clipped to it), which must outlive the slice.
struct AttributedSlice {
    const AttributedString* source = nullptr;
    TextRange range;
};

inline bool operator==(const AttributeRun& a, const AttributeRun& b) {
    return a.range == b.range && a.attributes == b.attributes;
}

// UTF-8 ↔ UTF-16 (platform/native/core/unicode.hpp).
using unicode::utf16;
using unicode::utf8;

}  // namespace kn::text
