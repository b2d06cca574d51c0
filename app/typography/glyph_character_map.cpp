#include "app/typography/glyph_character_map.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "app/foundation/special_characters.hpp"
#include "app/typography/console.hpp"
#include "app/typography/glyph_access.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

constexpr std::array<char32_t, 5> lineBreaksAndTab{character::tab, character::lineFeed, character::carriageReturn,
                                                   character::lineSeparator, character::paragraphSeparator};

std::string suffixed(const std::string& name, size_t number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ".%03zu", number);
    return name + buffer;
}

void removeAll(std::vector<char32_t>& list, char32_t c) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); }

// Order-independent hash of an unordered map.
template <typename Map, typename KeyHash, typename ValueHash>
size_t unorderedHash(const Map& map, KeyHash keyHash, ValueHash valueHash) {
    size_t sum = 0;
    for (const auto& [key, value] : map) {
        size_t entry = 0;
        hashing::combineRaw(entry, keyHash(key));
        hashing::combineRaw(entry, valueHash(value));
        sum += entry;
    }
    return sum;
}

size_t charactersHash(const std::vector<char32_t>& characters) {
    size_t seed = 0;
    hashing::combineRaw(seed, characters.size());
    for (char32_t c : characters) hashing::combineRaw(seed, c);
    return seed;
}

}  // namespace

