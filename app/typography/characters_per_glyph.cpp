#include "app/typography/characters_per_glyph.hpp"

#include <algorithm>

#include "platform/native/core/unicode.hpp"

namespace kn {

std::string CharactersPerGlyph::canonicalKey(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(name);
    }
    return unicode::nfc(name);
}

CharactersPerGlyph::CharactersPerGlyph(std::initializer_list<std::pair<std::string, std::vector<char32_t>>> entries) {
    for (const auto& [name, characters] : entries) append(name, characters);
}

bool CharactersPerGlyph::append(std::string name, std::vector<char32_t> characters) {
    auto [it, inserted] = index_.try_emplace(canonicalKey(name), keys_.size());
    if (!inserted) return false;
    keys_.push_back(std::move(name));
    values_.push_back(std::move(characters));
    return true;
}

bool CharactersPerGlyph::prepend(std::string name, std::vector<char32_t> characters) {
    if (contains(name)) return false;
    keys_.insert(keys_.begin(), std::move(name));
    values_.insert(values_.begin(), std::move(characters));
    reindex();
    return true;
}

bool CharactersPerGlyph::remove(std::string_view name) {
    const auto position = index(name);
    if (!position) return false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*position));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*position));
    reindex();
    return true;
}

void CharactersPerGlyph::reserve(size_t count) {
    keys_.reserve(count);
    values_.reserve(count);
    index_.reserve(count);
}

std::optional<size_t> CharactersPerGlyph::index(std::string_view name) const {
    auto it = index_.find(canonicalKey(name));
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

const std::vector<char32_t>* CharactersPerGlyph::find(std::string_view name) const {
    const auto position = index(name);
    return position ? &values_[*position] : nullptr;
}

void CharactersPerGlyph::reindex() {
    index_.clear();
    for (size_t i = 0; i < keys_.size(); ++i) index_.emplace(canonicalKey(keys_[i]), i);
}

}  // namespace kn
