/*
 * Builds and queries the tables that tie a font's characters, glyph indexes and glyph names
 * together. A build first settles the names in glyph-index order, then lists which glyph each
 * character reaches, and from that list gives each glyph its characters. The finished tables sit
 * behind a shared pointer to const, so lookups take no lock. Lookups by character binary-search
 * the sorted list, lookups by name ask the ordered name map, and both meet at the glyph index.
 * Glyph characters are derived from a glyph's position by one function, which the single lookups,
 * the lazy full list and the hash share.
 */
#include "app/typography/glyph_character_map.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <unordered_set>

#include "app/foundation/special_characters.hpp"
#include "app/typography/console.hpp"
#include "app/typography/glyph_access.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

// fromFont drops these characters when they share the space's glyph; mapped to a glyph of their
// own, they stay.
constexpr std::array<char32_t, 5> lineBreaksAndTab{character::tab, character::lineFeed, character::carriageReturn,
                                                   character::lineSeparator, character::paragraphSeparator};

// The number is padded to at least three digits: 1 gives ".001" and 1000 gives ".1000". The buffer
// has room for the dot, the 20 digits of the largest 64-bit number and the terminator.
std::string suffixed(const std::string& name, size_t number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ".%03zu", number);
    return name + buffer;
}

// Order-independent hash of an unordered map.
template <typename Map, typename KeyHash, typename ValueHash>
size_t unorderedHash(const Map& map, KeyHash keyHash, ValueHash valueHash) {
    // Two equal maps may iterate in different orders. Addition gives the same total in any order,
    // and unsigned overflow simply wraps.
    size_t sum = 0;
    for (const auto& [key, value] : map) {
        // Key and value are mixed into one number before the sum, so the result depends on which
        // value belongs to which key.
        size_t entry = 0;
        hashing::combineRaw(entry, keyHash(key));
        hashing::combineRaw(entry, valueHash(value));
        sum += entry;
    }
    return sum;
}

// The length goes in first and then the characters in order, so an empty list still contributes
// its zero length.
size_t charactersHash(std::span<const char32_t> characters) {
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
            // char may be signed; without the cast, bytes from 0x80 up could compare as negative
            // numbers and pass as ASCII.
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
    }
    // The views point into the names, which stay unchanged while the set lives, so no string is
    // copied.
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (const auto& name : names) {
        if (!seen.insert(name).second) return false;
    }
    return true;
}

// What a glyph without a name is called: "glyph.number." and its index; the first such glyph is
// reported.
std::string missingGlyphName(size_t index, bool& reportedMissing) {
    // The caller owns the flag, so one pass over the font prints at most one line however many
    // glyphs lack a name. Each of them still gets its own index, such as "glyph.number.7".
    if (!reportedMissing) {
        console::printLine("When iterating through the glyph indexes known to be in the font, none should be "
                           "missing a glyph name. But glyph index " +
                           std::to_string(index) + " has no name.");
        reportedMissing = true;
    }
    return "glyph.number." + std::to_string(index);
}

// The name of every glyph in glyph-index order as the font has it (names may repeat). None when
// cancelled.
std::optional<std::vector<std::string>> readGlyphNames(const Font& font, std::stop_token stopToken) {
    std::vector<std::string> names;
    names.reserve(font.glyphCount());
    bool reportedMissing = false;
    bool cancelled = false;
    // A name's position in the vector is its glyph index, so appending relies on the runs arriving
    // in glyph-index order without gaps.
    font.forEachGlyphNameRun([&](GlyphID first, std::span<const std::optional<std::string_view>> run) {
        // The stop is checked once per run, not per glyph. The flag is what later tells a list cut
        // short from a complete one.
        if (stopToken.stop_requested()) {
            cancelled = true;
            return false;
        }
        for (size_t i = 0; i < run.size(); ++i) {
            if (run[i]) {
                names.emplace_back(*run[i]);
            } else {
                names.push_back(missingGlyphName(first + i, reportedMissing));
            }
        }
        return true;
    });
    if (cancelled) return std::nullopt;
    return names;
}

}  // namespace

