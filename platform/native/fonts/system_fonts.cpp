/*
 * Finds installed fonts through fontconfig and turns its patterns into locations, descriptors and
 * sized fonts. Listings copy what they need into Locations under one mutex, and the font files are
 * opened after it is released. One configuration is loaded on first use and held from then on;
 * listings and fallback lookups name it explicitly, so they see its fonts even while a smaller
 * configuration is current for a toolkit. startWithInterfaceFonts builds that smaller one from a
 * choice of files kept on disk under a key, and useAllFonts ends its time as the current one.
 */
#include "platform/native/fonts/system_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/file_stamp.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/fonts/font_internals.hpp"

namespace kn {

namespace {

// fontconfig calls are serialised: the configuration is loaded once and shared.
std::mutex& fontconfigMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold fontconfigMutex. The first call fixes which configuration the layer reads, so it
// has to come before another one is made current; startWithInterfaceFonts calls it first for that
// reason. The reference taken here is not given back, which keeps the pointer valid after
// FcConfigSetCurrent has replaced it.
FcConfig* config() {
    static FcConfig* current = [] {
        FcInit();
        // Held by the layer: another configuration may be made current (startWithInterfaceFonts).
        return FcConfigReference(nullptr);
    }();
    return current;
}


// Takes the first value (index 0) of a property that may have several, such as a family name in
// several languages. The text belongs to the pattern, so it is copied to outlive it.
std::optional<std::string> patternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value));
}

