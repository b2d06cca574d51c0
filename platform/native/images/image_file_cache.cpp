#include "platform/native/images/image_file_cache.hpp"

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kn {

namespace {

// What tells one content of a file from another: its length and a hash of its bytes. File times
// alone would not do: a file written twice within one tick of the file system's clock keeps them.
struct ContentStamp {
    size_t size = 0;
    size_t hash = 0;

    friend bool operator==(const ContentStamp&, const ContentStamp&) = default;
};

ContentStamp stampOf(const std::vector<uint8_t>& bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {bytes.size(), std::hash<std::string_view>{}(view)};
}

// The pixels and the JPEG file kept with them.
size_t bytesOf(const RasterImage& image) {
    return static_cast<size_t>(image.bytesPerLine()) * static_cast<size_t>(image.pixelHeight()) +
           (image.jpegFile() ? image.jpegFile()->size() : 0);
}

}  // namespace

struct ImageFileCache::State {
    struct Entry {
        std::string path;
        ContentStamp stamp;
        RasterImage image;
    };
    size_t maximumEntries = 0;
    size_t maximumBytes = 0;
    std::mutex lock;
    std::list<Entry> entries;  // the most recently used first
    size_t bytes = 0;

    std::list<Entry>::iterator find(const std::string& path) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->path == path) return it;
        return entries.end();
    }
    void erase(std::list<Entry>::iterator it) {
        bytes -= bytesOf(it->image);
        entries.erase(it);
    }
};

ImageFileCache& ImageFileCache::shared() {
    static ImageFileCache cache;
    return cache;
}

ImageFileCache::ImageFileCache(size_t maximumEntries, size_t maximumBytes) : state_(std::make_unique<State>()) {
    state_->maximumEntries = maximumEntries;
    state_->maximumBytes = maximumBytes;
}

ImageFileCache::~ImageFileCache() = default;

RasterImage ImageFileCache::load(const std::filesystem::path& path) {
    // Reading the file is cheap beside decoding it, and what is read is what is decoded.
    const std::vector<uint8_t> bytes = RasterImage::readFile(path);
    const ContentStamp stamp = stampOf(bytes);
    const std::string key = path.string();
    {
        std::lock_guard guard(state_->lock);
        if (auto it = state_->find(key); it != state_->entries.end()) {
            if (it->stamp == stamp) {
                state_->entries.splice(state_->entries.begin(), state_->entries, it);
                return it->image;
            }
            state_->erase(it);
        }
    }
    RasterImage image = RasterImage::decode(bytes);  // outside the lock; a failure is not kept
    const size_t size = bytesOf(image);
    if (state_->maximumEntries == 0 || size > state_->maximumBytes) return image;
    std::lock_guard guard(state_->lock);
    if (auto it = state_->find(key); it != state_->entries.end()) state_->erase(it);
    state_->entries.push_front({key, stamp, image});
    state_->bytes += size;
    while (state_->entries.size() > state_->maximumEntries || state_->bytes > state_->maximumBytes)
        state_->erase(std::prev(state_->entries.end()));
    return image;
}

void ImageFileCache::clear() {
    std::lock_guard guard(state_->lock);
    state_->entries.clear();
    state_->bytes = 0;
}

size_t ImageFileCache::count() const {
    std::lock_guard guard(state_->lock);
    return state_->entries.size();
}

}  // namespace kn
