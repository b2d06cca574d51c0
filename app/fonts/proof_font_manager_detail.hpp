#pragma once

// What the font manager's files share: its load tokens and the mark of main-queue operations.
#include <memory>
#include <string>
#include <unordered_map>

#include "app/fonts/proof_font_manager.hpp"

namespace kn {

// Guarded by the manager's tokenLock_. The key follows a renamed file, so a load that finishes after
// the rename stores under the file's new identity.
struct ProofFontManager::LoadToken {
    bool current = true;
    std::optional<FontSourceIdentity> source;
    std::optional<FontVariantIdentity> variant;
    url::Url file;

    void setKey(const FontSourceIdentity& key) { source = key; }
    void setKey(const FontVariantIdentity& key) { variant = key; }
};

namespace font_manager_detail {

inline std::string lastComponent(const url::Url& url) { return url.filename().string(); }

// Font files are read only off the main queue: the main-queue operations that start loads mark
// their thread while they run, and the readers assert that no mark is set (debug builds).
inline thread_local int mainQueueOperations = 0;
struct MainQueueOperation {
    MainQueueOperation() { ++mainQueueOperations; }
    ~MainQueueOperation() { --mainQueueOperations; }
    MainQueueOperation(const MainQueueOperation&) = delete;
    MainQueueOperation& operator=(const MainQueueOperation&) = delete;
};

template <class Key>
std::shared_ptr<ProofFontManager::LoadToken> replaceToken(
    std::unordered_map<Key, std::shared_ptr<ProofFontManager::LoadToken>>& tokens, const Key& key,
    bool makeNew, const url::Url& file = {}) {
    auto& slot = tokens[key];
    if (slot) slot->current = false;
    if (!makeNew) {
        tokens.erase(key);
        return nullptr;
    }
    slot = std::make_shared<ProofFontManager::LoadToken>();
    slot->setKey(key);
    slot->file = file;
    return slot;
}

}  // namespace font_manager_detail

}  // namespace kn
