#pragma once

// The process-wide store of fonts made from font style descriptors. A font made from a file stays
// valid while the file is unchanged: each lookup compares the file's inode, modification time and
// size with those recorded when the font was made. A file that gives no font is remembered as none
// until it changes; an installed font that cannot be made is never cached. When an insertion makes
// the cache hold more than its capacity, the least recently used entries go until three quarters
// remain. Thread-safe; the lock is never held while a file is examined or a font is made.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/layout/font_style_descriptor.hpp"
#include "platform/native/files/file_stamp.hpp"

namespace kn {

class FontCache {
public:
    explicit FontCache(int64_t maxEntries);
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The shared instance, with a capacity of 4096 fonts.
    static FontCache& shared();

    // The font of the descriptor's source, size, features and axis values (its id and display
    // names play no part); none when it cannot be made.
    std::optional<Font> font(const FontStyleDescriptor& descriptor);
    // Removes every font made from one of these files (file URLs or paths, compared after lexical
    // standardisation), whatever its size, features or axes.
    void removeFonts(const std::vector<std::string>& files);
    // Removes every font whose file (installed or not) holds `minimumBytes` bytes or more.
    void removeFontsOfLargeFiles(size_t minimumBytes);
    // What an export lets go of once its pages are drawn: fonts of files this large, such as a CJK
    // face's of 19 MB (a font still in use elsewhere keeps its file; a later look-up opens it
    // again). Fonts of smaller files stay for the next export, which would otherwise read and open
    // them again.
    static constexpr size_t largeFileBytes = size_t{4} << 20;
    void removeAll();
    size_t count() const;

private:
    // What names one font of the cache (a descriptor's ids and display names aside).
    struct Key {
        FontSource source;
        double fontSize;
        OpenTypeFeatureSwitches openTypeFeatures;
        AxisValues axisValues;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

public:
    // While one lives, the calling thread's lookups in its cache take each font from the cache
    // once: a page's boxes and runs repeat a few fonts, whose files need not be examined again
    // for every run. Scopes nest (an inner one for the same cache adds nothing); a scope belongs
    // to the thread that made it.
    class LookupScope {
    public:
        explicit LookupScope(FontCache& cache);
        ~LookupScope();
        LookupScope(const LookupScope&) = delete;
        LookupScope& operator=(const LookupScope&) = delete;

    private:
        friend class FontCache;
        FontCache& cache_;
        LookupScope* outer_;
        bool active_;
        std::unordered_map<Key, std::optional<Font>, KeyHash> fonts_;
        // The stamps of the font files examined, by file URL: fonts of other sizes or features
        // from the same file need no new look at it.
        std::unordered_map<std::string, std::optional<files::FileStamp>> stamps_;
    };

private:
    using FileStamp = files::FileStamp;
    struct Entry {
        std::optional<Font> font;
        uint64_t lastUsed = 0;
        std::optional<FileStamp> fileStamp;
    };

    static std::optional<FileStamp> stampOf(const FontSource& source);
    std::optional<Font> lookUp(const FontStyleDescriptor& descriptor, LookupScope* scope);
    static LookupScope* scopeOf(const FontCache& cache);
    void trimIfNeeded();

    mutable std::mutex lock_;
    std::unordered_map<Key, Entry, KeyHash> cache_;
    uint64_t useCounter_ = 0;
    const int64_t maxEntries_;
};

}  // namespace kn
