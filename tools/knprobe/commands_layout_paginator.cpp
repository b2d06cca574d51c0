// knprobe command of the paginator: one step of pagination on a render job.
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/render_job.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/layout_page_dump.hpp"

namespace kn::probe {
namespace {

// Runs one chosen step of the paginator on a render job, so that its result can be looked at
// alone. The command makes an engine, reads the job and builds the label context, and takes from
// these the configuration, the content and the slots that the steps share. Each branch then calls
// the paginator and prints one JSON object. Steps that lay out pages print a page dump, and
// slotsStep handles the slot order, merge and batches. The label context must be made before the
// content, because it decides which configuration the content is built with.
Json rangeJson(const IndexRange& range) { return Json::array({range.lowerBound, range.upperBound}); }

Json slotsJson(const std::vector<TextBoxSlot>& slots) {
    Json list = Json::array();
    for (const auto& slot : slots) list.push_back(sharedJSONEncoder().encodeToJson(slot));
    return list;
}

// The slot order, the ongoing-text merge when ongoing text stands beside other arrangements, and
// the batches of the slots and configuration in hand.
Json slotsStep(const TextLayoutConfig& config, const LayoutContent& content, TypesettingEngine& engine) {
    auto slots = TextLayoutPaginator::orderedSlots(config);
    Json out = {{"orderedSlots", slotsJson(slots)}, {"merged", nullptr}};
    // A merge needs ongoing text and at least one other arrangement. A configuration of ongoing
    // text alone is not mixed, and "merged" stays null.
    const bool mixed = config.arrangements.size() > 1 &&
                       paginator_detail::firstArrangement(config, LayoutArrangement::ongoingText);
    std::optional<TextLayoutPaginator::OngoingTextMergeResult> merged;
    if (mixed) {
        merged = TextLayoutPaginator::mergeOngoingText(slots, config, content, engine);
        Json texts = Json::array();
        for (const auto& slot : merged->mergedSlots) {
            // A slot without a style ID, or one whose processed entry has no string, gives an
            // empty text, so that entry i of "texts" belongs to slot i.
            const auto* text = slot.fontStyleID ? merged->mergedContent.processed(*slot.fontStyleID) : nullptr;
            texts.push_back(text && text->attributedString ? text->attributedString->utf8() : std::string());
        }
        out["merged"] = {{"slots", slotsJson(merged->mergedSlots)},
                         {"texts", texts},
                         {"contentLimit", sharedJSONEncoder().encodeToJson(merged->mergedConfig.contentLimit)}};
        slots = merged->mergedSlots;
    }
    Json batches = Json::array();
    // After a merge, the slots and the configuration must both come from the merge result. Merged
    // slots with the old configuration would be batched against settings they were not made for.
    for (const auto& batch : TextLayoutPaginator::slotBatches(slots, merged ? merged->mergedConfig : config)) {
        batches.push_back(slotsJson(batch.slots));
    }
    out["batches"] = batches;
    return out;
}

int paginateStepCommand(const std::vector<std::string>& args) {
    Arguments arguments(args, {"--engine", "--page-index"}, {"--single-page"});
    const auto& positional = arguments.positional(2, 2);
    const std::string& step = positional[0];
    static const std::set<std::string> steps{"frames", "ends", "layout-pages", "slots", "units", "layout-page", "ongoing"};
    // Checked before the engine is made and the job is read, so a mistyped step fails at once. It
    // also means that the last branch below is reached by "layout-pages" alone.
    if (!steps.contains(step)) throw ProbeError("unknown step: " + step);
    // Console messages go to standard error from here on, before the job is read, which keeps them
    // apart from the printed JSON.
    console::setOutput(stderr);
    auto engine = engineFromOption(arguments.value("--engine", "text"));
    const double pageIndex = arguments.number("--page-index", 0);
    // Checked for every step, although just the "layout-page" and "layout-pages" branches use the
    // index. It is cast to an integer there, which would drop a fraction.
    if (pageIndex != std::floor(pageIndex)) throw ProbeError("the page index must be a whole number");

    const RenderJob job = readRenderJob(positional[1]);
    const auto labelContext = LabelLayoutContext::make(job.config, *engine);
    // When there is a label context, the steps work on its inner configuration, otherwise on the
    // job's own. The reference depends on the context and the job, so both have to live until the
    // end of the command. The page dumps below still take job.config.
    const TextLayoutConfig& config = labelContext ? labelContext->innerConfig() : job.config;
    const auto content = LayoutContent::fromPlainText(text::utf16(job.text), config);
    std::vector<TextBoxSlot> slots;
    // The slots are taken in the order of textBoxStyles and passed on like that. The "slots" step
    // ignores this list and asks the paginator for the ordered slots.
    for (const auto& [slot, style] : config.textBoxStyles) slots.push_back(slot);
    const auto& encoder = sharedJSONEncoder();

    if (step == "frames") {
        Json frames = Json::array();
        for (const auto& f : TextLayoutPaginator::slotFrames(slots, config, labelContext.get())) {
            frames.push_back({{"slot", encoder.encodeToJson(f.slot)},
                              {"frame", Json::array({f.frame.origin.x, f.frame.origin.y, f.frame.size.width,
                                                     f.frame.size.height})}});
        }
        // Null when the configuration has no rows arrangement; fixedRowHeights gets the pointer as
        // it is.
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
        // The ends of all the slots are reduced to one common index at the granularity of the
        // consistent ending. Null is printed when there is no common end.
        const auto common =
            TextLayoutPaginator::commonEndIndex(ends, config.consistentEnding.granularity, content.originalText());
        printJson({{"ends", list}, {"commonEnd", common ? Json(*common) : Json(nullptr)}});
    } else if (step == "slots") {
        printJson(slotsStep(config, content, *engine));
    } else if (step == "units") {
        const auto& limit = config.contentLimit;
        Json ranges = Json::array();
        Json trimmed = Json::array();
        // Without a count in the content limit, the text is cut into ranges of one unit each; a
        // count of 3 asks for ranges of three units.
        for (const auto& range : TextLayoutPaginator::unitRanges(content.originalText(), limit.granularity,
                                                                 limit.count.value_or(1))) {
            ranges.push_back(rangeJson(range));
            // Both lists grow together, so entry i of "trimmed" is entry i of "ranges" without its
            // trailing whitespace.
            trimmed.push_back(rangeJson(TextLayoutPaginator::trimmingTrailingWhitespace(range, content.originalText())));
        }
        printJson({{"ranges", ranges}, {"trimmed", trimmed}});
    } else if (step == "layout-page") {
        auto result = TextLayoutPaginator::layoutPage(slots, config, content, *engine, static_cast<int64_t>(pageIndex),
                                                      labelContext.get(), arguments.flag("--single-page"));
        if (labelContext) {
            // The pages were laid out in the inner configuration, so their labels are added
            // afterwards, and each page is replaced in place before the dump is made.
            for (auto& page : result.pages) page = labelContext->addingLabels(page);
        }
        Json dump = pageDump(job.config, result.pages);
        // The text that did not fit on the pages of this step, or null when the paginator reports
        // nothing left.
        dump["remaining"] = result.remaining ? Json(text::utf8(result.remaining->originalText())) : Json(nullptr);
        printJson(dump);
    } else if (step == "ongoing") {
        // This step passes neither the slots nor the label context, and the pages are dumped
        // without labels.
        printJson(pageDump(job.config, TextLayoutPaginator::paginateOngoingText(config, content, *engine)));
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

// The step names in this usage line, in the set of steps and in the branches have to agree. A name
// added to the set without its own branch would run the "layout-pages" code.
const Registrar paginateStepRegistrar{
    {"paginate-step", "paginate-step frames|ends|layout-pages|slots|units|layout-page|ongoing JOB [--engine text|fixed:W,H] "
     "[--page-index N] [--single-page]",
     "one step of pagination on a render job: slot frames, common ends, the pages of one batch, the slot order "
     "and batches, content units, a continuous page or ongoing text",
     paginateStepCommand}};

}  // namespace
}  // namespace kn::probe
