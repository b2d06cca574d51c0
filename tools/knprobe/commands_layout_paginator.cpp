// knprobe commands of the paginator: one step of pagination on a render job.
#include <cmath>
#include <memory>

#include "app/foundation/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/render_job.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/layout_page_dump.hpp"

namespace kn::probe {
namespace {

// "text" or "fixed:W,H".
std::unique_ptr<TypesettingEngine> makeEngine(const std::string& option) {
    if (option == "text") return std::make_unique<TextKit2Engine>();
    if (option.rfind("fixed:", 0) == 0) {
        const std::string values = option.substr(6);
        const size_t comma = values.find(',');
        if (comma != std::string::npos) {
            const double width = parseNumber(values.substr(0, comma));
            const double height = parseNumber(values.substr(comma + 1));
            if (width > 0 && height > 0) return std::make_unique<FixedAdvanceEngine>(width, height);
        }
    }
    throw ProbeError("the engine must be text or fixed:W,H: " + option);
}

int paginateStepCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--engine", "--page-index"});
    const auto& positional = arguments.positional(2, 2);
    const std::string& step = positional[0];
    if (step != "frames" && step != "ends" && step != "layout-pages") throw ProbeError("unknown step: " + step);
    console::setOutput(stderr);
    auto engine = makeEngine(arguments.value("--engine", "text"));
    const double pageIndex = arguments.number("--page-index", 0);
    if (pageIndex != std::floor(pageIndex)) throw ProbeError("the page index must be a whole number");

    RenderJob job;
    try {
        job = sharedJSONDecoder().decode<RenderJob>(jsonArgumentText(positional[1]));
    } catch (const DecodingError& error) {
        throw ProbeError(error.what());
    }
    const auto labelContext = LabelLayoutContext::make(job.config, *engine);
    const TextLayoutConfig& config = labelContext ? labelContext->innerConfig() : job.config;
    const auto content = LayoutContent::fromPlainText(text::utf16(job.text), config);
    std::vector<TextBoxSlot> slots;
    for (const auto& [slot, style] : config.textBoxStyles) slots.push_back(slot);
    const auto& encoder = sharedJSONEncoder();

    if (step == "frames") {
        Json frames = Json::array();
        for (const auto& f : TextLayoutPaginator::slotFrames(slots, config, labelContext.get())) {
            frames.push_back({{"slot", encoder.encodeToJson(f.slot)},
                              {"frame", Json::array({f.frame.origin.x, f.frame.origin.y, f.frame.size.width,
                                                     f.frame.size.height})}});
        }
        const auto* rows = paginator_detail::firstArrangement(config, LayoutArrangement::rows);
        const auto heights =
            TextLayoutPaginator::fixedRowHeights(slots, rows, labelContext.get(), config.layoutArea().height);
        printJson({{"frames", frames}, {"rowHeights", heights}});
    } else if (step == "ends") {
        const auto ends = TextLayoutPaginator::fittedEndIndices(slots, config, content, *engine);
        Json list = Json::array();
        for (const auto& end : ends) {
            list.push_back({{"fontStyleID", end.processed.fontStyleID.uuidString()},
                            {"layoutEndIndex", end.layoutEndIndex}});
        }
        const auto common =
            TextLayoutPaginator::commonEndIndex(ends, config.consistentEnding.granularity, content.originalText());
        printJson({{"ends", list}, {"commonEnd", common ? Json(*common) : Json(nullptr)}});
    } else {
        auto pages = TextLayoutPaginator::layoutPages(slots, config, content, *engine, static_cast<int64_t>(pageIndex),
                                                      labelContext.get());
        if (labelContext) {
            for (auto& page : pages) page = labelContext->addingLabels(page);
        }
        printJson(pageDump(job.config, pages));
    }
    return 0;
}

const Registrar paginateStepRegistrar{
    {"paginate-step", "paginate-step frames|ends|layout-pages JOB [--engine text|fixed:W,H] [--page-index N]",
     "one step of pagination on a render job: slot frames, common ends or the pages of one batch",
     paginateStepCommand}};

}  // namespace
}  // namespace kn::probe
