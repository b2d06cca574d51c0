// knprobe glyph-grid: builds the glyph grid pages of a font with a configuration made from the
// options and prints their counts (and, with --cells, every cell).
#include <cmath>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/grid_clusters.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/glyphgrid/grid_gutters.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_name_rules.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

using namespace GridLayout;

// The options that are followed by a value. Arguments needs them apart from the flags to know
// whether the next word belongs to the option or is a font path. An option read with args.value()
// or args.number() has to be listed here.
const std::set<std::string> valueOptions = {
    "--size",    "--page",           "--margins",     "--columns",  "--rows",          "--row-offset",
    "--direction", "--line-alignment", "--element-alignment", "--gutters", "--inner-gutters", "--reserve",
    "--slant",   "--page-limit",     "--overview",    "--label-font", "--units",         "--content",
    "--names",   "--out",            "--overlays",    "--debug",    "--cluster"};
// The options that stand alone. Each is read with args.flag(), and the word after it is free to be
// a font path.
const std::set<std::string> flagOptions = {"--upright-side-bearings", "--ignore-em-box", "--header", "--glyph-names",
                                           "--cells"};

// "W,H" or "L,R,T,B": the numbers of a comma-separated list of the given length.
std::vector<double> numberList(const std::string& option, const std::string& text, size_t count) {
    std::vector<double> numbers;
    size_t start = 0;
    // The test is <= and not <, so an empty piece after a trailing comma is still handed to
    // parseNumber rather than dropped. For "612,792" the first comma is at 3, which gives 612 and
    // a start of 4; the next search finds none, so the piece runs to the end at 7 and gives 792;
    // start becomes 8 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        numbers.push_back(parseNumber(text.substr(start, end - start)));
        start = end + 1;
    }
    // Checked after the whole list is parsed, so a piece that is not a number is reported before a
    // wrong count.
    if (numbers.size() != count) {
        throw ProbeError(option + " needs " + std::to_string(count) + " comma-separated numbers: " + text);
    }
    return numbers;
}

template <class E>
E rawValueOption(const Arguments& args, const std::string& option, E fallback) {
    // The fallback applies only when the option is absent. A value that is given but unknown is an
    // error and never turns into the fallback. The enum type is deduced from the fallback
    // argument.
    const auto text = args.value(option);
    if (!text) return fallback;
    if (auto value = fromRawValue<E>(*text)) return *value;
    throw ProbeError("unknown value for " + option + ": " + *text);
}

int64_t integerOption(const Arguments& args, const std::string& option) {
    const double value = args.number(option, 0);
    // The cast drops the fraction, so a value that changes by it was not whole: 2.5 becomes 2 and
    // is refused, while 3 stays 3. An absent option gives 0.
    if (value != static_cast<double>(static_cast<int64_t>(value))) throw ProbeError(option + " needs an integer");
    return static_cast<int64_t>(value);
}

// Opens the font at index 0 of a file. It serves both the label font and the fonts of the grid,
// and folds an unreadable file and a missing font into one error.
Font fontOf(const std::string& path, double size) {
    const auto file = FontFile::open(path);
    auto font = file ? file->font(0, size) : std::nullopt;
    if (!font) throw ProbeError("cannot read the font " + path);
    return *font;
}