// Text for an XML element's content or attribute.
std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// The file of fontconfig's best match for a generic family, or the files of its sorted list cut to
// the fonts that add characters.
void addFiles(FcConfig* configuration, const char* family, bool sorted, std::set<std::string>& files) {
    // Takes no lock itself: the caller holds fontconfigMutex while this runs on several threads,
    // and locking it here would leave the caller waiting for ever at its joins.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Both substitutions come before matching: the first applies the configuration's rules, which
    // turn a generic name like "serif" into real families, and the second fills in the properties
    // still unset.
    FcConfigSubstitute(configuration, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (sorted) {
        // FcTrue trims the list: a font whose characters are all covered by fonts before it is
        // dropped.
        FcFontSet* set = FcFontSort(configuration, pattern, FcTrue, nullptr, &result);
        for (int i = 0; set && i < set->nfont; ++i)
            if (auto file = patternString(set->fonts[i], FC_FILE)) files.insert(*file);
        if (set) FcFontSetDestroy(set);
    } else if (FcPattern* match = FcFontMatch(configuration, pattern, &result)) {
        if (auto file = patternString(match, FC_FILE)) files.insert(*file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
}

// Each lookup scores every installed font (tens of milliseconds with thousands): the three run
// side by side, which fontconfig allows on one configuration.
std::set<std::string> lookedUpInterfaceFiles(FcConfig* whole) {
    // Each lookup fills a set of its own, so the threads share no container; the sets are merged
    // after both joins. A file chosen by more than one lookup appears once.
    std::set<std::string> sansFiles, serifFiles, monospaceFiles;
    std::thread sans([whole, &sansFiles] { addFiles(whole, "sans-serif", true, sansFiles); });
    std::thread serif([whole, &serifFiles] { addFiles(whole, "serif", false, serifFiles); });
    addFiles(whole, "monospace", false, monospaceFiles);
    sans.join();
    serif.join();
    sansFiles.merge(serifFiles);
    sansFiles.merge(monospaceFiles);
    return sansFiles;
}

// What fontconfig's answers to those lookups depend on, as text: its configuration files and font
// folders with their stamps (fontconfig itself reads a folder again only when its stamp moved), the
// count of installed fonts and the locale's variables, which choose the languages it prefers.
std::string interfaceFilesKey(FcConfig* whole, FcFontSet* installed) {
    std::string key = "interface fonts 1\n";
    // A path without a stamp is written with its name alone, so the key also changes when a
    // missing folder or file appears later.
    const auto addStamped = [&key](const char* kind, const FcChar8* path) {
        const auto stamp = files::fileStamp(reinterpret_cast<const char*>(path));
        key += std::string(kind) + ' ' + reinterpret_cast<const char*>(path);
        if (stamp) {
            key += ' ' + std::to_string(stamp->inode) + ' ' + std::to_string(stamp->mtimeSec) + '.' +
                   std::to_string(stamp->mtimeNsec) + ' ' + std::to_string(stamp->ctimeSec) + '.' +
                   std::to_string(stamp->ctimeNsec) + ' ' + std::to_string(stamp->size);
        }
        key += '\n';
    };
    if (FcChar8* file = FcConfigGetFilename(whole, nullptr)) {
        addStamped("configuration", file);
        FcStrFree(file);
    }
    // Either list may be null, in which case it adds no lines; a list that was given is released
    // with FcStrListDone.
    for (const auto& [kind, list] : {std::pair{"file", FcConfigGetConfigFiles(whole)}, std::pair{"folder", FcConfigGetFontDirs(whole)}}) {
        while (const FcChar8* path = list ? FcStrListNext(list) : nullptr) addStamped(kind, path);
        if (list) FcStrListDone(list);
    }
    key += "fonts " + std::to_string(installed->nfont) + '\n';
    // An unset variable and an empty one give the same line, for example "LC_ALL=".
    for (const char* variable : {"FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        key += std::string(variable) + '=' + (value ? value : "") + '\n';
    }
    return key;
}

// The interface's files as they were last looked up with the same key (in the user's cache folder,
// so that a launch with thousands of fonts needs no lookup), else looked up and kept there.
std::set<std::string> interfaceFiles(FcConfig* whole, FcFontSet* installed) {
    const std::filesystem::path kept = paths::cacheHome() / "Kerniva" / "interface-fonts";
    // The kept file is this key followed by one path a line. The closing "files" line separates
    // the two parts, so everything after the key's length is paths.
    const std::string key = interfaceFilesKey(whole, installed) + "files\n";
    std::string text;
    try {
        // When the file cannot be read, the text stays empty, fails the comparison below and leads
        // to a new lookup.
        text = files::readRegularFile(kept, 1 << 20);
    } catch (const FileError&) {
    }
    // The whole key must match, and at least one byte must follow it: with a key of 900 bytes, a
    // text of 900 bytes holds no paths and is refused.
    if (text.size() > key.size() && text.compare(0, key.size(), key) == 0) {
        std::set<std::string> files;
        std::istringstream lines(text.substr(key.size()));
        bool present = true;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            // One missing file refuses the whole list, since the choice was made with that font
            // present; the && also spares the remaining files their check.
            present = present && paths::fileExists(line);
            files.insert(line);
        }
        if (present && !files.empty()) return files;
    }
    std::set<std::string> files = lookedUpInterfaceFiles(whole);
    text = key;
    for (const auto& file : files) {
        // A path holding a line break would be read back as two paths, so it is not written.
        if (file.find('\n') == std::string::npos) text += file + '\n';
    }
    try {
        std::error_code error;
        // The error_code form does not throw for a folder that cannot be made; the write after it
        // then fails and is caught as a FileError.
        std::filesystem::create_directories(kept.parent_path(), error);
        files::writeFileAtomically(kept, text);
    } catch (const FileError&) {
        // Looked up again at the next start.
    }
    return files;
}

// Non-null from a successful startWithInterfaceFonts until useAllFonts, which makes it the mark
// that tells both whether a switch is in force.
FcConfig* interfaceConfiguration = nullptr;  // current while the interface starts; under fontconfigMutex

// A pattern without a file gives no location. Numbers the pattern lacks keep the defaults of
// Location, because FcPatternGetInteger writes its result on a match alone.
std::optional<SystemFonts::Location> locationOfPattern(FcPattern* pattern) {
    auto file = patternString(pattern, FC_FILE);
    if (!file) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    SystemFonts::Location location;
    location.path = *file;
    // fontconfig packs two numbers into the index: the face in the low 16 bits and the named
    // instance, counted from 1, in the high 16. An index of 0x00030001 gives face 1 and named
    // instance 2; high bits of 0 mean no named instance.
    location.faceIndex = static_cast<unsigned>(index) & 0xFFFF;
    unsigned instance = static_cast<unsigned>(index) >> 16;
    if (instance > 0) location.namedInstance = instance - 1;
    location.postScriptName = patternString(pattern, FC_POSTSCRIPT_NAME).value_or("");
    location.familyName = patternString(pattern, FC_FAMILY).value_or("");
    location.styleName = patternString(pattern, FC_STYLE).value_or("");
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &location.weight);
    FcPatternGetInteger(pattern, FC_WIDTH, 0, &location.width);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &location.slant);
    return location;
}

// Takes fontconfigMutex, which is not recursive, so it must not be called with that mutex held.
// The pattern stays the caller's; an empty one matches every font.
std::vector<SystemFonts::Location> list(FcPattern* pattern) {
    // Listed patterns carry just the properties named here, so one that locationOfPattern or the
    // loop below reads has to be in this list. The closing null is cast because a variadic call
    // does not convert it to a pointer.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_WIDTH,
                                            FC_SLANT, FC_VARIABLE, static_cast<char*>(nullptr));
    std::vector<SystemFonts::Location> result;
    {
        std::lock_guard lock(fontconfigMutex());
        FcFontSet* set = FcFontList(config(), pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcBool variable = FcFalse;
            // The pattern of a whole variable font stands beside its named instances; skip it.
            if (FcPatternGetBool(set->fonts[i], FC_VARIABLE, 0, &variable) == FcResultMatch && variable) continue;
            if (auto location = locationOfPattern(set->fonts[i])) result.push_back(std::move(*location));
        }
        if (set) FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    return result;
}

// Opens the file anew on each call. The entry with the same face and named instance is preferred;
// failing that, the first entry of the same face is taken. Absent when the file does not open or
// lists no such face.
std::optional<FontDescriptor> descriptorAt(const SystemFonts::Location& location) {
    auto file = FontFile::open(location.path);
    if (!file) return std::nullopt;
    auto descriptors = file->descriptors();
    for (const auto& descriptor : descriptors) {
        if (descriptor.faceIndex == location.faceIndex && descriptor.namedInstance == location.namedInstance) {
            return descriptor;
        }
    }
    for (const auto& descriptor : descriptors) {
        if (descriptor.faceIndex == location.faceIndex) return descriptor;
    }
    return std::nullopt;
}

}  // namespace