std::vector<std::string> uniqueGlyphNames(std::vector<std::string> names) {
    // The common case, checked without copying a name.
    if (distinctASCIINames(names)) return names;
    // The keys of all names go in before anything is renamed, so a suffixed name cannot take one
    // that stands later in the list. With A, A, A.001 the second A becomes A.002, because A.001 is
    // already taken.
    std::unordered_set<std::string> used;
    used.reserve(names.size());
    // Names are compared by canonical key throughout, so two spellings with the same key count as
    // repeats even when their bytes differ.
    for (const auto& name : names) used.insert(CharactersPerGlyph::canonicalKey(name));
    std::unordered_map<std::string, size_t> appearances;
    std::unordered_map<std::string, size_t> nextSuffix;
    for (std::string& name : names) {
        const std::string key = CharactersPerGlyph::canonicalKey(name);
        const size_t before = appearances[key]++;
        // The first glyph with a name keeps it unchanged; only the later ones are renamed.
        if (before == 0) continue;
        console::printLine("\t Duplicate glyph name: " + name + " has appeared " + std::to_string(before) +
                           " times. Appending a number suffix...");
        // The next number to try is kept per key, so many repeats of one name do not test the low
        // suffixes again. A new entry starts at 0 and is raised to 1, which makes ".001" the first
        // suffix tried.
        size_t& number = nextSuffix[key];
        number = std::max<size_t>(number, 1);
        std::string candidate = suffixed(name, number);
        while (used.count(CharactersPerGlyph::canonicalKey(candidate))) candidate = suffixed(name, ++number);
        ++number;
        // The new name is recorded too, so no later candidate can repeat it.
        used.insert(CharactersPerGlyph::canonicalKey(candidate));
        name = std::move(candidate);
        console::printLine("\t\t\t\t " + name);
    }
    return names;
}

std::optional<char32_t> associatedCharacter(std::string_view unencodedGlyphName,
                                            const CharactersPerGlyph& charactersPerGlyph) {
    // Prefixes are tried from the shortest up, cut at each separator: for "f_i.alt" first "f",
    // then "f_i". A prefix that names no glyph, or a glyph without characters, does not end the
    // search. For a name with a leading separator, such as ".notdef", the first prefix looked up
    // is the empty name.
    for (size_t i = 0; i < unencodedGlyphName.size(); ++i) {
        const char c = unencodedGlyphName[i];
        if (c != '.' && c != '_' && c != '-') continue;
        const auto characters = charactersPerGlyph.find(unencodedGlyphName.substr(0, i));
        if (characters && !characters->empty()) return characters->front();
    }
    return std::nullopt;
}

namespace {

// The glyph character of the glyph at an index of the ordered map.
GlyphCharacter glyphCharacterOf(const CharactersPerGlyph& charactersPerGlyph, size_t index) {
    // The index must be below the size of the map; the callers keep to that through their loop
    // bounds or a check.
    const std::string& name = charactersPerGlyph.key(index);
    const CharacterList characters = charactersPerGlyph.value(index);
    // The number of characters picks the kind: one gives a character, several a combo, none an
    // unencoded glyph. If "A" is encoded and "A.alt" is not, "A.alt" becomes an unencoded glyph
    // associated with the character of "A".
    if (characters.size() == 1) return GlyphCharacter::character(characters.front());
    if (!characters.empty()) return GlyphCharacter::characterCombo(characters.vector());
    if (auto associated = associatedCharacter(name, charactersPerGlyph)) {
        return GlyphCharacter::unencodedGlyphWithAssociatedCharacter(name, *associated);
    }
    return GlyphCharacter::unencodedGlyph(name);
}

// How many glyphs have a glyph character: all of them, or none when the build is cancelled.
size_t glyphCharacterCountOf(const CharactersPerGlyph& charactersPerGlyph, std::stop_token stopToken) {
    // No glyph character is made here. The count is only the bound that the lazy list,
    // glyphCharacterAt and the hash go by.
    return stopToken.stop_requested() ? 0 : charactersPerGlyph.size();
}

}  // namespace

