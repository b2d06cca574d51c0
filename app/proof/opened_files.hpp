#pragma once
// New proofs from files opened with the application that are not proof documents: font files
// become the proof's fonts, text documents document sections, images and PDF files image
// sections. The same section builder serves files dropped onto an open proof.
#include <vector>

#include "app/foundation/url_extensions.hpp"

namespace kn::opened_files {

// What an opened file becomes, by its content type (subtypes included): a font, a document
// section (texts, Word documents), an image section (JPEG, PNG, TIFF, WebP, HEIC, ICNS, ICO, PDF),
// or nothing (folders and every other type, and files whose type cannot be read).
enum class FileKind { font, document, image, other };
FileKind fileKind(const url::Url& url);

// The number of font files among the locations.
size_t fontFileCount(const std::vector<url::Url>& urls);

}  // namespace kn::opened_files
