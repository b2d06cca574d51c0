// knprobe commands over a proof's font collection: its file form, adding, removing, moving and
// sorting fonts, the default style and slant origin, the queries; and sort attribute texts.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/fonts/sort_attribute.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/font_project_directory.hpp"
#include "tools/knprobe/commands_fontcollection.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/probe_projects.hpp"

namespace kn::probe {

namespace {

// The JSON with every object's keys sorted, as proof files are written.
Json sortedKeys(const Json& value) {
    // Members pass through a std::map, which iterates in key order, and are then inserted in that
    // order: {"b":1,"a":{"d":2,"c":3}} becomes {"a":{"c":3,"d":2},"b":1}.
    if (value.is_object()) {
        std::map<std::string, Json> members;
        for (auto it = value.begin(); it != value.end(); ++it) members[it.key()] = sortedKeys(it.value());
        Json result = Json::object();
        for (auto& [key, member] : members) result[key] = std::move(member);
        return result;
    }
    // Elements keep their order, since position has meaning in an array; only the objects inside
    // them are sorted.
    if (value.is_array()) {
        Json result = Json::array();
        for (const auto& element : value) result.push_back(sortedKeys(element));
        return result;
    }
    return value;
}

// Accepts whole numbers from 0 up. The trip through size_t drops a fraction, so 2.5 compares
// unequal to 2 and is refused. The sign is tested first because converting a negative double to an
// unsigned type is undefined.
size_t indexArgument(const std::string& text) {
    const double number = parseNumber(text);
    if (number < 0 || number != static_cast<double>(static_cast<size_t>(number))) throw ProbeError("not an index: " + text);
    return static_cast<size_t>(number);
}

// Reads "2,0,2" as {0, 2}: the set sorts the indexes and drops repeats. Empty pieces are skipped,
// so an empty text gives an empty set, not an error.
std::set<size_t> indexList(const std::string& text) {
    std::set<size_t> indexes;
    size_t start = 0;
    // The test is <= because a trailing comma leaves start equal to the size: "1," yields "1",
    // then one empty piece, and ends there.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) indexes.insert(indexArgument(piece));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return indexes;
}

Uuid uuidArgument(const std::string& text) {
    auto id = Uuid::fromString(text);
    if (!id) throw ProbeError("not a UUID: " + text);
    return *id;
}

// Turns a DecodingError into a ProbeError, so that a malformed JSON argument is reported like
// other bad input. Other exceptions pass through.
template <class T>
T decodeArgument(const std::string& text) {
    try {
        return sharedJSONDecoder().decode<T>(text);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

// Names a font by its position in styles() instead of by UUID. The answer is null both when there
// is no id and when no font in the collection has it.
Json indexOf(const ProofFontCollection& collection, const std::optional<Uuid>& id) {
    if (!id) return nullptr;
    const auto& fonts = collection.styles();
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].id == *id) return i;
    }
    return nullptr;
}

// Changes the collection in place and appends the ids of new fonts to added. Indexes count in the
// collection as the earlier options left it, so "--remove 0 --default 0" picks its default from
// the shortened list.
void applyOption(ProofFontCollection& collection, const std::string& option, const std::string& value,
                 std::vector<Uuid>& added) {
    // Ids are kept, not indexes, because a later option may move or remove the fonts.
    auto remember = [&](const std::vector<ProofFont>& fonts) {
        for (const auto& font : fonts) added.push_back(font.id);
    };
    if (option == "--add") {
        remember(collection.addFonts({url::fromUserPath(value, false)}));
    } else if (option == "--add-styles") {
        remember(collection.addStyles(decodeArgument<std::vector<FontProject::Style>>(value)));
    } else if (option == "--remove") {
        collection.removeStyles(indexList(value));
    } else if (option == "--move") {
        // Splits at the first "@": "1,3@0" means the fonts at 1 and 3 and the destination 0.
        const size_t at = value.find('@');
        if (at == std::string::npos) throw ProbeError("--move takes I,J@K");
        collection.moveStyles(indexList(value.substr(0, at)), static_cast<long>(parseNumber(value.substr(at + 1))));
    } else if (option == "--criteria") {
        collection.setSortCriteria(decodeArgument<std::vector<SortCriterion>>(value));
    } else if (option == "--sort-active") {
        // Without this check a word such as "yes" would quietly count as false.
        if (value != "true" && value != "false") throw ProbeError("--sort-active takes true or false");
        collection.sortActively = value == "true";
    } else if (option == "--relink") {
        const size_t equals = value.find('=');
        if (equals == std::string::npos) throw ProbeError("--relink takes OLD=NEW");
        collection.relinkChangedProjects({{uuidArgument(value.substr(0, equals)), uuidArgument(value.substr(equals + 1))}});
    } else if (option == "--default") {
        // The bounds test must come before the element access below; with three fonts, 2 is the
        // highest index. What is stored is the font's id, so the default stays with that font when
        // a later option moves it.
        const size_t index = indexArgument(value);
        if (index >= collection.styles().size()) throw ProbeError("no font at " + value);
        collection.defaultID = collection.styles()[index].id;
    }
}

}  // namespace

