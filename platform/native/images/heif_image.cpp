/*
 * Recognises and decodes HEIF data held in memory through libheif, giving a QImage that owns its
 * pixels. Which formats are offered depends on the decoders libheif reports at run time, so
 * heifFormat and heifFormats ask the same question. Decoding goes from context to primary image
 * handle to decoded image, each held by a smart pointer, so a throw at any step releases what was
 * made before it. Without libheif, stubs with the same signatures take their place.
 */
#include "platform/native/images/heif_image.hpp"

#include <limits>
#include <memory>

#include <QImageReader>

#include "platform/native/images/raster_image.hpp"

#if KN_HAVE_LIBHEIF
#include <libheif/heif.h>
#endif

namespace kn::images_detail {

#if KN_HAVE_LIBHEIF

namespace {

// Makes a deleter type out of a C release function. It holds no state, so the smart pointers below
// need no function pointer of their own.
template <auto release>
struct Releaser {
    template <typename T>
    void operator()(T* p) const { release(p); }
};
using Context = std::unique_ptr<heif_context, Releaser<heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, Releaser<heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, Releaser<heif_image_release>>;
using Options = std::unique_ptr<heif_decoding_options, Releaser<heif_decoding_options_free>>;

bool canDecode(heif_compression_format format) { return heif_have_decoder_for_format(format) != 0; }

// Pixels the image reader may allocate at four bytes each.
int64_t pixelLimit() {
    // Qt gives the limit in megabytes, and 0 means no limit. A limit of 256 allows 256 * 1024 *
    // 1024 / 4 = 67108864 pixels.
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? int64_t(megabytes) * 1024 * 1024 / 4 : std::numeric_limits<int>::max();
}

}  // namespace

std::string heifFormat(const std::vector<uint8_t>& bytes) {
    // Twelve bytes hold the size, type and major brand of the leading ftyp box. The upper bound
    // keeps the cast to int below from overflowing.
    if (bytes.size() < 12 || bytes.size() > size_t(std::numeric_limits<int>::max())) return {};
    const int length = static_cast<int>(bytes.size());
    if (heif_check_filetype(bytes.data(), length) != heif_filetype_yes_supported) return {};
    const std::string mime = heif_get_file_mime_type(bytes.data(), length);
    if (mime == "image/avif" || mime == "image/avif-sequence")
        return canDecode(heif_compression_AV1) ? "avif" : "";
    // Whatever is not AVIF counts as HEVC here, so without that decoder it is not recognised.
    if (!canDecode(heif_compression_HEVC)) return {};
    return mime == "image/heic" || mime == "image/heic-sequence" ? "heic" : "heif";
}

std::vector<std::string> heifFormats() {
    std::vector<std::string> formats;
    if (canDecode(heif_compression_HEVC)) formats.insert(formats.end(), {"heic", "heif"});
    if (canDecode(heif_compression_AV1)) formats.push_back("avif");
    return formats;
}

QImage decodeHeif(const std::vector<uint8_t>& bytes) {
    const auto fail = [] { return ImageError(ImageErrorCode::invalidData); };
    Context context(heif_context_alloc());
    if (!context) throw fail();
    // The context reads straight from the caller's bytes, which must stay unchanged until decoding
    // ends.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok)
        throw fail();
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) throw fail();
    const Handle handle(primary);
    const int64_t width = heif_image_handle_get_width(handle.get());
    const int64_t height = heif_image_handle_get_height(handle.get());
    // Checked before decoding, so an oversized image is refused before its pixels are allocated.
    // The product is taken in 64 bits: 50000 x 50000 would overflow an int.
    if (width <= 0 || height <= 0 || width * height > pixelLimit()) throw fail();

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    // The allocated options carry libheif's defaults, under which the file's rotation and
    // mirroring are applied.
    const Options options(heif_decoding_options_alloc());
    if (!options) throw fail();
    options->convert_hdr_to_8bit = 1;  // deeper images arrive as 8 bits a channel
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok)
        throw fail();
    const Image image(decoded);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Size and stride are taken from the decoded plane, since they must describe the very buffer
    // that QImage will read.
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || w <= 0 || h <= 0 || heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        throw fail();
    // The premultiplied flag decides the source format. Read as straight alpha, a premultiplied
    // red of 128 at alpha 128 would be multiplied again, to about 64, and come out too dark.
    const QImage::Format format = !alpha         ? QImage::Format_RGB888
                                  : premultiplied ? QImage::Format_RGBA8888_Premultiplied
                                                  : QImage::Format_RGBA8888;
    // A view of libheif's pixels, converted into an image of its own before they are released.
    QImage result = QImage(pixels, w, h, stride, format)
                        .convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image, not as an exception.
    if (result.isNull()) throw fail();
    return result;
}

#else

std::string heifFormat(const std::vector<uint8_t>&) { return {}; }
std::vector<std::string> heifFormats() { return {}; }
QImage decodeHeif(const std::vector<uint8_t>&) { throw ImageError(ImageErrorCode::unsupportedFormat); }

#endif

}  // namespace kn::images_detail
