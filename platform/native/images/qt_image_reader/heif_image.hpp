#pragma once
// HEIF images (HEIC, and AVIF where the library has an AV1 decoder) decoded with libheif: Qt has no
// reader of its own for them on Linux. Internal to the image reading module. Built without libheif,
// no bytes are recognised and no format is listed.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "platform/native/images/raster_image.hpp"

namespace kn::images_detail {

// What decoding throws inside the module: the image error of the failure.
struct DecodeFailure {
    ImageErrorCode code;
};

// The format name ("heic", "avif" or "heif") of bytes that libheif can decode; empty otherwise.
std::string heifFormat(const std::vector<uint8_t>& bytes);
// The format names libheif can decode here.
std::vector<std::string> heifFormats();
// The primary image, upright (the file's rotation and mirroring applied), as RGB32 or, with an
// alpha channel, as premultiplied ARGB32. DecodeFailure invalidData
// when it cannot be decoded or is larger than the image reader's allocation limit.
QImage decodeHeif(const std::vector<uint8_t>& bytes);

}  // namespace kn::images_detail
