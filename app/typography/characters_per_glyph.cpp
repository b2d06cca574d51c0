/*
 * Keeps glyph names in order beside a hash table that leads from a name to its position. A single
 * addition claims a slot first and then pushes onto the parallel arrays of keys and ends; a bulk
 * addition puts the keys in first, indexes them afterwards and hands back the names from the first
 * repeat on. Lookups hash the canonical form of the name and probe linearly from there. Prepending
 * and removing shift positions and so rebuild the table, while growth re-places the stored hashes
 * and leaves positions as they are.
 */
#include "app/typography/characters_per_glyph.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

bool isASCII(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The canonical key of a name without copying an ASCII name; `storage` holds any other key.
std::string_view canonicalView(std::string_view name, std::string& storage) {
    // The result points into `name` or `storage`, so it holds only while both stay unchanged;
    // using the same storage for another name overwrites the earlier key.
    if (isASCII(name)) return name;
    storage = unicode::nfc(name);
    return storage;
}

// A hash of the key's bytes, eight at a time, with every bit of them reaching the low bits that
// pick a slot; `high` gathers the top bit of every byte (non-zero: the key is not ASCII).
uint32_t hashOf(std::string_view key, uint64_t& high) {
    const char* p = key.data();
    size_t left = key.size();
    // The length is part of the seed because the last partial word is padded with zero bytes: "a"
    // and "a\0" both give the word 0x61 and would otherwise hash alike.
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ (uint64_t{left} * 0xFF51AFD7ED558CCDull);
    uint64_t bits = 0;
    const auto mix = [&hash, &bits](uint64_t word) {
        bits |= word;
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    };
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    if (left > 0) {
        uint64_t word = 0;
        for (size_t i = 0; i < left; ++i) word |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        mix(word);
    }
    high = bits & 0x8080808080808080ull;
    hash *= 0x94D049BB133111EBull;
    // Multiplication carries bits only upwards, so the upper half is folded down to where the slot
    // mask takes its bits.
    hash ^= hash >> 32;
    return static_cast<uint32_t>(hash);
}

uint32_t hashOf(std::string_view key) {
    uint64_t high = 0;
    return hashOf(key, high);
}

// Table slots for `count` entries: a power of two, at most half full.
size_t slotCountFor(size_t count) { return std::max<size_t>(16, std::bit_ceil(2 * count)); }

}  // namespace

// Equivalent spellings share one key: "e" followed by U+0301 and the single U+00E9 both give
// U+00E9.
std::string CharactersPerGlyph::canonicalKey(std::string_view name) {
    if (isASCII(name)) return std::string(name);
    return unicode::nfc(name);
}

CharactersPerGlyph::CharactersPerGlyph(std::initializer_list<std::pair<std::string, std::vector<char32_t>>> entries) {
    for (const auto& [name, characters] : entries) append(name, characters);
}

// On success the slot already refers to position keys_.size(), so the caller must push the key
// next, before another lookup reads that position. Growth comes before the probe because it moves
// the slots: with 8 keys in 16 slots, 16 < 18 holds and the table goes to 32.
bool CharactersPerGlyph::claimSlot(std::string_view name) {
    std::string storage;
    const std::string_view key = canonicalView(name, storage);
    const uint32_t hash = hashOf(key);
    if (slots_.size() < 2 * (keys_.size() + 1)) grow(keys_.size() + 1);
    const size_t slot = slotOf(key, hash);
    if (slots_[slot].position != 0) return false;
    slots_[slot] = Slot{static_cast<uint32_t>(keys_.size() + 1), hash};
    return true;
}

void CharactersPerGlyph::appendCharacters(std::span<const char32_t> characters) {
    characters_.insert(characters_.end(), characters.begin(), characters.end());
    ends_.push_back(static_cast<uint32_t>(characters_.size()));
}

bool CharactersPerGlyph::append(std::string name, std::vector<char32_t> characters) {
    if (!claimSlot(name)) return false;
    keys_.push_back(std::move(name));
    appendCharacters(characters);
    return true;
}

bool CharactersPerGlyph::appendName(std::string& name) {
    if (!claimSlot(name)) return false;
    keys_.push_back(std::move(name));
    appendCharacters({});
    return true;
}

