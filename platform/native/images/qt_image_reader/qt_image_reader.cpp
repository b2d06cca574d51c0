/*
 * Decodes image bytes behind four plain C functions, with libheif for HEIF data and QImageReader
 * for the rest. kn_image_decode picks decodeWhole or decodeFitting; both try heifFormat first and
 * pass the picture through imageOf, which brings it to one pixel format and works out its
 * resolution. Failures travel inside as exceptions and become an error code at the C boundary. A
 * decoded image belongs to the caller until it is given to kn_image_release.
 */
#include "platform/native/images/qt_image_reader/qt_image_reader.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/native/images/qt_image_reader/heif_image.hpp"

namespace {

using kn::ImageErrorCode;
using kn::images_detail::DecodeFailure;

// QImage's resolution when the file gives none.
int defaultDotsPerMeterX() {
    // Taken once from a throwaway image; dotsPerInch compares against it to tell a resolution from
    // the file from the one Qt fills in.
    static const int value = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
    return value;
}
int defaultDotsPerMeterY() {
    static const int value = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterY();
    return value;
}

// Without a usable resolution one pixel counts as one point, 72 to the inch. Otherwise metres
// become inches: 11811 dots per metre * 0.0254 is about 300.
double dotsPerInch(int dotsPerMeter, int fallbackDotsPerMeter) {
    if (dotsPerMeter <= 0 || dotsPerMeter == fallbackDotsPerMeter) return 72;
    return dotsPerMeter * 0.0254;
}

struct Decoded {
    QImage image;  // Format_ARGB32_Premultiplied
    std::string format;
    double dpiX = 72, dpiY = 72;
    // Whether the source had an alpha channel; the converted image has one in every case and can
    // no longer tell.
    bool alpha = false;
    int uprightTurn = 0;  // as KnDecodedImage::uprightTurn
};

Decoded imageOf(const QImage& image, const QByteArray& format) {
    Decoded decoded;
    decoded.format = format.toLower().toStdString();
    // Alpha is read from the image as it came, before the conversion below adds a channel to all
    // of them.
    decoded.alpha = image.hasAlphaChannel();
    decoded.dpiX = dotsPerInch(image.dotsPerMeterX(), defaultDotsPerMeterX());
    decoded.dpiY = dotsPerInch(image.dotsPerMeterY(), defaultDotsPerMeterY());
    decoded.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (decoded.image.isNull()) throw DecodeFailure{ImageErrorCode::invalidData};
    return decoded;
}

// A reader of an image's bytes in memory: the format from the content, turned upright by the
// orientation tag; an unknown format is refused.
struct BytesReader {
    // fromRawData does not copy: the vector must outlive this reader and stay unchanged.
    explicit BytesReader(const std::vector<uint8_t>& bytes)
        : data(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))),
          buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
        // Asked only after the device and the content setting are in place, since the format is
        // found by looking at the data.
        format = reader.format();
        if (format.isEmpty()) throw DecodeFailure{ImageErrorCode::unsupportedFormat};
    }
    // The order of the members matters: the buffer points at data and the reader at the buffer, so
    // they are built in this order and destroyed in reverse.
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
    QByteArray format;
};

Decoded decodeWhole(const std::vector<uint8_t>& bytes) {
    const std::string heif = kn::images_detail::heifFormat(bytes);
    // uprightTurn stays 0 here, because libheif delivers the picture already turned.
    if (!heif.empty()) return imageOf(kn::images_detail::decodeHeif(bytes), QByteArray::fromStdString(heif));

    BytesReader bytesReader(bytes);
    QImage image;
    if (!bytesReader.reader.read(&image) || image.isNull()) throw DecodeFailure{ImageErrorCode::invalidData};
    Decoded decoded = imageOf(image, bytesReader.format);
    // The three low bits combine mirror (1), flip (2) and quarter turn (4): a half turn is 1 + 2 =
    // 3, a three-quarter turn 7.
    decoded.uprightTurn = static_cast<int>(bytesReader.reader.transformation()) & 7;
    return decoded;
}

