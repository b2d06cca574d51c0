#pragma once
// ContentContainer: the content of one proof section. The section owns one; it writes it under its
// "content" key with encode(encoder, layout) and reads it with ContentContainer::decode.
//
// It holds the current recipe (typed text, a linked document or all glyphs), the image or PDF of
// an image section, the section's own choice about empty glyphs and, in memory only, the last
// recipe of each kind the user switched away from, so that switching back brings it back.
//
// Stored form: a bare string (the text) when the recipe can be written that way, else an object
// with "recipe", "result" (a document's text, null without one), "image" (image sections only) and
// "missingGlyphs". Reading accepts both and never consults the file version; the left recipes are
// never stored, so every reading starts without them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/content/content_step.hpp"
#include "app/design/layout_type.hpp"
#include "app/design/missing_glyph_options.hpp"
#include "app/values/single_image_content.hpp"

namespace kn::content {

struct ContentContainer {
    ContentStep recipe = ContentStep::emptyTextInput();
    SingleImageContent image = SingleImageContent::empty();
    MissingGlyphOptions missingGlyphs;
    std::map<ContentKind, ContentStep> unusedRecipes;

    // Made, copied, moved, destroyed and compared in content_container.cpp, so that the units
    // that copy a section's content do not each compile the recipes' machinery.
    ContentContainer();
    ContentContainer(const ContentContainer& other);
    ContentContainer(ContentContainer&& other) noexcept;
    ContentContainer& operator=(const ContentContainer& other);
    ContentContainer& operator=(ContentContainer&& other) noexcept;
    ~ContentContainer();

    // The shared empty typed text, no image, no choice: the content of new image sections and of
    // sections read without content.
    static const ContentContainer& empty();
    // The shared all-glyphs recipe: shown by a glyph grid section whose typed text is empty.
    static const ContentContainer& allGlyphs();

    // A bare string reads as typed text; an object as described above. A present "image", "recipe"
    // or "missingGlyphs" that does not read fails the reading (ContentStepError cannotDecode for a
    // recipe of no kind); an unreadable "result" is dropped.
    static ContentContainer decode(const Decoder& decoder);
    // Writes the content as a section of the layout writes it; the proof engine's form when the
    // encoder's user information holds encodeForProofGen. An interpretation the layout does not
    // support is written as text (the container keeps its own).
    void encode(Encoder& encoder, LayoutType layout) const;

    // The kind of the recipe; setting it switches the recipe.
    ContentKind contentType() const { return recipe.contentType(); }
    void setContentType(ContentKind kind) { switchRecipe(kind); }

    // Keeps the current recipe under its kind and takes the one kept under the given kind, or that
    // kind's default recipe; nothing changes for the recipe's own kind.
    void switchRecipe(ContentKind kind);
    // Replaces the recipe by a typed text holding its text (the current recipe is kept under its
    // kind). Without a text nothing changes: a warning alert is shown and the error
    // cannotGetContentResult is reported.
    void copyContentToTextInput();

    // The recipe's text, whether it has none to show, and its lines of glyphs for a font.
    SharedText contentText() const { return recipe.contentText(); }
    bool hasNoText() const { return recipe.hasNoText(); }
    std::vector<GridLayout::ContentItem> contentLines(bool removeEmptyGlyphs, bool removeMissingGlyphs,
                                                      const FontLexicon& lexicon) const {
        return recipe.contentLines(removeEmptyGlyphs, removeMissingGlyphs, lexicon);
    }

    // The content a glyph grid draws: this one, but a typed text left empty draws every glyph.
    ContentContainer gridContent() const;

    friend bool operator==(const ContentContainer& a, const ContentContainer& b);
};

// The alert of a copy without a text: its message and informative text.
std::pair<std::string, std::string> copyFailureAlertTexts(ContentKind kind);

}  // namespace kn::content
