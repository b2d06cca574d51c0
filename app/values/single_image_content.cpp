/*
 * Reads and writes an image section's file link and page selection. Pages are written only while
 * the file counts as a PDF, but are read whatever the file is.
 */
#include "app/values/single_image_content.hpp"

#include "app/coding/coding.hpp"
#include <cctype>
#include "platform/native/files/content_type.hpp"

namespace kn {

const SingleImageContent& SingleImageContent::empty() {
    static const SingleImageContent content;
    return content;
}

bool SingleImageContent::storesPages() const {
    if (!file) return false;
    if (auto type = url::contentType(file->url)) return *type == ContentType::pdf();
    std::string extension = file->url.extension().string();
    // Without the cast, a byte above 127 could reach tolower as a negative value, which is
    // undefined.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".pdf";
}

void SingleImageContent::encode(Encoder& encoder) const {
    encoder.encode("file", file);
    if (storesPages()) encoder.encode("pages", pages);
}

SingleImageContent SingleImageContent::decode(const Decoder& decoder) {
    SingleImageContent content;
    content.file = decoder.decodeIfPresent<LinkedFile>("file");
    if (auto pages = decoder.nestedIfPresent("pages")) content.pages = parsePageSelection(*pages);
    return content;
}

}  // namespace kn
