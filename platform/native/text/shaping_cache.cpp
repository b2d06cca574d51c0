#include "platform/native/text/shaping_cache.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kn::text {

namespace detail::shaping_cache {
namespace {

// HarfBuzz reads up to five code points of context on each side: ten code units hold them.
constexpr size_t kContextUnits = 10;
// The glyphs and code units of text kept at most (some 6 MB); past them the cache starts over.
constexpr size_t kKeptUnits = 1u << 18;

struct KeyHash {
    size_t operator()(const Key& key) const {
        size_t seed = std::hash<std::u16string_view>{}(key.text);
        const auto mix = [&](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
        mix(key.before);
        mix(key.length);
        mix(reinterpret_cast<uintptr_t>(key.font));
        mix(static_cast<size_t>(key.direction));
        mix(static_cast<size_t>(key.script));
        mix(reinterpret_cast<uintptr_t>(key.language));
        for (const uint32_t value : key.features) mix(value);
        return seed;
    }
};

struct Entry {
    FontRef font;  // keeps the HarfBuzz font of the key alive, so that its address is not reused
    std::vector<ShapedGlyph> glyphs;  // clusters relative to the part's start
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<Key, Entry, KeyHash> entries;
    size_t units = 0;  // the glyphs and the key texts of the entries
    Counts counts;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

// The scopes open, changed under the cache's lock and read without it by active().
std::atomic<int> openScopes{0};

Key keyOf(const Request& request) {
    Key key;
    const size_t from = request.offset > kContextUnits ? request.offset - kContextUnits : 0;
    const size_t end = request.offset + request.length;
    const size_t to = request.textLength - end > kContextUnits ? end + kContextUnits : request.textLength;
    key.text.assign(request.text + from, request.text + to);
    key.before = static_cast<uint32_t>(request.offset - from);
    key.length = static_cast<uint32_t>(request.length);
    key.font = request.harfBuzzFont;
    key.direction = request.direction;
    key.script = request.script;
    key.language = request.language;
    if (request.features) {
        key.features.reserve(request.features->size() * 4);
        for (const hb_feature_t& feature : *request.features) {
            key.features.insert(key.features.end(), {feature.tag, feature.value, feature.start, feature.end});
        }
    }
    return key;
}

}  // namespace

thread_local int openPauses = 0;

bool active() { return openScopes.load(std::memory_order_relaxed) > 0; }

bool find(const Request& request, Key& key, std::vector<ShapedGlyph>& glyphs) {
    if (openPauses > 0) return false;
    key = keyOf(request);
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (openScopes.load(std::memory_order_relaxed) == 0) return false;
    const auto found = c.entries.find(key);
    if (found == c.entries.end()) {
        ++c.counts.misses;
        return false;
    }
    ++c.counts.hits;
    const size_t first = glyphs.size();
    glyphs.insert(glyphs.end(), found->second.glyphs.begin(), found->second.glyphs.end());
    const auto offset = static_cast<uint32_t>(request.offset);
    for (size_t i = first; i < glyphs.size(); ++i) glyphs[i].cluster += offset;
    return true;
}

void keep(const Request& request, Key&& key, const std::vector<ShapedGlyph>& glyphs, size_t first) {
    if (openPauses > 0) return;
    Entry entry{request.font, std::vector<ShapedGlyph>(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.end())};
    const auto offset = static_cast<uint32_t>(request.offset);
    for (ShapedGlyph& glyph : entry.glyphs) glyph.cluster -= offset;
    // What a full cache lets go of goes after the lock (its fonts' last references among it).
    std::unordered_map<Key, Entry, KeyHash> gone;
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (openScopes.load(std::memory_order_relaxed) == 0) return;
    const size_t count = entry.glyphs.size() + key.text.size();
    if (c.units + count > kKeptUnits) {
        gone.swap(c.entries);
        c.units = 0;
    }
    if (c.entries.try_emplace(std::move(key), std::move(entry)).second) c.units += count;
}

Counts counts() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.counts;
}

}  // namespace detail::shaping_cache

ShapingCacheScope::ShapingCacheScope() {
    auto& c = detail::shaping_cache::cache();
    std::lock_guard lock(c.mutex);
    detail::shaping_cache::openScopes.fetch_add(1, std::memory_order_relaxed);
}

ShapingCacheScope::~ShapingCacheScope() {
    std::unordered_map<detail::shaping_cache::Key, detail::shaping_cache::Entry, detail::shaping_cache::KeyHash> gone;
    {
        auto& c = detail::shaping_cache::cache();
        std::lock_guard lock(c.mutex);
        if (detail::shaping_cache::openScopes.fetch_sub(1, std::memory_order_relaxed) == 1) {
            gone.swap(c.entries);
            c.units = 0;
        }
    }
    // The fonts go after the lock is let go: a font's last reference may take locks of its own.
}

ShapingCachePause::ShapingCachePause() { ++detail::shaping_cache::openPauses; }

ShapingCachePause::~ShapingCachePause() { --detail::shaping_cache::openPauses; }

}  // namespace kn::text
