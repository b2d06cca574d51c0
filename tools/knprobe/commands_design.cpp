// knprobe commands over design attributes: the design object of a section, the layout lexicons,
// the defaults of design attributes and the glyph grid configuration of a section.
#include <memory>
#include <string>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/proof_version.hpp"
#include "tools/knprobe/commands_design.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

using Kind = DesignAttributeType;

// Turns a parser exception into a ProbeError, so a caller has one error type for bad input.
// decodeStoredForm and decodeDesign call it before their own try blocks, which keeps a syntax
// error ("bad JSON: ...") apart from JSON that parses but does not decode.
Json parseDesignJson(const std::string& text) {
    try {
        return parseJSON(text);
    } catch (const std::exception& error) {
        throw ProbeError(std::string("bad JSON: ") + error.what());
    }
}

// Splits at the first slash: for "mm/pt" the slash is at 2, so "mm" is looked up as the layout
// unit and "pt" as the typography unit. Both halves must be known symbols. The fallback serves
// only a missing text; a text without a slash is an error, not a fallback.
UnitSettings parseUnitSettings(const std::optional<std::string>& text, const UnitSettings& fallback) {
    if (!text) return fallback;
    const auto slash = text->find('/');
    if (slash == std::string::npos) throw ProbeError("units must be LAYOUT/TYPO, not " + *text);
    const auto layout = GraphicLengthUnit::unitForSymbol(text->substr(0, slash));
    const auto typography = GraphicLengthUnit::unitForSymbol(text->substr(slash + 1));
    if (!layout || !typography) throw ProbeError("unknown unit in " + *text);
    return {*layout, *typography};
}

// No text and "none" give the same empty result, so a caller that must tell them apart has to look
// at the text first, as designDefaultCommand does. An unknown name throws instead of counting as
// no layout.
std::optional<LayoutType> parseLayout(const std::optional<std::string>& text) {
    if (!text || *text == "none") return std::nullopt;
    const auto layout = fromRawValue<LayoutType>(*text);
    if (!layout) throw ProbeError("unknown layout " + *text);
    return layout;
}

Kind parseKind(const std::string& text) {
    const auto kind = fromRawValue<Kind>(text);
    if (!kind) throw ProbeError("unknown design attribute " + text);
    return *kind;
}

// The kind has to be known beforehand, because the JSON alone does not carry it. A failed decode
// is reported with the kind's raw value in front, which shows which of several --set options was
// wrong.
DesignAttributeValue decodeStoredForm(Kind kind, const std::string& text) {
    const Json json = parseDesignJson(text);
    try {
        return DesignAttributeValue::decode(kind, Decoder(json));
    } catch (const std::exception& error) {
        throw ProbeError(std::string(rawValue(kind)) + ": " + error.what());
    }
}

Json storedForm(const DesignAttributeValue& value) {
    Encoder encoder;
    value.encode(encoder);
    return encoder.json();
}

// Each length becomes a pair that keeps its own unit, so 12 points reads as 12 beside the symbol
// of points. Nothing is converted, and lists with mixed units stay readable.
Json lengthList(const std::vector<Measurement>& lengths) {
    Json list = Json::array();
    for (const auto& length : lengths) list.push_back({length.value, std::string(length.unit.symbol())});
    return list;
}

// Asks the value for one kind after another and copies out what it finds. An empty list and no
// list mean different things: the first is a kind of length with nothing set, the second a kind
// without lengths. A new kind that holds lengths needs a branch here, or storedLengths leaves it
// out.
std::optional<std::vector<Measurement>> lengthsOf(const DesignAttributeValue& value) {
    if (const auto* sizes = value.get<Kind::fontSize>()) return sizes->values;
    if (const auto* widths = value.get<Kind::columnWidths>()) return *widths;
    if (const auto* gutters = value.get<Kind::columnGutters>()) return *gutters;
    if (const auto* size = value.get<Kind::gridFontSize>()) return std::vector<Measurement>{*size};
    if (const auto* margin = value.get<Kind::imageMargin>()) return std::vector<Measurement>{*margin};
    if (const auto* position = value.get<Kind::yPosition>()) {
        // An automatic position has no measurement to read, so this test must come before
        // optionalValue is dereferenced. The empty list keeps yPosition visible in storedLengths.
        if (position->isAuto()) return std::vector<Measurement>{};
        return std::vector<Measurement>{*position->optionalValue()};
    }
    if (const auto* grid = value.get<Kind::gridGutters>()) {
        std::vector<Measurement> lengths;
        // Either size may be unset and then adds nothing. With both set the list has four lengths,
        // with one set it has two, and the list itself does not tell which of the two sizes they
        // came from.
        for (const auto& size : {grid->gutters, grid->innerGutters}) {
            if (size) lengths.insert(lengths.end(), {size->width, size->height});
        }
        return lengths;
    }
    return std::nullopt;
}

