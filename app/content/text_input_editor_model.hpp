#pragma once
// The model of the typed-text editor of a section: its remembered height, the typing rule, the
// interpretation choice and its texts, the glyph-name count (worked out off the main queue, a
// superseded count never overwriting a later one), and the "All Production Glyph Names" section's
// design and content.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/attributes/design_attribute_container.hpp"
#include "app/content/content_container.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::content::text_input_editor {

inline constexpr double defaultHeight = 222;
inline constexpr double minimumHeight = 100;
inline constexpr double maximumHeight = 500;
// The user default holding the last height the user dragged the editor to, in points.
inline constexpr const char* heightKey = "textInputEditorHeight";
inline constexpr const char* glyphSetPlaceholder = "Type a list of glyph names\u2026";
inline constexpr const char* textPlaceholder = "Type something\u2026";
inline constexpr const char* allProductionGlyphNamesSectionName = "All Production Glyph Names";

// The stored height brought within 100 to 500; 222 when none is stored.
double initialEditorHeight();
void saveEditorHeight(double height);

// Whether the recipe reads glyph names (all glyphs count as text).
bool isGlyphSet(const ContentContainer& content);
// Whether the layout lets the user choose how text is read: two or more interpretations.
bool offersInterpretationChoice(LayoutType layout);
std::string placeholder(const ContentContainer& content);

// The text the editor shows: the content's text, empty without one.
std::string editorText(const ContentContainer& content);
// Typing: the recipe becomes a typed text of the same identifier and interpretation (text for all
// glyphs) holding the text, with keepLineBreaks unset; the rest of the content stays.
void type(ContentContainer& content, std::string text);
// The same as a new content, made without copying the old text.
ContentContainer typedContent(const ContentContainer& content, std::string text);
// The interpretation menu (also the document editor's): typed and document recipes take the
// choice, all glyphs stay unchanged.
void chooseInterpretation(ContentContainer& content, StringInterpretation interpretation);
// "Plain Text" / "Glyph Names", and the description under each choice.
std::string interpretationTitle(StringInterpretation interpretation);
std::string interpretationDescription(StringInterpretation interpretation);

// "0 glyphs", "1 glyph", "12 glyphs".
std::string glyphCountText(int64_t count);

// The glyph count of the debounced text. Counting runs on the background executor and the result
// is handed to the main queue; a count started earlier than the latest one is dropped there.
class GlyphCounter : public std::enable_shared_from_this<GlyphCounter> {
public:
    static std::shared_ptr<GlyphCounter> make(Executor& background) {
        return std::shared_ptr<GlyphCounter>(new GlyphCounter(background));
    }
    // On the main queue. Counts the glyph names of the debounced content's text when the live
    // content reads glyph names; otherwise, or without a text, the count stays as it is.
    void countGlyphNames(const ContentContainer& liveContent, const ContentContainer& debouncedContent);
    // Unset until the first count has come back.
    std::optional<int64_t> glyphCount() const { return glyphCount_; }
    // Called on the main queue when the count changes.
    std::function<void(int64_t)> onChange;

private:
    explicit GlyphCounter(Executor& background) : background_(background) {}
    Executor& background_;
    std::optional<int64_t> glyphCount_;
    uint64_t generation_ = 0;
};

// The "All Production Glyph Names" section: the glyph grid's starting design attributes in the
// units (the locale's when none are given) with the grid font size at the default font size in the
// typography unit, and all glyphs as its content.
DesignAttributeContainer allProductionGlyphNamesDesign(const std::optional<UnitSettings>& units);
ContentContainer allProductionGlyphNamesContent();

}  // namespace kn::content::text_input_editor
