/*
 * Answers a request for a text by stamping the file, comparing with the kept stamp and extracting
 * on a mismatch. Each successful extraction also goes to the missing-file store, which
 * documentText asks when the cache has no text to give. Each store guards its map, use counter and
 * byte total with its own lock, and the total must change together with the map. Recency is a
 * running counter, not a clock, and trimming sorts by it.
 */
#include "app/content/text_caches.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/content/document_content.hpp"
#include "platform/native/files/paths.hpp"

namespace kn::content {

namespace {

// Removes the least recently used entries until the store is within both limits, keeping at
// least one entry. Runs with the store's lock held.
template <class Map>
void trimLeastRecentlyUsed(Map& entries, int64_t& totalBytes, int64_t maxEntries, int64_t maxBytes) {
    const auto within = [&] { return static_cast<int64_t>(entries.size()) <= maxEntries && totalBytes <= maxBytes; };
    if (within()) return;
    // The keys are copied out because the map has no order of use and cannot be erased from while
    // a range loop walks it.
    std::vector<std::pair<uint64_t, std::string>> byUse;
    byUse.reserve(entries.size());
    for (const auto& [key, entry] : entries) byUse.emplace_back(entry.lastUsed, key);
    std::sort(byUse.begin(), byUse.end());
    for (const auto& [lastUsed, key] : byUse) {
        // With 30, 40 and 50 bytes, used in that order, and a limit of 60, the total falls from
        // 120 to 90 to 50 and the loop stops. The size test spares the last entry even when it
        // alone exceeds a limit.
        if (entries.size() < 2 || within()) break;
        auto it = entries.find(key);
        totalBytes -= it->second.byteCount;
        entries.erase(it);
    }
}

// Takes the entry's bytes off the total before erasing it; an unknown key changes nothing. The
// caller holds the lock.
template <class Map>
void removeEntry(Map& entries, int64_t& totalBytes, const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return;
    totalBytes -= it->second.byteCount;
    entries.erase(it);
}

}  // namespace

// MissingFileTextStore

MissingFileTextStore::MissingFileTextStore(int64_t maxEntries, int64_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

MissingFileTextStore& MissingFileTextStore::shared() {
    // Never destroyed, so code that runs during static destruction at exit can still use it.
    static MissingFileTextStore* instance = new MissingFileTextStore();
    return *instance;
}

void MissingFileTextStore::store(const std::string& text, const url::Url& url) {
    store(std::make_shared<const std::string>(text), url);
}

void MissingFileTextStore::store(SharedText text, const url::Url& url) {
    // A null text is ignored and so cannot displace the last good one.
    if (!text) return;
    const auto key = url::canonicalPath(url);
    const auto byteCount = static_cast<int64_t>(text->size());
    std::lock_guard guard(lock_);
    const uint64_t now = ++useCounter_;
    // The old entry goes first so that its bytes leave the total: 6 bytes stored over 2 must count
    // as 6, not 8.
    removeEntry(entries_, totalBytes_, key);
    entries_[key] = Entry{std::move(text), now, byteCount};
    totalBytes_ += byteCount;
    trimIfNeeded();
}

SharedText MissingFileTextStore::text(const url::Url& url) {
    const auto key = url::canonicalPath(url);
    std::lock_guard guard(lock_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Reading counts as use, which is why this lookup writes and needs the lock even on a hit.
    it->second.lastUsed = ++useCounter_;
    return it->second.text;
}

void MissingFileTextStore::remove(const url::Url& url) {
    const auto key = url::canonicalPath(url);
    std::lock_guard guard(lock_);
    removeEntry(entries_, totalBytes_, key);
}

std::size_t MissingFileTextStore::entryCount() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

int64_t MissingFileTextStore::totalBytes() const {
    std::lock_guard guard(lock_);
    return totalBytes_;
}

void MissingFileTextStore::trimIfNeeded() { trimLeastRecentlyUsed(entries_, totalBytes_, maxEntries_, maxBytes_); }

// TextFileCache

TextFileCache::TextFileCache(Extractor extractor, MissingFileTextStore* missingFiles, int64_t maxEntries,
                             int64_t maxBytes)
    : extractor_(extractor ? std::move(extractor) : Extractor(extractDocumentText)),
      missingFiles_(missingFiles ? missingFiles : &MissingFileTextStore::shared()),
      maxEntries_(maxEntries),
      maxBytes_(maxBytes) {}

TextFileCache& TextFileCache::shared() {
    static TextFileCache* instance = new TextFileCache();
    return *instance;
}

std::optional<TextFileCache::FileStamp> TextFileCache::stamp(const std::string& canonicalPath) {
    // One status read tells the kind and the stamp (a lookup is one stat).
    const auto status = paths::fileStatus(canonicalPath);
    if (!status) return std::nullopt;
    if (status->isDirectory) {
        // An RTFD folder: its text file's stamp changes when the text is edited.
        if (auto text = files::fileStamp(canonicalPath + "/TXT.rtf")) return text;
    }
    // Plain files end here, and so do folders without a TXT.rtf that can be stamped.
    return status->stamp;
}

SharedText TextFileCache::text(const url::Url& url) {
    const auto key = url::canonicalPath(url);
    // Stamped before extraction: if the file changes while it is read, the entry carries the older
    // stamp and the next lookup extracts again.
    const auto current = stamp(key);
    uint64_t now = 0;
    {
        std::lock_guard guard(lock_);
        now = ++useCounter_;
        auto it = cache_.find(key);
        // Two unset stamps are equal, so a file that stays absent hits its cached null text.
        if (it != cache_.end() && it->second.stamp == current) {
            it->second.lastUsed = now;
            return it->second.text;
        }
    }
    // Runs without the lock, so a slow document does not hold up other lookups. Two threads that
    // miss on the same file may both extract; the later one to finish replaces the entry.
    auto extracted = extractor_(url);
    SharedText text = extracted ? std::make_shared<const std::string>(std::move(*extracted)) : nullptr;
    int64_t byteCount = 0;
    if (text) {
        missingFiles_->store(text, url);
        byteCount = static_cast<int64_t>(text->size());
    }
    std::lock_guard guard(lock_);
    ++extractions_;
    removeEntry(cache_, totalBytes_, key);
    // Failures are kept too, as a null text of 0 bytes. The use number dates from the start of the
    // lookup, so files looked up during a slow extraction count as more recent.
    cache_[key] = Entry{text, current, now, byteCount};
    totalBytes_ += byteCount;
    trimIfNeeded();
    return text;
}

// Forgets the cached text only; the missing-file store still has its copy.
void TextFileCache::remove(const url::Url& url) {
    const auto key = url::canonicalPath(url);
    std::lock_guard guard(lock_);
    removeEntry(cache_, totalBytes_, key);
}

std::size_t TextFileCache::entryCount() const {
    std::lock_guard guard(lock_);
    return cache_.size();
}

int64_t TextFileCache::totalBytes() const {
    std::lock_guard guard(lock_);
    return totalBytes_;
}

uint64_t TextFileCache::extractionCount() const {
    std::lock_guard guard(lock_);
    return extractions_;
}

void TextFileCache::trimIfNeeded() { trimLeastRecentlyUsed(cache_, totalBytes_, maxEntries_, maxBytes_); }

SharedText documentText(const url::Url& url) {
    // Tests the pointer, not the length: an empty document is returned as empty text and does not
    // fall through to the older copy.
    if (auto text = TextFileCache::shared().text(url)) return text;
    return MissingFileTextStore::shared().text(url);
}

}  // namespace kn::content
