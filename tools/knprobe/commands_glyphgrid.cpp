// knprobe commands of the glyph grid: its stored values and the sizing of glyph-name labels.
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "app/glyphgrid/glyph_labels.hpp"
#include "app/glyphgrid/glyph_overlays.hpp"
#include "app/glyphgrid/grid_cluster_arrangement.hpp"
#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_debug_options.hpp"
#include "app/glyphgrid/grid_element_alignment.hpp"
#include "app/glyphgrid/grid_gutters.hpp"
#include "app/glyphgrid/grid_option_types.hpp"
#include "app/typography/alignable_box.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/text/text_frame.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// Lengths computed by ratios, without the last bits of floating-point noise (2.7, not 2.6999...).
double shown(double value) { return floating_point::rounded(value, 9); }

// Both numbers pass through shown(), so every size and gutter printed by way of this function is
// free of rounding noise: 2.6999999999996 and 5 print as [2.7,5.0] or the like, always as a
// two-element array.
Json pair(double a, double b) { return Json::array({shown(a), shown(b)}); }
Json sizeJson(const Size& size) { return pair(size.width, size.height); }

// The options that matter only to some value types. Only gutterFacts reads them, and it needs
// both; for the other types they are accepted and have no effect.
struct GridValueOptions {
    std::optional<GraphicLengthUnit> unit;
    std::optional<LayoutOrientation> orientation;
};

// Decodes the JSON as T and returns the value written again and its facts.
template <class T>
Json describe(const Json& json, const std::function<Json(const T&)>& facts) {
    // Decoding comes first, so unusable JSON throws before a result is begun. The value is then
    // encoded from the decoded object and not copied from the input, which shows what was really
    // understood.
    const T value = sharedJSONDecoder().decodeJson<T>(json);
    Json result = Json::object();
    result["value"] = sharedJSONEncoder().encodeToJson(value);
    // An empty std::function counts as false and must not be called, so it gives an empty object.
    // The result has both keys, value and facts, in either case.
    result["facts"] = facts ? facts(value) : Json::object();
    return result;
}

// The auto parameter makes this a template. Callers write noFacts<T> to pick one instance, which
// can then be converted to the std::function that describe() takes.
Json noFacts(const auto&) { return Json::object(); }

Json gutterFacts(const GridGutters& gutters, const GridValueOptions& options) {
    Json facts = Json::object();
    // Gutters can be resolved only for a known unit and a known orientation. If either option was
    // left out, the facts stay an empty object and this is not an error.
    if (!options.unit || !options.orientation) return facts;
    const auto resolved = gutters.resolved(*options.unit, *options.orientation);
    // Width and height are measurements that carry their own units, so each one is converted
    // separately to the requested unit before its bare number is printed.
    const auto inUnit = [&](const SizeMeasurement& size) {
        return pair(size.width.converted(*options.unit).value, size.height.converted(*options.unit).value);
    };
    facts["resolved"] = Json{{"gutters", inUnit(resolved.gutters)},
                             {"innerGutters", inUnit(resolved.innerGutters)},
                             {"avoidCollisions", resolved.avoidCollisions}};
    return facts;
}

Json configurationFacts(const GridLayout::Configuration& configuration) {
    // The margins are asked for once and then split into four rounded values. The label band and
    // the font size further down are printed as they come, without the rounding.
    const SideBearings margins = configuration.layoutMargins();
    return Json{{"pageSize", sizeJson(configuration.pageSize())},
                {"layoutArea", sizeJson(configuration.layoutArea)},
                {"layoutMargins",
                 Json{{"left", shown(margins.left)},
                      {"right", shown(margins.right)},
                      {"top", shown(margins.top)},
                      {"bottom", shown(margins.bottom)}}},
                {"labelBand", configuration.labelBand()},
                {"glyphInfoFontSize", configuration.glyphInfoFont.size()},
                {"hasFixedColumns", configuration.hasFixedColumns()},
                {"hasFixedRows", configuration.hasFixedRows()}};
}

