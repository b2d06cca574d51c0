// knprobe commands over proof sections, section lists and proof settings.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/proof/proof_section_list.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/proof_version.hpp"
#include "platform/native/core/locale.hpp"
#include "tools/knprobe/commands_design.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

using Kind = DesignAttributeType;

// The text before and after the first separator; the whole text and none without one.
std::pair<std::string, std::optional<std::string>> split(const std::string& text, char separator) {
    // Only the first separator counts, so later ones stay in the second part: "drop-image=/a=b"
    // gives "drop-image" and "/a=b". A separator at the very end gives an empty second string
    // rather than none, so "remove=" still counts as having a value.
    const auto at = text.find(separator);
    if (at == std::string::npos) return {text, std::nullopt};
    return {text.substr(0, at), text.substr(at + 1)};
}

// Parses the text first and decodes the parsed value second. Just the decode step stands inside
// the try, so a DecodingError becomes a ProbeError here, while whatever parseDesignJson throws
// passes through unchanged.
template <class T>
T decodeWith(const JSONDecoder& decoder, const std::string& text) {
    const Json json = parseDesignJson(text);
    try {
        return decoder.decodeJson<T>(json);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

// A fresh encoder is made for each call, so the engine key set for one encoding cannot carry over
// into the next. Without the engine flag the key is left unset rather than set to false.
Json encodedSection(const ProofSection& section, bool engine) {
    JSONEncoder encoder;
    if (engine) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    return encoder.encodeToJson(section);
}

// Returning a view is sound because each name is a string literal, which lives as long as the
// program.
std::string_view visibilityName(ConsistentContentEndingVisibility visibility) {
    switch (visibility) {
        case ConsistentContentEndingVisibility::visible: return "visible";
        case ConsistentContentEndingVisibility::visibleAndAlwaysEnabled: return "visibleAndAlwaysEnabled";
        case ConsistentContentEndingVisibility::hidden: return "hidden";
    }
    // Reached only by a value outside the listed enumerators. The switch has no default on purpose
    // of coverage: a compiler that warns about unhandled enumerators can then point here when one
    // is added.
    return {};
}

// Accepts whatever range of kinds the section's methods return and keeps its iteration order.
// Starting from an explicit array makes an empty range print as [] and not as null.
Json kindNames(const auto& kinds) {
    Json list = Json::array();
    for (auto kind : kinds) list.push_back(std::string(rawValue(kind)));
    return list;
}

// Changes the section in place, so each operation works on what the previous one left. An
// operation that throws ends the command before its JSON is printed, so no half-applied section is
// shown.
void applySectionOperation(ProofSection& section, const std::string& operation, const UnitSettings& units) {
    const auto [name, argument] = split(operation, '=');
    // The value is checked only when a branch asks for it, which lets editor-open run without one.
    // The returned reference points into argument, so it holds until this function returns.
    auto required = [&]() -> const std::string& {
        if (!argument) throw ProbeError("--op " + name + " needs a value");
        return *argument;
    };
    if (name == "layout") {
        const auto layout = parseLayout(required());
        if (!layout) throw ProbeError("--op layout needs a layout");
        section.setLayout(*layout);
    } else if (name == "remove" || name == "add") {
        // The value is split a second time, at the colon. For "remove=KIND:keep" the first split
        // gives "remove" and "KIND:keep", and this one gives "KIND" and "keep".
        const auto [kindText, flag] = split(required(), ':');
        const auto kind = parseKind(kindText);
        // Each verb knows one flag word: remove takes keep and add takes restore. Any other word
        // is refused, also the empty one left by "KIND:". Once this check has passed, the mere
        // presence of a flag says it is the right one, which is why has_value() alone is handed on
        // below.
        const char* expectedFlag = name == "remove" ? "keep" : "restore";
        if (flag && *flag != expectedFlag) throw ProbeError("--op " + name + " takes :" + expectedFlag);
        if (name == "remove") {
            section.removeDesignAttribute(kind, flag.has_value());
        } else {
            section.addDesignAttribute(kind, units, flag.has_value());
        }
    } else if (name == "convert") {
        // The target units are parsed with the command's own units as the second argument, whereas
        // --units itself is parsed against the locale's default. The variable units is not
        // changed, so a later add still receives the units from --units.
        section.convert(parseUnitSettings(required(), units));
    } else if (name == "drop-document") {
        section.insertDroppedDocument(url::fromUserPath(required()), std::nullopt);
    } else if (name == "drop-image") {
        section.insertDroppedImage(url::fromUserPath(required()), PageSelection::allPages());
    } else if (name == "editor-open") {
        // This branch never looks at argument, so a value given after editor-open is ignored.
        section.prepareContentForEditor();
    } else {
        throw ProbeError("unknown section operation " + name);
    }
}

// Decodes, applies the operations, then reads everything it reports from the resulting section.
// The derived values and the unused design attributes therefore describe the section after the
// last operation, not the JSON that came in.
int sectionCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--file-version", "--units", "--op"}, {"--engine"});
    const auto& positional = args.positional(1, 1);
    // Without --units the locale's default is used, so the same input can give different results
    // under different locales once an operation uses the units.
    const auto units = parseUnitSettings(args.value("--units"), UnitSettings::localeDefault());
    auto section = decodeWith<ProofSection>(versionedDecoder(args.value("--file-version")), positional[0]);
    for (const auto& operation : args.values("--op")) applySectionOperation(section, operation, units);

    // Created as an object so that a section without unused attributes prints {} and not null.
    Json unused = Json::object();
    for (const auto& [kind, value] : section.unusedDesign.designAttributes) {
        unused[std::string(rawValue(kind))] = storedForm(value);
    }
    // A layout may have no style arrangement; the key is still written, with null, so that the
    // output keeps the same shape for every layout.
    const auto arrangement = section.styleArrangementForLayout();
    Json derived;
    derived["fontSizes"] = section.fontSizeValues();
    derived["trackingValues"] = section.trackingValues();
    derived["removesEmptyGlyphs"] = section.removesEmptyGlyphs();
    derived["showsHeader"] = section.showsHeader();
    derived["showsOverviewLabels"] = section.showsOverviewLabels();
    derived["styleArrangement"] = arrangement ? Json(std::string(rawValue(*arrangement))) : Json(nullptr);
    derived["consistentContentEndingVisibility"] = std::string(visibilityName(section.consistentContentEndingVisibility()));
    derived["optionalDesignAttributes"] = kindNames(section.optionalDesignAttributes());
    derived["missingRequiredDesignAttributes"] = kindNames(section.missingRequiredDesignAttributes());
    Json out;
    // The --engine flag affects only this entry. The derived values come from the section itself
    // and are the same with and without it.
    out["written"] = encodedSection(section, args.flag("--engine"));
    out["unusedDesign"] = unused;
    out["userRemoved"] = kindNames(section.userRemovedDesignAttrs);
    out["derived"] = derived;
    printJson(out);
    return 0;
}

// Collecting into a set drops repeats and the order they were typed in: "2,0,2" becomes 0 and 2.
// Callers can rely on ascending, distinct offsets, but not on the range, since nothing here knows
// how long the list is.
std::set<size_t> parseOffsets(const std::string& text) {
    std::set<size_t> offsets;
    // An empty text means no offsets. Without this early return the loop would pass an empty
    // string to parseNumber.
    if (text.empty()) return offsets;
    size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        // For the last item comma is npos, and npos - start is still far more than the characters
        // left, so substr takes the rest. In "0,12" the second round has start 2 and reads "12".
        const double number = parseNumber(text.substr(start, comma - start));
        // The negative test has to come first: converting a negative double to an unsigned type is
        // undefined. The round trip then catches fractions, as 1.5 becomes 1 and no longer equals
        // itself.
        if (number < 0 || number != static_cast<double>(static_cast<size_t>(number))) {
            throw ProbeError("offsets must be whole numbers, not " + text);
        }
        offsets.insert(static_cast<size_t>(number));
        if (comma == std::string::npos) break;
        // After a trailing comma start equals the text's length, which find and substr both
        // accept, so the last round hands parseNumber an empty string.
        start = comma + 1;
    }
    return offsets;
}

