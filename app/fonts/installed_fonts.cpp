/*
 * Lists the system's font faces grouped into sorted families, and publishes that list in two
 * passes: first without full names, which need font files to be opened, then with them. A refresh
 * compares a hash of the installed PostScript names with the stored one to decide whether to work
 * at all. One mutex guards the published list, the flag, the hash and the observers, while a
 * second one serialises whole refreshes and is taken first. Observers run outside the data lock.
 * Separately, the saved-name record packs a PostScript name and a display name into one text and
 * recovers them from it.
 */
#include "app/fonts/installed_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <unicode/coll.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/string_extensions.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/system_fonts.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

// Mixes in one name at a time, so the result depends on the order of the listing as well as on the
// names. Changes that leave every PostScript name in place do not alter it. With no fonts the
// result is 0, which the optional that stores the hash keeps distinct from "nothing stored yet".
size_t hashOfPostScriptNames() {
    size_t seed = 0;
    for (const auto& location : SystemFonts::installedFonts()) {
        seed ^= std::hash<std::string>{}(location.postScriptName) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

}  // namespace

std::string FontStyleNames::searchText() const {
    return familyName + " " + nonLocalizedStyleName + " " + postScriptName + " " + fullFontName.value_or("");
}

InstalledFontsError::InstalledFontsError()
    : Error("InstalledFonts.InstalledFontsError", static_cast<int>(Code::duplicateFontFamilyNames),
            "The installed fonts list contains duplicates. I thought this wasn\u2019t possible. Might want to "
            "consider deduping this list before use in the UI.") {}

InstalledFonts::SavedFontNameError::SavedFontNameError()
    : Error("InstalledFonts.SavedFontName.SavedFontNameError", static_cast<int>(Code::decodingNoValues),
            "The saved font name holds no name.") {}

namespace {

constexpr std::u32string_view postScriptNameExclusions = U"[](){}<>/%";

constexpr bool inPostScriptNameSet(char32_t scalar) {
    return scalar >= U'!' && scalar <= U'~' && postScriptNameExclusions.find(scalar) == std::u32string_view::npos;
}

// From "!" (0x21) to "~" (0x7E) there are 94 characters, and the ten exclusions leave 84. The
// array size must follow a change to the exclusions: too small an array fails to compile, because
// the write past its end happens in a constant expression, while too large a one would end in zero
// characters.
constexpr auto postScriptNameSet = [] {
    std::array<char32_t, 84> members{};
    size_t count = 0;
    for (char32_t scalar = U'!'; scalar <= U'~'; ++scalar) {
        if (inPostScriptNameSet(scalar)) members[count++] = scalar;
    }
    return members;
}();

}  // namespace

std::u32string_view postScriptNameCharacters() { return {postScriptNameSet.data(), postScriptNameSet.size()}; }

bool isPostScriptNameCharacter(char32_t scalar) { return inPostScriptNameSet(scalar); }

// The limit counts Unicode scalars, not bytes, so the text is decoded first.
bool looksLikePostScriptName(std::string_view text) {
    const auto scalars = unicode::codePoints(text);
    if (scalars.size() > 127) return false;
    return std::all_of(scalars.begin(), scalars.end(), isPostScriptNameCharacter);
}

// "Arial-BoldMT" shown as "Arial Bold" is stored as "Arial-BoldMT\nArial Bold"; equal names are
// stored once, and decode() then fills both fields from the single line.
void InstalledFonts::SavedFontName::encode(Encoder& encoder) const {
    encoder.encodeValue(postScriptName == displayName ? postScriptName : postScriptName + "\n" + displayName);
}

InstalledFonts::SavedFontName InstalledFonts::SavedFontName::decode(const Decoder& decoder) {
    const auto text = decoder.decode<std::string>();
    std::vector<std::string> pieces;
    // Only the first line feed separates; later ones stay in the second piece. Without one,
    // substr(0, npos) takes the whole text and the second piece is empty.
    const size_t lineFeed = text.find('\n');
    for (const auto& piece : {text.substr(0, lineFeed), lineFeed == std::string::npos ? std::string()
                                                                                       : text.substr(lineFeed + 1)}) {
        // Dropping empty pieces lets "\nArial" or "Arial\n" decode as the single name "Arial".
        if (!piece.empty()) pieces.push_back(piece);
    }
    if (pieces.empty()) throw SavedFontNameError();
    if (pieces.size() == 1) return {pieces[0], pieces[0]};
    // Swaps only when the evidence is clear. In "Arial Bold\nArial-BoldMT" the blank rules out the
    // first line and the second qualifies, so they change places. When both or neither qualify,
    // the stored order stands.
    if (!looksLikePostScriptName(pieces[0]) && looksLikePostScriptName(pieces[1])) return {pieces[1], pieces[0]};
    return {pieces[0], pieces[1]};
}

InstalledFonts& InstalledFonts::shared() {
    static InstalledFonts fonts;
    return fonts;
}

std::vector<FontFamilyNames> InstalledFonts::allFontNames() const {
    std::lock_guard lock(mutex_);
    return allFontNames_;
}

bool InstalledFonts::haveCompleteInstalledFontsInfo() const {
    std::lock_guard lock(mutex_);
    return haveCompleteInstalledFontsInfo_;
}

// Sorts all faces in one list and then deals them out, so each family receives its faces already
// in order. Families are referred to by index because the vector may reallocate while it grows.
std::vector<FontFamilyNames> InstalledFonts::installedFontFamilies() {
    struct Face {
        SystemFonts::Location location;
        size_t family;
    };
    std::vector<FontFamilyNames> families;
    std::vector<Face> faces;
    std::map<std::string, size_t> positions;
    for (auto& location : SystemFonts::installedFonts()) {
        // A face without a PostScript name could not be looked up or saved by name, so it is left
        // out; a family with only such faces does not appear.
        if (location.postScriptName.empty()) continue;
        auto [it, added] = positions.try_emplace(location.familyName, families.size());
        if (added) families.push_back(FontFamilyNames{location.familyName, {}});
        // The move has to come last, since the family name is still read from the location above.
        faces.push_back(Face{std::move(location), it->second});
    }
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return std::tie(a.location.weight, a.location.width, a.location.slant, a.location.styleName) <
               std::tie(b.location.weight, b.location.width, b.location.slant, b.location.styleName);
    });
    for (const auto& face : faces) {
        families[face.family].styles.push_back(FontStyleNames{face.location.postScriptName, face.location.styleName,
                                                              face.location.familyName, std::nullopt});
    }
    sortFamilies(families);
    return families;
}