Json describeGridValue(const std::string& type, const Json& json, const GridValueOptions& options) {
    using Describe = std::function<Json(const Json&)>;
    // Maps each type name to a function from JSON to JSON. The lambdas fix the C++ type that
    // describe() decodes, so types with nothing in common can share one table. The table is
    // rebuilt on each call and does not outlive it, which is what lets the gutters entry hold a
    // reference to options. A new type needs an entry here and its name in the help text of
    // grid-value.
    const std::map<std::string, Describe> types{
        {"lineAlignment",
         [](const Json& j) {
             return describe<GridLineAlignmentPair>(j, [](const GridLineAlignmentPair& pair) {
                 // The name of an alignment depends on the layout orientation, so the same
                 // alignment is named for both, horizontal first and vertical second.
                 return Json{{"names", Json::array(
                                       {std::string(grid_line_alignment::name(pair.horizontal, LayoutOrientation::horizontal)),
                                        std::string(grid_line_alignment::name(pair.horizontal, LayoutOrientation::vertical))})}};
             });
         }},
        {"rowQuantity", [](const Json& j) { return describe<GridRowQuantity>(j, noFacts<GridRowQuantity>); }},
        {"slantedGlyphOptions",
         [](const Json& j) { return describe<SlantedGlyphOptions>(j, noFacts<SlantedGlyphOptions>); }},
        {"glyphOverlays",
         [](const Json& j) {
             return describe<GlyphOverlays>(j, [](const GlyphOverlays& overlays) {
                 return Json{{"someMetricLines", overlays.someMetricLines()},
                             {"allMetricLines", overlays.allMetricLines()},
                             {"noMetricLines", overlays.noMetricLines()}};
             });
         }},
        {"clusterArrangement",
         [](const Json& j) {
             return describe<GridClusterArrangement>(j, [](const GridClusterArrangement& arrangement) {
                 const auto columns = arrangement.columnQuantity();
                 // A quantity the arrangement does not have becomes null, since an empty Json is
                 // null. The key is kept, so a reader can tell an absent quantity from a number.
                 return Json{{"rowQuantity", arrangement.rowQuantity() ? Json(*arrangement.rowQuantity()) : Json()},
                             {"columnQuantity", columns ? Json(*columns) : Json()},
                             {"overallOrientation", std::string(rawValue(arrangement.overallOrientation()))},
                             {"debugDescription", arrangement.debugDescription()}};
             });
         }},
        {"elementAlignment",
         [](const Json& j) { return describe<GridElementAlignment>(j, noFacts<GridElementAlignment>); }},
        {"debugOptions",
         [](const Json& j) {
             return describe<GridLayout::DebugOptions>(j, [](const GridLayout::DebugOptions& debug) {
                 return Json{{"rawValue", debug.rawValue()}};
             });
         }},
        {"gutters",
         [&options](const Json& j) {
             return describe<GridGutters>(j, [&options](const GridGutters& g) { return gutterFacts(g, options); });
         }},
        {"glyphInfoLabels", [](const Json& j) { return describe<GlyphInfoLabels>(j, noFacts<GlyphInfoLabels>); }},
        {"overviewLabels",
         [](const Json& j) { return describe<GridLayout::OverviewLabels>(j, noFacts<GridLayout::OverviewLabels>); }},
        {"configuration",
         [](const Json& j) { return describe<GridLayout::Configuration>(j, configurationFacts); }},
    };
    const auto found = types.find(type);
    if (found == types.end()) {
        std::string names;
        // The separator is left out only before the first name. A std::map is walked in key order,
        // so the message lists the names alphabetically, beginning with "clusterArrangement,
        // configuration, debugOptions".
        for (const auto& [name, _] : types) names += (names.empty() ? "" : ", ") + name;
        throw ProbeError("unknown type " + type + " (expected one of " + names + ")");
    }
    return found->second(json);
}

