// knprobe glyph-grid: builds the glyph grid pages of a font with a configuration made from the
// options and prints their counts (and, with --cells, every cell).
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/coding/coding.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/grid_gutters.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_name_rules.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

using namespace GridLayout;

const std::set<std::string> valueOptions = {
    "--size",    "--page",           "--margins",     "--columns",  "--rows",          "--row-offset",
    "--direction", "--line-alignment", "--element-alignment", "--gutters", "--inner-gutters", "--reserve",
    "--slant",   "--page-limit",     "--overview",    "--label-font", "--units",         "--content",
    "--names"};
const std::set<std::string> flagOptions = {"--upright-side-bearings", "--ignore-em-box", "--header", "--glyph-names",
                                           "--cells"};

// "W,H" or "L,R,T,B": the numbers of a comma-separated list of the given length.
std::vector<double> numberList(const std::string& option, const std::string& text, size_t count) {
    std::vector<double> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        numbers.push_back(parseNumber(text.substr(start, end - start)));
        start = end + 1;
    }
    if (numbers.size() != count) {
        throw ProbeError(option + " needs " + std::to_string(count) + " comma-separated numbers: " + text);
    }
    return numbers;
}

template <class E>
E rawValueOption(const Arguments& args, const std::string& option, E fallback) {
    const auto text = args.value(option);
    if (!text) return fallback;
    if (auto value = fromRawValue<E>(*text)) return *value;
    throw ProbeError("unknown value for " + option + ": " + *text);
}

int64_t integerOption(const Arguments& args, const std::string& option) {
    const double value = args.number(option, 0);
    if (value != static_cast<double>(static_cast<int64_t>(value))) throw ProbeError(option + " needs an integer");
    return static_cast<int64_t>(value);
}

Font fontOf(const std::string& path, double size) {
    const auto file = FontFile::open(path);
    auto font = file ? file->font(0, size) : std::nullopt;
    if (!font) throw ProbeError("cannot read the font " + path);
    return *font;
}

Configuration configurationFromOptions(const Arguments& args) {
    Configuration::Arguments a{.standardLabelFont = args.value("--label-font")
                                                        ? fontOf(*args.value("--label-font"), 10)
                                                        : systemMonospacedLabelFont(10)};
    const auto page = numberList("--page", args.value("--page", "612,792"), 2);
    a.pageSize = {page[0], page[1]};
    const auto margins = numberList("--margins", args.value("--margins", "36,36,36,36"), 4);
    a.layoutMarginsWithoutLabels = {margins[0], margins[1], margins[2], margins[3]};
    a.fontSize = args.number("--size", 48);
    if (!(a.fontSize > 0)) throw ProbeError("the size must be above 0");
    a.columnQuantity = integerOption(args, "--columns");
    a.rowQuantity = integerOption(args, "--rows");
    a.fixedRowVerticalAlignmentOffset = args.number("--row-offset", 65);
    a.writingDirection = rawValueOption(args, "--direction", WritingDirection::horizontalLTR);
    a.lineAlignment = rawValueOption(args, "--line-alignment", GridLineAlignment::justified);
    a.elementAlignment.position =
        rawValueOption(args, "--element-alignment", GridElementAlignmentPosition::center);
    a.reserveSpaceForNegativeSideBearings =
        rawValueOption(args, "--reserve", ReserveSpaceForNegativeSideBearingsOption::all);
    a.reserveSpaceForSlant = rawValueOption(args, "--slant", ReserveSpaceForSlantOption::onlyAtLayoutEdges);
    a.slantSideBearings = !args.flag("--upright-side-bearings");
    a.pageLimit = integerOption(args, "--page-limit");
    a.ignoreEmBox = args.flag("--ignore-em-box");
    a.showHeader = args.flag("--header");
    const std::string overview = args.value("--overview", "none");
    if (overview == "none") {
        a.overviewLabels = OverviewLabels::none;
    } else if (overview == "fontSize") {
        a.overviewLabels = {true, false};
    } else if (overview == "glyphCount") {
        a.overviewLabels = {false, true};
    } else if (overview == "all") {
        a.overviewLabels = OverviewLabels::all;
    } else {
        throw ProbeError("unknown value for --overview: " + overview);
    }
    a.glyphInfoLabels.glyphName = args.flag("--glyph-names");
    const std::string units = args.value("--units", "pt,pt");
    const auto comma = units.find(',');
    const auto typography = GraphicLengthUnit::unitForSymbol(units.substr(0, comma));
    const auto layout = comma == std::string::npos ? std::nullopt : GraphicLengthUnit::unitForSymbol(units.substr(comma + 1));
    if (!typography || !layout) throw ProbeError("--units needs TYPOGRAPHY,LAYOUT units: " + units);
    a.units = {*layout, *typography};

    const auto orientation = writing_direction::layoutOrientation(a.writingDirection);
    const auto automatic = GridGutters::automatic().resolved(GraphicLengthUnit::points, orientation);
    const auto sizeOption = [&](const std::string& option, const SizeMeasurement& fallback) {
        if (auto text = args.value(option)) {
            const auto numbers = numberList(option, *text, 2);
            return Size{numbers[0], numbers[1]};
        }
        const auto points = fallback.pointValues();
        return Size{points[0], points[1]};
    };
    a.mainGutters = sizeOption("--gutters", automatic.gutters);
    a.innerGutters = sizeOption("--inner-gutters", automatic.innerGutters);
    return Configuration(a);
}

