#pragma once
// CharactersPerGlyph: an ordered map from glyph name to the characters that reach the glyph. The
// position of a name is its glyph index; each name occurs once. Names are found through an
// open-addressing table of positions (no allocation per name) and compare by canonical equivalence.
// The characters of all entries lie in one buffer, each entry's after the one's before it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kn {

// The characters of one entry of a CharactersPerGlyph: a view into the map, valid while the map
// is not changed. Compares with other lists and with vectors by their characters.
class CharacterList {
public:
    using value_type = char32_t;
    using iterator = const char32_t*;
    using const_iterator = const char32_t*;

    CharacterList() = default;
    CharacterList(const char32_t* data, size_t size) : data_(data), size_(size) {}

    iterator begin() const { return data_; }
    iterator end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char32_t front() const { return data_[0]; }
    char32_t operator[](size_t index) const { return data_[index]; }
    std::span<const char32_t> span() const { return {data_, size_}; }
    std::vector<char32_t> vector() const { return {begin(), end()}; }

    friend bool operator==(CharacterList a, CharacterList b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(CharacterList a, const std::vector<char32_t>& b) {
        return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    const char32_t* data_ = nullptr;
    size_t size_ = 0;
};

class CharactersPerGlyph {
public:
    CharactersPerGlyph() = default;
    // Entries in order; a name that is there already is skipped.
    CharactersPerGlyph(std::initializer_list<std::pair<std::string, std::vector<char32_t>>> entries);

    // Appends an entry; false, and nothing changed, when the name is there already.
    bool append(std::string name, std::vector<char32_t> characters = {});
    // Appends an entry without characters, moving the name in; false when the name is there
    // already, and then `name` keeps its text.
    bool appendName(std::string& name);
    // Appends entries without characters for the names in order, moving each name in, up to the
    // first name that is there already; returns how many were appended (the rest stay in `names`).
    size_t appendNames(std::vector<std::string>& names);
    // Puts an entry first; false when the name is there already.
    bool prepend(std::string name, std::vector<char32_t> characters = {});
    // Removes the name's entry; false when there is none.
    bool remove(std::string_view name);
    void reserve(size_t count);

    // For an empty map: takes the names as its entries, without characters, when no name repeats
    // (by canonical equivalence), and true. Otherwise false, and the map and `names` are left as
    // they were.
    bool adoptNames(std::vector<std::string>& names);
    // Replaces the characters of every entry from `count` pairs (entry, character) that
    // `entry(i)` gives: each entry gets its characters in the pairs' order. Characters of
    // positions past the entries are left out.
    template <class Entry>
    void assignCharacters(size_t count, Entry&& entry);

    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::vector<std::string>& keys() const { return keys_; }
    const std::string& key(size_t index) const { return keys_[index]; }
    CharacterList value(size_t index) const {
        const uint32_t start = index == 0 ? 0 : ends_[index - 1];
        return {characters_.data() + start, ends_[index] - start};
    }

    // The position of a name; none for an unknown name.
    std::optional<size_t> index(std::string_view name) const;
    // The characters of a name; none for an unknown name.
    std::optional<CharacterList> find(std::string_view name) const;
    bool contains(std::string_view name) const { return index(name).has_value(); }

    friend bool operator==(const CharactersPerGlyph& l, const CharactersPerGlyph& r) {
        return l.keys_ == r.keys_ && l.ends_ == r.ends_ && l.characters_ == r.characters_;
    }

    // The key under which a name is indexed: the name itself when it is ASCII, else its NFC form.
    static std::string canonicalKey(std::string_view name);

private:
    // A slot of the table: the entry's position plus one (0: empty) and the low bits of its key's hash.
    struct Slot {
        uint32_t position = 0;
        uint32_t hash = 0;
    };
    // Takes a slot for a new last entry of this name; false when the name is there already.
    bool claimSlot(std::string_view name);
    // The slot holding the key, or the empty slot where it would go.
    size_t slotOf(std::string_view key, uint32_t hash) const;
    void insertSlot(size_t position, uint32_t hash);
    // Sizes the table for `count` entries, keeping the positions.
    void grow(size_t count);
    // Indexes all keys again (after positions changed).
    void reindex();
    // Appends the characters of a new last entry.
    void appendCharacters(std::span<const char32_t> characters);
    // Indexes the keys from `first` on, looking the table up a few keys ahead, so that a long list
    // does not wait on each lookup in turn. Returns the position of the first key that is there
    // already (the keys before it indexed), or the number of keys.
    size_t indexKeysFrom(size_t first);
    std::vector<std::string> keys_;
    // Where the characters of each entry end in characters_ (the next one's begin).
    std::vector<uint32_t> ends_;
    std::vector<char32_t> characters_;
    std::vector<Slot> slots_;
};

template <class Entry>
void CharactersPerGlyph::assignCharacters(size_t count, Entry&& entry) {
    // Counted by entry, then placed: each entry's characters keep their order.
    const size_t entries = keys_.size();
    ends_.assign(entries, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t owner = entry(i).first;
        if (owner < entries) ++ends_[owner];
    }
    uint32_t total = 0;
    for (uint32_t& end : ends_) {
        const uint32_t own = end;
        end = total;  // for now where the entry begins
        total += own;
    }
    characters_.resize(total);
    for (size_t i = 0; i < count; ++i) {
        const auto [owner, character] = entry(i);
        if (owner < entries) characters_[ends_[owner]++] = character;
    }
}

}  // namespace kn