// Checks the unit and the orientation before it looks at the JSON, so a mistake in an option is
// reported first.
int gridValueCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--unit", "--orientation"});
    const auto& positional = args.positional(2, 2);
    GridValueOptions options;
    if (auto symbol = args.value("--unit")) {
        options.unit = GraphicLengthUnit::unitForSymbol(*symbol);
        if (!options.unit) throw ProbeError("unknown unit " + *symbol + " (expected pt, in, mm or qHa)");
    }
    if (auto orientation = args.value("--orientation")) {
        options.orientation = fromRawValue<LayoutOrientation>(*orientation);
        if (!options.orientation) throw ProbeError("unknown orientation " + *orientation);
    }
    // parseJSON is an argument of the call, so the text is parsed before the type name is looked
    // up. A DecodingError from the parsing or from the decoding of the value becomes a ProbeError
    // with the same message.
    try {
        printJson(describeGridValue(positional[0], parseJSON(positional[1]), options));
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
    return 0;
}

int glyphLabelCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--font", "--size", "--gutter", "--width", "--align"});
    const std::string& text = args.positional(1, 1)[0];
    const auto path = args.value("--font");
    if (!path) throw ProbeError("--font FILE is required");
    const double size = args.number("--size", 12);
    // Written as a negated comparison so that NaN is refused too; size <= 0 would let it through.
    if (!(size > 0)) throw ProbeError("the size must be above 0");
    const auto file = FontFile::open(*path);
    // A file that cannot be opened and a file that gives no font both end as an empty optional, so
    // one check and one message cover them.
    const auto font = file ? file->font(0, size) : std::nullopt;
    if (!font) throw ProbeError("cannot read the font " + *path);
    const std::string align = args.value("--align", "left");
    text::TextAlignment alignment = text::TextAlignment::left;
    if (align == "center") {
        alignment = text::TextAlignment::center;
    } else if (align == "right") {
        // "left" needs no assignment, as it is the starting value. The last branch tests for it
        // only so that an unknown word is an error instead of silently meaning left.
        alignment = text::TextAlignment::right;
    } else if (align != "left") {
        throw ProbeError("unknown alignment " + align + " (expected left, center or right)");
    }
    // The sizing result holds the size, the styled text and a wrapping width that is set only when
    // the label wrapped. All three are used below.
    const auto sizing = GridLayout::GlyphLabel::size(text, *font, Color::black(), alignment, args.number("--gutter", 10),
                                                     args.number("--width", 50));
    // The lines are counted at the width that the sizing settled on. Without a wrapping width the
    // label did not wrap, so it is measured with no limit; counting at --width instead could
    // report breaks that the label does not have.
    const double measuredWidth = sizing.wrappingWidth.value_or(text::frame_setter::unlimited);
    Json result = Json::object();
    result["size"] = sizeJson(sizing.size);
    result["lines"] = attributed_string::lineCount(sizing.text, measuredWidth);
    result["wrapped"] = sizing.wrappingWidth.has_value();
    printJson(result);
    return 0;
}

// The type names in this summary are written by hand and have to be kept equal to the keys of the
// table in describeGridValue.
const Registrar gridValueRegistrar{
    {"grid-value",
     "grid-value TYPE JSON [--unit pt|in|mm|qHa] [--orientation horizontal|vertical]",
     "Decodes a glyph grid value (lineAlignment, rowQuantity, slantedGlyphOptions, glyphOverlays, "
     "clusterArrangement, elementAlignment, debugOptions, gutters, glyphInfoLabels, overviewLabels, configuration); "
     "prints it written again and its facts",
     gridValueCommand}};
// The three --align words are the ones glyphLabelCommand compares with; a new alignment needs a
// branch there as well as a mention here.
const Registrar glyphLabelRegistrar{
    {"glyph-label", "glyph-label --font FILE --size S [--gutter G] [--width W] [--align left|center|right] TEXT",
     "Sizes a glyph-name label: its size, its line count and whether it wrapped", glyphLabelCommand}};

}  // namespace
}  // namespace kn::probe