// Walks only the attributes present in the container, so defaults do not show up here;
// designAttributesReport is the place that fills them in.
Json storedLengths(const DesignAttributeContainer& container) {
    Json lengths = Json::object();
    for (const auto& [kind, value] : container.designAttributes) {
        if (auto list = lengthsOf(value)) lengths[std::string(rawValue(kind))] = lengthList(*list);
    }
    return lengths;
}

JSONDecoder versionedDecoder(const std::optional<std::string>& version) {
    JSONDecoder decoder;
    if (version) {
        // The version travels in a shared box in the decoder's userInfo, where decoding code can
        // look it up by key. Without a version the key is not set at all, which is different from
        // a box with an empty version; a text that does not parse is refused before the box is
        // stored.
        auto box = std::make_shared<ProofVersion>();
        box->version = VersionNumber::fromString(*version);
        if (!box->version) throw ProbeError("bad file version " + *version);
        decoder.userInfo[coding_user_info::proofFileFormatVersionKey] = box;
    }
    return decoder;
}

namespace {

// The JSON encoder calls encode with an encoder and nothing else, while the container also needs
// the layout. This wrapper carries the layout along. It holds the container by reference, so it
// must not outlive it; writtenDesign uses it as a temporary within one call.
struct SectionDesign {
    const DesignAttributeContainer& container;
    std::optional<LayoutType> layout;
    void encode(Encoder& encoder) const { container.encode(encoder, layout); }
};

}  // namespace

// The two flags become userInfo entries that the encoding code can read. A flag that is off leaves
// its key out instead of storing false, so the plain call encodes with an untouched userInfo.
Json writtenDesign(const DesignAttributeContainer& container, std::optional<LayoutType> layout, bool engine,
                   bool preferArray) {
    JSONEncoder encoder;
    if (engine) encoder.userInfo[coding_user_info::encodeForProofGenKey] = true;
    if (preferArray) encoder.userInfo[coding_user_info::preferEncodingAsArrayKey] = true;
    return encoder.encodeToJson(SectionDesign{container, layout});
}

// Lists kinds whether or not the container has them: "stored" tells if the value is the
// container's own, and "value" is then that one or the default. With a layout the kinds come from
// its lexicon. Without one it goes through all cases but leaves out gridItemsPerLine.
Json designAttributesReport(const DesignAttributeContainer& container, std::optional<LayoutType> layout) {
    std::vector<Kind> kinds;
    if (layout) {
        kinds = layout_type::lexicon(*layout).supportedDesignAttributes;
    } else {
        for (auto kind : allCases<Kind>()) {
            if (kind != Kind::gridItemsPerLine) kinds.push_back(kind);
        }
    }
    Json attributes = Json::object();
    for (auto kind : kinds) {
        attributes[std::string(rawValue(kind))] = {{"stored", container.contains(kind)},
                                                   {"value", storedForm(container.valueOrDefault(kind))}};
    }
    return attributes;
}

namespace {

// The units used when --units is not given, for layout lengths and for typography alike.
const UnitSettings pointsOnly{GraphicLengthUnit::points, GraphicLengthUnit::points};

DesignAttributeContainer decodeDesign(const std::string& text, const std::optional<std::string>& version) {
    const Json json = parseDesignJson(text);
    const JSONDecoder decoder = versionedDecoder(version);
    try {
        return decoder.decodeJson<DesignAttributeContainer>(json);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

// Splits at the first equals sign only, so the JSON after it may contain further ones. The kind is
// parsed first because decodeStoredForm needs it to read the rest.
void applySet(DesignAttributeContainer& container, const std::string& assignment) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) throw ProbeError("--set needs KIND=JSON, not " + assignment);
    const auto kind = parseKind(assignment.substr(0, equals));
    const auto value = decodeStoredForm(kind, assignment.substr(equals + 1));
    // Change case and OpenType values go through setters of their own instead of the general set.
    // The get call gives null for a value of another kind, so at most one branch runs.
    if (const auto* options = value.get<Kind::changeCase>()) {
        container.setChangeCase(*options);
    } else if (const auto* configuration = value.get<Kind::openType>()) {
        container.setOpenType(*configuration);
    } else {
        container.set(value);
    }
}

// The steps run in a fixed order whatever the order of the options: decode, then the --set values,
// then clean-up, then conversion. Clean-up therefore sees the values just set, and the conversion
// works on what clean-up left. The whole report describes the container after the last step.
int designCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--layout", "--units", "--file-version", "--set", "--convert"},
                         {"--engine", "--prefer-array", "--clean-up"});
    const auto& positional = args.positional(1, 1);
    const auto layout = parseLayout(args.value("--layout"));
    const auto units = parseUnitSettings(args.value("--units"), pointsOnly);
    auto container = decodeDesign(positional[0], args.value("--file-version"));
    for (const auto& assignment : args.values("--set")) applySet(container, assignment);
    if (args.flag("--clean-up")) {
        if (!layout) throw ProbeError("--clean-up needs --layout");
        container.cleanUpAttributes(*layout, units);
    }
    if (auto convert = args.value("--convert")) {
        // The two halves go to different conversions: with "mm/pt" the lengths become millimetres
        // and the font sizes points. The points fallback is not reached here, since the option is
        // known to have a text.
        const auto target = parseUnitSettings(convert, pointsOnly);
        container.convertLengths(target.layout);
        container.convertFontSizes(target.typography);
    }
    Json out;
    out["written"] = writtenDesign(container, layout, args.flag("--engine"), args.flag("--prefer-array"));
    out["attributes"] = designAttributesReport(container, layout);
    out["finalSlotCount"] = container.finalSlotCount();
    // Null means that the question has no answer without a layout, as opposed to false, which
    // means there is nothing to clean up.
    out["canCleanUp"] = layout ? Json(container.canCleanUpAttributes(*layout, units)) : Json(nullptr);
    out["lengths"] = storedLengths(container);
    printJson(out);
    return 0;
}

