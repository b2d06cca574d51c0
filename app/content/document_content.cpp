#include "app/content/document_content.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/content/text_input_content.hpp"
#include "app/foundation/console.hpp"
#include "platform/native/documents/documents.hpp"

namespace kn::content {

const std::vector<ContentType>& DocumentContent::supportedFileTypes() {
    static const std::vector<ContentType> types = {ContentType::text(), ContentType::docx(),
                                                       ContentType::doc()};
    return types;
}

SharedText DocumentContent::documentText() const {
    if (file && fileAllowed) {
        if (auto text = content::documentText(file->url)) return text;
    }
    if (!archivedText) return nullptr;
    return std::make_shared<const std::string>(*archivedText);
}

void DocumentContent::encode(Encoder& encoder) const {
    if (file) encoder.encode("file", *file);
    encoder.encode("interpretation", interpretation);
    if (keepLineBreaks == false) encoder.encode("keepLineBreaks", false);
}

DocumentContent DocumentContent::decode(const Decoder& decoder) {
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("DocumentContent");
    DocumentContent content;
    try {
        content.file = decoder.decodeIfPresent<LinkedFile>("file");
    } catch (const DecodingError&) {
        content.file.reset();
    }
    if (content.file) {
        if (const auto access = linked_file::access(decoder)) content.fileAllowed = access->allows(content.file->url);
    }
    const Json& object = decoder.json();
    if (auto it = object.find("interpretation"); it != object.end() && it->is_string()) {
        content.interpretation =
            string_interpretation::fromRawValue(it->get_ref<const std::string&>()).value_or(StringInterpretation::text);
    }
    content.keepLineBreaks = decodeKeepLineBreaks(decoder);
    return content;
}

DistilledContent DocumentContent::distilledContent(CaseTransformationType caseTransformation,
                                                   const std::optional<Locale>& locale) const {
    const auto text = documentText();
    return distilledText(text ? *text : std::string(), interpretation, caseTransformation, locale);
}

namespace {

// Whether a path names a hidden file or passes through a hidden folder.
bool passesThroughHiddenItem(const std::filesystem::path& path) {
    for (const auto& part : path) {
        const std::string name = part.string();
        if (name.size() > 1 && name.front() == '.' && name != "..") return true;
    }
    return false;
}

// Why a linked document is not read, or none when it may be: proofs come from other people, so
// only files that document content accepts by their name are read (no extensionless file, which
// would be judged by its bytes), and none that is hidden or lies in a hidden folder, by its own
// path or by the path its links lead to.
std::optional<std::string> refusalOfDocument(const std::filesystem::path& path, const std::optional<ContentType>& type) {
    const std::string name = path.filename().string();
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    if (passesThroughHiddenItem(path) || error || passesThroughHiddenItem(resolved)) {
        return documents::cannotOpenMessage(name) + " It is hidden or in a hidden folder.";
    }
    const bool accepted = type && path.has_extension() &&
                          (type->conforms(ContentType::rtfd()) ||
                           std::ranges::any_of(DocumentContent::supportedFileTypes(),
                                               [&](const ContentType& each) { return type->conforms(each); }));
    if (!accepted) return documents::cannotOpenMessage(name) + " It is not a text or Word document.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> extractDocumentText(const url::Url& url) {
    if (!url::fileExists(url)) return std::nullopt;
    const auto type = url::contentType(url);
    if (!type) return std::nullopt;
    const std::string& description = type->identifier();
    const std::filesystem::path path(url::plainPath(url));
    if (auto refusal = refusalOfDocument(path, type)) {
        console::printLine("Issue getting " + description + " Document content.\n\t" + *refusal);
        return std::nullopt;
    }
    if (*type == ContentType::rtf() || *type == ContentType::rtfd() || *type == ContentType::docx() ||
        *type == ContentType::doc()) {
        // A rich document that its reader refuses gives no text: its markup or archive bytes are
        // not the document's text.
        auto rich = documents::readRichDocument(path);
        if (rich.text) return std::move(rich.text);
        console::printLine("Issue creating a plain text version of a " + description + " document.\n\t" + rich.error);
        return std::nullopt;
    }
    auto plain = documents::readPlainText(path);
    if (plain.text) return std::move(plain.text);
    console::printLine("Issue getting " + description + " Document content.\n\t" + plain.error);
    return std::nullopt;
}

}  // namespace kn::content
