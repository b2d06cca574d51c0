/*
 * Moves a page selection between single page, range and all pages while remembering the last start
 * and end, and delays the check of a range's ends. The field getters and setters and switchMode
 * share recentStartPage and recentEndPage; the selection belongs to the caller and is replaced in
 * place. Remembered pages may lie outside the current document, so switchMode takes them through
 * validRecentStart and validRecentEnd. PageRangeValidation knows nothing of the model: update
 * compares values and, after the wait, calls the function it was given.
 */
#include "app/content/page_selection_editor_model.hpp"

#include <algorithm>

#include "app/foundation/console.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::content {

using Type = PageSelection::PageSelectionType;

std::string pageSelectionModeName(Type mode) {
    switch (mode) {
        case Type::singlePage: return "Single Page";
        case Type::pageRange: return "Page Range";
        case Type::allPages: return "All Pages";
    }
    return {};
}

std::optional<int64_t> PageSelectionEditorModel::startPage(const PageSelection& selection) const {
    if (const auto* single = selection.asSinglePage()) return single->pageNumber;
    if (const auto* range = selection.asPageRange()) return range->start;
    return recentStartPage;
}

void PageSelectionEditorModel::setStartPage(PageSelection& selection, std::optional<int64_t> value) {
    // Clearing the field leaves the remembered start alone, so a single page falls back to it
    // below, while a range gets an open start.
    if (value) recentStartPage = *value;
    if (selection.asSinglePage()) {
        selection = PageSelection::singlePage(value.value_or(recentStartPage));
    } else if (const auto* range = selection.asPageRange()) {
        selection = PageSelection::pageRange(value, range->end);
    }
}

std::optional<int64_t> PageSelectionEditorModel::endPage(const PageSelection& selection) const {
    if (const auto* range = selection.asPageRange(); range && range->end) return range->end;
    return recentEndPage;
}

void PageSelectionEditorModel::setEndPage(PageSelection& selection, std::optional<int64_t> value) {
    // Unlike the start, an absent end is remembered as well, so clearing the field does not bring
    // an older page back through endPage.
    recentEndPage = value;
    if (const auto* range = selection.asPageRange()) selection = PageSelection::pageRange(range->start, value);
}

int64_t PageSelectionEditorModel::validRecentStart(std::optional<int64_t> documentPageCount) const {
    // With 8 remembered, a document of 6 pages gives 1, as does an unknown count.
    return documentPageCount && *documentPageCount >= recentStartPage ? recentStartPage : 1;
}

std::optional<int64_t> PageSelectionEditorModel::validRecentEnd(std::optional<int64_t> documentPageCount) const {
    if (!documentPageCount || !recentEndPage || *recentEndPage < validRecentStart(documentPageCount)) {
        return std::nullopt;
    }
    // A remembered 9 in 6 pages gives 6; a remembered 3 with a valid start of 5 has already given
    // none.
    return std::min(*recentEndPage, *documentPageCount);
}

void PageSelectionEditorModel::switchMode(PageSelection& selection, Type mode,
                                          std::optional<int64_t> documentPageCount) {
    // Both are worked out before the branches below overwrite the remembered pages.
    const int64_t validStart = validRecentStart(documentPageCount);
    const std::optional<int64_t> validEnd = validRecentEnd(documentPageCount);
    const Type old = selection.type();
    console::printLine(pageSelectionModeName(old) + " \u2192 " + pageSelectionModeName(mode));
    if (mode == old) return;
    // A single page n is remembered as the start when it lies before the valid end (or there is none).
    auto rememberSinglePage = [&] {
        if (const auto* single = selection.asSinglePage(); single && (!validEnd || single->pageNumber < *validEnd)) {
            recentStartPage = single->pageNumber;
        }
    };
    switch (mode) {
        case Type::singlePage:
            if (const auto* range = selection.asPageRange()) {
                // Saved even when open, so that an older end does not return with the next range.
                recentEndPage = range->end;
                if (range->start) {
                    recentStartPage = *range->start;
                    selection = PageSelection::singlePage(*range->start);
                } else {
                    // An open start names no page, so the remembered one is used.
                    selection = PageSelection::singlePage(validStart);
                }
            } else {
                selection = PageSelection::singlePage(validStart);
            }
            break;
        case Type::pageRange:
            rememberSinglePage();
            // A start of 1 is written as an open start: remembered pages 1 and 5 give a range
            // without a start that ends at 5.
            selection = PageSelection::pageRange(validStart == 1 ? std::nullopt : std::optional<int64_t>(validStart), validEnd);
            break;
        case Type::allPages:
            rememberSinglePage();
            if (const auto* range = selection.asPageRange()) {
                // An open start leaves the remembered start as it was, while the end is
                // overwritten either way.
                if (range->start) recentStartPage = *range->start;
                recentEndPage = range->end;
            }
            selection = PageSelection::allPages();
            break;
    }
}

PageRangeValidityValues PageSelectionEditorModel::validityValues(const PageSelection& selection,
                                                                 std::optional<int64_t> documentPageCount) {
    PageRangeValidityValues values{.docPageCount = documentPageCount};
    if (const auto* range = selection.asPageRange()) {
        values.startPage = range->start;
        values.endPage = range->end;
    }
    return values;
}

void PageSelectionEditorModel::validate(const PageSelection& selection, std::optional<int64_t> documentPageCount) {
    auto within = [&](std::optional<int64_t> page) {
        // Absent pages and an unknown count pass; with 12 pages, 0 and 13 fail.
        return !page || !documentPageCount || (*page > 0 && *page <= *documentPageCount);
    };
    const auto* range = selection.asPageRange();
    startPageIsWithinDocRange = range ? within(range->start) : true;
    endPageIsWithinDocRange = within(endPage(selection));
}

PageRangeValidation::PageRangeValidation(std::function<void()> run, Schedule schedule)
    : run_(std::move(run)), schedule_(std::move(schedule)) {}

// A waiting job holds a bare this. The raised counter, and then its release, make the job return
// before using it.
PageRangeValidation::~PageRangeValidation() { ++*generation_; }

void PageRangeValidation::update(const PageRangeValidityValues& values) {
    // Equal values return early, so repeating a call does not lengthen the wait.
    if (values_ && *values_ == values) return;
    values_ = values;
    // A waiting job is not withdrawn; it keeps its number and does nothing if the counter has
    // moved on. After two quick updates job 1 finds 2 and returns, and job 2 runs.
    const uint64_t generation = ++*generation_;
    std::weak_ptr<uint64_t> current = generation_;
    auto job = [this, current, generation] {
        auto now = current.lock();
        if (!now || *now != generation) return;
        run_();
    };
    if (schedule_) {
        schedule_(seconds(0.4), std::move(job));
    } else {
        mainQueue().postAfter(seconds(0.4), std::move(job));
    }
}

}  // namespace kn::content