// The content items of --content (literal text, one character a code point) or --names (glyph
// names); none for all glyphs of the font.
std::optional<std::vector<ContentItem>> contentFromOptions(const Arguments& args, const FontLexicon& lexicon) {
    const auto text = args.value("--content");
    const auto names = args.value("--names");
    if (text && names) throw ProbeError("give --content or --names, not both");
    if (!text && !names) return std::nullopt;
    std::vector<ContentItem> items;
    const auto paragraphs = contentParagraphs(text ? *text : *names, true,
                                              text ? LineBreakInterpretation::literal : LineBreakInterpretation::glyphSeparator);
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p) items.push_back(ContentItem::lineBreak());
        if (text) {
            for (char32_t c : unicode::codePoints(paragraphs[p])) items.push_back(ContentItem::glyph(GlyphCharacter::character(c)));
            continue;
        }
        for (const auto& name : glyphNames(paragraphs[p])) {
            auto character = lexicon.characterMap.glyphCharacterForGlyphNamed(name);
            items.push_back(ContentItem::glyph(character ? *character : GlyphCharacter::unencodedGlyph(name)));
        }
    }
    return items;
}

Json point(const std::optional<Point>& p) {
    const Point value = p.value_or(Point{});
    return Json::array({value.x, value.y});
}

Json cellJson(const Glyph& glyph) {
    return Json{{"name", glyph.id.glyphName},
                {"glyph", glyph.id.glyphIndex},
                {"position", point(glyph.position)},
                {"size", Json::array({glyph.reservedSpace.width, glyph.reservedSpace.height})},
                {"anchor", Json::array({glyph.reservedSpace.horizontalAlignmentOffset,
                                        glyph.reservedSpace.verticalAlignmentOffset})},
                {"missing", glyph.isMissing},
                {"hidden", glyph.isHidden}};
}

int glyphGridCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, valueOptions, flagOptions);
    const std::string path = args.positional(1, 1)[0];
    const Configuration configuration = configurationFromOptions(args);
    const Font font = fontOf(path, configuration.fontSize);

    std::optional<SingleStyleGlyphGridPageData> data;
    {
        const auto lexicon = FontLexicon::build(font, Uuid::random(), path,
                                                {.useSlantedSideBearings = configuration.slantSideBearings,
                                                 .slantOrigin = configuration.slantOrigin});
        if (!lexicon) throw ProbeError("cannot build the font lexicon of " + path);
        data = createGlyphGridPages(contentFromOptions(args, *lexicon), configuration, *lexicon);
    }
    if (!data) throw ProbeError("the glyph grid was cancelled");

    Json cellsPerLine = Json::array();
    Json pages = Json::array();
    for (const auto& page : data->pages) {
        Json counts = Json::array();
        Json lines = Json::array();
        for (const auto& line : page.elements) {
            counts.push_back(line.elements.size());
            Json cells = Json::array();
            const Point origin{page.position.value_or(Point{}).x + line.position.value_or(Point{}).x,
                               page.position.value_or(Point{}).y + line.position.value_or(Point{}).y};
            for (Glyph glyph : line.elements) {
                const Point own = glyph.position.value_or(Point{});
                glyph.position = Point{own.x + origin.x, own.y + origin.y};
                cells.push_back(cellJson(glyph));
            }
            lines.push_back(Json{{"position", point(line.position)},
                                 {"size", Json::array({line.reservedSpace.width, line.reservedSpace.height})},
                                 {"cells", cells}});
        }
        cellsPerLine.push_back(counts);
        pages.push_back(Json{{"position", point(page.position)}, {"lines", lines}});
    }
    Json result = Json::object();
    result["pageCount"] = data->pages.size();
    result["glyphCount"] = data->glyphCount;
    result["layoutArea"] = Json::array({data->config.layoutArea.width, data->config.layoutArea.height});
    result["cellsPerLine"] = cellsPerLine;
    if (args.flag("--cells")) result["pages"] = pages;
    printJson(result);
    return 0;
}

const Registrar glyphGridRegistrar{
    {"glyph-grid",
     "glyph-grid FONT [--size S] [--page W,H] [--margins L,R,T,B] [--columns N] [--rows N] [--row-offset P] "
     "[--direction D] [--line-alignment A] [--element-alignment A] [--gutters W,H] [--inner-gutters W,H] "
     "[--reserve all|horizontal|vertical|none] [--slant never|onlyAtLayoutEdges|always] [--upright-side-bearings] "
     "[--page-limit N] [--ignore-em-box] [--header] [--overview none|fontSize|glyphCount|all] [--glyph-names] "
     "[--label-font FILE] [--units TYPOGRAPHY,LAYOUT] [--content TEXT | --names TEXT] [--cells]",
     "Builds the glyph grid pages of a font; prints the page and glyph counts and the cells of each line",
     glyphGridCommand}};

}  // namespace
}  // namespace kn::probe
