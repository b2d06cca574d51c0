#pragma once
// HEIF images (HEIC, and AVIF where the library has an AV1 decoder) decoded with libheif: Qt has no
// reader of its own for them on Linux. Internal to the raster image reader. Built without libheif,
// no bytes are recognised and no format is listed.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace kn::images_detail {

// The format name ("heic", "avif" or "heif") of bytes that libheif can decode; empty otherwise.
std::string heifFormat(const std::vector<uint8_t>& bytes);
// The format names libheif can decode here.
std::vector<std::string> heifFormats();
// The primary image, upright (the file's rotation and mirroring applied), as RGB32 or, with an
// alpha channel, as premultiplied ARGB32. ImageError invalidData
// when it cannot be decoded or is larger than the image reader's allocation limit.
QImage decodeHeif(const std::vector<uint8_t>& bytes);

}  // namespace kn::images_detail