// Fills the argument structure from the options and builds the Configuration from it in one step
// at the end. The order matters in one place: the automatic gutters depend on the writing
// direction, which must be set before them.
Configuration configurationFromOptions(const Arguments& args) {
    Configuration::Arguments a{.standardLabelFont = args.value("--label-font")
                                                        ? fontOf(*args.value("--label-font"), 10)
                                                        : systemMonospacedLabelFont(10)};
    // The default is text in the option's own form, so defaults and user input take the same path
    // through numberList.
    const auto page = numberList("--page", args.value("--page", "612,792"), 2);
    a.pageSize = {page[0], page[1]};
    const auto margins = numberList("--margins", args.value("--margins", "36,36,36,36"), 4);
    // The four numbers are assigned by position, in the order left, right, top, bottom that the
    // usage text gives.
    a.layoutMarginsWithoutLabels = {margins[0], margins[1], margins[2], margins[3]};
    a.fontSize = args.number("--size", 48);
    // The negated comparison refuses NaN as well as zero and negative sizes.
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
    // The flag is the opposite of the setting: slanted side bearings are on unless
    // --upright-side-bearings is given. The setting also reaches the font lexicons, through the
    // finished configuration.
    a.slantSideBearings = !args.flag("--upright-side-bearings");
    a.pageLimit = integerOption(args, "--page-limit");
    a.ignoreEmBox = args.flag("--ignore-em-box");
    a.showHeader = args.flag("--header");
    const std::string overview = args.value("--overview", "none");
    if (overview == "none") {
        a.overviewLabels = OverviewLabels::none;
    } else if (overview == "fontSize") {
        // The two values stand for the font size and the glyph count, in that order, as this
        // branch and the next one show.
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
    // Without a comma there is no layout unit, and the check below refuses the text. So "pt" alone
    // is an error, while "mm,in" means typography in mm and layout in inches.
    const auto layout = comma == std::string::npos ? std::nullopt : GraphicLengthUnit::unitForSymbol(units.substr(comma + 1));
    if (!typography || !layout) throw ProbeError("--units needs TYPOGRAPHY,LAYOUT units: " + units);
    // The fields are in the reverse order of the option text, layout first, so the two units must
    // be swapped here.
    a.units = {*layout, *typography};

    if (auto overlays = args.value("--overlays")) {
        try {
            // The message gets the option name in front, because the decoder's own text cannot
            // tell which option the JSON came from. Without the option the default overlays of the
            // structure remain.
            a.glyphOverlays = sharedJSONDecoder().decode<GlyphOverlays>(*overlays);
        } catch (const DecodingError& error) {
            throw ProbeError(std::string("--overlays: ") + error.what());
        }
    }
    // Splits the list in the same way as numberList but skips empty items, so "reserved,,grid" is
    // accepted. Items only switch things on, so their order and repetition make no difference.
    if (auto debug = args.value("--debug")) {
        size_t start = 0;
        while (start <= debug->size()) {
            size_t end = debug->find(',', start);
            if (end == std::string::npos) end = debug->size();
            const std::string item = debug->substr(start, end - start);
            if (item == "reserved") {
                a.debug.showReservedSpace = true;
            } else if (item == "grid") {
                a.debug.showFixedColumnsAndRows = true;
            } else if (!item.empty()) {
                throw ProbeError("unknown value for --debug: " + item + " (expected reserved, grid)");
            }
            start = end + 1;
        }
    }
    if (auto cluster = args.value("--cluster")) {
        const auto colon = cluster->find(':');
        const std::string kind = cluster->substr(0, colon);
        // The colon needs its own test. Without one, substr(0, npos) returns the whole text, so a
        // plain "rows" would pass as a kind although it has no quantity. "rows:3" splits at 4 into
        // "rows" and 3.
        if (colon == std::string::npos || (kind != "rows" && kind != "columns")) {
            throw ProbeError("--cluster needs rows:Q or columns:Q: " + *cluster);
        }
        const double quantity = parseNumber(cluster->substr(colon + 1));
        // Both tests protect the cast that follows. The first refuses fractions and also NaN,
        // which is unequal to itself; the second refuses infinity and sizes beyond 1e15, which
        // lies within the range where a double holds every integer exactly. Negative quantities
        // pass.
        if (quantity != std::trunc(quantity) || std::fabs(quantity) > 1e15) throw ProbeError("--cluster needs an integer quantity");
        const auto q = static_cast<int64_t>(quantity);
        a.clusterArrangement = kind == "rows" ? GridClusterArrangement::rows(q) : GridClusterArrangement::columns(q);
    }

    const auto orientation = writing_direction::layoutOrientation(a.writingDirection);
    // Resolved for the orientation of the chosen writing direction, to stand in for whichever
    // gutter option is missing.
    const auto automatic = GridGutters::automatic().resolved(GraphicLengthUnit::points, orientation);
    // Numbers given by the user are taken as they are, as width and height. A fallback is a
    // measurement with units and is first converted to points, so both ways give a plain Size of
    // the same kind.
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
    // An empty optional and an empty list differ for the caller: the first, returned when neither
    // option is given, asks for all glyphs, while a list names exactly the content to show.
    const auto text = args.value("--content");
    const auto names = args.value("--names");
    if (text && names) throw ProbeError("give --content or --names, not both");
    if (!text && !names) return std::nullopt;
    std::vector<ContentItem> items;
    // The two options read line breaks differently. In --content they are taken literally, whereas
    // in --names they count as separators between glyph names.
    const auto paragraphs = contentParagraphs(text ? *text : *names, true,
                                              text ? LineBreakInterpretation::literal : LineBreakInterpretation::glyphSeparator);
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        // Breaks go between paragraphs, never before the first or after the last. Paragraphs "ab"
        // and "c" give the items a, b, break, c.
        if (p) items.push_back(ContentItem::lineBreak());
        if (text) {
            for (char32_t c : unicode::codePoints(paragraphs[p])) items.push_back(ContentItem::glyph(GlyphCharacter::character(c)));
            continue;
        }
        for (const auto& name : glyphNames(paragraphs[p])) {
            // A name is turned into its character when the lexicon's character map knows one.
            // Otherwise the item keeps the name as an unencoded glyph, so no requested name is
            // dropped. With several fonts the lexicon is that of the first one.
            auto character = lexicon.characterMap.glyphCharacterForGlyphNamed(name);
            items.push_back(ContentItem::glyph(character ? *character : GlyphCharacter::unencodedGlyph(name)));
        }
    }
    return items;
}