// The lock covers the loading, not what the caller does with the pointer afterwards.
FcConfig* wholeFontconfigConfiguration() {
    std::lock_guard lock(fontconfigMutex());
    return config();
}

// A lookup on another thread that comes during the loading waits at the mutex for its end; once
// loaded, a call costs little more than the lock.
void SystemFonts::loadConfiguration() {
    std::lock_guard lock(fontconfigMutex());
    config();
}

// The small configuration is written as XML in memory: it includes the whole one's main file for
// its rules and folders, then narrows the fonts to the chosen files.
bool SystemFonts::startWithInterfaceFonts(size_t many) {
    std::lock_guard lock(fontconfigMutex());
    FcConfig* whole = config();
    FcFontSet* installed = FcConfigGetFonts(whole, FcSetSystem);
    // With `many` at 1000, 999 installed fonts leave everything as it is and 1000 go on. A second
    // call before useAllFonts is refused as well.
    if (interfaceConfiguration || !installed || static_cast<size_t>(installed->nfont) < many) return false;
    FcChar8* file = FcConfigGetFilename(whole, nullptr);
    if (!file) return false;
    std::set<std::string> files = interfaceFiles(whole, installed);
    std::string xml = "<?xml version=\"1.0\"?><fontconfig><include ignore_missing=\"yes\">" +
                      xmlEscaped(reinterpret_cast<const char*>(file)) + "</include><selectfont><acceptfont>";
    FcStrFree(file);
    for (const auto& path : files) xml += "<glob>" + xmlEscaped(path) + "</glob>";
    // fontconfig lets acceptfont win over rejectfont, so rejecting "*" removes every font but the
    // accepted files.
    xml += "</acceptfont><rejectfont><glob>*</glob></rejectfont></selectfont></fontconfig>";
    FcConfig* few = FcConfigCreate();
    // The steps run from left to right and stop at the first failure, so the configuration becomes
    // current after its fonts are built, and a failure leaves the former one current.
    if (!FcConfigParseAndLoadFromMemory(few, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) ||
        !FcConfigBuildFonts(few) || !FcConfigSetCurrent(few)) {
        FcConfigDestroy(few);
        return false;
    }
    interfaceConfiguration = few;  // the current configuration holds it
    return true;
}

// Without a switch in force this returns at once and does not call `thenWithFontconfig`. The
// callback runs with fontconfigMutex held, so it must not call a method of this layer that takes
// it, such as locationOf or installedFonts: that would deadlock.
void SystemFonts::useAllFonts(const std::function<void()>& thenWithFontconfig) {
    std::lock_guard lock(fontconfigMutex());
    if (!interfaceConfiguration) return;
    FcConfigSetCurrent(config());
    interfaceConfiguration = nullptr;
    if (thenWithFontconfig) thenWithFontconfig();
}

std::optional<SystemFonts::Location> SystemFonts::locationOf(const std::string& postScriptName) {
    // Fonts that give no PostScript name carry an empty one in their Location, so an empty name
    // identifies no font.
    if (postScriptName.empty()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName.c_str()));
    auto found = list(pattern);
    FcPatternDestroy(pattern);
    // fontconfig compares names loosely; the PostScript name must match exactly.
    for (const auto& location : found) {
        if (location.postScriptName == postScriptName) return location;
    }
    return std::nullopt;
}

