/*
 * Implements the typed-text editor's rules as functions on a content container, with a counter for
 * glyph names beside them. Both ways of typing build the new recipe through typedRecipe, so they
 * agree on what carries over from the old one. The editor height passes through the user defaults
 * and is limited on reading. GlyphCounter goes from the main queue to the background executor and
 * back, and a generation number decides whether a result still counts.
 */
#include "app/content/text_input_editor_model.hpp"

#include <algorithm>

#include "app/attributes/layout_lexicon.hpp"
#include "app/foundation/user_defaults_extensions.hpp"
#include "app/typography/glyph_name_rules.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::content::text_input_editor {

double initialEditorHeight() {
    const auto stored = user_defaults::optionalDouble(heightKey);
    if (!stored) return defaultHeight;
    // The limits apply here because saving stores the height as given: a stored 50 opens at 100
    // and a stored 900 at 500.
    return std::clamp(*stored, minimumHeight, maximumHeight);
}

void saveEditorHeight(double height) { UserDefaults::standard().setDouble(heightKey, height); }

// A recipe with no interpretation compares unequal to glyphSet and so counts as text.
bool isGlyphSet(const ContentContainer& content) {
    return content.recipe.interpretation() == StringInterpretation::glyphSet;
}

bool offersInterpretationChoice(LayoutType layout) {
    return layout_type::lexicon(layout).supportedStringInterpretations.size() >= 2;
}

std::string placeholder(const ContentContainer& content) {
    return isGlyphSet(content) ? glyphSetPlaceholder : textPlaceholder;
}

std::string editorText(const ContentContainer& content) {
    // Typed text is read where it is; only a document's text comes through the text stores.
    if (const auto* typed = content.recipe.textInput()) return typed->text;
    const auto text = content.contentText();
    return text ? *text : std::string();
}

namespace {

// Passing the old identifier replaces the random one a new TextInputContent would get, so typing
// does not make the recipe a different one.
ContentStep typedRecipe(const ContentStep& recipe, std::string text) {
    return TextInputContent{.id = recipe.id(),
                            .text = std::move(text),
                            .interpretation = recipe.interpretation().value_or(StringInterpretation::text)};
}

}  // namespace

// The new recipe is complete before the assignment, so reading the old one while replacing it is
// sound.
void type(ContentContainer& content, std::string text) { content.recipe = typedRecipe(content.recipe, std::move(text)); }

ContentContainer typedContent(const ContentContainer& content, std::string text) {
    // Everything but the recipe is copied: the text it held before the key is not copied only to
    // be replaced.
    ContentContainer typed;
    typed.recipe = typedRecipe(content.recipe, std::move(text));
    // These members are listed by hand: one added to ContentContainer must be copied here too, or
    // this way of typing resets it.
    typed.image = content.image;
    typed.missingGlyphs = content.missingGlyphs;
    typed.unusedRecipes = content.unusedRecipes;
    return typed;
}

void chooseInterpretation(ContentContainer& content, StringInterpretation interpretation) {
    content.recipe.setInterpretation(interpretation);
}

std::string interpretationTitle(StringInterpretation interpretation) {
    return interpretation == StringInterpretation::text ? "Plain Text" : "Glyph Names";
}

std::string interpretationDescription(StringInterpretation interpretation) {
    return interpretation == StringInterpretation::text ? "A string of characters (default)\nExample: \"A &B\""
                                                        : "A list of glyph names\nExample: \"A.ss02 space ampersand B\"";
}

std::string glyphCountText(int64_t count) { return std::to_string(count) + (count == 1 ? " glyph" : " glyphs"); }

void GlyphCounter::countGlyphNames(const ContentContainer& liveContent, const ContentContainer& debouncedContent) {
    if (!isGlyphSet(liveContent)) return;
    // Of two counts numbered 1 and 2, the first finds the generation at 2 when it comes back, and
    // is dropped even if it finishes last.
    const uint64_t generation = ++generation_;
    // A weak pointer, so a waiting count does not keep a closed editor's counter alive.
    std::weak_ptr<GlyphCounter> weak = weak_from_this();
    // The content is captured by value because the job may run after the caller's reference has
    // gone.
    background_.post([weak, generation, debouncedContent] {
        const auto text = debouncedContent.contentText();
        // No result is posted, but the generation has already moved on, so an earlier count still
        // under way is dropped as well.
        if (!text) return;
        const auto count = static_cast<int64_t>(glyphNames(*text).size());
        // The generation and the count are touched on the main queue only, which is why they need
        // no lock.
        mainQueue().post([weak, generation, count] {
            auto counter = weak.lock();
            if (!counter || generation != counter->generation_) return;
            counter->glyphCount_ = count;
            // Called after the count is stored, so a listener that asks glyphCount() sees the new
            // value. An accepted count is reported even when it equals the last one.
            if (counter->onChange) counter->onChange(count);
        });
    });
}

DesignAttributeContainer allProductionGlyphNamesDesign(const std::optional<UnitSettings>& units) {
    const UnitSettings chosen = units.value_or(UnitSettings::localeDefault());
    DesignAttributeContainer design = layout_type::lexicon(LayoutType::glyphGrid).startingDesignAttributes(chosen);
    // Set after the starting attributes so that it takes the place of any grid font size among
    // them.
    design.set(DesignAttributeValue::gridFontSize(MultiUnitMeasurement::defaultFontSize()[chosen.typography]));
    return design;
}

ContentContainer allProductionGlyphNamesContent() {
    ContentContainer content;
    content.recipe = AllGlyphsContent{};
    return content;
}

}  // namespace kn::content::text_input_editor
