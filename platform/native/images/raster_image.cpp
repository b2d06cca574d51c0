#include "platform/native/images/raster_image.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/images/heif_image.hpp"

namespace kn {

namespace {

const char* messageFor(ImageErrorCode code) {
    switch (code) {
    case ImageErrorCode::fileNotFound: return "The image file could not be found.";
    case ImageErrorCode::unreadableFile: return "The image file could not be read.";
    case ImageErrorCode::unsupportedFormat: return "The image format is not supported.";
    case ImageErrorCode::invalidData: return "The image data is damaged.";
    }
    return "The image data is damaged.";
}

std::atomic<uint64_t> nextImageId{1};

// QImage's resolution when the file gives none.
int defaultDotsPerMeterX() {
    static const int value = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
    return value;
}
int defaultDotsPerMeterY() {
    static const int value = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterY();
    return value;
}

double dotsPerInch(int dotsPerMeter, int fallbackDotsPerMeter) {
    if (dotsPerMeter <= 0 || dotsPerMeter == fallbackDotsPerMeter) return 72;
    return dotsPerMeter * 0.0254;
}

}  // namespace

ImageError::ImageError(ImageErrorCode code)
    : Error("ImageError", static_cast<int64_t>(code), messageFor(code)), code_(code) {}

struct RasterImage::Impl {
    QImage image;  // Format_ARGB32_Premultiplied
    std::string format;
    double dpiX = 72, dpiY = 72;
    bool alpha = false;
    uint64_t id = nextImageId++;
};

RasterImage::RasterImage(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

namespace {

std::shared_ptr<RasterImage::Impl> imageOf(const QImage& image, const QByteArray& format) {
    auto impl = std::make_shared<RasterImage::Impl>();
    impl->format = format.toLower().toStdString();
    impl->alpha = image.hasAlphaChannel();
    impl->dpiX = dotsPerInch(image.dotsPerMeterX(), defaultDotsPerMeterX());
    impl->dpiY = dotsPerInch(image.dotsPerMeterY(), defaultDotsPerMeterY());
    impl->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (impl->image.isNull()) throw ImageError(ImageErrorCode::invalidData);
    return impl;
}

}  // namespace

RasterImage RasterImage::load(const std::filesystem::path& path) { return decode(readFile(path)); }

std::vector<uint8_t> RasterImage::readFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw ImageError(ImageErrorCode::fileNotFound);
    try {
        return files::readRegularFileBytes(path, maximumFileSize);
    } catch (const FileError&) {
        throw ImageError(ImageErrorCode::unreadableFile);
    }
}

std::optional<std::array<int, 2>> RasterImage::pixelSizeOfFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0) return std::array<int, 2>{size.width(), size.height()};
    try {
        const RasterImage image = load(path);
        return std::array<int, 2>{image.pixelWidth(), image.pixelHeight()};
    } catch (const ImageError&) {
        return std::nullopt;
    }
}

namespace {

// A reader of an image's bytes in memory: the format from the content, turned upright by the
// orientation tag; an unknown format is refused.
struct BytesReader {
    explicit BytesReader(const std::vector<uint8_t>& bytes)
        : data(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))),
          buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
        format = reader.format();
        if (format.isEmpty()) throw ImageError(ImageErrorCode::unsupportedFormat);
    }
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
    QByteArray format;
};

}  // namespace

RasterImage RasterImage::decode(const std::vector<uint8_t>& bytes) {
    const std::string heif = images_detail::heifFormat(bytes);
    if (!heif.empty()) return RasterImage(imageOf(images_detail::decodeHeif(bytes), QByteArray::fromStdString(heif)));

    BytesReader bytesReader(bytes);
    QImageReader& reader = bytesReader.reader;
    const QByteArray& format = bytesReader.format;
    QImage image;
    if (!reader.read(&image) || image.isNull()) throw ImageError(ImageErrorCode::invalidData);
    return RasterImage(imageOf(image, format));
}