void InstalledFonts::sortFamilies(std::vector<FontFamilyNames>& families) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(Locale::current().icuLocale(), status));
    // Without a collator each pair counts as equal, and the sort falls back to comparing the
    // names' bytes.
    if (U_FAILURE(status)) collator.reset();
    if (collator) collator->setStrength(icu::Collator::SECONDARY);
    auto collated = [&](const std::string& a, const std::string& b) {
        if (!collator) return 0;
        UErrorCode error = U_ZERO_ERROR;
        const auto order = collator->compareUTF8(a, b, error);
        return U_SUCCESS(error) ? int(order) : 0;
    };
    std::stable_sort(families.begin(), families.end(), [&](const FontFamilyNames& a, const FontFamilyNames& b) {
        const int order = collated(a.name, b.name);
        // The tie-break gives names that differ only in case a fixed order: "Arial" precedes
        // "arial" because "A" (0x41) is less than "a" (0x61).
        return order != 0 ? order < 0 : a.name < b.name;
    });
}

std::vector<FontFamilyNames> InstalledFonts::deduplicatedFontFamilies() {
    auto families = installedFontFamilies();
    std::map<std::string, int> counts;
    for (const auto& family : families) ++counts[family.name];
    std::vector<std::string> duplicates;
    for (const auto& [name, count] : counts) {
        if (count > 1) duplicates.push_back(name);
    }
    if (duplicates.empty()) return families;
    report(InstalledFontsError(), ReportLevel::error);
    std::string list;
    for (const auto& name : duplicates) list += (list.empty() ? "" : "\n") + name;
    console::printLine("\t Duplicates: \n" + string::indented(list, 2));
    std::set<std::string> seen;
    std::vector<FontFamilyNames> kept;
    size_t removed = 0;
    for (auto& family : families) {
        // The count is tested first, so only repeated names enter the set. A dropped family's
        // faces are not merged into the one that stays.
        if (counts[family.name] > 1 && !seen.insert(family.name).second) {
            ++removed;
            continue;
        }
        kept.push_back(std::move(family));
    }
    console::printLine("Removing " + std::to_string(removed) + " duplicate families.");
    return kept;
}