Decoded decodeFitting(const std::vector<uint8_t>& bytes, int maxPixelWidth, int maxPixelHeight) {
    // A side below 1 is raised to 1, so the scaling below always has a real box.
    const QSize box(std::max(1, maxPixelWidth), std::max(1, maxPixelHeight));
    // Keeps the size in points of the whole image (orientedSize, upright) for the fewer pixels read.
    const auto fitted = [](Decoded decoded, QSize orientedSize) {
        // Fewer pixels over the same printed size means a lower resolution: 3000 pixels at 300
        // dpi, read as 1500, become 150 dpi, and both are 720 points wide. An empty size would
        // divide by zero and leaves the resolution alone.
        if (orientedSize.width() > 0 && orientedSize.height() > 0) {
            decoded.dpiX *= double(decoded.image.width()) / orientedSize.width();
            decoded.dpiY *= double(decoded.image.height()) / orientedSize.height();
        }
        return decoded;
    };

    const std::string heif = kn::images_detail::heifFormat(bytes);
    if (!heif.empty()) {
        QImage whole = kn::images_detail::decodeHeif(bytes);
        const QSize size = whole.size();
        if (size.width() > box.width() || size.height() > box.height()) {
            // Very thin images can round to nothing: 1000 x 1 fitted into 100 x 100 gives 100 x 0,
            // which expandedTo raises to 100 x 1.
            whole = whole.scaled(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        }
        return fitted(imageOf(whole, QByteArray::fromStdString(heif)), size);
    }

    BytesReader bytesReader(bytes);
    QImageReader& reader = bytesReader.reader;
    const QByteArray& format = bytesReader.format;
    // The stored size; a quarter turn of the orientation tag swaps it upright.
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    const bool larger = stored.isValid() && (upright.width() > box.width() || upright.height() > box.height());
    const QSize scaled = upright.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // JPEG decodes at a smaller size, keeping its resolution; other formats are read whole and
    // scaled here (their scaled reading drops the resolution).
    const bool readerScales = format.toLower() == "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize);
    // The reader scales the stored pixels before turning them, so the size goes back to the stored
    // direction. Stored 4000 x 3000 with a quarter turn is 3000 x 4000 upright; in a box of 1000 x
    // 1000 that fits as 750 x 1000, and the reader is asked for 1000 x 750.
    if (larger && readerScales) reader.setScaledSize(turned ? scaled.transposed() : scaled);
    QImage image;
    if (!reader.read(&image) || image.isNull()) throw DecodeFailure{ImageErrorCode::invalidData};
    // Scales only an image that arrived at the size the header promised, since the target was
    // worked out from that size.
    if (larger && !readerScales && image.size() == upright) {
        QImage smaller = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The resolution of the whole image is carried over unchanged; fitted lowers it
        // afterwards, once.
        smaller.setDotsPerMeterX(image.dotsPerMeterX());
        smaller.setDotsPerMeterY(image.dotsPerMeterY());
        image = std::move(smaller);
    }
    // When the header gave no size, the image's own size is used, which makes the ratio 1 and
    // keeps the resolution.
    Decoded decoded = fitted(imageOf(image, format), stored.isValid() ? upright : image.size());
    decoded.uprightTurn = static_cast<int>(reader.transformation()) & 7;
    return decoded;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int kn_image_decode(const unsigned char* bytes, unsigned long size, int fitWidth,
                                                           int fitHeight, KnDecodedImage* result, int* error) {
    *error = static_cast<int>(ImageErrorCode::invalidData);
    // No exception may cross into the C caller. Anything other than a DecodeFailure, such as
    // running out of memory, leaves the invalidData code set above.
    try {
        const std::vector<uint8_t> data(bytes, bytes + size);
        // Both sides must be above 0 to ask for a fitted image; 800 by 0 decodes the whole one.
        Decoded decoded = fitWidth > 0 && fitHeight > 0 ? decodeFitting(data, fitWidth, fitHeight) : decodeWhole(data);
        // The image moves to the heap so that its pixels outlive this call: the pixels pointer in
        // the result stays valid until the image is released.
        auto* image = new QImage(std::move(decoded.image));
        *result = KnDecodedImage{};
        result->image = image;
        result->pixels = image->constBits();
        result->width = image->width();
        result->height = image->height();
        result->bytesPerLine = static_cast<int>(image->bytesPerLine());
        result->dotsPerInchX = decoded.dpiX;
        result->dotsPerInchY = decoded.dpiY;
        result->hasAlpha = decoded.alpha ? 1 : 0;
        result->uprightTurn = decoded.uprightTurn;
        // The result was zeroed above and the last byte is never written, so even a cut name ends
        // with a zero.
        std::strncpy(result->format, decoded.format.c_str(), sizeof result->format - 1);
        return 1;
    } catch (const DecodeFailure& failure) {
        *error = static_cast<int>(failure.code);
    } catch (...) {
    }
    return 0;
}

__attribute__((visibility("default"))) int kn_image_stored_size(const char* path, int* width, int* height) {
    try {
        QImageReader reader(QString::fromStdString(path));
        reader.setDecideFormatFromContent(true);
        // Reads only what the reader needs to tell the size, without decoding pixels. The outputs
        // are written on success alone.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() <= 0 || size.height() <= 0) return 0;
        *width = size.width();
        *height = size.height();
        return 1;
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) unsigned long kn_image_formats(char* buffer, unsigned long size) {
    std::string list;
    std::vector<std::string> formats;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) formats.push_back(f.toLower().toStdString());
    // Names Qt already lists, for instance through an installed plugin, are not listed twice.
    for (const std::string& f : kn::images_detail::heifFormats())
        if (std::find(formats.begin(), formats.end(), f) == formats.end()) formats.push_back(f);
    for (const auto& f : formats) list += f + "\n";
    // No terminating zero is written; the caller goes by the returned length, which is that of the
    // full list even when less was copied. A null buffer just asks for the length: "png" and
    // "jpeg" with their breaks make 9.
    if (buffer && size > 0) std::memcpy(buffer, list.data(), std::min<size_t>(size, list.size()));
    return list.size();
}

// Takes the image pointer of a KnDecodedImage, once; null does nothing.
__attribute__((visibility("default"))) void kn_image_release(void* image) { delete static_cast<QImage*>(image); }

}  // extern "C"
