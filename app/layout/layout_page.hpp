#pragma once
// What a layout produces: pages of positioned text boxes, each box a plain text with runs of
// typographic attributes read off the attributed string that was typeset. Frames are in points,
// relative to the top-left corner of the page's content area, y growing downwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/layout/label_style.hpp"
#include "app/layout/layout_options.hpp"
#include "app/layout/text_box_style.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

class FontCache;

// A half-open range of positions.
struct IndexRange {
    int64_t lowerBound = 0;
    int64_t upperBound = 0;
    int64_t count() const { return upperBound - lowerBound; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

struct ParagraphStyleSnapshot {
    CTTextAlignment alignment = CTTextAlignment::natural;
    double lineHeightMultiple = 1.0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    bool hyphenationEnabled = false;

    void hash(Hasher& hasher) const;
    friend bool operator==(const ParagraphStyleSnapshot&, const ParagraphStyleSnapshot&) = default;
};

// The attributes of one stretch of a box's string (UTF-16 positions).
struct AttributeRun {
    IndexRange range;
    FontStyleDescriptor fontDescriptor;
    ParagraphStyleSnapshot paragraphStyle;
    double tracking = 0;
    bool kerningEnabled = true;
    std::optional<std::string> languageTag;
    std::optional<Color> foregroundColor;
};

struct TextBoxContent {
    std::u16string string;
    std::vector<AttributeRun> attributeRuns;
    bool needsTrailingHyphen = false;
};

struct LayoutTextBox {
    TextBoxSlot slot;
    Rect frame;
    TextBoxStyle style;
    TextBoxContent content;
    TextBoxRole role = TextBoxRole::content;
    std::optional<IndexRange> contentRange;
    std::optional<int64_t> effectiveEndIndex;
};

struct LayoutPage {
    int64_t pageIndex = 0;
    std::vector<LayoutTextBox> textBoxes;

    std::vector<LayoutTextBox> contentTextBoxes() const;
    std::vector<LayoutTextBox> labelTextBoxes() const;
    // The font style ids of the content boxes that show text, each once, in order of appearance.
    std::vector<Uuid> fontStyleIDs() const;
};

struct LayoutResult {
    std::vector<LayoutPage> pages;
    bool isComplete = false;
    int64_t validationToken = 0;
};

// The attribute runs of a box's attributed string, read back with the box's style as template:
// fonts become descriptors again (the style's id, features and names; the font's file and face or
// PostScript name, size and current variation).
std::vector<AttributeRun> attributeRuns(const text::AttributedString& string, const TextBoxStyle& style);

// The content of a box showing the attributed string.
TextBoxContent textBoxContent(const text::AttributedString& string, const TextBoxStyle& style);

// The text attributes that draw a run again (font from the font cache; kern, tracking and
// ligatures by the rule of the text box style).
text::TextAttributes textAttributes(const AttributeRun& run, FontCache& fontCache);

}  // namespace kn
