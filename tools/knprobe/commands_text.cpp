// knprobe commands of the text layer: a text laid out in a container, as numbers or drawn.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/native/files/file_error.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/text/text_font.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// Both commands below parse with these two sets, and Arguments refuses a long option found in
// neither. A new option has to be added here, read in makeLayout and named in layoutUsage.
const std::set<std::string> layoutOptions = {"--font",     "--size",     "--width",    "--height",  "--line-height-multiple",
                                             "--align",    "--tracking", "--features", "--language", "--text-file"};
const std::set<std::string> layoutFlags = {"--hyphenate"};
const char* const layoutUsage =
    "[--size S] [--width W] [--height H] [--line-height-multiple M] [--align left|right|center|justified|natural] "
    "[--tracking T] [--features liga=0,...] [--hyphenate] [--language L] [--text-file FILE]";

// Names are matched exactly, in lower case. The default "natural" that makeLayout passes also goes
// through here.
text::TextAlignment alignment(const std::string& name) {
    if (name == "left") return text::TextAlignment::left;
    if (name == "right") return text::TextAlignment::right;
    if (name == "center") return text::TextAlignment::center;
    if (name == "justified") return text::TextAlignment::justified;
    if (name == "natural") return text::TextAlignment::natural;
    throw ProbeError("unknown alignment: " + name);
}

// "liga=0,kern,ss01=1": feature settings in the order given (a bare tag is on).
std::vector<FontFeatureSetting> featureSettings(const std::string& list) {
    std::vector<FontFeatureSetting> settings;
    size_t start = 0;
    // The bound includes list.size() because start ends one past the last comma or the end. For
    // "liga=0,kern" the first pass takes 0 to 6 and sets start to 7; the second finds no comma,
    // takes 7 to 11 and sets start to 12, which ends the loop. Empty items, as in "liga,,kern" or
    // an empty list, are skipped.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        // Without '=' eq is npos, so substr gives the whole item as the tag and the value stays 1.
        const std::string tag = item.substr(0, eq);
        if (tag.empty() || tag.size() > 4) throw ProbeError("not a feature tag: " + item);
        double value = 1;
        if (eq != std::string::npos) value = parseNumber(item.substr(eq + 1));
        if (value < 0 || value != std::floor(value)) throw ProbeError("not a feature value: " + item);
        settings.push_back({tag, static_cast<uint32_t>(value)});
    }
    return settings;
}

// The largest size and tracking, in points, that a layout is made with.
constexpr double maximumLength = 1000000;

// Keeps the lengths as they were asked for, beside the layout made from them. The zeros matter
// later: drawTextCommand takes a 0 as a request to fit the page to the text, which it could not
// tell from the container's infinite width.
struct Request {
    std::unique_ptr<text::TextLayout> layout;
    double width = 0;   // 0: unlimited
    double height = 0;  // 0: as the text needs
};