std::unordered_map<std::string, GlyphCharacter> glyphCharactersPerGlyph(const CharactersPerGlyph& charactersPerGlyph,
                                                                        std::stop_token stopToken) {
    std::unordered_map<std::string, GlyphCharacter> result;
    result.reserve(charactersPerGlyph.size());
    for (size_t i = 0; i < charactersPerGlyph.size(); ++i) {
        // The stop is checked for each glyph, and a partial result carries no mark of its own: the
        // caller has to ask its token or compare sizes.
        if (stopToken.stop_requested()) break;
        result.emplace(charactersPerGlyph.key(i), glyphCharacterOf(charactersPerGlyph, i));
    }
    return result;
}

// --- Building ------------------------------------------------------------------------------------

std::shared_ptr<const GlyphCharacterMap::Tables> GlyphCharacterMap::emptyTables() {
    // One instance serves all default-constructed maps, so data_ is never null and lookups
    // dereference it unchecked. A function-local static is initialised once even when several
    // threads arrive together.
    static const auto empty = std::make_shared<const Tables>();
    return empty;
}

std::optional<GlyphCharacterMap> GlyphCharacterMap::fromFont(const Font& font,
                                                             const std::optional<std::vector<std::string>>& glyphNames,
                                                             std::stop_token stopToken) {
    const size_t glyphCount = font.glyphCount();
    // A name's position is taken as its glyph index, so a list of another length is refused before
    // anything is built.
    if (glyphNames && glyphNames->size() != glyphCount) return std::nullopt;

    // The names become the map's; only when one repeats are they all made unique first.
    auto tables = std::make_shared<Tables>();
    // This refers into the tables still being filled; they can be changed only until they move
    // into the map at the end.
    CharactersPerGlyph& perGlyph = tables->charactersPerGlyph;
    std::vector<std::string> names;
    if (glyphNames) {
        names = *glyphNames;
    } else {
        auto read = readGlyphNames(font, stopToken);
        if (!read) return std::nullopt;
        names = std::move(*read);
    }
    // The names are used again when adoption fails, so adoptNames must leave them intact in that
    // case.
    if (!perGlyph.adoptNames(names)) {
        std::vector<std::string> unique = uniqueGlyphNames(std::move(names));
        if (!perGlyph.adoptNames(unique)) perGlyph.appendNames(unique);
    }

    // Each character with its glyph, in order; one mapped to no glyph takes the full path, which
    // reports it.
    const auto characterGlyphs = font.characterGlyphs();
    if (stopToken.stop_requested()) return std::nullopt;
    std::vector<char32_t> characters;
    characters.reserve(characterGlyphs.size());
    auto& glyphPerCharacter = tables->glyphPerCharacter;
    glyphPerCharacter.reserve(characterGlyphs.size());
    for (const auto& [character, found] : characterGlyphs) {
        // The character joins the character set before its glyph is tested, so the set also keeps
        // characters that reach no glyph and those removed further down.
        characters.push_back(character);
        // A zero is not taken as final: the character is looked up once more on its own, and only
        // a second zero drops it.
        const GlyphID glyph = found != 0 ? found : font::glyphsForScalars(font, {character}).front();
        // Glyph 0 is the missing-glyph slot and counts as not mapped. The upper bound keeps each
        // stored index below the number of names, which glyphNameFor relies on when it fetches a
        // name without a check.
        if (glyph == 0 || glyph >= perGlyph.size()) continue;
        glyphPerCharacter.push_back({character, glyph});
    }
    if (stopToken.stop_requested()) return std::nullopt;

    // Line breaks and the tab mapped to the space glyph are no characters of that glyph; nor is
    // the modifier letter colon mapped to the colon glyph.
    // Neither owner is a stray, so both glyphs are known before the one pass that removes them.
    const std::optional<uint32_t> spaceGlyph = tables->glyphIndexFor(character::space);
    const std::optional<uint32_t> colonGlyph = tables->glyphIndexFor(character::colon);
    if (spaceGlyph || colonGlyph) {
        // If tab and space both map to glyph 3, the tab's entry goes and the space's stays; a tab
        // on glyph 4 is kept. Erasing preserves the order of the rest, so the list can still be
        // searched.
        std::erase_if(glyphPerCharacter, [&](const CharacterGlyph& entry) {
            // Only one of the two glyphs may be known, so each optional is tested before it is
            // dereferenced.
            if (entry.character == character::modifierLetterColon) return colonGlyph && entry.glyph == *colonGlyph;
            return spaceGlyph && entry.glyph == *spaceGlyph &&
                   std::find(lineBreaksAndTab.begin(), lineBreaksAndTab.end(), entry.character) != lineBreaksAndTab.end();
        });
    }

    // Each glyph's characters are those that reach it, ascending as the list is.
    perGlyph.assignCharacters(glyphPerCharacter.size(), [&](size_t i) {
        return std::pair<uint32_t, char32_t>{glyphPerCharacter[i].glyph, glyphPerCharacter[i].character};
    });

    // A stop seen from here on no longer discards the map: names and characters stay usable, and
    // this count becomes zero.
    tables->glyphCharacterCount = glyphCharacterCountOf(perGlyph, stopToken);
    tables->characterSet = std::move(characters);
    tables->glyphCount = static_cast<int64_t>(glyphCount);
    GlyphCharacterMap map;
    // From here the tables are reachable only as const, which is what lets copies share them
    // between threads.
    map.data_ = std::move(tables);
    return map;
}