// A missing position prints as [0,0], not as null, which matches how offset() and cellsJson()
// count it.
Json point(const std::optional<Point>& p) {
    const Point value = p.value_or(Point{});
    return Json::array({value.x, value.y});
}

// Prints the position that the glyph holds at this moment. cellsJson has already replaced it with
// the position on the page.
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

// The cells of a line or cluster with their positions flattened onto the page.
template <class Container>
Json cellsJson(const Container& container, Point origin) {
    Json cells = Json::array();
    // The glyph is copied on purpose. Its position is overwritten below, and the pages must keep
    // their own relative positions because they are drawn after being described. With an origin of
    // (36,100), a glyph at (10,5) prints as (46,105).
    for (Glyph glyph : container.elements) {
        const Point own = glyph.position.value_or(Point{});
        glyph.position = Point{own.x + origin.x, own.y + origin.y};
        cells.push_back(cellJson(glyph));
    }
    return cells;
}

// One step down the nesting of page, line and cluster: adds a container's position to that of its
// parent. describePages chains these calls, and a container without a position shifts nothing.
Point offset(Point origin, const std::optional<Point>& position) {
    const Point p = position.value_or(Point{});
    return {origin.x + p.x, origin.y + p.y};
}

// The counts of each page's lines and, with cells, every line's cells (or clusters and their cells).
template <class Element>
void describePages(const std::vector<Page<Line<Element>>>& pages, Json& cellsPerLine, Json& pagesJson) {
    for (const auto& page : pages) {
        Json counts = Json::array();
        Json lines = Json::array();
        for (const auto& line : page.elements) {
            // Counts the direct elements of the line, which are glyphs for a single font and
            // clusters for several. The glyphs inside a cluster are not counted.
            counts.push_back(line.elements.size());
            const Point origin = offset(offset({0, 0}, page.position), line.position);
            Json cells = Json::array();
            // Decided at compile time, so the branch for clusters is not instantiated for Glyph,
            // which then needs no elements of its own.
            if constexpr (std::is_same_v<Element, Glyph>) {
                cells = cellsJson(line, origin);
            } else {
                for (const auto& cluster : line.elements) {
                    cells.push_back(Json{{"position", point(offset(origin, cluster.position))},
                                         {"size", Json::array({cluster.reservedSpace.width, cluster.reservedSpace.height})},
                                         {"glyphs", cellsJson(cluster, offset(origin, cluster.position))}});
                }
            }
            // The line's position is printed as stored, relative to its page, while the cells
            // inside it are already in page coordinates. Adding the two would count the line's
            // offset twice.
            lines.push_back(Json{{"position", point(line.position)},
                                 {"size", Json::array({line.reservedSpace.width, line.reservedSpace.height})},
                                 {"cells", cells}});
        }
        cellsPerLine.push_back(counts);
        pagesJson.push_back(Json{{"position", point(page.position)}, {"lines", lines}});
    }
}

// Draws the pages as the export does: a page of the configuration's page size per grid page, the
// origin at its top-left corner. A PNG shows the first page at 2 pixels per point on white.
template <class GridPage>
void drawPages(const std::string& path, const std::vector<GridPage>& pages, const Configuration& config,
               const std::vector<const FontLexicon*>& lexicons, int64_t count) {
    const Size pageSize = config.pageSize();
    // The length test comes first because path.size() - 4 is unsigned and would wrap around for a
    // shorter path. The comparison is case-sensitive, and any other ending, ".PNG" included, is
    // written as PDF.
    const bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    if (png) {
        RasterSurface surface(pageSize, 2, Color::white());
        // Moves the origin up by the page height. Only the origin changes; the axes keep their
        // direction and scale.
        surface.canvas().translateBy(0, pageSize.height);
        // With no pages the drawing is skipped, but the white image is still written.
        if (!pages.empty()) renderGlyphCells(pages.front(), config, lexicons, count, surface.canvas());
        surface.writePNG(path);
        return;
    }
    PdfDocument document(path);
    for (const auto& page : pages) {
        Canvas& canvas = document.beginPage(pageSize);
        // Repeated inside the loop, as each new page gets the shift for itself before its cells
        // are drawn.
        canvas.translateBy(0, pageSize.height);
        renderGlyphCells(page, config, lexicons, count, canvas);
        document.endPage();
    }
    // Comes after the last endPage(), once all pages are complete.
    document.close();
}

int glyphGridCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, valueOptions, flagOptions);
    // At least one font path is required, and the calls to lexicons.front() below rely on that.
    const auto& paths = args.positional(1);
    // Made before the fonts are opened, because they take their size from it and the lexicons take
    // their slant settings.
    const Configuration configuration = configurationFromOptions(args);
    std::vector<FontLexicon> lexicons;
    for (const auto& path : paths) {
        auto lexicon = FontLexicon::build(fontOf(path, configuration.fontSize), Uuid::random(), path,
                                          {.useSlantedSideBearings = configuration.slantSideBearings,
                                           .slantOrigin = configuration.slantOrigin});
        if (!lexicon) throw ProbeError("cannot build the font lexicon of " + path);
        lexicons.push_back(std::move(*lexicon));
    }
    // The pointers are collected in a second loop, once the vector has its final length. Taking
    // them while lexicons was still growing would leave them dangling whenever push_back moved the
    // elements. For the same reason nothing may be added to lexicons after this.
    std::vector<const FontLexicon*> charsets;
    for (const auto& lexicon : lexicons) charsets.push_back(&lexicon);
    const auto content = contentFromOptions(args, lexicons.front());

    Json result = Json::object();
    Json cellsPerLine = Json::array();
    Json pages = Json::array();
    // The number of paths alone decides: one font gives pages of single glyphs, several give pages
    // of clusters. The same file named twice therefore counts as two fonts.
    if (lexicons.size() == 1) {
        const auto data = createGlyphGridPages(content, configuration, lexicons.front());
        if (!data) throw ProbeError("the glyph grid was cancelled");
        describePages(data->pages, cellsPerLine, pages);
        result["pageCount"] = data->pages.size();
        result["glyphCount"] = data->glyphCount;
        // Taken from the configuration that came back with the pages, not from the one built from
        // the options. The drawing uses that same one, so printed and drawn layouts agree.
        result["layoutArea"] = Json::array({data->config.layoutArea.width, data->config.layoutArea.height});
        if (auto out = args.value("--out")) drawPages(*out, data->pages, data->config, charsets, data->glyphCount);
    } else {
        const auto data = createClusteredGlyphGridPages(content, configuration, charsets);
        if (!data) throw ProbeError("the glyph grid was cancelled");
        // The same template as for a single font, here with clusters as the elements. The charsets
        // stay in the order of the command line for both the building and the drawing.
        describePages(data->pages, cellsPerLine, pages);
        result["pageCount"] = data->pages.size();
        result["clusterCount"] = data->clusterCount;
        result["layoutArea"] = Json::array({data->config.layoutArea.width, data->config.layoutArea.height});
        if (auto out = args.value("--out")) drawPages(*out, data->pages, data->config, charsets, data->clusterCount);
    }
    result["cellsPerLine"] = cellsPerLine;
    // The cell details are gathered in every run, but printed only on request. The counts for each
    // line are always printed.
    if (args.flag("--cells")) result["pages"] = pages;
    if (auto out = args.value("--out")) result["path"] = *out;
    printJson(result);
    return 0;
}

// The usage text repeats by hand the names in valueOptions and flagOptions and the words that
// configurationFromOptions accepts, so a change to any of them has to be made here too.
const Registrar glyphGridRegistrar{
    {"glyph-grid",
     "glyph-grid FONT... [--size S] [--page W,H] [--margins L,R,T,B] [--columns N] [--rows N] [--row-offset P] "
     "[--direction D] [--line-alignment A] [--element-alignment A] [--gutters W,H] [--inner-gutters W,H] "
     "[--reserve all|horizontal|vertical|none] [--slant never|onlyAtLayoutEdges|always] [--upright-side-bearings] "
     "[--page-limit N] [--ignore-em-box] [--header] [--overview none|fontSize|glyphCount|all] [--glyph-names] "
     "[--label-font FILE] [--units TYPOGRAPHY,LAYOUT] [--content TEXT | --names TEXT] [--cells] "
     "[--overlays JSON] [--debug reserved,grid] [--cluster rows:Q|columns:Q] [--out OUT.pdf|OUT.png]",
     "Builds (and with --out draws) the glyph grid pages of a font, or the clustered pages of several; prints the "
     "counts and the cells of each line",
     glyphGridCommand}};

}  // namespace
}  // namespace kn::probe
