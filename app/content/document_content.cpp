#include "app/content/document_content.hpp"

#include "app/foundation/console.hpp"
#include "platform/native/documents/documents.hpp"

namespace kn::content {

const std::vector<ContentType>& DocumentContent::supportedFileTypes() {
    static const std::vector<ContentType> types = {ContentType::text(), ContentType::docx(), ContentType::doc()};
    return types;
}

std::optional<std::string> extractDocumentText(const url::Url& url) {
    if (!url::fileExists(url)) return std::nullopt;
    const auto type = url::contentType(url);
    if (!type) return std::nullopt;
    const std::string& description = type->identifier();
    const std::filesystem::path path(url::plainPath(url));
    if (*type == ContentType::rtf() || *type == ContentType::rtfd() || *type == ContentType::docx() ||
        *type == ContentType::doc()) {
        auto rich = documents::readRichDocument(path);
        if (rich.text) return std::move(rich.text);
        console::printLine("Issue creating a plain text version of a " + description + " document.");
    }
    auto plain = documents::readPlainText(path);
    if (plain.text) return std::move(plain.text);
    console::printLine("Issue getting " + description + " Document content.\n\t" + plain.error);
    return std::nullopt;
}

}  // namespace kn::content