// The text to lay out: the first positional argument, or the UTF-8 contents of --text-file FILE
// (which takes its place, so that texts beyond the command line's limits can be given).
std::string textToLayOut(const Arguments& arguments, size_t extraPositional) {
    const auto file = arguments.value("--text-file");
    // Minimum and maximum are the same, so a TEXT given together with --text-file is refused
    // instead of ignored. For draw-text (extraPositional 1) this asks for two arguments, text and
    // output, or for the output alone when a file is named.
    const size_t count = (file ? 0 : 1) + extraPositional;
    const auto& positional = arguments.positional(count, count);
    if (!file) return positional[0];
    std::ifstream in(*file, std::ios::binary);
    if (!in) throw ProbeError("cannot read the text file " + *file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ProbeError("cannot read the text file " + *file);
    return text;
}

Request makeLayout(const Arguments& arguments, size_t extraPositional) {
    const std::string text = textToLayOut(arguments, extraPositional);
    const auto path = arguments.value("--font");
    if (!path) throw ProbeError("--font FILE is required");
    const double size = arguments.number("--size", 12);
    if (!(size > 0)) throw ProbeError("the size must be above 0");
    // Beyond this, line widths and baselines no longer fit in a number.
    if (size > maximumLength) throw ProbeError("the size must not be above " + std::to_string(int(maximumLength)));
    // A failed load gives no reason here, so the file is opened a second time through FontFile
    // just to word the error. The reason comes from the open call or, if that succeeds, from the
    // file's own problem(); if both are empty, the message names only the path.
    auto font = text::font_access::fontFromFile(*path, size);
    if (!font) {
        std::string problem;
        const auto file = FontFile::open(*path, problem);
        if (file) problem = file->problem();
        throw ProbeError("cannot read the font " + *path + (problem.empty() ? "" : ": " + problem));
    }
    // Has to come before the font is put into the attributes: withFeatureSettings returns another
    // font, and attributes filled earlier would keep the one without the settings.
    if (auto features = arguments.value("--features")) font = font->withFeatureSettings(featureSettings(*features));

    text::TextAttributes attributes;
    attributes.font = font;
    text::ParagraphStyle style;
    style.alignment = alignment(arguments.value("--align", "natural"));
    style.lineHeightMultiple = arguments.number("--line-height-multiple", 0);
    style.hyphenationFactor = arguments.flag("--hyphenate") ? 1 : 0;
    attributes.paragraphStyle = style;
    // The attribute is set only when the option is given, so no tracking and a tracking of 0
    // remain distinct for the layout. The limit holds for both signs.
    if (auto tracking = arguments.value("--tracking")) {
        const double points = parseNumber(*tracking);
        attributes.tracking = points;
        if (std::fabs(points) > maximumLength)
            throw ProbeError("the tracking must be between -" + std::to_string(int(maximumLength)) + " and " +
                             std::to_string(int(maximumLength)));
    }
    if (auto language = arguments.value("--language")) attributes.language = *language;

    Request request;
    request.width = arguments.number("--width", 0);
    request.height = arguments.number("--height", 0);
    if (request.width < 0 || request.height < 0) throw ProbeError("the width and height must not be negative");
    text::TextContainer container;
    // Only the width is translated: 0 becomes infinity, so lines are not broken for lack of room,
    // while a height of 0 is passed on as it is. "--width 300" alone gives {300, 0}; neither
    // option gives {infinity, 0}. Negative lengths were refused above, so 0 is the one special
    // value.
    container.size = {request.width > 0 ? request.width : std::numeric_limits<double>::infinity(), request.height};
    request.layout = std::make_unique<text::TextLayout>(text::AttributedString::fromUtf8(text, attributes), container);
    return request;
}

// Turns the layout into numbers by walking its fragments and their lines. Positions inside a
// fragment are relative to it and must be shifted to count from the start of the text and the top
// of the container. A line range of 5 in a fragment that starts at 10 is printed as 15; a fragment
// at y 20 with a line at y 14 and a baseline offset of 11 gives a baseline of 45.
Json describe(text::TextLayout& layout) {
    Json lines = Json::array();
    layout.enumerateLayoutFragments([&](text::TextLayoutFragment& fragment) {
        const Rect frame = fragment.layoutFragmentFrame();
        for (const auto& line : fragment.textLineFragments()) {
            const auto range = line.characterRange();
            lines.push_back(Json{{"range", Json::array({fragment.rangeInElement().location + range.location, range.length})},
                                 {"width", line.typographicBounds().size.width},
                                 {"baseline", frame.origin.y + line.typographicBounds().origin.y + line.baselineOffset()}});
        }
        return true;
    });
    const Rect used = layout.usedRect();
    return Json{{"usedSize", Json::array({used.size.width, used.size.height})}, {"lines", lines}};
}

int layoutCommand(const std::vector<std::string>& args) {
    const Arguments arguments(args, layoutOptions, layoutFlags);
    auto request = makeLayout(arguments, 0);
    printJson(describe(*request.layout));
    return 0;
}

// The two transforms together map a container y to page.height - y: on a page 100 high, 10 lands
// at 90. The translation has to come before the flip; after it, the same shift would go the other
// way and move the text off the page. Saving and restoring the state keeps the flip from leaking
// into later drawing on the canvas.
void drawPage(Canvas& canvas, text::TextLayout& layout, Size page) {
    canvas.saveGState();
    canvas.translateBy(0, page.height);
    canvas.scaleBy(1, -1);  // the container's y grows downwards from the page's top
    layout.enumerateLayoutFragments([&](text::TextLayoutFragment& fragment) {
        fragment.draw(canvas, fragment.layoutFragmentFrame().origin);
        return true;
    });
    canvas.restoreGState();
}

int drawTextCommand(const std::vector<std::string>& args) {
    const Arguments arguments(args, layoutOptions, layoutFlags);
    auto request = makeLayout(arguments, 1);
    // The output is the last argument in both forms: second after TEXT, or the only one with
    // --text-file. makeLayout has already checked the count, so the list is not empty here.
    const std::string out = arguments.positional().back();
    const Rect used = request.layout->usedRect();
    // Each side is settled on its own. A given length is used unchanged, even if the text needs
    // more; otherwise the used length is rounded up, so 211.3 becomes 212. The minimum of 1 keeps
    // an empty text from asking for a page without area.
    const Size page{request.width > 0 ? request.width : std::max(1.0, std::ceil(used.size.width)),
                    request.height > 0 ? request.height : std::max(1.0, std::ceil(used.size.height))};
    const std::string extension = std::filesystem::path(out).extension().string();
    try {
        // The comparison is exact, so "out.PDF" is refused. The type is settled before a document
        // or surface is made, so a wrong extension leaves no output behind.
        if (extension == ".pdf") {
            PdfDocument document(out, {.creator = "knprobe", .title = "Kerniva text layout"});
            drawPage(document.beginPage(page), *request.layout, page);
            document.endPage();
            // Closing belongs inside the try, so that a graphics or file error it raises is also
            // reported with the output's path.
            document.close();
        } else if (extension == ".png") {
            RasterSurface surface(page, 2, Color::white());
            drawPage(surface.canvas(), *request.layout, page);
            surface.writePNG(out);
        } else {
            throw ProbeError("the output must end in .pdf or .png: " + out);
        }
    } catch (const GraphicsError& error) {
        throw ProbeError(std::string(error.what()) + " " + out);
    } catch (const FileError& error) {
        // The file's failure (a full disk).
        throw ProbeError(std::string(error.what()) + " " + out);
    }
    // Built after the drawing, so the JSON appears only if that raised no error. It describes the
    // same layout object that was drawn, hence the printed lines match the page.
    Json result = describe(*request.layout);
    result["path"] = out;
    result["pageSize"] = Json::array({page.width, page.height});
    printJson(result);
    return 0;
}

const Registrar layoutRegistrar{{"layout", std::string("layout --font FILE ") + layoutUsage + " TEXT|--text-file FILE",
                                 "lays a text out in a container: used size and each line's range, width and baseline",
                                 layoutCommand}};
const Registrar drawTextRegistrar{{"draw-text", std::string("draw-text --font FILE ") + layoutUsage + " [TEXT] OUT.pdf|OUT.png",
                                   "draws a laid-out text on a page of the given size", drawTextCommand}};

}  // namespace
}  // namespace kn::probe