// The closure captures a bare this, so the object must outlive whatever is still waiting on the
// main queue. The complete flag is only ever raised here: a later quick list replaces the names
// but leaves the flag set.
void InstalledFonts::publish(std::vector<FontFamilyNames> families, bool complete) {
    auto apply = [this, families = std::move(families), complete]() mutable {
        std::vector<std::function<void()>> observers;
        {
            std::lock_guard lock(mutex_);
            allFontNames_ = std::move(families);
            if (complete) haveCompleteInstalledFontsInfo_ = true;
            // The observers are copied under the lock and called after its release, so that they
            // can call allFontNames() or remove themselves without deadlocking on a non-recursive
            // mutex. One removed after the copy may still be called once.
            for (const auto& [number, observer] : observers_) observers.push_back(observer);
        }
        for (const auto& observer : observers) observer();
    };
    if (hasMainQueue()) {
        mainQueue().post(std::move(apply));
    } else {
        apply();
    }
}

int InstalledFonts::addChangeObserver(std::function<void()> observer) {
    std::lock_guard lock(mutex_);
    // Numbers are not reused, so removing the same one twice cannot hit another observer.
    const int number = nextObserver_++;
    observers_.emplace(number, std::move(observer));
    return number;
}

void InstalledFonts::removeChangeObserver(int observer) {
    std::lock_guard lock(mutex_);
    observers_.erase(observer);
}

void InstalledFonts::refresh() {
    // Two refreshes at once would publish their lists in either order; the later one finds the
    // hash stored by the first and returns.
    std::lock_guard refreshing(refreshMutex_);
    // Must precede the hash, which would otherwise be taken from fontconfig's earlier view of the
    // folders.
    FcInitBringUptoDate();
    const size_t hash = hashOfPostScriptNames();
    {
        std::lock_guard lock(mutex_);
        // A matching hash is not enough: the names must also have been published in full.
        if (hashOfAllInstalledPostScriptNames_ == hash && haveCompleteInstalledFontsInfo_) return;
    }
    console::printLine("Refreshing installed font info");
    auto families = deduplicatedFontFamilies();
    // Publishes a copy, because the loop below goes on to fill in this list's full names.
    publish(families, false);
    console::printLine("\tInstalled Fonts: Basic Info Done");
    // One listing for all the fonts: a lookup by name lists every font again.
    const auto places = SystemFonts::locationsByPostScriptName();
    // The pointers lead into families and places, so neither may be resized or moved until the
    // naming loop is done.
    std::vector<std::pair<FontStyleNames*, const SystemFonts::Location*>> unnamed;
    for (auto& family : families) {
        for (auto& style : family.styles) {
            if (style.fullFontName) continue;
            const auto place = places.find(style.postScriptName);
            if (place != places.end()) unnamed.emplace_back(&style, &place->second);
        }
    }
    // File by file, each file read once and kept while its faces are named: a collection's faces
    // would each read the whole file again.
    std::stable_sort(unnamed.begin(), unnamed.end(),
                     [](const auto& a, const auto& b) { return a.second->path < b.second->path; });
    std::shared_ptr<const FontFile> file;
    for (const auto& [style, place] : unnamed) {
        if (!file || file->path() != place->path) file = FontFile::open(place->path);
        // Record 4 of the OpenType name table is the full font name. A face that cannot be loaded
        // keeps its name absent and is still published.
        if (auto font = SystemFonts::fontAt(*place)) style->fullFontName = font->nameRecord(4);
    }
    publish(std::move(families), true);
    console::printLine("\tInstalled Fonts: Complete Info Done");
    const size_t after = hashOfPostScriptNames();
    std::lock_guard lock(mutex_);
    hashOfAllInstalledPostScriptNames_ = after;
}

// Returns a copy, which stays valid when a later publication replaces the list.
std::optional<FontStyleNames> InstalledFonts::fontStyle(const std::string& postScriptName) const {
    std::lock_guard lock(mutex_);
    for (const auto& family : allFontNames_) {
        for (const auto& style : family.styles) {
            if (style.postScriptName == postScriptName) return style;
        }
    }
    return std::nullopt;
}

}  // namespace kn