// Lists the fonts, then opens the file found; absent when either step fails.
std::optional<FontDescriptor> SystemFonts::descriptorWithPostScriptName(const std::string& postScriptName) {
    auto location = locationOf(postScriptName);
    if (!location) return std::nullopt;
    return descriptorAt(*location);
}

std::optional<Font> SystemFonts::fontWithPostScriptName(const std::string& postScriptName, double size) {
    auto descriptor = descriptorWithPostScriptName(postScriptName);
    if (!descriptor) return std::nullopt;
    return descriptor->font(size);
}

std::unordered_map<std::string, SystemFonts::Location> SystemFonts::locationsByPostScriptName() {
    FcPattern* pattern = FcPatternCreate();
    auto listed = list(pattern);
    FcPatternDestroy(pattern);
    std::unordered_map<std::string, Location> table;
    table.reserve(listed.size());
    for (auto& location : listed) {
        if (location.postScriptName.empty()) continue;
        // The key is a copy because the location, its own name included, is moved into the table.
        // try_emplace keeps the entry already there: names A, A and B in that order leave the
        // first A and B.
        std::string name = location.postScriptName;
        table.try_emplace(std::move(name), std::move(location));
    }
    return table;
}

std::optional<Font> SystemFonts::fontAt(const Location& location, double size) {
    auto descriptor = descriptorAt(location);
    if (!descriptor) return std::nullopt;
    return descriptor->font(size);
}

std::vector<SystemFonts::Location> SystemFonts::installedFonts() {
    FcPattern* pattern = FcPatternCreate();
    auto result = list(pattern);
    FcPatternDestroy(pattern);
    // Path, face and named instance settle ties, so the order does not depend on fontconfig's. A
    // face without a named instance sorts before its instance 0, as an empty optional is less than
    // any value.
    std::sort(result.begin(), result.end(), [](const Location& l, const Location& r) {
        return std::tie(l.familyName, l.styleName, l.path, l.faceIndex, l.namedInstance) <
               std::tie(r.familyName, r.styleName, r.path, r.faceIndex, r.namedInstance);
    });
    return result;
}

// Works in two stages: a cached search for a location, then the opening of its file at the base
// font's size and matrix. These two are not part of the key, so one search serves the same font at
// 10 and at 24 points.
std::optional<Font> SystemFonts::fallbackFont(const Font& base, char32_t codePoint, const std::string& language) {
    using Key = std::tuple<std::string, std::string, std::string, char32_t>;
    static std::mutex cacheMutex;
    // An empty location records that no font was found, so a character no font covers is not
    // searched for again; `cached` tells that case from a key not yet looked up.
    static std::map<Key, std::optional<Location>> cache;
    Key key{base.familyName(), base.name(FontNameKey::style).value_or(""), language, codePoint};
    std::optional<Location> location;
    bool cached = false;
    {
        // cacheMutex and fontconfigMutex are held one after the other, not nested. Two threads may
        // thus search for the same key at once, and the later one stores its result over the
        // other's.
        std::lock_guard lock(cacheMutex);
        if (auto it = cache.find(key); it != cache.end()) {
            location = it->second;
            cached = true;
        }
    }
    if (!cached) {
        FcPattern* pattern = FcPatternCreate();
        if (!std::get<0>(key).empty()) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::get<0>(key).c_str()));
        }
        if (!std::get<1>(key).empty()) {
            FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(std::get<1>(key).c_str()));
        }
        if (!language.empty()) {
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
        }
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, codePoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        {
            std::lock_guard lock(fontconfigMutex());
            FcConfigSubstitute(config(), pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // The list comes closest match first and untrimmed. The character set in the pattern
            // influences the ranking but excludes no font, so each font's own set is checked below
            // and the first that has the character wins.
            FcFontSet* set = FcFontSort(config(), pattern, FcFalse, nullptr, &result);
            for (int i = 0; set && i < set->nfont; ++i) {
                FcCharSet* charset = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
                    !FcCharSetHasChar(charset, codePoint)) {
                    continue;
                }
                location = locationOfPattern(set->fonts[i]);
                if (location) break;
            }
            if (set) FcFontSetDestroy(set);
        }
        // The pattern holds its own reference to the set, so both are released here.
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
        std::lock_guard lock(cacheMutex);
        cache[key] = location;
    }
    if (!location) return std::nullopt;
    auto descriptor = descriptorAt(*location);
    if (!descriptor) return std::nullopt;
    Font font = descriptor->font(base.size()).withMatrix(base.matrix());
    // Glyph 0 is the one drawn for missing characters. fontconfig's character set came from its
    // own scan, so the opened font is asked as well before it is returned.
    if (font.glyphForCharacter(codePoint) == 0) return std::nullopt;
    return font;
}

}  // namespace kn