// Works for any range of enum values that rawValue accepts. String interpretations have their own
// rawValue function in another namespace, so layoutLexiconCommand lists them with a separate loop.
Json rawValues(const auto& kinds) {
    Json list = Json::array();
    for (auto kind : kinds) list.push_back(std::string(rawValue(kind)));
    return list;
}

int layoutLexiconCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--units"});
    const auto layout = parseLayout(args.positional(1, 1)[0]);
    if (!layout) throw ProbeError("layout-lexicon needs a layout");
    const auto units = parseUnitSettings(args.value("--units"), pointsOnly);
    const auto& lexicon = layout_type::lexicon(*layout);
    Json interpretations = Json::array();
    for (auto interpretation : lexicon.supportedStringInterpretations) {
        interpretations.push_back(std::string(string_interpretation::rawValue(interpretation)));
    }
    // The starting attributes depend on the units passed in, so they are computed per call while
    // the other facts are read from the lexicon. They are printed both as a section would write
    // them and as plain lengths.
    const auto starting = lexicon.startingDesignAttributes(units);
    Json out;
    out["name"] = lexicon.name;
    out["supportedContent"] = rawValues(lexicon.supportedContent);
    out["supportedStringInterpretations"] = interpretations;
    out["caresAboutSlantedSideBearings"] = lexicon.caresAboutSlantedSideBearings;
    out["usesLabels"] = lexicon.usesLabels;
    out["requiredDesignAttributes"] = rawValues(lexicon.requiredDesignAttributes);
    out["supportedDesignAttributes"] = rawValues(lexicon.supportedDesignAttributes);
    out["designAttributesForRequiredArea"] = rawValues(lexicon.designAttributesForRequiredArea);
    out["startingDesignAttributes"] = {{"written", writtenDesign(starting, layout, false, false)},
                                       {"lengths", storedLengths(starting)}};
    out["removeEmptyGlyphsByDefault"] = lexicon.removeEmptyGlyphsByDefault;
    out["multipleValueAttributes"] = rawValues(lexicon.multipleValueAttributes);
    out["attributesAlwaysEncodedAsArray"] = rawValues(lexicon.attributesAlwaysEncodedAsArray);
    // These last two facts are the same whichever layout was asked for; they concern the layouts
    // as a whole.
    out["menuOrder"] = rawValues(layout_type::menuOrder());
    out["layoutForNewSections"] = std::string(rawValue(layout_type::layoutForNewSections()));
    printJson(out);
    return 0;
}

// Has two modes. With --value it only tells whether that value is the default and returns early,
// so --line-limit has no effect there. Otherwise it prints the default itself. The layout must be
// spelled out, even as "none", so that leaving it out by mistake is not read as "no layout".
int designDefaultCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--layout", "--units", "--line-limit", "--value"}, {"--vertical"});
    const auto kind = parseKind(args.positional(1, 1)[0]);
    const auto layoutText = args.value("--layout");
    if (!layoutText) throw ProbeError("design-default needs --layout L or --layout none");
    const auto layout = parseLayout(layoutText);
    const auto units = parseUnitSettings(args.value("--units"), pointsOnly);
    const bool vertical = args.flag("--vertical");
    if (auto text = args.value("--value")) {
        const auto value = decodeStoredForm(kind, *text);
        printJson({{"isDefault", value.isDefault(units, layout, vertical)}});
        return 0;
    }
    std::optional<LineLimitOptions> lineLimit;
    if (auto text = args.value("--line-limit")) {
        // The text is decoded as the lineLimit kind, so the value is asked for that same kind
        // before it is dereferenced.
        lineLimit = *decodeStoredForm(Kind::lineLimit, *text).get<Kind::lineLimit>();
    }
    // No layout is a layout with one font size, like simple.
    const auto value = DesignAttributeValue::defaultValue(kind, units, layout.value_or(LayoutType::simple), vertical,
                                                          lineLimit);
    Json out{{"value", storedForm(value)}};
    // Kinds without lengths print an empty list here, whereas storedLengths drops them, so an
    // empty list does not tell the two cases apart.
    out["lengths"] = lengthList(lengthsOf(value).value_or(std::vector<Measurement>{}));
    printJson(out);
    return 0;
}

