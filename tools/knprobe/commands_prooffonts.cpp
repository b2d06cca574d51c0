// knprobe commands over proof fonts: the record and its facts, axis value texts, installed fonts,
// saved font names and pasted fonts.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/fonts/font_attribute_container.hpp"
#include "app/fonts/installed_fonts.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_transfer.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/values/coding_user_info.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/probe_projects.hpp"

namespace kn::probe {

namespace {

// An absent value becomes null instead of a missing key, so the printed objects have the same keys
// for every font.
template <class T>
Json optionalJson(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// No values at all give null, while a present but empty set gives an empty object, so the two
// cases stay apart in the output.
Json axisValuesJson(const std::optional<AxisValues>& values) {
    if (!values) return nullptr;
    Json object = Json::object();
    for (const auto& [tag, value] : sortedAxisValues(*values)) object[tag] = value;
    return object;
}

// Used for the main font and for the one to compare with, so bad JSON in either ends as a
// ProbeError with the decoder's own message.
ProofFont decodeFont(const std::string& text) {
    try {
        return sharedJSONDecoder().decode<ProofFont>(text);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

Json factsJson(const ProofFont& font) {
    // The lambda is generic because it serves three identities whose types need not be the same.
    // Each must be testable for presence and offer description().
    auto description = [](const auto& identity) { return identity ? Json(identity->description()) : Json(nullptr); };
    return Json{{"familyName", optionalJson(font.familyName())},
                {"styleName", optionalJson(font.styleName())},
                {"displayStyleName", optionalJson(font.displayStyleName())},
                {"displayName", font.displayName()},
                {"kindDescription", optionalJson(font.kindDescription())},
                {"fileNameDescription", font.fileNameDescription()},
                {"sourceIsAvailable", font.sourceIsAvailable()},
                {"description", font.description()},
                {"sourceIdentity", description(font.sourceIdentity())},
                {"projectStyleIdentity", description(font.projectStyleIdentity())},
                {"variantIdentity", description(font.variantIdentity())}};
}

int proofFontCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--projects", "--compare"}, {"--engine", "--duplicate"});
    const auto& positional = args.positional(1, 1);
    // Set before the projects are loaded and the font is decoded, so that console lines from
    // either stay out of the JSON.
    console::setOutput(stderr);
    // The projects are loaded before decoding, so that both the decoding and the facts read later
    // find them in place.
    loadProjectsArgument(args);
    ProofFont font = decodeFont(positional[0]);
    // The duplicate replaces the font, so everything printed below, including the comparison, is
    // about the duplicate.
    if (args.flag("--duplicate")) font = font.duplicated();
    JSONEncoder encoder;
    // The key is set on this command's own encoder and affects only "written". The fallback info
    // goes through the shared encoder and is not touched by --engine.
    if (args.flag("--engine")) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    Json equal = nullptr;
    // Without --compare the value stays null, which differs from false: null means that no
    // comparison was asked for.
    if (auto other = args.value("--compare")) equal = font == decodeFont(*other);
    printJson(Json{{"written", encoder.encodeToJson(font)},
                   {"facts", factsJson(font)},
                   {"fallbackInfo", font.fallbackInfo ? sharedJSONEncoder().encodeToJson(*font.fallbackInfo) : Json(nullptr)},
                   {"axisValues", axisValuesJson(font.fontAttributes.variableAxisValues())},
                   {"namedInstance", optionalJson(font.namedInstanceName)},
                   {"equal", equal}});
    return 0;
}

int axisValuesCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    // When the text yields no values, all three printed fields are null together. Otherwise
    // "stored" and "display" are both made from the parsed values and not from the typed text.
    auto values = parseAxisValues(args.positional(1, 1)[0]);
    printJson(Json{{"values", axisValuesJson(values)},
                   {"stored", values ? Json(axisValuesText(*values)) : Json(nullptr)},
                   {"display", values ? Json(axisValuesDisplayText(*values)) : Json(nullptr)}});
    return 0;
}

// Shared by the family listing and the --postscript search, so a found style has the same form as
// a listed one.
Json styleJson(const FontStyleNames& style) {
    return Json{{"postScriptName", style.postScriptName},
                {"nonLocalizedStyleName", style.nonLocalizedStyleName},
                {"fullFontName", optionalJson(style.fullFontName)}};
}

int installedFontsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--postscript"}, {"--twice"});
    // The call only checks that there are no positional arguments; its result is not used.
    args.positional(0, 0);
    console::setOutput(stderr);
    auto& installed = InstalledFonts::shared();
    installed.refresh();
    // The second refresh works on an instance that is already filled, so the listing shows whether
    // repeating it changes the families.
    if (args.flag("--twice")) installed.refresh();
    Json families = Json::array();
    for (const auto& family : installed.allFontNames()) {
        Json styles = Json::array();
        for (const auto& style : family.styles) styles.push_back(styleJson(style));
        families.push_back(Json{{"name", family.name}, {"styles", styles}});
    }
    Json found = nullptr;
    if (auto name = args.value("--postscript")) {
        // A name that is not found leaves null, the same as when no name was given, so the caller
        // has to know whether it asked.
        if (auto style = installed.fontStyle(*name)) found = styleJson(*style);
    }
    printJson(Json{{"families", families}, {"found", found}});
    return 0;
}

int savedFontNameCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    // Declared outside the try block because it is printed after it; a failed decode throws, so an
    // undecoded name is never printed.
    InstalledFonts::SavedFontName name;
    try {
        name = sharedJSONDecoder().decode<InstalledFonts::SavedFontName>(args.positional(1, 1)[0]);
    } catch (const Error& error) {
        throw ProbeError(error.what());
    }
    // The name is encoded again after decoding, so the input can be compared with what would be
    // saved.
    printJson(Json{{"postScriptName", name.postScriptName},
                   {"displayName", name.displayName},
                   {"written", sharedJSONEncoder().encodeToJson(name)}});
    return 0;
}

int fontPasteCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--projects"});
    const auto& positional = args.positional(1, 1);
    console::setOutput(stderr);
    // The projects are loaded before the pasted text is read, in the same order as in
    // proofFontCommand.
    loadProjectsArgument(args);
    Json written = Json::array();
    // The argument holds a whole array, and each font that the transfer returns is encoded in
    // turn, so the output keeps that order. An empty result prints an empty array.
    for (const auto& font : proof_font_transfer::loadProofFonts(positional[0])) {
        written.push_back(sharedJSONEncoder().encodeToJson(font));
    }
    printJson(written);
    return 0;
}

const Registrar proofFontRegistrar{
    {"proof-font", "proof-font [--projects FILE] [--engine] [--duplicate] [--compare JSON2] JSON",
     "Reads a proof font; prints what is written, its facts, fallback info and axis values", proofFontCommand}};
const Registrar axisValuesRegistrar{{"axis-values", "axis-values TEXT",
                                     "Parses an axis values text; prints the values and both text forms",
                                     axisValuesCommand}};
const Registrar installedFontsRegistrar{{"installed-fonts", "installed-fonts [--twice] [--postscript NAME]",
                                         "Refreshes and lists the installed font families", installedFontsCommand}};
const Registrar savedFontNameRegistrar{{"saved-font-name", "saved-font-name JSON",
                                        "Reads a saved font name; prints both names and what is written",
                                        savedFontNameCommand}};
const Registrar fontPasteRegistrar{{"font-paste", "font-paste [--projects FILE] JSON_ARRAY",
                                    "Reads pasted proof fonts; prints them as written, in order", fontPasteCommand}};

}  // namespace

}  // namespace kn::probe
