#pragma once
// A section's recipe: typed text, a linked document's text, or every glyph of the font; its
// stored forms; and what it resolves to: its text and, for one font, its lines of glyphs.
//
// Stored forms (inside a section's content): "allGlyphs" for all glyphs; {"textInput": text or
// object} and {"document": object} for the others. Read back also from the bare kind names
// ("textInput" is the default typed text "Hello"). Identifiers are never stored.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/design/content_kinds.hpp"
#include "app/content/document_content.hpp"
#include "app/content/text_input_content.hpp"
#include "app/glyphgrid/grid_content.hpp"
#include "app/foundation/error_reporter.hpp"
#include "platform/native/core/error.hpp"

namespace kn {
class FontLexicon;
}  // namespace kn

namespace kn::content {

// Every glyph of the font. Stored alone as true; read from any value.
struct AllGlyphsContent {
    Uuid id = Uuid::random();

    DistilledContent distilledContent(CaseTransformationType, const std::optional<Locale>&) const {
        return DistilledContent::all();
    }
    friend bool operator==(const AllGlyphsContent&, const AllGlyphsContent&) = default;
};

class ContentStepError : public Error, public WithoutOwnMessage {
public:
    enum class Code { cannotDecode, cannotGetContentResult };
    explicit ContentStepError(Code code);
    Code errorCode() const { return code_; }

private:
    Code code_;
};

class ContentStep {
public:
    using Value = std::variant<TextInputContent, DocumentContent, AllGlyphsContent>;

    ContentStep(TextInputContent content) : value_(std::move(content)) {}
    ContentStep(DocumentContent content) : value_(std::move(content)) {}
    ContentStep(AllGlyphsContent content) : value_(std::move(content)) {}

    // Copying, moving, destroying and comparing go through the three recipes' variant, which each
    // unit that did so inline would compile for itself: they are made once, in content_step.cpp.
    ContentStep(const ContentStep& other);
    ContentStep(ContentStep&& other) noexcept;
    ContentStep& operator=(const ContentStep& other);
    ContentStep& operator=(ContentStep&& other) noexcept;
    ~ContentStep();

    // A new recipe of the kind: the typed text "Hello", a document without a file, all glyphs.
    static ContentStep defaultRecipe(ContentKind type);
    // A new document recipe of the file read in the given way.
    static ContentStep newDocument(std::optional<LinkedFile> file, StringInterpretation interpretation);
    // An empty typed text and an all-glyphs recipe, made once: their identifiers are fixed for
    // the run.
    static const ContentStep& emptyTextInput();
    static const ContentStep& allGlyphsRecipe();

    const Value& value() const { return value_; }
    const TextInputContent* textInput() const { return std::get_if<TextInputContent>(&value_); }
    const DocumentContent* document() const { return std::get_if<DocumentContent>(&value_); }
    const AllGlyphsContent* allGlyphs() const { return std::get_if<AllGlyphsContent>(&value_); }

    const Uuid& id() const;
    ContentKind contentType() const;
    // The reading of typed and document texts; none for all glyphs.
    std::optional<StringInterpretation> interpretation() const;
    // Sets the reading of typed and document texts; all glyphs stay unchanged.
    void setInterpretation(StringInterpretation interpretation);
    // The linked file's location of a document recipe; none otherwise.
    std::optional<url::Url> documentFileURL() const;
    // A document recipe links the location (none: no file) and forgets keepLineBreaks; the
    // identifier, reading and archived text stay. Other recipes stay unchanged.
    void setDocumentFileURL(const std::optional<url::Url>& location);
    // Whether the file may be read stays as it was: a link that moved with its file is still the
    // link the proof came with.
    void setDocumentFile(std::optional<LinkedFile> file);
    // A document recipe may read its file from now on (the user chose or allowed it).
    void allowDocumentFile();
    // A document recipe's archived text; other recipes stay unchanged.
    void setArchivedText(std::optional<std::string> text);
    bool isEmptyTextInput() const;
    // Whether the section's content may be written as the bare text: typed characters with line
    // breaks kept, and all glyphs.
    bool encodesAsPlainString() const;

    // --- What the recipe resolves to.
    // Typed text: its text; a document: its text through the text stores, else its archived text;
    // all glyphs: none. Shared, so that a document's text is not copied.
    SharedText contentText() const;
    // All glyphs, or no text or an empty one.
    bool hasNoText() const;
    // The recipe's glyphs for the font, with a line break item between lines. Glyph names (of
    // the text, or every glyph of the font) or characters, each classified by the font:
    // missing glyphs are dropped when removeMissingGlyphs, empty ones that are not expected to be
    // empty when removeEmptyGlyphs.
    std::vector<GridLayout::ContentItem> contentLines(bool removeEmptyGlyphs, bool removeMissingGlyphs,
                                                      const FontLexicon& lexicon) const;
    DistilledContent distilledContent(CaseTransformationType caseTransformation,
                                      const std::optional<Locale>& locale) const;

    void encode(Encoder& encoder) const;
    // ContentStepError cannotDecode when no kind reads; a value that is neither one of the kind
    // names nor an object fails with the decoder's error.
    static ContentStep decode(const Decoder& decoder);

    friend bool operator==(const ContentStep& a, const ContentStep& b);

private:
    Value value_;
};

}  // namespace kn::content
