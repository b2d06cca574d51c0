/*
 * Recognises HEIF bytes and decodes their primary image by calling libheif through a table of
 * function pointers filled at run time. heif() loads that table once for the process, and every
 * libheif call here goes through it, the release calls included. heifFormat checks plain bytes
 * first and loads the library only for data that could be HEIF; decodeHeif then reads, checks,
 * decodes and copies the picture into a QImage that no longer depends on libheif. Built without
 * KN_HAVE_LIBHEIF, the three entry points stay but recognise nothing.
 */
#include "platform/native/images/qt_image_reader/heif_image.hpp"

#include <limits>
#include <memory>

#include <QImageReader>


#if KN_HAVE_LIBHEIF
#include <dlfcn.h>
#include <libheif/heif.h>

#include <mutex>
#endif

namespace kn::images_detail {

#if KN_HAVE_LIBHEIF

namespace {

// libheif and its decoders (HEVC, AV1) are loaded when an image first needs them: a program that
// never reads such an image does not pay for loading and relocating them at every start.
struct Heif {
// The one list of libheif functions in use, expanded twice: into the members of Heif and into the
// lookups in heif(). A function added here gets both its pointer and its lookup, so the two cannot
// drift apart.
#define KN_HEIF_FUNCTIONS(X)                                                                                      \
    X(heif_check_filetype)                                                                                       \
    X(heif_get_file_mime_type)                                                                                   \
    X(heif_have_decoder_for_format)                                                                              \
    X(heif_context_alloc)                                                                                        \
    X(heif_context_free)                                                                                         \
    X(heif_context_read_from_memory_without_copy)                                                                \
    X(heif_context_get_primary_image_handle)                                                                     \
    X(heif_image_handle_release)                                                                                 \
    X(heif_image_handle_get_width)                                                                               \
    X(heif_image_handle_get_height)                                                                              \
    X(heif_image_handle_has_alpha_channel)                                                                       \
    X(heif_image_handle_is_premultiplied_alpha)                                                                  \
    X(heif_decoding_options_alloc)                                                                               \
    X(heif_decoding_options_free)                                                                                \
    X(heif_decode_image)                                                                                         \
    X(heif_image_release)                                                                                        \
    X(heif_image_get_plane_readonly)                                                                             \
    X(heif_image_get_width)                                                                                      \
    X(heif_image_get_height)                                                                                     \
    X(heif_image_get_bits_per_pixel_range)
// decltype only reads the type from libheif's header and never refers to the function itself, so
// the pointers match their signatures without the module being linked to libheif.
#define KN_HEIF_MEMBER(name) decltype(&::name) name = nullptr;
    KN_HEIF_FUNCTIONS(KN_HEIF_MEMBER)
#undef KN_HEIF_MEMBER
};

// The loaded library, or null when it cannot be loaded (then no HEIF format is offered).
const Heif* heif() {
    // Threads that arrive together wait for the first one to finish loading. A failed load is
    // remembered and not tried again, so later calls keep getting null.
    static std::once_flag once;
    static Heif functions;
    static bool loaded = false;
    std::call_once(once, [] {
        // RTLD_NOW resolves the library's undefined functions here, so a missing dependency shows
        // as a null result now rather than at some later call. RTLD_LOCAL keeps its symbols from
        // serving libraries loaded afterwards.
        void* library = dlopen(KN_LIBHEIF_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        bool complete = true;
// One missing function makes the whole table count as not loaded; callers with a non-null Heif can
// therefore call any member without checking it.
#define KN_HEIF_LOAD(name)                                                                \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));          \
    complete = complete && functions.name != nullptr;
        KN_HEIF_FUNCTIONS(KN_HEIF_LOAD)
#undef KN_HEIF_LOAD
        loaded = complete;  // the library stays loaded for the life of the process
    });
    return loaded ? &functions : nullptr;
}

#undef KN_HEIF_FUNCTIONS

// The release types below let unique_ptr free libheif's objects on every way out, exceptions
// included. They use heif() unchecked: an object exists only if the library was loaded, and
// unique_ptr does not call its deleter for null.
struct ContextRelease {
    void operator()(heif_context* p) const { heif()->heif_context_free(p); }
};
struct HandleRelease {
    void operator()(heif_image_handle* p) const { heif()->heif_image_handle_release(p); }
};
struct ImageRelease {
    void operator()(heif_image* p) const { heif()->heif_image_release(p); }
};
struct OptionsRelease {
    void operator()(heif_decoding_options* p) const { heif()->heif_decoding_options_free(p); }
};
using Context = std::unique_ptr<heif_context, ContextRelease>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;
using Options = std::unique_ptr<heif_decoding_options, OptionsRelease>;

bool canDecode(const Heif& h, heif_compression_format format) { return h.heif_have_decoder_for_format(format) != 0; }

// Pixels the image reader may allocate at four bytes each.
int64_t pixelLimit() {
    // The limit is in megabytes: 256 gives 256 * 1024 * 1024 / 4 = 67108864 pixels. Zero or less
    // means no limit was set, and the largest int then bounds the count. The 64-bit product keeps
    // large limits from overflowing.
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? int64_t(megabytes) * 1024 * 1024 / 4 : std::numeric_limits<int>::max();
}

// Whether the bytes start with a file type box, as every HEIF file does: other images are told
// apart without loading the library.
bool startsAsHeif(const std::vector<uint8_t>& bytes) {
    // In such a file the first four bytes hold the box size and the next four its type, "ftyp".
    return bytes.size() >= 12 && bytes[4] == 'f' && bytes[5] == 't' && bytes[6] == 'y' && bytes[7] == 'p';
}

}  // namespace

std::string heifFormat(const std::vector<uint8_t>& bytes) {
    // libheif takes the length as an int in the calls below, so larger data is turned away before
    // the cast.
    if (bytes.size() < 12 || bytes.size() > size_t(std::numeric_limits<int>::max())) return {};
    if (!startsAsHeif(bytes)) return {};
    const Heif* h = heif();
    if (!h) return {};
    const int length = static_cast<int>(bytes.size());
    if (h->heif_check_filetype(bytes.data(), length) != heif_filetype_yes_supported) return {};
    // The type decides which decoder is needed: AV1 for the two AVIF types, HEVC for the rest.
    // Recognised data whose decoder is absent gives an empty name, the same answer as for data
    // that is not HEIF.
    const std::string mime = h->heif_get_file_mime_type(bytes.data(), length);
    if (mime == "image/avif" || mime == "image/avif-sequence")
        return canDecode(*h, heif_compression_AV1) ? "avif" : "";
    if (!canDecode(*h, heif_compression_HEVC)) return {};
    // Other types, "image/heif" among them, get the general name "heif".
    return mime == "image/heic" || mime == "image/heic-sequence" ? "heic" : "heif";
}

std::vector<std::string> heifFormats() {
    std::vector<std::string> formats;
    const Heif* h = heif();
    if (!h) return formats;
    // "heic" and "heif" stand or fall together, since heifFormat asks for the HEVC decoder for
    // both.
    if (canDecode(*h, heif_compression_HEVC)) formats.insert(formats.end(), {"heic", "heif"});
    if (canDecode(*h, heif_compression_AV1)) formats.push_back("avif");
    return formats;
}

// The objects are declared in the order they depend on each other, context, handle, options,
// image, and so are freed in reverse, on failure as well. Each raw pointer from libheif goes into
// its owner right after the call that filled it succeeds.
QImage decodeHeif(const std::vector<uint8_t>& bytes) {
    const auto fail = [] { return DecodeFailure{ImageErrorCode::invalidData}; };
    const Heif* loaded = heif();
    if (!loaded) throw DecodeFailure{ImageErrorCode::unsupportedFormat};
    const Heif& lib = *loaded;
    Context context(lib.heif_context_alloc());
    if (!context) throw fail();
    // libheif keeps reading from the caller's bytes instead of a copy, so they must stay unchanged
    // until the context is freed at the end of this function.
    if (lib.heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok)
        throw fail();
    heif_image_handle* primary = nullptr;
    if (lib.heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) throw fail();
    const Handle handle(primary);
    const int64_t width = lib.heif_image_handle_get_width(handle.get());
    const int64_t height = lib.heif_image_handle_get_height(handle.get());
    // Checked on the size the file declares, before decoding allocates anything. The sides are
    // 64-bit because the product can pass an int: 50000 * 50000 is 2500000000.
    if (width <= 0 || height <= 0 || width * height > pixelLimit()) throw fail();

    const bool alpha = lib.heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool premultiplied = alpha && lib.heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    const Options options(lib.heif_decoding_options_alloc());
    if (!options) throw fail();
    options->convert_hdr_to_8bit = 1;  // deeper images arrive as 8 bits a channel
    heif_image* decoded = nullptr;
    // Interleaved RGB or RGBA puts all channels into one plane, which a QImage can view directly.
    // Without alpha there are three bytes a pixel, with it four.
    if (lib.heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok)
        throw fail();
    const Image image(decoded);
    // Rows may be longer than their pixels need, so libheif's stride is passed on to QImage rather
    // than worked out from the width.
    int stride = 0;
    const uint8_t* pixels = lib.heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // From here on the size comes from the decoded image, as it describes the plane that is
    // actually read.
    const int w = lib.heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = lib.heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || w <= 0 || h <= 0 || lib.heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8)
        throw fail();
    // Tells Qt how the colours are stored: marking premultiplied pixels as plain RGBA would
    // multiply them by alpha a second time in the conversion. Each source format differs from its
    // target, so the conversion allocates new pixels instead of sharing the view.
    const QImage::Format format = !alpha         ? QImage::Format_RGB888
                                  : premultiplied ? QImage::Format_RGBA8888_Premultiplied
                                                  : QImage::Format_RGBA8888;
    // A view of libheif's pixels, converted into an image of its own before they are released.
    QImage result = QImage(pixels, w, h, stride, format)
                        .convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Qt reports a failed allocation as a null image, not as an exception.
    if (result.isNull()) throw fail();
    return result;
}

#else

// An empty name sends callers on to Qt's own readers, so decodeHeif below is not reached through
// heifFormat in this build.
std::string heifFormat(const std::vector<uint8_t>&) { return {}; }
std::vector<std::string> heifFormats() { return {}; }
QImage decodeHeif(const std::vector<uint8_t>&) { throw DecodeFailure{ImageErrorCode::unsupportedFormat}; }

#endif

}  // namespace kn::images_detail
