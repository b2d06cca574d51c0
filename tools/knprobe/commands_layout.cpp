// knprobe commands of the layout engine: fonts of descriptors and text typeset in text box styles.
#include <cmath>
#include <filesystem>

#include "app/coding/coding.hpp"
#include "app/layout/font_cache.hpp"
#include "app/layout/label_layout_context.hpp"
#include "app/layout/layout_content.hpp"
#include "app/layout/page_renderer.hpp"
#include "app/layout/render_job.hpp"
#include "app/layout/typesetting_engine.hpp"
#include "platform/native/files/file_error.hpp"
#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/layout_page_dump.hpp"

namespace kn::probe {

// Runs parts of the layout engine from the command line and prints what they return as JSON. A
// command checks its arguments, decodes a stored value or reads a page dump, calls the engine, the
// shared font cache or the page renderer, and prints a single JSON object as its last step, so a
// command that throws earlier prints no result. Problems with the input are thrown as ProbeError.
// drawPages stands outside the unnamed namespace, takes pages that are already laid out and does
// no typesetting of its own. The Registrar objects at the end tie the command names to their
// functions.
void drawPages(const std::vector<LayoutPage>& pages, const TextLayoutConfig& config, const std::string& out,
               size_t pngPage) {
    const Size pageSize = config.pageSize;
    // Written as a negated comparison so that a NaN size is refused too: NaN > 0 is false, while a
    // test for NaN <= 0 would let it through.
    if (!(pageSize.width > 0) || !(pageSize.height > 0)) throw ProbeError("the page size must be above 0");
    // The extension picks the format and is compared as written, with its dot and its case:
    // "out.pdf" gives a PDF, while "out.PDF" ends in the error below.
    const std::string extension = std::filesystem::path(out).extension().string();
    try {
        if (extension == ".pdf") {
            PdfDocument document(out, {.creator = "knprobe", .title = "Kerniva laid-out pages"});
            // Each laid-out page becomes one PDF page of the same size. The canvas comes from
            // beginPage, so drawing has to happen between beginPage and endPage.
            for (const auto& page : pages) {
                page_renderer::draw(page, config, document.beginPage(pageSize), pageSize, FontCache::shared());
                document.endPage();
            }
            // Closed by hand inside the try, so that an error thrown while the document is
            // finished reaches the handlers below and is reported with the output path.
            document.close();
        } else if (extension == ".png") {
            RasterSurface surface(pageSize, 2, Color::white());
            // pngPage counts from 0. An index past the end, as with an empty page list, draws
            // nothing, and the white surface is still written as the image.
            if (pngPage < pages.size()) {
                page_renderer::draw(pages[pngPage], config, surface.canvas(), pageSize, FontCache::shared());
            }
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
}

namespace {

// A stored value given as JSON text (starting with "{") or as a file holding it.
template <class T>
T decodeStoredArgument(const std::string& argument) {
    // Read outside the try: the handler below translates decoding errors alone, and whatever
    // jsonArgumentText throws passes through unchanged.
    const std::string text = jsonArgumentText(argument);
    try {
        return sharedJSONDecoder().decode<T>(text);
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
}

// Asks the shared font cache for the descriptor's font and prints the descriptor beside the
// properties read back from the font itself, so that the two can be compared.
int fontDescriptorCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {});
    const auto descriptor = decodeStoredArgument<FontStyleDescriptor>(arguments.positional(1, 1)[0]);
    auto font = FontCache::shared().font(descriptor);
    if (!font) throw ProbeError("no font for the descriptor");
    Json variation = Json::object();
    for (const auto& [tag, value] : variationAxisValues(*font)) variation[tag] = value;
    Json features = Json::array();
    // Features are printed as a list of [tag, value] pairs, which keeps their order and any
    // repeated tag. The variation object above is keyed by tag, so a repeated axis would keep its
    // last value.
    for (const auto& setting : font->featureSettings()) features.push_back(Json::array({setting.tag, setting.value}));
    printJson({{"descriptor", sharedJSONEncoder().encodeToJson(descriptor)},
               {"postScriptName", font->postScriptName()},
               {"path", font->file() ? font->file()->path().string() : std::string()},
               {"faceIndex", font->faceIndex()},
               {"size", font->size()},
               {"variation", variation},
               {"features", features}});
    return 0;
}

// Prints one attribute run. The range is the pair of its lower and upper bound, and the alignment
// is the number of its enum value, so renumbering that enum would change the output.
Json runJson(const AttributeRun& run) {
    Json axes = Json::object();
    for (const auto& [tag, value] : run.fontDescriptor.axisValues) axes[tag] = value;
    Json json = {{"range", Json::array({run.range.lowerBound, run.range.upperBound})},
                 {"fontSize", run.fontDescriptor.fontSize},
                 {"axisValues", axes},
                 {"tracking", run.tracking},
                 {"kerningEnabled", run.kerningEnabled},
                 {"alignment", static_cast<int>(run.paragraphStyle.alignment)},
                 {"lineHeightMultiple", run.paragraphStyle.lineHeightMultiple},
                 {"minimumLineHeight", run.paragraphStyle.minimumLineHeight},
                 {"maximumLineHeight", run.paragraphStyle.maximumLineHeight},
                 {"hyphenationEnabled", run.paragraphStyle.hyphenationEnabled}};
    // The key is left out when the run has no language tag, rather than printed as null.
    if (run.languageTag) json["languageTag"] = *run.languageTag;
    return json;
}

// Typesets one text in a box and prints the measured result together with the attribute runs of
// the styled string. The style gives the fonts, the paragraph settings and the default writing
// direction; the options give the box and the line limit.
int typesetCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--style", "--width", "--height", "--line-limit", "--direction"}, {"--no-line-cap"});
    const std::string& text = arguments.positional(1, 1)[0];
    const auto styleArgument = arguments.value("--style");
    if (!styleArgument) throw ProbeError("--style STYLE is required");
    const auto style = decodeStoredArgument<TextBoxStyle>(*styleArgument);
    const double width = arguments.number("--width", 100000);
    const double height = arguments.number("--height", 100000);
    const double lineLimit = arguments.number("--line-limit", 0);
    // The number is parsed as a double and cast to an integer further down. The cast would
    // silently turn 2.5 into 2, so a fraction is refused here.
    if (lineLimit != std::floor(lineLimit)) throw ProbeError("the line limit must be a whole number");
    // The style's own direction holds unless --direction names another one. The override goes to
    // the typeset call alone; the string and its attribute runs are still built from the unchanged
    // style.
    WritingDirection direction = style.writingDirection;
    if (auto name = arguments.value("--direction")) {
        auto parsed = fromRawValue<WritingDirection>(*name);
        if (!parsed) throw ProbeError("unknown writing direction: " + *name);
        direction = *parsed;
    }
    const auto string = style.attributedStringFromUtf8(text);
    // The flag is inverted on its way in: the engine gets true by default and false when
    // --no-line-cap is given.
    TextKit2Engine engine(!arguments.flag("--no-line-cap"));
    const auto result = engine.typeset(string, {width, height}, static_cast<int64_t>(lineLimit), direction);
    Json runs = Json::array();
    for (const auto& run : attributeRuns(string, style)) runs.push_back(runJson(run));
    printJson({{"usedSize", Json::array({result.usedSize.width, result.usedSize.height})},
               {"layoutEndIndex", result.layoutEndIndex},
               {"didTruncate", result.didTruncate},
               {"lineCount", result.lineCount},
               {"attributeRuns", runs}});
    return 0;
}

Json sizeJson(Size size) { return Json::array({size.width, size.height}); }

// Prints the measurements of a label context: the sizes of the labels, not their texts. Columns
// and rows are keyed by their index written as text, since JSON object keys must be strings.
Json labelsJson(const LabelLayoutContext& context) {
    Json leading = Json::array();
    for (const auto& label : context.overviewLeading()) leading.push_back(sizeJson(label.size));
    Json trailing = Json::array();
    for (const auto& label : context.overviewTrailing()) trailing.push_back(sizeJson(label.size));
    Json columns = Json::object();
    for (const auto& [index, label] : context.columnLabels()) columns[std::to_string(index)] = sizeJson(label.size);
    Json rows = Json::object();
    for (const auto& [index, band] : context.rowBands()) {
        rows[std::to_string(index)] = {{"labelHeight", band.labelHeight}, {"gap", band.gap}};
    }
    // These are the margins of the context's inner configuration, which can differ from the
    // margins printed under "job" by jobInfoCommand.
    const auto& margins = context.innerConfig().pageMargins;
    return {{"overviewBandHeight", context.overviewBandHeight()},
            {"columnStripHeight", context.columnStripHeight()},
            {"innerMargins",
             {{"top", margins.top}, {"leading", margins.leading}, {"bottom", margins.bottom}, {"trailing", margins.trailing}}},
            {"overviewLeading", leading},
            {"overviewTrailing", trailing},
            {"columnLabels", columns},
            {"rowBands", rows}};
}

// Prints what is derived from a render job before any page is laid out: its layout area, line
// limit, primary arrangement, content mode and label measurements. With --compare it also tells
// whether a second job has the same validation token.
int jobInfoCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--compare"});
    const auto job = decodeStoredArgument<RenderJob>(arguments.positional(1, 1)[0]);
    const auto content = LayoutContent::fromPlainText(text::utf16(job.text), job.config);
    // Stays null for continuous content. Repeated content gets an object that maps each processed
    // entry's ID to the length of its attributed string, with 0 for an entry that has no string.
    Json processed = nullptr;
    if (content.isRepeated()) {
        processed = Json::object();
        for (const auto& [id, entry] : content.processed()) {
            processed[id.uuidString()] = entry.attributedString ? entry.attributedString->length() : 0;
        }
    }
    TextKit2Engine engine;
    const auto context = LabelLayoutContext::make(job.config, engine);
    const auto* primary = job.config.primaryArrangement();
    Json out = {{"job", sharedJSONEncoder().encodeToJson(job)},
                {"layoutArea", sizeJson(job.config.layoutArea())},
                {"lineLimit", job.config.lineLimit()},
                {"primaryArrangement", primary ? Json(std::string(rawValue(primary->kind))) : Json(nullptr)},
                {"content", {{"mode", content.isRepeated() ? "repeated" : "continuous"}, {"processed", processed}}},
                {"labels", context ? labelsJson(*context) : Json(nullptr)}};
    // The token is made from a configuration and a UTF-16 text, and both must come from the same
    // job. "sameToken" is present only when --compare is given, so a missing key means that
    // nothing was compared.
    if (auto other = arguments.value("--compare")) {
        const auto second = decodeStoredArgument<RenderJob>(*other);
        out["sameToken"] = validationToken(job.config, content.originalText()) ==
                           validationToken(second.config, text::utf16(second.text));
    }
    printJson(out);
    return 0;
}

// Draws a page dump read from a file through drawPages. A PDF takes all the pages of the dump, a
// PNG a single one.
int renderBoxesCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--page"});
    const auto& positional = arguments.positional(2, 2);
    const auto dump = readPageDump(positional[0]);
    const std::string out = positional[1];
    size_t page = 0;
    if (std::filesystem::path(out).extension() == ".png") {
        // --page counts from 1 and is read for PNG output alone. With 5 pages, 3 becomes index 2,
        // while 0, 6 and 1.5 are refused. The default of 1 is refused too when the dump has no
        // pages, so drawPages gets a valid index for a PNG.
        const double number = arguments.number("--page", 1);
        if (number < 1 || number != std::floor(number) || number > static_cast<double>(dump.pages.size())) {
            throw ProbeError("no such page");
        }
        page = static_cast<size_t>(number) - 1;
    }
    drawPages(dump.pages, dump.config, out, page);
    // The count is that of the dump, also for a PNG, which shows one page of it.
    printJson({{"pageCount", dump.pages.size()}, {"path", out}});
    return 0;
}

// A Registrar is built during static initialization from the command name, the usage line, the
// summary and the function to run. The command functions have internal linkage and are named
// nowhere else, so a new command needs its own Registrar to be reachable.
const Registrar fontDescriptorRegistrar{{"font-descriptor", "font-descriptor JSON",
                                         "the font the shared font cache makes for a font style descriptor",
                                         fontDescriptorCommand}};
const Registrar typesetRegistrar{
    {"typeset",
     "typeset --style STYLE [--width W] [--height H] [--line-limit N] [--direction D] [--no-line-cap] TEXT",
     "typesets a text in a text box style: used size, layout end, truncation, lines and attribute runs",
     typesetCommand}};
const Registrar jobInfoRegistrar{{"job-info", "job-info JOB [--compare JOB2]",
                                  "a render job's layout area, line limit, content and label measurements",
                                  jobInfoCommand}};
const Registrar renderBoxesRegistrar{{"render-boxes", "render-boxes DUMP OUT.pdf|OUT.png [--page N]",
                                      "draws the pages of a page dump with the page renderer", renderBoxesCommand}};

}  // namespace
}  // namespace kn::probe