Json fontCollectionReport(const ProofFontCollection& collection, const std::vector<Uuid>& added) {
    Json order = Json::array(), addedIndexes = Json::array(), binaries = Json::array(), ufos = Json::array(),
         glyphs = Json::array(), requests = Json::array();
    for (const auto& font : collection.styles()) order.push_back(font.displayName());
    // Looked up after the options have run, so these are final positions. An added font that was
    // removed again gives null and keeps its place in the list.
    for (const auto& id : added) addedIndexes.push_back(indexOf(collection, id));
    // Pairs in an array keep the collection's order and would keep two entries with equal
    // descriptions, which an object could not.
    for (const auto& [variant, file] : collection.binaryVariantURLs()) {
        binaries.push_back(Json::array({variant.description(), url::plainPath(file)}));
    }
    for (const auto& [source, file] : collection.ufoProjectSourceURLs()) {
        ufos.push_back(Json::array({source.description(), url::plainPath(file)}));
    }
    for (const auto& source : collection.prioritizedGlyphsProjectStyles()) glyphs.push_back(source.description());
    // These requests come from the shared project directory, not from the collection passed in, so
    // the report also depends on state outside its arguments.
    for (const auto& request : FontProjectDirectory::shared().permanentInstanceIDRequests()) {
        Json ids = Json::array();
        for (const auto& style : request) ids.push_back(style.id);
        requests.push_back(ids);
    }
    const ProofFont::SmartDescription summary(collection.styles());
    auto defaultStyle = collection.defaultStyle();
    // Stored and effective values stand side by side: defaultID next to the answer of
    // defaultStyle(), slantOrigin next to effectiveSlantOrigin(). An unset stored slant origin
    // shows as null while the effective one still has a value.
    return Json{
        {"written", sortedKeys(sharedJSONEncoder().encodeToJson(collection))},
        {"order", order},
        {"defaultIndex", indexOf(collection, collection.defaultID)},
        {"defaultStyle", defaultStyle ? indexOf(collection, defaultStyle->id) : Json(nullptr)},
        {"slantOrigin", collection.slantOrigin ? Json(std::string(rawValue(*collection.slantOrigin))) : Json(nullptr)},
        {"effectiveSlantOrigin", std::string(rawValue(collection.effectiveSlantOrigin()))},
        {"added", addedIndexes},
        {"binaryVariantURLs", binaries},
        {"ufoProjectSourceURLs", ufos},
        {"prioritizedGlyphsProjectStyles", glyphs},
        {"distinctFontSourceCount", collection.distinctFontSourceCount()},
        {"projectStylesAllHaveBinaries", collection.projectStylesAllHaveBinaries()},
        {"fontInfoIsLoadedForAllStyles", collection.fontInfoIsLoadedForAllStyles()},
        {"validSortCriteria", sharedJSONEncoder().encodeToJson(collection.validSortCriteria())},
        {"smartDescription", Json{{"families", summary.families},
                                  {"styles", summary.styles},
                                  {"familyCount", summary.familyCount},
                                  {"styleCount", summary.styleCount},
                                  {"generic", summary.generic}}},
        {"permanentIDRequests", requests}};
}

namespace {

// Runs in a fixed order: projects, the collection from the one positional argument, the options as
// typed, then the report. Since options act one after another, swapping two of them can change the
// result.
int fontCollectionCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--projects", "--add", "--add-styles", "--remove", "--move", "--criteria",
                               "--sort-active", "--relink", "--default"});
    const auto& positional = args.positional(1, 1);
    // Sends console messages to standard error so that they do not mix with the JSON on standard
    // output. It has to come before the calls that may write such messages.
    console::setOutput(stderr);
    loadProjectsArgument(args);
    auto collection = decodeArgument<ProofFontCollection>(positional[0]);
    std::vector<Uuid> added;
    // The typed order is kept and a repeated option is applied again. --projects is left out
    // because loadProjectsArgument has already dealt with it.
    for (const auto& [option, value] : args.orderedValues()) {
        if (option != "--projects") applyOption(collection, option, value, added);
    }
    printJson(fontCollectionReport(collection, added));
    return 0;
}

// A text that does not parse is a result here, not a failure: both branches print the same seven
// keys and return 0. A caller tells them apart by whether "error" is null.
int sortAttributeCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const std::string& text = args.positional(1, 1)[0];
    try {
        const auto attribute = SortAttribute::fromStringValue(text);
        // Prints the attribute's own stringValue(), not the input, so a caller can compare the two
        // and see how the text survives parsing.
        printJson(Json{{"attribute", attribute.stringValue()},
                       {"error", nullptr},
                       {"kindIdentifier", attribute.kindIdentifier()},
                       {"kindName", attribute.kindName()},
                       {"displayName", attribute.displayName()},
                       {"valuePhrase", attribute.valuePhrase()},
                       {"menuLabel", plainText(attribute.menuLabel())}});
    } catch (const SortAttributeError& error) {
        printJson(Json{{"attribute", nullptr}, {"error", error.caseName()}, {"kindIdentifier", nullptr},
                       {"kindName", nullptr}, {"displayName", nullptr}, {"valuePhrase", nullptr},
                       {"menuLabel", nullptr}});
    }
    return 0;
}

const Registrar fontCollectionRegistrar{
    {"font-collection",
     "font-collection [--projects FILE] [--add PATH]... [--add-styles JSON_ARRAY] [--remove I,J] [--move I,J@K] "
     "[--criteria JSON] [--sort-active true|false] [--relink OLD=NEW]... [--default I] JSON",
     "Reads a proof's fonts value, applies the options in order, prints it with its queries",
     fontCollectionCommand}};
const Registrar sortAttributeRegistrar{{"sort-attribute", "sort-attribute TEXT",
                                        "Parses a sort attribute; prints its texts or the parse error",
                                        sortAttributeCommand}};

}  // namespace

}  // namespace kn::probe
