/*
 * Implements how a section's content is stored, switched between kinds and turned into typed text.
 * Reading fills a default container from whichever stored form it meets; writing works on a copy
 * of the recipe, so adjustments for a layout never reach the container. Switching and copying both
 * put the current recipe into the map of unused recipes before replacing it, which is what makes a
 * later switch back possible.
 */
#include "app/content/content_container.hpp"

#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn::content {

ContentContainer::ContentContainer() = default;
ContentContainer::ContentContainer(const ContentContainer& other) = default;
ContentContainer::ContentContainer(ContentContainer&& other) noexcept = default;
ContentContainer& ContentContainer::operator=(const ContentContainer& other) = default;
ContentContainer& ContentContainer::operator=(ContentContainer&& other) noexcept = default;

// Changes a copy, so the section keeps its empty typed text. Only a typed-text recipe is replaced:
// a document without text stays a document.
ContentContainer ContentContainer::gridContent() const {
    ContentContainer content = *this;
    if (content.recipe.textInput() && content.hasNoText()) content.recipe = ContentStep::allGlyphsRecipe();
    return content;
}
ContentContainer::~ContentContainer() = default;

bool operator==(const ContentContainer& a, const ContentContainer& b) {
    // The kept recipes count too, so two containers that show the same content still differ when
    // the user has left different recipes behind.
    return a.recipe == b.recipe && a.image == b.image && a.missingGlyphs == b.missingGlyphs &&
           a.unusedRecipes == b.unusedRecipes;
}

const ContentContainer& ContentContainer::empty() {
    static const ContentContainer container;
    return container;
}

const ContentContainer& ContentContainer::allGlyphs() {
    static const ContentContainer container = [] {
        ContentContainer made;
        made.recipe = ContentStep::allGlyphsRecipe();
        return made;
    }();
    return container;
}

ContentContainer ContentContainer::decode(const Decoder& decoder) {
    ContentContainer container;
    // The bare form carries nothing but the text, so the image, the empty-glyph choice and the
    // interpretation stay at their defaults.
    if (decoder.json().is_string()) {
        container.recipe = TextInputContent{.text = decoder.decode<std::string>()};
        return container;
    }
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    if (auto image = decoder.decodeIfPresent<SingleImageContent>("image")) container.image = std::move(*image);
    if (auto recipe = decoder.decodeIfPresent<ContentStep>("recipe")) container.recipe = std::move(*recipe);
    if (auto choice = decoder.decodeIfPresent<MissingGlyphOptions>("missingGlyphs")) container.missingGlyphs = *choice;
    // Has to follow the reading of "recipe", since the archived text is handed to the document
    // recipe just read. For other kinds a stored "result" is ignored.
    if (container.recipe.document()) {
        const Json& object = decoder.json();
        if (auto it = object.find("result"); it != object.end() && it->is_string()) {
            container.recipe.setArchivedText(it->get<std::string>());
        }
    }
    return container;
}

void ContentContainer::encode(Encoder& encoder, LayoutType layout) const {
    const bool forEngine = coding_user_info::encodeForProofGen(encoder.userInfo());
    ContentStep written = recipe;
    // The layout may lack the recipe's reading: a glyph-name list in a layout without that reading
    // is written as text, while recipe itself still says glyphSet.
    if (auto interpretation = written.interpretation();
        interpretation && !layout_type::supportsStringInterpretation(layout, *interpretation)) {
        written.setInterpretation(StringInterpretation::text);
    }
    const bool isImage = layout == LayoutType::image;
    // The proof engine gets a document as its bare text; otherwise the recipe itself decides
    // whether a plain string can express it.
    const bool plainForm = (forEngine && written.document()) || written.encodesAsPlainString();
    // Only a recipe that may take the bare form asks for its text here; a document always does.
    SharedText text;
    if ((plainForm || written.document()) && !isImage) text = contentText();
    // A bare string has no room for the empty-glyph choice, so a set removeEmptyGlyphs forces the
    // object form, except for the engine. A document without text also goes on to the object form,
    // where its "result" becomes null.
    if (plainForm && text && !isImage && (forEngine || !missingGlyphs.removeEmptyGlyphs)) {
        encoder.encodeValue(*text);
        return;
    }
    // Puts an object in place before any key is added; an image section without a file leaves it
    // empty.
    encoder.encodeValue(Json::object());
    if (isImage) {
        if (image.file) encoder.encode("image", image);
        return;
    }
    encoder.encode("recipe", written);
    if (missingGlyphs.removeEmptyGlyphs) encoder.encode("missingGlyphs", missingGlyphs);
    if (written.document()) {
        if (text) {
            encoder.encode("result", *text);
        } else {
            encoder.encode("result", Json(nullptr));
        }
    }
}

void ContentContainer::switchRecipe(ContentKind kind) {
    const ContentKind current = recipe.contentType();
    if (kind == current) return;
    // Storing first cannot disturb the search below, because the two kinds differ here. The entry
    // found is copied and stays in the map: going from typed "A" to a document and back leaves
    // both kinds in it, with "A" current again.
    unusedRecipes.insert_or_assign(current, recipe);
    if (auto kept = unusedRecipes.find(kind); kept != unusedRecipes.end()) {
        recipe = kept->second;
    } else {
        recipe = ContentStep::defaultRecipe(kind);
    }
}

std::pair<std::string, std::string> copyFailureAlertTexts(ContentKind kind) {
    std::string message = "Cannot Copy " + std::string(content_kind::displayName(kind)) + " Content";
    std::string informative = "Something went wrong when copying the content into a Text\u00a0Input. ";
    if (kind == ContentKind::document) {
        informative += "The file might use an unsupported text format.\n\nTry opening the file in another app, then "
                       "copy and paste into this section.";
    }
    return {std::move(message), std::move(informative)};
}

void ContentContainer::copyContentToTextInput() {
    const auto text = contentText();
    // Tested before anything is changed, so a failed copy leaves both the recipe and the kept
    // recipes as they were.
    if (!text) {
        auto [message, informative] = copyFailureAlertTexts(recipe.contentType());
        showAlert(std::move(message), std::move(informative), AlertStyle::warning);
        report(ContentStepError(ContentStepError::Code::cannotGetContentResult), ReportLevel::error);
        return;
    }
    // Read before the recipe is replaced, so a document read as glyph names becomes typed text
    // read as glyph names. A recipe without an interpretation gives text.
    const StringInterpretation interpretation = recipe.interpretation().value_or(StringInterpretation::text);
    unusedRecipes.insert_or_assign(recipe.contentType(), recipe);
    recipe = TextInputContent{.text = *text, .interpretation = interpretation};
}

}  // namespace kn::content