// Cuts the text at commas and checks the count only at the end. For "612,792" the first comma is
// at 3, giving "612"; the search goes on from 4, finds no comma, and the rest, "792", is the last
// number. On that last round the length passed to substr is huge, and substr stops at the end of
// the text.
std::vector<double> parseNumbers(const std::string& text, size_t count, const std::string& option) {
    std::vector<double> numbers;
    size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        numbers.push_back(parseNumber(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (numbers.size() != count) throw ProbeError(option + " needs " + std::to_string(count) + " numbers");
    return numbers;
}

int gridConfigCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--units", "--cap", "--page", "--margins"});
    const auto container = decodeDesign(args.positional(1, 1)[0], std::nullopt);
    const auto page = parseNumbers(args.value("--page", "612,792"), 2, "--page");
    const auto margins = parseNumbers(args.value("--margins", "36,36,0,14.4"), 4, "--margins");
    const double cap = args.number("--cap", 0);
    // The round trip through an integer drops any fraction: 2.5 becomes 2, which differs, so it is
    // refused, while 3 comes back as 3.
    if (cap != static_cast<double>(static_cast<int64_t>(cap))) throw ProbeError("--cap must be a whole number");
    const GlyphGridConfigurationInputs inputs{.labelFont = GridLayout::systemMonospacedLabelFont(),
                                              .units = parseUnitSettings(args.value("--units"), pointsOnly),
                                              .pageWidth = page[0],
                                              .pageHeight = page[1],
                                              .leftMargin = margins[0],
                                              .rightMargin = margins[1],
                                              .topMargin = margins[2],
                                              .bottomMargin = margins[3],
                                              .pageLimitCap = static_cast<int64_t>(cap)};
    const auto configuration = glyphGridConfiguration(container, inputs);
    Json out;
    out["pageLimit"] = configuration.pageLimit;
    out["fontSize"] = configuration.fontSize;
    out["gutters"] = {configuration.mainGutters.width, configuration.mainGutters.height};
    out["innerGutters"] = {configuration.innerGutters.width, configuration.innerGutters.height};
    out["reserveSpaceForNegativeSideBearings"] = std::string(rawValue(configuration.reserveSpaceForNegativeSideBearings));
    out["columnQuantity"] = configuration.columnQuantity;
    out["rowQuantity"] = configuration.rowQuantity;
    out["fixedRowVerticalAlignmentOffset"] = configuration.fixedRowVerticalAlignmentOffset;
    out["overviewLabels"] = {{"fontSize", configuration.overviewLabels.fontSize},
                             {"glyphCount", configuration.overviewLabels.glyphCount}};
    out["showHeader"] = configuration.showHeader;
    out["ignoreEmBox"] = configuration.ignoreEmBox;
    out["writingDirection"] = std::string(rawValue(configuration.writingDirection));
    out["lineAlignment"] = std::string(rawValue(configuration.lineAlignment));
    printJson(out);
    return 0;
}

// These objects register their commands when they are constructed, during the program's static
// initialisation. The usage texts are written by hand, so a new option has to be added both here
// and in the command's Arguments list.
const Registrar designRegistrar{
    {"design",
     "design [--layout L] [--units LAYOUT/TYPO] [--file-version V] [--engine] [--prefer-array] [--set KIND=JSON]... "
     "[--clean-up] [--convert LAYOUT/TYPO] JSON",
     "decodes a design object, applies changes, and prints it as a section of the layout writes it", designCommand}};
const Registrar layoutLexiconRegistrar{{"layout-lexicon", "layout-lexicon L [--units LAYOUT/TYPO]",
                                        "the fixed facts of a layout", layoutLexiconCommand}};
const Registrar designDefaultRegistrar{
    {"design-default",
     "design-default KIND --layout L|none [--units LAYOUT/TYPO] [--vertical] [--line-limit JSON] [--value JSON]",
     "the section default of a design attribute, or whether a value is default", designDefaultCommand}};
const Registrar gridConfigRegistrar{
    {"grid-config", "grid-config [--units LAYOUT/TYPO] [--cap N] [--page W,H] [--margins L,R,T,B] JSON",
     "the glyph grid configuration of a design object", gridConfigCommand}};

}  // namespace

}  // namespace kn::probe