// Uses a signed type, so unlike an offset a negative whole number passes this check and reaches
// the list. Fractions are refused by the same round trip as in parseOffsets.
std::ptrdiff_t parseDestination(const std::string& text) {
    const double number = parseNumber(text);
    if (number != static_cast<double>(static_cast<std::ptrdiff_t>(number))) throw ProbeError("bad destination " + text);
    return static_cast<std::ptrdiff_t>(number);
}

// setActive selects sections by id, while the command line names them by position; this looks up
// the ids for the positions in the list as it stands at the time of the call.
std::set<Uuid> idsAt(const ProofSectionList& list, const std::set<size_t>& offsets) {
    std::set<Uuid> ids;
    for (const auto& section : list.sections(offsets)) ids.insert(section.id);
    return ids;
}

// Applies operations to one list in turn, so the offsets of each operation refer to the list as
// the earlier ones left it. Names of removed sections are gathered along the way, because they can
// no longer be read from the list at the end.
int sectionsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--units", "--op"});
    const auto& positional = args.positional(1, 1);
    // Stays empty without --units, and the copy operation passes it on that way instead of putting
    // in the locale's default as the section command does.
    std::optional<UnitSettings> units;
    if (auto text = args.value("--units")) units = parseUnitSettings(text, UnitSettings::localeDefault());
    auto list = decodeWith<ProofSectionList>(JSONDecoder{}, positional[0]);
    Json removed = Json::array();
    for (const auto& operation : args.values("--op")) {
        const auto [name, argument] = split(operation, '=');
        // Every list operation needs a value, so the check is made once, ahead of the choice of
        // operation.
        if (!argument) throw ProbeError("--op " + name + " needs a value");
        if (name == "copy" || name == "move") {
            // In "copy=0,2@1" the first split leaves "0,2@1", and this one yields the offsets
            // "0,2" and the destination "1". A missing @ is refused, as neither copy nor move has
            // a default destination.
            const auto [offsets, destination] = split(*argument, '@');
            if (!destination) throw ProbeError("--op " + name + " needs OFFSETS@DESTINATION");
            if (name == "copy") {
                list.insert(list.sections(parseOffsets(offsets)), parseDestination(*destination), true, units);
            } else {
                list.move(parseOffsets(offsets), parseDestination(*destination));
            }
        } else if (name == "remove") {
            // Names from several remove operations add up in one array, in the order the
            // operations ran.
            for (const auto& section : list.remove(parseOffsets(*argument))) removed.push_back(section.name);
        } else if (name == "activate" || name == "deactivate") {
            // One call serves both verbs; comparing the name gives the flag, true for activate and
            // false for deactivate.
            list.setActive(name == "activate", idsAt(list, parseOffsets(*argument)));
        } else {
            throw ProbeError("unknown section list operation " + name);
        }
    }
    Json names = Json::array();
    Json active = Json::array();
    Json layouts = Json::array();
    Json sections = Json::array();
    // The four arrays are filled in step, so the same index in names, active, layouts and sections
    // refers to the same section.
    for (const auto& section : list.items) {
        names.push_back(section.name);
        active.push_back(section.active);
        layouts.push_back(std::string(rawValue(section.layout())));
        sections.push_back(encodedSection(section, false));
    }
    Json out;
    out["names"] = names;
    out["active"] = active;
    out["layouts"] = layouts;
    out["removed"] = removed;
    out["uniqueCharacters"] = list.uniqueCharacters();
    out["hasActiveStyleComparison"] = list.hasActiveStyleComparison();
    out["hasActiveNonStyleComparison"] = list.hasActiveNonStyleComparison();
    out["hasActiveGlyphGridWithoutText"] = list.hasActiveGlyphGridWithoutText();
    out["sections"] = sections;
    printJson(out);
    return 0;
}

