#pragma once

// The process-wide stores of document texts. TextFileCache keeps the text last extracted from each
// file with the file's stamp and extracts anew only when the stamp changes; MissingFileTextStore
// keeps each file's last good text for when the file has gone or can no longer be read. Both key
// their entries by the canonical path, evict the least recently used entries past their limits
// (always keeping one), and may be used from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/files/file_stamp.hpp"

namespace kn::content {

// A text shared between the stores and their callers without copying; null for no text.
using SharedText = std::shared_ptr<const std::string>;

class MissingFileTextStore {
public:
    struct Entry {
        SharedText text;
        uint64_t lastUsed = 0;
        int64_t byteCount = 0;
    };

    MissingFileTextStore(int64_t maxEntries = 32, int64_t maxBytes = 16 * 1048576);
    static MissingFileTextStore& shared();

    void store(SharedText text, const url::Url& url);
    void store(const std::string& text, const url::Url& url);
    SharedText text(const url::Url& url);
    void remove(const url::Url& url);

    // For tests and tools.
    std::size_t entryCount() const;
    int64_t totalBytes() const;

private:
    void trimIfNeeded();

    mutable std::mutex lock_;
    std::unordered_map<std::string, Entry> entries_;
    uint64_t useCounter_ = 0;
    int64_t totalBytes_ = 0;
    const int64_t maxEntries_;
    const int64_t maxBytes_;
};

class TextFileCache {
public:
    using FileStamp = files::FileStamp;
    struct Entry {
        SharedText text;
        std::optional<FileStamp> stamp;
        uint64_t lastUsed = 0;
        int64_t byteCount = 0;
    };
    using Extractor = std::function<std::optional<std::string>(const url::Url&)>;

    // The extractor defaults to extractDocumentText; the missing-file store to the shared one.
    explicit TextFileCache(Extractor extractor = {}, MissingFileTextStore* missingFiles = nullptr,
                           int64_t maxEntries = 64, int64_t maxBytes = 32 * 1048576);
    static TextFileCache& shared();

    // A hit hands out the kept text without copying it.
    SharedText text(const url::Url& url);
    void remove(const url::Url& url);

    // The stamp of the file at the canonical path: of the TXT.rtf inside an RTFD folder, since a
    // folder's own stamp does not change when the text inside it is edited. None when it cannot
    // be examined.
    static std::optional<FileStamp> stamp(const std::string& canonicalPath);

    // For tests and tools.
    std::size_t entryCount() const;
    int64_t totalBytes() const;
    uint64_t extractionCount() const;

private:
    void trimIfNeeded();

    Extractor extractor_;
    MissingFileTextStore* missingFiles_;
    mutable std::mutex lock_;
    std::unordered_map<std::string, Entry> cache_;
    uint64_t useCounter_ = 0;
    int64_t totalBytes_ = 0;
    uint64_t extractions_ = 0;
    const int64_t maxEntries_;
    const int64_t maxBytes_;
};

// A document's text in the order every reader asks: the text cache, then the missing-file store.
SharedText documentText(const url::Url& url);

}  // namespace kn::content
