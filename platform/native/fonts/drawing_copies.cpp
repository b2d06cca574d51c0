#include "platform/native/fonts/drawing_copies.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "platform/native/fonts/stored_face_bytes.hpp"

namespace kn::drawing_copies {

namespace {

struct Made {
    std::weak_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t length = 0;
};

// How many of the copies made last stay alive when no face holds them: an export lets go of its
// fonts, and the next export of the same proof opens the same files again. Only copies smaller
// than those stored on disk are kept (a copy stays in memory where no folder takes it), so these
// hold at most 32 MB.
constexpr size_t kKeptCopies = 8;

// How many of the big copies stored on disk stay alive (the size of four CJK faces' copies on disk,
// none of it in memory).
constexpr size_t kKeptStoredCopies = 4;

// How many copies of a few glyphs of big faces stay alive (each a few hundred kilobytes: the empty
// glyphs' entries and the metrics of every glyph).
constexpr size_t kKeptGlyphsCopies = 8;

struct Registry {
    std::mutex mutex;
    std::map<std::string, Made> made;
    std::deque<std::shared_ptr<const void>> kept;  // the latest first
    std::deque<std::pair<std::string, std::shared_ptr<const StoredFaceBytes>>> stored;  // the latest first
    std::deque<std::pair<std::string, std::shared_ptr<const GlyphsCopy>>> glyphsCopies;  // the latest first
    size_t sweptSize = 0;  // how many copies were noted after the last sweep of those let go
};

Registry& registry() {
    static Registry* shared = new Registry;  // used until the process ends
    return *shared;
}

}  // namespace

std::string key(const std::string& identity, unsigned index) {
    if (identity.empty() || identity.rfind("memory:", 0) == 0) return {};
    return identity + "\n" + std::to_string(index);
}

void noteMade(const std::string& key, const std::shared_ptr<const void>& owner, const uint8_t* data, size_t length) {
    if (key.empty() || !owner || !data) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The notes of copies let go of are swept out once the notes have doubled since the last
    // sweep: noting many fonts costs each a constant share, not a walk over all the others.
    if (r.made.size() >= 2 * std::max<size_t>(r.sweptSize, 16)) {
        for (auto it = r.made.begin(); it != r.made.end();) {
            it = it->second.owner.expired() ? r.made.erase(it) : std::next(it);
        }
        r.sweptSize = r.made.size();
    }
    r.made[key] = Made{owner, data, length};
    if (length >= StoredFaceBytes::storedLength) return;
    r.kept.push_front(owner);
    if (r.kept.size() > kKeptCopies) r.kept.pop_back();
}

Copy earlier(const std::string& key) {
    if (key.empty()) return {};
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (const auto made = r.made.find(key); made != r.made.end()) {
        if (auto owner = made->second.owner.lock()) return Copy{std::move(owner), made->second.data, made->second.length};
    }
    return {};
}

void noteStored(const std::string& key, const std::shared_ptr<const StoredFaceBytes>& stored) {
    if (key.empty() || !stored) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.stored, [&key](const auto& entry) { return entry.first == key; });
    r.stored.emplace_front(key, stored);
    if (r.stored.size() > kKeptStoredCopies) r.stored.pop_back();
}

std::shared_ptr<const StoredFaceBytes> earlierStored(const std::string& key) {
    if (key.empty()) return {};
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& [storedKey, stored] : r.stored)
        if (storedKey == key) return stored;
    return {};
}

void noteGlyphsCopy(const std::string& key, const std::shared_ptr<const GlyphsCopy>& copy) {
    if (key.empty() || !copy) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // A copy that holds the glyphs of an earlier one of the same face takes its place.
    std::erase_if(r.glyphsCopies, [&](const auto& entry) {
        return entry.first == key && std::includes(copy->glyphs.begin(), copy->glyphs.end(), entry.second->glyphs.begin(),
                                                   entry.second->glyphs.end());
    });
    r.glyphsCopies.emplace_front(key, copy);
    if (r.glyphsCopies.size() > kKeptGlyphsCopies) r.glyphsCopies.pop_back();
}

std::shared_ptr<const GlyphsCopy> earlierGlyphsCopy(const std::string& key, const std::vector<unsigned>& glyphs) {
    if (key.empty()) return {};
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& [copyKey, copy] : r.glyphsCopies)
        if (copyKey == key && std::includes(copy->glyphs.begin(), copy->glyphs.end(), glyphs.begin(), glyphs.end()))
            return copy;
    return {};
}

}  // namespace kn::drawing_copies