namespace {

// Whether the names are ASCII (each its own canonical key) and all differ: then none is renamed.
bool distinctASCIINames(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        for (const char c : name) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (const auto& name : names) {
        if (!seen.insert(name).second) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> uniqueGlyphNames(std::vector<std::string> names) {
    // The common case, checked without copying a name.
    if (distinctASCIINames(names)) return names;
    std::unordered_set<std::string> used;
    used.reserve(names.size());
    for (const auto& name : names) used.insert(CharactersPerGlyph::canonicalKey(name));
    std::unordered_map<std::string, size_t> appearances;
    std::unordered_map<std::string, size_t> nextSuffix;
    for (std::string& name : names) {
        const std::string key = CharactersPerGlyph::canonicalKey(name);
        const size_t before = appearances[key]++;
        if (before == 0) continue;
        console::printLine("\t Duplicate glyph name: " + name + " has appeared " + std::to_string(before) +
                           " times. Appending a number suffix...");
        size_t& number = nextSuffix[key];
        number = std::max<size_t>(number, 1);
        std::string candidate = suffixed(name, number);
        while (used.count(CharactersPerGlyph::canonicalKey(candidate))) candidate = suffixed(name, ++number);
        ++number;
        used.insert(CharactersPerGlyph::canonicalKey(candidate));
        name = std::move(candidate);
        console::printLine("\t\t\t\t " + name);
    }
    return names;
}

std::optional<char32_t> associatedCharacter(std::string_view unencodedGlyphName,
                                            const CharactersPerGlyph& charactersPerGlyph) {
    for (size_t i = 0; i < unencodedGlyphName.size(); ++i) {
        const char c = unencodedGlyphName[i];
        if (c != '.' && c != '_' && c != '-') continue;
        const std::vector<char32_t>* characters = charactersPerGlyph.find(unencodedGlyphName.substr(0, i));
        if (characters && !characters->empty()) return characters->front();
    }
    return std::nullopt;
}

std::unordered_map<std::string, GlyphCharacter> glyphCharactersPerGlyph(const CharactersPerGlyph& charactersPerGlyph,
                                                                        std::stop_token stopToken) {
    std::unordered_map<std::string, GlyphCharacter> result;
    result.reserve(charactersPerGlyph.size());
    for (size_t i = 0; i < charactersPerGlyph.size(); ++i) {
        if (stopToken.stop_requested()) break;
        const std::string& name = charactersPerGlyph.key(i);
        const std::vector<char32_t>& characters = charactersPerGlyph.value(i);
        if (!characters.empty()) {
            result.emplace(name, *GlyphCharacter::fromCharacters(characters));
        } else if (auto associated = associatedCharacter(name, charactersPerGlyph)) {
            result.emplace(name, GlyphCharacter::unencodedGlyphWithAssociatedCharacter(name, *associated));
        } else {
            result.emplace(name, GlyphCharacter::unencodedGlyph(name));
        }
    }
    return result;
}

// --- Building ------------------------------------------------------------------------------------

std::shared_ptr<const GlyphCharacterMap::Tables> GlyphCharacterMap::emptyTables() {
    static const auto empty = std::make_shared<const Tables>();
    return empty;
}

std::optional<GlyphCharacterMap> GlyphCharacterMap::fromFont(const Font& font,
                                                             const std::optional<std::vector<std::string>>& glyphNames,
                                                             std::stop_token stopToken) {
    const size_t glyphCount = font.glyphCount();
    std::vector<std::string> names;
    if (glyphNames) {
        if (glyphNames->size() != glyphCount) return std::nullopt;
        names = uniqueGlyphNames(*glyphNames);
    } else {
        auto read = font::glyphNames(font, stopToken);
        if (!read) return std::nullopt;
        names = std::move(*read);
    }

    auto tables = std::make_shared<Tables>();
    CharactersPerGlyph& perGlyph = tables->charactersPerGlyph;
    perGlyph.reserve(names.size());
    for (std::string& name : names) perGlyph.append(std::move(name));

    const std::vector<char32_t> characters = font::unicodeScalars(font);
    if (stopToken.stop_requested()) return std::nullopt;
    const std::vector<GlyphID> glyphs = font::glyphsForScalars(font, characters);
    if (stopToken.stop_requested()) return std::nullopt;

    auto& glyphPerCharacter = tables->glyphPerCharacter;
    glyphPerCharacter.reserve(characters.size());
    for (size_t i = 0; i < characters.size(); ++i) {
        const GlyphID glyph = glyphs[i];
        if (glyph == 0 || glyph >= perGlyph.size()) continue;
        perGlyph.value(glyph).push_back(characters[i]);
        glyphPerCharacter[characters[i]] = perGlyph.key(glyph);
    }

    // Line breaks and the tab mapped to the space glyph are no characters of that glyph.
    if (auto it = glyphPerCharacter.find(character::space); it != glyphPerCharacter.end()) {
        const std::string spaceGlyph = it->second;
        if (const auto position = perGlyph.index(spaceGlyph)) {
            for (char32_t c : lineBreaksAndTab) removeAll(perGlyph.value(*position), c);
        }
        for (char32_t c : lineBreaksAndTab) {
            auto entry = glyphPerCharacter.find(c);
            if (entry != glyphPerCharacter.end() && entry->second == spaceGlyph) glyphPerCharacter.erase(entry);
        }
    }
    // The modifier letter colon mapped to the colon glyph is no character of that glyph.
    if (auto it = glyphPerCharacter.find(character::colon); it != glyphPerCharacter.end()) {
        const std::string colonGlyph = it->second;
        if (const auto position = perGlyph.index(colonGlyph)) {
            removeAll(perGlyph.value(*position), character::modifierLetterColon);
        }
        auto entry = glyphPerCharacter.find(character::modifierLetterColon);
        if (entry != glyphPerCharacter.end() && entry->second == colonGlyph) glyphPerCharacter.erase(entry);
    }

    tables->recordCombos();
    tables->glyphCharactersPerGlyph = kn::glyphCharactersPerGlyph(perGlyph, stopToken);
    tables->characterSet = characters;
    tables->glyphCount = static_cast<int64_t>(glyphCount);
    GlyphCharacterMap map;
    map.data_ = std::move(tables);
    return map;
}

GlyphCharacterMap::GlyphCharacterMap(CharactersPerGlyph charactersPerGlyph, std::stop_token stopToken) {
    auto tables = std::make_shared<Tables>();
    CharactersPerGlyph& perGlyph = tables->charactersPerGlyph;
    perGlyph = std::move(charactersPerGlyph);
    if (!perGlyph.empty() && perGlyph.key(0) != ".notdef") {
        perGlyph.remove(".notdef");
        perGlyph.prepend(".notdef");
    }
    tables->glyphCount = static_cast<int64_t>(perGlyph.size());
    std::unordered_set<char32_t> characters;
    for (size_t i = 0; i < perGlyph.size(); ++i) {
        for (char32_t c : perGlyph.value(i)) {
            characters.insert(c);
            tables->glyphPerCharacter[c] = perGlyph.key(i);
        }
    }
    tables->recordCombos();
    tables->glyphCharactersPerGlyph = kn::glyphCharactersPerGlyph(perGlyph, stopToken);
    tables->characterSet.assign(characters.begin(), characters.end());
    std::sort(tables->characterSet.begin(), tables->characterSet.end());
    data_ = std::move(tables);
}

void GlyphCharacterMap::Tables::recordCombos() {
    for (size_t i = 0; i < charactersPerGlyph.size(); ++i) {
        const std::vector<char32_t>& characters = charactersPerGlyph.value(i);
        if (characters.size() < 2) continue;
        const std::string& name = charactersPerGlyph.key(i);
        characterCombosByGlyphName[name] = characters;
        for (char32_t c : characters) characterComboGlyphNamesByCharacter[c] = name;
    }
}

// --- Lookups -------------------------------------------------------------------------------------

std::optional<GlyphID> GlyphCharacterMap::glyphNamed(std::string_view name) const {
    const auto position = data_->charactersPerGlyph.index(name);
    if (!position || *position > 0xFFFF) return std::nullopt;
    return static_cast<GlyphID>(*position);
}

std::optional<GlyphID> GlyphCharacterMap::glyphFor(char32_t character) const {
    auto it = data_->glyphPerCharacter.find(character);
    if (it == data_->glyphPerCharacter.end()) return std::nullopt;
    return glyphNamed(it->second);
}

namespace {
const std::string emptyComboMessage = "⚠️ Encountered a character combo with no characters. Should not be possible";
}

std::optional<GlyphID> GlyphCharacterMap::glyphForGlyphCharacter(const GlyphCharacter& glyphCharacter) const {
    if (auto c = glyphCharacter.as<GlyphCharacter::Character>()) return glyphFor(c->character);
    if (auto combo = glyphCharacter.as<GlyphCharacter::CharacterCombo>()) {
        if (combo->characters.empty()) {
            console::printLine(emptyComboMessage);
            return std::nullopt;
        }
        return glyphFor(combo->characters.front());
    }
    if (auto c = glyphCharacter.as<GlyphCharacter::UnencodedGlyphWithAssociatedCharacter>()) return glyphNamed(c->glyphName);
    return glyphNamed(glyphCharacter.as<GlyphCharacter::UnencodedGlyph>()->glyphName);
}

std::optional<std::string> GlyphCharacterMap::glyphNameFor(char32_t character) const {
    auto it = data_->glyphPerCharacter.find(character);
    if (it == data_->glyphPerCharacter.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> GlyphCharacterMap::glyphNameAt(int64_t index) const {
    if (index < 0 || index >= data_->glyphCount || static_cast<size_t>(index) >= data_->charactersPerGlyph.size()) {
        return std::nullopt;
    }
    return data_->charactersPerGlyph.key(static_cast<size_t>(index));
}

std::optional<std::string> GlyphCharacterMap::glyphNameForGlyphCharacter(const GlyphCharacter& glyphCharacter) const {
    if (auto c = glyphCharacter.as<GlyphCharacter::Character>()) return glyphNameFor(c->character);
    if (auto combo = glyphCharacter.as<GlyphCharacter::CharacterCombo>()) {
        if (combo->characters.empty()) {
            console::printLine(emptyComboMessage);
            return std::nullopt;
        }
        return glyphNameFor(combo->characters.front());
    }
    if (auto c = glyphCharacter.as<GlyphCharacter::UnencodedGlyphWithAssociatedCharacter>()) return c->glyphName;
    return glyphCharacter.as<GlyphCharacter::UnencodedGlyph>()->glyphName;
}

std::optional<GlyphCharacter> GlyphCharacterMap::glyphCharacterForGlyphNamed(std::string_view name) const {
    auto it = data_->glyphCharactersPerGlyph.find(std::string(name));
    if (it == data_->glyphCharactersPerGlyph.end()) {
        // Names compare by canonical equivalence: look the name up as it is stored.
        const auto position = data_->charactersPerGlyph.index(name);
        if (!position) return std::nullopt;
        it = data_->glyphCharactersPerGlyph.find(data_->charactersPerGlyph.key(*position));
        if (it == data_->glyphCharactersPerGlyph.end()) return std::nullopt;
    }
    return it->second;
}

std::optional<GlyphCharacter> GlyphCharacterMap::glyphCharacterAt(int64_t index) const {
    const auto name = glyphNameAt(index);
    if (!name) return std::nullopt;
    return glyphCharacterForGlyphNamed(*name);
}

std::optional<GlyphCharacter> GlyphCharacterMap::glyphCharacterFor(char32_t character) const {
    const auto name = glyphNameFor(character);
    if (!name) return std::nullopt;
    return glyphCharacterForGlyphNamed(*name);
}

std::optional<std::vector<char32_t>> GlyphCharacterMap::charactersForGlyphNamed(std::string_view name) const {
    const std::vector<char32_t>* characters = data_->charactersPerGlyph.find(name);
    if (!characters) return std::nullopt;
    return *characters;
}

size_t GlyphCharacterMap::hash() const {
    size_t seed = 0;
    hashing::combineRaw(seed, data_->charactersPerGlyph.size());
    for (const auto& name : data_->charactersPerGlyph.keys()) hashing::combine(seed, name);
    for (const auto& characters : data_->charactersPerGlyph.values()) hashing::combineRaw(seed, charactersHash(characters));
    const auto stringHash = [](const std::string& s) { return std::hash<std::string>{}(s); };
    const auto characterHash = [](char32_t c) { return static_cast<size_t>(c); };
    hashing::combineRaw(seed, unorderedHash(data_->glyphPerCharacter, characterHash, stringHash));
    hashing::combineRaw(seed, unorderedHash(data_->glyphCharactersPerGlyph, stringHash,
                                            [](const GlyphCharacter& g) { return g.hash(); }));
    hashing::combineRaw(seed, charactersHash(data_->characterSet));
    hashing::combine(seed, static_cast<long long>(data_->glyphCount));
    hashing::combineRaw(seed, unorderedHash(data_->characterComboGlyphNamesByCharacter, characterHash, stringHash));
    hashing::combineRaw(seed, unorderedHash(data_->characterCombosByGlyphName, stringHash, charactersHash));
    return seed;
}

}  // namespace kn

namespace kn::font {

std::optional<std::vector<std::string>> glyphNames(const Font& font, std::stop_token stopToken) {
    const size_t count = font.glyphCount();
    std::vector<std::string> names;
    names.reserve(count);
    bool reportedMissing = false;
    for (size_t i = 0; i < count; ++i) {
        if (stopToken.stop_requested()) return std::nullopt;
        auto name = font.glyphName(static_cast<GlyphID>(i));
        if (!name) {
            if (!reportedMissing) {
                console::printLine("When iterating through the glyph indexes known to be in the font, none should be "
                                   "missing a glyph name. But glyph index " +
                                   std::to_string(i) + " has no name.");
                reportedMissing = true;
            }
            name = "glyph.number." + std::to_string(i);
        }
        names.push_back(std::move(*name));
    }
    return uniqueGlyphNames(std::move(names));
}

std::vector<char32_t> characterSet(const Font& font) { return font.characterSet(); }

std::vector<char32_t> unicodeScalars(const Font& font) { return font.characterSet(); }

}  // namespace kn::font