GlyphCharacterMap::GlyphCharacterMap(CharactersPerGlyph charactersPerGlyph, std::stop_token stopToken) {
    auto tables = std::make_shared<Tables>();
    CharactersPerGlyph& perGlyph = tables->charactersPerGlyph;
    perGlyph = std::move(charactersPerGlyph);
    // The reordering comes before any index is taken, because it shifts positions: A, .notdef, B
    // becomes .notdef, A, B. Removing the old entry first avoids having the name twice.
    if (!perGlyph.empty() && perGlyph.key(0) != ".notdef") {
        perGlyph.remove(".notdef");
        perGlyph.prepend(".notdef");
    }
    tables->glyphCount = static_cast<int64_t>(perGlyph.size());
    // A character of several glyphs reaches the last of them.
    auto& glyphPerCharacter = tables->glyphPerCharacter;
    // Unlike in fromFont, glyph 0 is not skipped here: characters listed for the first glyph do
    // reach it.
    for (size_t i = 0; i < perGlyph.size(); ++i) {
        for (char32_t c : perGlyph.value(i)) glyphPerCharacter.push_back({c, static_cast<uint32_t>(i)});
    }
    // The sort has to be stable. Pairs were added in glyph order, and equal characters must keep
    // that order for the last of a group to be the highest glyph index.
    std::stable_sort(glyphPerCharacter.begin(), glyphPerCharacter.end(),
                     [](const CharacterGlyph& a, const CharacterGlyph& b) { return a.character < b.character; });
    std::vector<CharacterGlyph> lastOfEach;
    lastOfEach.reserve(glyphPerCharacter.size());
    for (size_t i = 0; i < glyphPerCharacter.size(); ++i) {
        // With A on glyphs 2 and 5, the entry for 2 is skipped because the next entry has the same
        // character, and the one for 5 is kept. The ordered map is not reduced, so glyph 2 still
        // lists A.
        if (i + 1 < glyphPerCharacter.size() && glyphPerCharacter[i + 1].character == glyphPerCharacter[i].character) continue;
        lastOfEach.push_back(glyphPerCharacter[i]);
        // The character set here is made of the characters that reach a glyph, each once and
        // ascending.
        tables->characterSet.push_back(glyphPerCharacter[i].character);
    }
    glyphPerCharacter = std::move(lastOfEach);
    tables->glyphCharacterCount = glyphCharacterCountOf(perGlyph, stopToken);
    data_ = std::move(tables);
}

const std::vector<GlyphCharacter>& GlyphCharacterMap::Tables::glyphCharacters() const {
    // Several threads may ask a shared map at once: one fills the list while the others wait for
    // it to finish. Afterwards it no longer changes, so the returned reference stays good as long
    // as the tables live.
    std::call_once(glyphCharactersOnce_, [this] {
        glyphCharacters_.reserve(glyphCharacterCount);
        for (size_t i = 0; i < glyphCharacterCount; ++i) glyphCharacters_.push_back(glyphCharacterOf(charactersPerGlyph, i));
    });
    return glyphCharacters_;
}

