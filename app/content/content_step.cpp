/*
 * Holds one of three recipes in a variant and answers questions about it by checking which one is
 * there. The pointer getters return null for the kinds not held, so the readers fall through to a
 * default and the setters leave other kinds alone. Text comes from contentText, which hands a
 * document over to its own lookup. For storage, encode writes the form of the held kind, and
 * decode tries the kinds in a fixed order and throws when none reads.
 */
#include "app/content/content_step.hpp"

#include "app/coding/coding.hpp"

namespace kn::content {

namespace {

std::string errorDescription(ContentStepError::Code code) {
    return genericFailureText(qualifiedErrorDomain("ContentStep.ContentStepError"), static_cast<int64_t>(code));
}

// An absent key and a record that fails with DecodingError both give none, which lets decode go on
// to the next kind; other exceptions pass through.
template <class Record>
std::optional<Record> tryDecode(const Decoder& decoder, const std::string& key) {
    try {
        auto member = decoder.nestedIfPresent(key);
        if (!member) return std::nullopt;
        return Record::decode(*member);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

}  // namespace

ContentStepError::ContentStepError(Code code)
    : Error("ContentStep.ContentStepError", static_cast<int64_t>(code), errorDescription(code)), code_(code) {}

ContentStep::ContentStep(const ContentStep& other) = default;
ContentStep::ContentStep(ContentStep&& other) noexcept = default;
ContentStep& ContentStep::operator=(const ContentStep& other) = default;
ContentStep& ContentStep::operator=(ContentStep&& other) noexcept = default;
ContentStep::~ContentStep() = default;

// Identifiers take part for documents and all glyphs, whose defaulted comparison covers id: two
// such recipes made separately differ even with the same settings, while a copy equals its source.
bool operator==(const ContentStep& a, const ContentStep& b) { return a.value_ == b.value_; }

ContentStep ContentStep::defaultRecipe(ContentKind type) {
    switch (type) {
        case ContentKind::textInput: return TextInputContent{.text = "Hello"};
        case ContentKind::document: return DocumentContent{};
        case ContentKind::allGlyphs: return AllGlyphsContent{};
    }
    return AllGlyphsContent{};
}

ContentStep ContentStep::newDocument(std::optional<LinkedFile> file, StringInterpretation interpretation) {
    return DocumentContent{.file = std::move(file), .interpretation = interpretation};
}

const ContentStep& ContentStep::emptyTextInput() {
    static const ContentStep recipe = TextInputContent{};
    return recipe;
}

const ContentStep& ContentStep::allGlyphsRecipe() {
    static const ContentStep recipe = AllGlyphsContent{};
    return recipe;
}

const Uuid& ContentStep::id() const {
    return std::visit([](const auto& record) -> const Uuid& { return record.id; }, value_);
}

ContentKind ContentStep::contentType() const {
    // The case numbers are positions in the Value variant, so its alternatives and these cases
    // must change together; the default covers position 2.
    switch (value_.index()) {
        case 0: return ContentKind::textInput;
        case 1: return ContentKind::document;
        default: return ContentKind::allGlyphs;
    }
}

std::optional<StringInterpretation> ContentStep::interpretation() const {
    if (auto text = textInput()) return text->interpretation;
    if (auto doc = document()) return doc->interpretation;
    return std::nullopt;
}

void ContentStep::setInterpretation(StringInterpretation interpretation) {
    if (auto text = std::get_if<TextInputContent>(&value_)) text->interpretation = interpretation;
    if (auto doc = std::get_if<DocumentContent>(&value_)) doc->interpretation = interpretation;
}

std::optional<url::Url> ContentStep::documentFileURL() const {
    if (auto doc = document()) return linked_file::url(doc->file);
    return std::nullopt;
}

void ContentStep::setDocumentFileURL(const std::optional<url::Url>& location) {
    std::optional<LinkedFile> file;
    linked_file::setUrl(file, location);
    setDocumentFile(std::move(file));
}

void ContentStep::setDocumentFile(std::optional<LinkedFile> file) {
    if (auto doc = std::get_if<DocumentContent>(&value_)) {
        doc->file = std::move(file);
        // Unset counts as true, so a document that had line breaks turned off gets them back with
        // a new file.
        doc->keepLineBreaks.reset();
    }
}

void ContentStep::allowDocumentFile() {
    if (auto doc = std::get_if<DocumentContent>(&value_)) doc->fileAllowed = true;
}

void ContentStep::setArchivedText(std::optional<std::string> text) {
    if (auto doc = std::get_if<DocumentContent>(&value_)) doc->archivedText = std::move(text);
}

bool ContentStep::isEmptyTextInput() const {
    auto text = textInput();
    return text && text->text.empty();
}

bool ContentStep::encodesAsPlainString() const {
    if (auto text = textInput()) {
        // Bare text has no room for another reading or for dropped line breaks, so typed text with
        // either of them needs the object form, as a document does.
        return text->interpretation == StringInterpretation::text && text->keepLineBreaks.value_or(true);
    }
    return allGlyphs() != nullptr;
}

SharedText ContentStep::contentText() const {
    if (auto text = textInput()) return std::make_shared<const std::string>(text->text);
    if (auto doc = document()) return doc->documentText();
    return nullptr;
}

bool ContentStep::hasNoText() const {
    if (allGlyphs()) return true;
    // Typed text is tested in place, since contentText would copy it into a new shared string just
    // to see whether it is empty.
    if (auto text = textInput()) return text->text.empty();
    const auto text = contentText();
    return !text || text->empty();
}

DistilledContent ContentStep::distilledContent(CaseTransformationType caseTransformation,
                                               const std::optional<Locale>& locale) const {
    return std::visit([&](const auto& record) { return record.distilledContent(caseTransformation, locale); },
                      value_);
}

void ContentStep::encode(Encoder& encoder) const {
    if (allGlyphs()) {
        encoder.encodeValue(std::string("allGlyphs"));
    } else if (auto text = textInput()) {
        encoder.encode("textInput", *text);
    } else {
        // The dereference relies on the two branches above having ruled out the other kinds.
        encoder.encode("document", *document());
    }
}

ContentStep ContentStep::decode(const Decoder& decoder) {
    const Json& value = decoder.json();
    if (value.is_string()) {
        // A string that is no kind name, such as "foo", falls out of this block and fails the
        // object check below with a type mismatch, not with cannotDecode.
        if (auto type = fromRawValue<ContentKind>(value.get_ref<const std::string&>())) return defaultRecipe(*type);
    }
    if (!value.is_object()) throw decoder.typeMismatchError("Dictionary<ContentType, Any>");
    // The order decides when several keys are present: a readable textInput wins over document,
    // and an unreadable one gives way to it. allGlyphs comes last and counts by its key alone,
    // whatever its value.
    if (auto text = tryDecode<TextInputContent>(decoder, "textInput")) return std::move(*text);
    if (auto doc = tryDecode<DocumentContent>(decoder, "document")) return std::move(*doc);
    if (decoder.json().contains("allGlyphs")) return AllGlyphsContent{};
    throw ContentStepError(ContentStepError::Code::cannotDecode);
}

}  // namespace kn::content