RasterImage RasterImage::loadFitting(const std::filesystem::path& path, int maxPixelWidth, int maxPixelHeight) {
    const std::vector<uint8_t> bytes = readFile(path);
    const QSize box(std::max(1, maxPixelWidth), std::max(1, maxPixelHeight));
    // Keeps the size in points of the whole image (orientedSize, upright) for the fewer pixels read.
    const auto fitted = [](std::shared_ptr<Impl> impl, QSize orientedSize) {
        if (orientedSize.width() > 0 && orientedSize.height() > 0) {
            impl->dpiX *= double(impl->image.width()) / orientedSize.width();
            impl->dpiY *= double(impl->image.height()) / orientedSize.height();
        }
        return RasterImage(std::move(impl));
    };

    const std::string heif = images_detail::heifFormat(bytes);
    if (!heif.empty()) {
        QImage whole = images_detail::decodeHeif(bytes);
        const QSize size = whole.size();
        if (size.width() > box.width() || size.height() > box.height()) {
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
    if (larger && readerScales) reader.setScaledSize(turned ? scaled.transposed() : scaled);
    QImage image;
    if (!reader.read(&image) || image.isNull()) throw ImageError(ImageErrorCode::invalidData);
    if (larger && !readerScales && image.size() == upright) {
        QImage smaller = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        smaller.setDotsPerMeterX(image.dotsPerMeterX());
        smaller.setDotsPerMeterY(image.dotsPerMeterY());
        image = std::move(smaller);
    }
    return fitted(imageOf(image, format), stored.isValid() ? upright : image.size());
}

RasterImage RasterImage::fromPixels(int width, int height, const uint8_t* pixels, int bytesPerLine, double dpi) {
    if (width <= 0 || height <= 0 || !pixels || bytesPerLine < width * 4) throw ImageError(ImageErrorCode::invalidData);
    auto impl = std::make_shared<Impl>();
    impl->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (impl->image.isNull()) throw ImageError(ImageErrorCode::invalidData);
    for (int y = 0; y < height; ++y)
        std::memcpy(impl->image.scanLine(y), pixels + static_cast<size_t>(y) * bytesPerLine, static_cast<size_t>(width) * 4);
    impl->alpha = true;
    impl->dpiX = impl->dpiY = (std::isfinite(dpi) && dpi > 0) ? dpi : 72;
    return RasterImage(std::move(impl));
}

std::vector<std::string> RasterImage::readableFormats() {
    std::vector<std::string> formats;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) formats.push_back(f.toLower().toStdString());
    for (const std::string& f : images_detail::heifFormats())
        if (std::find(formats.begin(), formats.end(), f) == formats.end()) formats.push_back(f);
    return formats;
}

bool RasterImage::canRead(const std::string& format) {
    for (const auto& f : readableFormats())
        if (f == format) return true;
    return false;
}

int RasterImage::pixelWidth() const { return impl_->image.width(); }
int RasterImage::pixelHeight() const { return impl_->image.height(); }
double RasterImage::pointWidth() const { return impl_->image.width() * 72.0 / impl_->dpiX; }
double RasterImage::pointHeight() const { return impl_->image.height() * 72.0 / impl_->dpiY; }
double RasterImage::dotsPerInchX() const { return impl_->dpiX; }
double RasterImage::dotsPerInchY() const { return impl_->dpiY; }
bool RasterImage::hasAlpha() const { return impl_->alpha; }
const std::string& RasterImage::format() const { return impl_->format; }
const uint8_t* RasterImage::pixels() const { return impl_->image.constBits(); }
int RasterImage::bytesPerLine() const { return static_cast<int>(impl_->image.bytesPerLine()); }
uint64_t RasterImage::uniqueId() const { return impl_->id; }
const void* RasterImage::nativeImage() const { return &impl_->image; }

}  // namespace kn