const GlyphCharacterMap::Tables::Combos& GlyphCharacterMap::Tables::combos() const {
    std::call_once(combosOnce_, [this] {
        // A first pass counts, so that both hash maps can reserve their space. Glyphs with 1, 2
        // and 3 characters give 2 combos and 5 combo characters.
        size_t combos = 0;
        size_t comboCharacters = 0;
        for (size_t i = 0; i < charactersPerGlyph.size(); ++i) {
            const size_t count = charactersPerGlyph.value(i).size();
            if (count < 2) continue;
            ++combos;
            comboCharacters += count;
        }
        combos_.charactersByGlyphName.reserve(combos);
        combos_.glyphNamesByCharacter.reserve(comboCharacters);
        for (size_t i = 0; i < charactersPerGlyph.size(); ++i) {
            const CharacterList characters = charactersPerGlyph.value(i);
            if (characters.size() < 2) continue;
            const std::string& name = charactersPerGlyph.key(i);
            combos_.charactersByGlyphName[name] = characters.vector();
            // A character listed under several combo glyphs, possible in a map made from a ready
            // ordered map, ends up with the name of the last one.
            for (char32_t c : characters) combos_.glyphNamesByCharacter[c] = name;
        }
    });
    return combos_;
}

// --- Lookups -------------------------------------------------------------------------------------

std::optional<GlyphID> GlyphCharacterMap::glyphNamed(std::string_view name) const {
    const auto position = data_->charactersPerGlyph.index(name);
    // Without this check the cast would wrap position 65536 to 0 and return the wrong glyph.
    if (!position || *position > 0xFFFF) return std::nullopt;
    return static_cast<GlyphID>(*position);
}

std::optional<uint32_t> GlyphCharacterMap::Tables::glyphIndexFor(char32_t character) const {
    const auto it = std::lower_bound(glyphPerCharacter.begin(), glyphPerCharacter.end(), character,
                                     [](const CharacterGlyph& entry, char32_t c) { return entry.character < c; });
    // The search stops at the first character not below the one wanted, which may be a greater
    // one: with A and C in the list, B lands on C. Hence the test for equality.
    if (it == glyphPerCharacter.end() || it->character != character) return std::nullopt;
    return it->glyph;
}

std::optional<uint32_t> GlyphCharacterMap::glyphIndexFor(char32_t character) const {
    return data_->glyphIndexFor(character);
}

std::optional<GlyphID> GlyphCharacterMap::glyphFor(char32_t character) const {
    const auto glyph = glyphIndexFor(character);
    // The 16-bit limit applies only to results given as GlyphID; glyphNameFor and
    // glyphCharacterFor use the wider index directly.
    if (!glyph || *glyph > 0xFFFF) return std::nullopt;
    return static_cast<GlyphID>(*glyph);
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
        // In a map built from a font, all characters of a combo reach the same glyph, so the first
        // one is enough. The others are not compared.
        return glyphFor(combo->characters.front());
    }
    if (auto c = glyphCharacter.as<GlyphCharacter::UnencodedGlyphWithAssociatedCharacter>()) return glyphNamed(c->glyphName);
    // This is the one kind left after the tests above, so the result is dereferenced without a
    // check; a further kind would need its own branch before this line.
    return glyphNamed(glyphCharacter.as<GlyphCharacter::UnencodedGlyph>()->glyphName);
}

std::optional<std::string> GlyphCharacterMap::glyphNameFor(char32_t character) const {
    const auto glyph = glyphIndexFor(character);
    if (!glyph) return std::nullopt;
    return data_->charactersPerGlyph.key(*glyph);
}

std::optional<std::string> GlyphCharacterMap::glyphNameAt(int64_t index) const {
    // The negative test must come before the cast, which would turn -1 into a huge index. Both
    // upper bounds are tested because the count and the names are stored separately.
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
    // For unencoded glyphs the name comes from the glyph character itself, without asking the map.
    // A name unknown to this map is therefore returned here, while glyphForGlyphCharacter gives
    // none for it.
    if (auto c = glyphCharacter.as<GlyphCharacter::UnencodedGlyphWithAssociatedCharacter>()) return c->glyphName;
    return glyphCharacter.as<GlyphCharacter::UnencodedGlyph>()->glyphName;
}

