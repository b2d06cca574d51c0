#pragma once
// The files a document recipe accepts, and how their text is taken out of them.
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"

namespace kn::content {

struct DocumentContent {
    // Any text type, Word documents in Office Open XML, Word 97 to 2003 documents: in this order.
    static const std::vector<ContentType>& supportedFileTypes();
};

// The file's text, or none when it gives none. Rich text, RTFD and Word documents go through the
// document reader; when it refuses the file, and for every other type, the file is read as plain
// text. Failures print a console line; nothing is thrown.
std::optional<std::string> extractDocumentText(const url::Url& url);

}  // namespace kn::content