// Absent settings give the same three keys with null, so a reader of the output need not test for
// missing keys.
Json settingsReport(const std::optional<ProofSettings>& settings) {
    if (!settings) return {{"written", nullptr}, {"description", nullptr}, {"headerDate", nullptr}};
    return {{"written", sharedJSONEncoder().encodeToJson(*settings)},
            {"description", settings->debugDescription()},
            {"headerDate", settings->headerDateString()}};
}

int settingsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--locale"}, {"--no-fallback"});
    const auto& positional = args.positional(1, 2);
    // Held at function level so that the override lasts through decoding and printing, the header
    // date included. An object made inside the if below would end its override before the action
    // ran.
    std::optional<ScopedLocaleOverride> locale;
    if (auto identifier = args.value("--locale")) locale.emplace(*identifier);
    const auto& action = positional[0];
    // Checked on use, because user-preferred and migrate take no JSON while decode and save cannot
    // do without it.
    auto json = [&]() -> const std::string& {
        if (positional.size() < 2) throw ProbeError("settings " + action + " needs JSON");
        return positional[1];
    };
    if (action == "decode") {
        JSONDecoder decoder;
        if (args.flag("--no-fallback")) decoder.userInfo[coding_user_info::fallbackToUserDefaultKey] = false;
        printJson(settingsReport(decodeWith<ProofSettings>(decoder, json())));
    } else if (action == "save") {
        // Decoding comes first, so JSON that cannot be decoded throws before the saved settings
        // are touched. The report then reads the settings back, showing what was stored and not
        // merely what was typed.
        const auto settings = decodeWith<ProofSettings>(JSONDecoder{}, json());
        settings.saveAsUserPreferred();
        printJson(settingsReport(ProofSettings::userPreferred()));
    } else if (action == "user-preferred") {
        printJson(settingsReport(ProofSettings::userPreferred()));
    } else if (action == "migrate") {
        ProofSettings::migrateDefaultExportFolder();
        printJson(settingsReport(ProofSettings::userPreferred()));
    } else {
        throw ProbeError("unknown settings action " + action);
    }
    return 0;
}

int productionNamesSectionCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--units"});
    // Called just for its check: this command takes no positional arguments, so the result is
    // dropped.
    args.positional(0, 0);
    std::optional<UnitSettings> units;
    if (auto text = args.value("--units")) units = parseUnitSettings(text, UnitSettings::localeDefault());
    std::optional<ProofSection> added;
    // The section is delivered through the callback and moved out of its parameter. The next line
    // dereferences added, so the callback must have run by the time this call returns.
    ProofSection::addAllProductionGlyphNamesSection(units, [&](ProofSection section) { added = std::move(section); });
    printJson(encodedSection(*added, false));
    return 0;
}

// The usage text is plain prose for the reader. A new operation or option has to be added both
// here and in the function that parses it, since nothing ties the two together.
const Registrar sectionRegistrar{
    {"section", "section [--file-version V] [--units LAYOUT/TYPO] [--engine] [--op OP]... JSON",
     "decodes a section, applies operations (layout=L, remove=KIND[:keep], add=KIND[:restore], convert=LAYOUT/TYPO, "
     "drop-document=PATH, drop-image=PATH, editor-open) and prints it with its derived values",
     sectionCommand}};
const Registrar sectionsRegistrar{
    {"sections", "sections [--units LAYOUT/TYPO] [--op OP]... JSON_ARRAY",
     "a section list after operations (copy=I,J@K, move=I,J@K, remove=I,J, activate=I,J, deactivate=I,J)",
     sectionsCommand}};
const Registrar settingsRegistrar{
    {"settings", "settings decode [--no-fallback] [--locale L] JSON | save JSON | user-preferred | migrate",
     "proof settings, the saved default settings and the header date", settingsCommand}};
const Registrar productionNamesRegistrar{{"production-names-section", "production-names-section [--units LAYOUT/TYPO]",
                                          "the All Production Glyph Names section", productionNamesSectionCommand}};

}  // namespace

}  // namespace kn::probe