std::optional<GlyphCharacter> GlyphCharacterMap::glyphCharacterForGlyphNamed(std::string_view name) const {
    const auto position = data_->charactersPerGlyph.index(name);
    if (!position) return std::nullopt;
    // Going through glyphCharacterAt applies its bounds, so a known name still gives none when the
    // build was cancelled before the glyph characters were counted.
    return glyphCharacterAt(static_cast<int64_t>(*position));
}

std::optional<GlyphCharacter> GlyphCharacterMap::glyphCharacterAt(int64_t index) const {
    // After a late cancellation glyphCharacterCount is zero, so each index gives none here even
    // though glyphNameAt still finds the name.
    if (index < 0 || index >= data_->glyphCount ||
        static_cast<size_t>(index) >= data_->glyphCharacterCount) {
        return std::nullopt;
    }
    return glyphCharacterOf(data_->charactersPerGlyph, static_cast<size_t>(index));
}

std::optional<GlyphCharacter> GlyphCharacterMap::glyphCharacterFor(char32_t character) const {
    const auto glyph = glyphIndexFor(character);
    if (!glyph) return std::nullopt;
    return glyphCharacterAt(*glyph);
}

std::optional<std::vector<char32_t>> GlyphCharacterMap::charactersForGlyphNamed(std::string_view name) const {
    const auto characters = data_->charactersPerGlyph.find(name);
    // None means an unknown name; a known glyph without characters gives an empty list instead.
    if (!characters) return std::nullopt;
    return characters->vector();
}

// Takes in each field that equality compares, plus the combos. Those follow from the ordered map,
// so equal tables still hash alike.
size_t GlyphCharacterMap::hash() const {
    size_t seed = 0;
    hashing::combineRaw(seed, data_->charactersPerGlyph.size());
    for (const auto& name : data_->charactersPerGlyph.keys()) hashing::combine(seed, name);
    for (size_t i = 0; i < data_->charactersPerGlyph.size(); ++i) {
        hashing::combineRaw(seed, charactersHash(data_->charactersPerGlyph.value(i).span()));
    }
    const auto stringHash = [](const std::string& s) { return std::hash<std::string>{}(s); };
    const auto characterHash = [](char32_t c) { return static_cast<size_t>(c); };
    for (const CharacterGlyph& entry : data_->glyphPerCharacter) {
        hashing::combineRaw(seed, entry.character);
        hashing::combineRaw(seed, entry.glyph);
    }
    hashing::combineRaw(seed, data_->glyphCharacterCount);
    // Each glyph character is made, hashed and dropped, so hashing does not fill the lazy list.
    for (size_t i = 0; i < data_->glyphCharacterCount; ++i) {
        hashing::combineRaw(seed, glyphCharacterOf(data_->charactersPerGlyph, i).hash());
    }
    hashing::combineRaw(seed, charactersHash(data_->characterSet));
    hashing::combine(seed, static_cast<long long>(data_->glyphCount));
    const auto vectorHash = [](const std::vector<char32_t>& characters) { return charactersHash(characters); };
    // Asking for the combos builds them if nobody has yet. The iteration order of these maps is
    // unspecified, so they go through the order-independent sum.
    hashing::combineRaw(seed, unorderedHash(data_->combos().glyphNamesByCharacter, characterHash, stringHash));
    hashing::combineRaw(seed, unorderedHash(data_->combos().charactersByGlyphName, stringHash, vectorHash));
    return seed;
}

}  // namespace kn

namespace kn::font {

std::optional<std::vector<std::string>> glyphNames(const Font& font, std::stop_token stopToken) {
    auto names = readGlyphNames(font, stopToken);
    if (!names) return std::nullopt;
    // The same reading and renaming steps serve fromFont when it is given no names.
    return uniqueGlyphNames(std::move(*names));
}

std::vector<char32_t> characterSet(const Font& font) { return font.characterSet(); }

std::vector<char32_t> unicodeScalars(const Font& font) { return font.characterSet(); }

}  // namespace kn::font
