// knprobe commands over the section layout builder: row gaps, the text of a section processed for
// a font, and the pages a thumbnail strip shows for a page selection.
#include <cmath>
#include <string>
#include <vector>

#include "app/foundation/coding/coding.hpp"
#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/layout_configuration.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/section_text_content.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace ilr = image_layout_rendering;

// Points as printed: rounded to ten decimals so that sums of decimal factors read as written.
double printedPoints(double value) { return std::round(value * 1e10) / 1e10; }

Json printedPointList(const std::vector<double>& values) {
    Json list = Json::array();
    for (double value : values) list.push_back(printedPoints(value));
    return list;
}

namespace {

int rowGapsCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--preset", "--scale"}, {"--labels"});
    const auto preset = fromRawValue<RowSpacingPreset>(args.value("--preset", "medium"));
    if (!preset) throw ProbeError("unknown row spacing preset " + args.value("--preset", ""));
    std::vector<double> sizes;
    for (const auto& text : args.positional()) sizes.push_back(parseNumber(text));
    printJson(printedPointList(ilr::rowGaps(*preset, sizes, args.flag("--labels"), args.number("--scale", 1))));
    return 0;
}

int processTextCommand(const std::vector<std::string>& raw) {
    reserveStandardOutputForJson();
    Arguments args(raw, {"--size"}, {"--remove-empty"});
    const auto& positional = args.positional(2, 2);
    const ProofFont font = ProofFont::file(url::fromUserPath(positional[0]));
    const auto lexicon = font.makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline,
                                              args.number("--size", ilr::fallbackFontSize));
    if (!lexicon) throw ProbeError("cannot read the font " + positional[0]);
    const auto processed = ilr::processText(text::utf16(positional[1]), &*lexicon, args.flag("--remove-empty"));
    printJson(Json{{"text", text::utf8(processed.text)}, {"mapping", processed.mapping}});
    return 0;
}

int thumbnailPagesCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const auto& positional = args.positional(2, 2);
    const auto count = static_cast<int64_t>(parseNumber(positional[0]));
    PageSelection selection;
    try {
        selection = sharedJSONDecoder().decode<PageSelection>(positional[1]);
    } catch (const std::exception& error) {
        throw ProbeError(std::string("bad page selection: ") + error.what());
    }
    printJson(ilr::thumbnailPageNumbers(count, selection));
    return 0;
}

const Registrar rowGapsRegistrar{{"row-gaps", "row-gaps --preset P [--labels] [--scale S] SIZE...",
                                  "the gaps between rows of the font sizes", rowGapsCommand}};
const Registrar processTextRegistrar{{"process-text", "process-text FONT [--size S] [--remove-empty] TEXT",
                                      "a text without what the font cannot show, with its UTF-16 mapping",
                                      processTextCommand}};
const Registrar thumbnailPagesRegistrar{{"thumbnail-pages", "thumbnail-pages COUNT SELECTION",
                                         "the page numbers a thumbnail strip shows for a page selection",
                                         thumbnailPagesCommand}};

}  // namespace

}  // namespace kn::probe
