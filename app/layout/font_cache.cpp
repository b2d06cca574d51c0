/*
 * Answers font lookups in two layers: the calling thread's scope, if one is alive, and then the
 * shared map behind the lock. A lookup in the map stamps the file first, compares the stamp with
 * the entry's, and makes the font outside the lock when they differ or no entry exists. Insertions
 * trim the map by last use, and the remove methods drop entries from the map alone, so a live
 * scope goes on returning the fonts it has already taken.
 */
#include "app/layout/font_cache.hpp"

#include <algorithm>
#include <set>

#include "platform/native/files/paths.hpp"

namespace kn {

FontCache::FontCache(int64_t maxEntries) : maxEntries_(maxEntries) {}

FontCache& FontCache::shared() {
    static FontCache* const instance = new FontCache(4096);  // lives for the whole run
    return *instance;
}

// Feeds the same four fields that Key's equality compares; a field added to one must be added to
// the other, or equal keys could hash apart.
size_t FontCache::KeyHash::operator()(const Key& key) const {
    Hasher hasher;
    key.source.hash(hasher);
    hasher.feed(key.fontSize);
    feedTextKeyedMap(hasher, key.openTypeFeatures);
    feedTextKeyedMap(hasher, key.axisValues);
    return static_cast<size_t>(hasher.finalize());
}

namespace {

// The standardised path of a file source, or of a file URL or path given by a caller.
std::optional<std::string> standardizedPath(const std::string& fileUrlOrPath) {
    if (fileUrlOrPath.rfind("file:", 0) == 0) {
        auto path = paths::pathOfFileUrl(fileUrlOrPath);
        if (!path) return std::nullopt;
        return paths::standardized(*path);
    }
    return paths::standardized(fileUrlOrPath);
}

}  // namespace

// Two empty stamps compare equal, so an entry recorded without a stamp stays valid for as long as
// the file still gives none.
std::optional<FontCache::FileStamp> FontCache::stampOf(const FontSource& source) {
    if (!source.isFile()) return std::nullopt;
    auto path = standardizedPath(source.url());
    if (!path) return std::nullopt;
    return files::fileStamp(*path);
}

namespace {

// Head of this thread's chain of scopes, linked through outer_. Only its own thread reads or
// changes it, so it needs no lock.
thread_local FontCache::LookupScope* currentScope = nullptr;

}  // namespace

// The calling thread's innermost scope of the cache, if any.
FontCache::LookupScope* FontCache::scopeOf(const FontCache& cache) {
    // Walks the whole chain, because a scope of another cache may lie inside this cache's scope.
    for (LookupScope* scope = currentScope; scope; scope = scope->outer_) {
        if (&scope->cache_ == &cache) return scope;
    }
    return nullptr;
}

FontCache::LookupScope::LookupScope(FontCache& cache)
    : cache_(cache), outer_(currentScope), active_(!scopeOf(cache)) {
    // A nested scope for the same cache stays out of the chain, and lookups go on filling the
    // outer one. Scopes must end in the reverse order of their making, as local variables do, for
    // the destructor to restore the right head.
    if (active_) currentScope = this;
}

FontCache::LookupScope::~LookupScope() {
    if (active_) currentScope = outer_;
}

std::optional<Font> FontCache::font(const FontStyleDescriptor& descriptor) {
    LookupScope* scope = scopeOf(*this);
    if (!scope) return lookUp(descriptor, nullptr);
    Key key{descriptor.source, descriptor.fontSize, descriptor.openTypeFeatures, descriptor.axisValues};
    // A hit skips the file check, so one scope gives the same font throughout even if the file
    // changes meanwhile. A font that could not be made is remembered here too, installed ones
    // included.
    if (const auto known = scope->fonts_.find(key); known != scope->fonts_.end()) return known->second;
    auto font = lookUp(descriptor, scope);
    scope->fonts_.emplace(std::move(key), font);
    return font;
}

std::optional<Font> FontCache::lookUp(const FontStyleDescriptor& descriptor, LookupScope* scope) {
    Key key{descriptor.source, descriptor.fontSize, descriptor.openTypeFeatures, descriptor.axisValues};
    std::optional<FileStamp> stamp;
    if (scope && descriptor.source.isFile()) {
        const std::string& url = descriptor.source.url();
        auto known = scope->stamps_.find(url);
        if (known == scope->stamps_.end()) known = scope->stamps_.emplace(url, stampOf(descriptor.source)).first;
        stamp = known->second;
    } else {
        stamp = stampOf(descriptor.source);
    }
    uint64_t use = 0;
    {
        std::lock_guard guard(lock_);
        // Each lookup takes a new number, so no two entries tie when the map is trimmed.
        use = ++useCounter_;
        auto it = cache_.find(key);
        if (it != cache_.end() && (!key.source.isFile() || it->second.fileStamp == stamp)) {
            it->second.lastUsed = use;
            return it->second.font;
        }
    }
    // The stamp was taken before the file is opened here. If the file changes in between, the
    // entry carries the old stamp and a later check makes the font again.
    auto font = descriptor.createCTFont();
    if (!font && !key.source.isFile()) return std::nullopt;
    std::lock_guard guard(lock_);
    // Another thread may have made the same font while the lock was free; the later insertion
    // replaces the earlier one.
    cache_.insert_or_assign(std::move(key), Entry{font, use, stamp});
    trimIfNeeded();
    return font;
}

// The caller holds the lock. With a capacity of 4096, the 4097th entry leaves 3072 to keep and
// drops the 1025 least recently used.
void FontCache::trimIfNeeded() {
    if (static_cast<int64_t>(cache_.size()) <= maxEntries_) return;
    std::vector<std::pair<uint64_t, const Key*>> byUse;
    byUse.reserve(cache_.size());
    for (const auto& [key, entry] : cache_) byUse.emplace_back(entry.lastUsed, &key);
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int64_t keep = std::max<int64_t>(0, maxEntries_ * 3 / 4);
    const size_t drop = cache_.size() - static_cast<size_t>(keep);
    std::vector<Key> doomed;
    doomed.reserve(drop);
    // Keys are copied because byUse points into the map's own entries, which the erasures destroy.
    for (size_t i = 0; i < drop; ++i) doomed.push_back(*byUse[i].second);
    for (const auto& key : doomed) cache_.erase(key);
}

void FontCache::removeFonts(const std::vector<std::string>& files) {
    if (files.empty()) return;
    std::set<std::string> doomed;
    for (const auto& file : files) {
        // Both sides of the comparison pass through standardizedPath, so a file URL matches a
        // plain path to the same file. A name that gives no path is skipped.
        if (auto path = standardizedPath(file)) doomed.insert(*path);
    }
    std::lock_guard guard(lock_);
    std::erase_if(cache_, [&](const auto& item) {
        if (!item.first.source.isFile()) return false;
        auto path = standardizedPath(item.first.source.url());
        return path && doomed.count(*path) > 0;
    });
}

void FontCache::removeFontsOfLargeFiles(size_t minimumBytes) {
    std::lock_guard guard(lock_);
    std::erase_if(cache_, [&](const auto& item) {
        const auto& font = item.second.font;
        // Entries that remember a failed file have no font and stay.
        return font && font->file() && font->file()->data().size() >= minimumBytes;
    });
}

void FontCache::removeAll() {
    std::lock_guard guard(lock_);
    cache_.clear();
}

size_t FontCache::count() const {
    std::lock_guard guard(lock_);
    return cache_.size();
}

}  // namespace kn
