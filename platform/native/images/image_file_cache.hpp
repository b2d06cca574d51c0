#pragma once
// ImageFileCache: the process's decoded images of files, so that a picture drawn again (an image
// page exported once more, a preview drawn again) is not decoded again. The file is read at
// every load; its image is used again only while the file holds the same bytes (length and
// hash), so a changed file is decoded again. The most recently used images are kept, up to a
// number of entries and of pixel bytes. Thread-safe.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/native/images/raster_image.hpp"

namespace kn {

class ImageFileCache {
public:
    static ImageFileCache& shared();

    ImageFileCache(size_t maximumEntries = 16, size_t maximumBytes = size_t{256} << 20);
    ~ImageFileCache();
    ImageFileCache(const ImageFileCache&) = delete;
    ImageFileCache& operator=(const ImageFileCache&) = delete;

    // The image of the file, decoded now or earlier from the file as it is now. ImageError as
    // RasterImage::load throws it (a failed read is not kept).
    RasterImage load(const std::filesystem::path& path);
    void clear();
    size_t count() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kn