size_t CharactersPerGlyph::appendNames(std::vector<std::string>& names) {
    const size_t first = keys_.size();
    // indexKeysFrom does not grow the table, so it gets room for the whole list here, repeats
    // included.
    reserve(first + names.size());
    keys_.insert(keys_.end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
    // With {A, B, A, C} and an empty map this returns 2: A and B stay, and the second A and C move
    // back to names[2] and names[3].
    const size_t indexed = indexKeysFrom(first);
    // The names from the first repeat on go back to the caller.
    for (size_t i = indexed; i < keys_.size(); ++i) names[i - first] = std::move(keys_[i]);
    keys_.resize(indexed);
    // Each new entry ends where the characters end now, which makes its list empty.
    ends_.resize(indexed, static_cast<uint32_t>(characters_.size()));
    return indexed - first;
}

bool CharactersPerGlyph::adoptNames(std::vector<std::string>& names) {
    if (!keys_.empty()) return false;
    keys_.swap(names);
    if (slots_.size() < 2 * keys_.size()) grow(keys_.size());
    // The keys before the repeat have taken slots by now, so a refusal must clear the table as
    // well as swap the names back.
    if (indexKeysFrom(0) < keys_.size()) {
        keys_.swap(names);
        std::fill(slots_.begin(), slots_.end(), Slot{});
        return false;
    }
    ends_.assign(keys_.size(), static_cast<uint32_t>(characters_.size()));
    return true;
}

size_t CharactersPerGlyph::indexKeysFrom(size_t first) {
    // The slots are looked up a few keys ahead, so that a long list does not wait on each in turn.
    constexpr size_t lookAhead = 8;
    // The mask and the prefetched addresses hold only while the table keeps its size, so callers
    // make room for the keys before this.
    const size_t mask = slots_.size() - 1;
    const size_t count = keys_.size();
    struct Ahead {
        uint32_t hash;
        bool ascii;  // the key is its own canonical form
    };
    Ahead ahead[lookAhead];
    std::string storage;
    std::string aheadStorage;
    const auto hashAhead = [&](size_t i) {
        // An ASCII name is its own key: hashed and told ASCII in one reading.
        uint64_t high = 0;
        uint32_t hash = hashOf(keys_[i], high);
        // A non-ASCII name is hashed again from its canonical form, since equivalent spellings
        // must land on the same slot.
        if (high != 0) hash = hashOf(canonicalView(keys_[i], aheadStorage));
        __builtin_prefetch(&slots_[hash & mask]);
        ahead[i % lookAhead] = {hash, high == 0};
    };
    for (size_t i = first; i < count && i < first + lookAhead; ++i) hashAhead(i);
    for (size_t i = first; i < count; ++i) {
        // Copied out before hashAhead runs, because keys i and i + 8 share a place in the ring:
        // key 11 overwrites what was kept for key 3.
        const Ahead known = ahead[i % lookAhead];
        const uint32_t hash = known.hash;
        if (i + lookAhead < count) hashAhead(i + lookAhead);
        const size_t slot =
            slotOf(known.ascii ? std::string_view(keys_[i]) : canonicalView(keys_[i], storage), hash);
        // Repeats within the new keys are found too, as the earlier ones are already in the table.
        if (slots_[slot].position != 0) return i;
        slots_[slot] = Slot{static_cast<uint32_t>(i + 1), hash};
    }
    return count;
}

bool CharactersPerGlyph::prepend(std::string name, std::vector<char32_t> characters) {
    if (contains(name)) return false;
    keys_.insert(keys_.begin(), std::move(name));
    characters_.insert(characters_.begin(), characters.begin(), characters.end());
    // With ends {2, 3} and two new characters the old ends become {4, 5}, and the insertion below
    // gives {2, 4, 5}.
    for (uint32_t& end : ends_) end += static_cast<uint32_t>(characters.size());
    ends_.insert(ends_.begin(), static_cast<uint32_t>(characters.size()));
    reindex();
    return true;
}

bool CharactersPerGlyph::remove(std::string_view name) {
    const auto position = index(name);
    if (!position) return false;
    // This is a view into characters_, so the start and count are taken from it before the erase
    // moves the buffer's contents.
    const CharacterList removed = value(*position);
    const auto start = static_cast<std::ptrdiff_t>(removed.begin() - characters_.data());
    const auto count = static_cast<uint32_t>(removed.size());
    characters_.erase(characters_.begin() + start, characters_.begin() + start + std::ptrdiff_t(count));
    // With ends {2, 5, 6}, removing position 1 takes out 3 characters: the last end becomes 3, and
    // dropping the entry leaves {2, 3}.
    for (size_t i = *position + 1; i < ends_.size(); ++i) ends_[i] -= count;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*position));
    ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(*position));
    // Later positions have moved down by one, and merely emptying the slot would cut the probe
    // runs that pass through it.
    reindex();
    return true;
}

void CharactersPerGlyph::reserve(size_t count) {
    keys_.reserve(count);
    ends_.reserve(count);
    if (slots_.size() < 2 * count) grow(count);
}

// The table must not be empty, and it needs a free slot for the probe to end; keeping it at most
// half full ensures that. Comparing the hashes first spares most key comparisons, and the key
// comparison settles equal hashes.
size_t CharactersPerGlyph::slotOf(std::string_view key, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    std::string storage;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.position == 0) return i;
        if (slot.hash == hash && canonicalView(keys_[slot.position - 1], storage) == key) return i;
    }
}

// Does not compare keys, so it is only for keys known to be distinct, and the table must have a
// free slot.
void CharactersPerGlyph::insertSlot(size_t position, uint32_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].position != 0) i = (i + 1) & mask;
    slots_[i] = Slot{static_cast<uint32_t>(position + 1), hash};
}

std::optional<size_t> CharactersPerGlyph::index(std::string_view name) const {
    // A map that has never sized its table has no slots to probe, and slotOf would compute its
    // mask from zero.
    if (slots_.empty()) return std::nullopt;
    std::string storage;
    const std::string_view key = canonicalView(name, storage);
    const Slot& slot = slots_[slotOf(key, hashOf(key))];
    if (slot.position == 0) return std::nullopt;
    return slot.position - 1;
}

std::optional<CharacterList> CharactersPerGlyph::find(std::string_view name) const {
    const auto position = index(name);
    if (!position) return std::nullopt;
    return value(*position);
}

void CharactersPerGlyph::grow(size_t count) {
    // The hashes stored in the slots place the entries again.
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slotCountFor(count), Slot{});
    for (const Slot& slot : old) {
        // Slots keep the 32-bit hash rather than its masked part, so a wider mask finds its extra
        // bits: hash 53 sits at slot 5 of 16 and starts at slot 21 of 32.
        if (slot.position != 0) insertSlot(slot.position - 1, slot.hash);
    }
}

void CharactersPerGlyph::reindex() {
    slots_.assign(slotCountFor(keys_.size()), Slot{});
    std::string storage;
    for (size_t i = 0; i < keys_.size(); ++i) insertSlot(i, hashOf(canonicalView(keys_[i], storage)));
}

}  // namespace kn
