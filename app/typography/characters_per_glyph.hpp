#pragma once
// CharactersPerGlyph: an ordered map from glyph name to the characters that reach the glyph. The
// position of a name is its glyph index; each name occurs once. Names are found through an
// open-addressing table of positions (no allocation per name) and compare by canonical equivalence.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kn {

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
    // first name that is there already; returns how many were appended. The table is looked up a
    // few names ahead, so that a long list does not wait on each lookup in turn.
    size_t appendNames(std::vector<std::string>& names);
    // Puts an entry first; false when the name is there already.
    bool prepend(std::string name, std::vector<char32_t> characters = {});
    // Removes the name's entry; false when there is none.
    bool remove(std::string_view name);
    void reserve(size_t count);

    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::vector<std::string>& keys() const { return keys_; }
    const std::vector<std::vector<char32_t>>& values() const { return values_; }
    const std::string& key(size_t index) const { return keys_[index]; }
    const std::vector<char32_t>& value(size_t index) const { return values_[index]; }
    std::vector<char32_t>& value(size_t index) { return values_[index]; }

    // The position of a name; none for an unknown name.
    std::optional<size_t> index(std::string_view name) const;
    // The characters of a name; null for an unknown name.
    const std::vector<char32_t>* find(std::string_view name) const;
    bool contains(std::string_view name) const { return index(name).has_value(); }

    friend bool operator==(const CharactersPerGlyph& l, const CharactersPerGlyph& r) {
        return l.keys_ == r.keys_ && l.values_ == r.values_;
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
    std::vector<std::string> keys_;
    std::vector<std::vector<char32_t>> values_;
    std::vector<Slot> slots_;
};

}  // namespace kn
