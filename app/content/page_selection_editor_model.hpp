#pragma once
// The page selection editor's rules: which pages of a PDF an image section shows (one page, a
// range or all pages), the start and end pages remembered while the user switches modes so that
// switching back restores them, and the red marks of range ends outside the document, set 0.4 s
// after the last change.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/values/page_selection.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn::content {

// The key of the validation: a change of any of them starts the wait again.
struct PageRangeValidityValues {
    std::optional<int64_t> startPage;
    std::optional<int64_t> endPage;
    std::optional<int64_t> docPageCount;
    friend bool operator==(const PageRangeValidityValues&, const PageRangeValidityValues&) = default;
};

// "Single Page", "Page Range", "All Pages".
std::string pageSelectionModeName(PageSelection::PageSelectionType mode);

// The view state of one editor, kept while it is shown. The selection itself lives in the
// section's image content and is passed in.
struct PageSelectionEditorModel {
    int64_t recentStartPage = 1;
    std::optional<int64_t> recentEndPage;
    bool startPageIsWithinDocRange = true;
    bool endPageIsWithinDocRange = true;

    // The start field: the single page, the range's start, else the remembered start.
    std::optional<int64_t> startPage(const PageSelection& selection) const;
    // A present value is remembered; a single page becomes the value (the remembered start when
    // absent), a range's start becomes the value; all pages stay.
    void setStartPage(PageSelection& selection, std::optional<int64_t> value);
    // The end field: the range's end when it has one, else the remembered end.
    std::optional<int64_t> endPage(const PageSelection& selection) const;
    // The value is remembered (also when absent); a range's end becomes the value.
    void setEndPage(PageSelection& selection, std::optional<int64_t> value);

    // The remembered start when it lies within the known page count, else 1.
    int64_t validRecentStart(std::optional<int64_t> documentPageCount) const;
    // The remembered end, at most the page count; none without a count or a remembered end, or
    // when it lies before the valid start.
    std::optional<int64_t> validRecentEnd(std::optional<int64_t> documentPageCount) const;

    // Switches the selection to the mode, restoring and remembering pages, and prints
    // "<old> → <new>" (also when the mode stays).
    void switchMode(PageSelection& selection, PageSelection::PageSelectionType mode,
                    std::optional<int64_t> documentPageCount);

    static PageRangeValidityValues validityValues(const PageSelection& selection,
                                                  std::optional<int64_t> documentPageCount);
    // Sets both flags: a range's start and the end field's value are within 1 ... page count (a
    // single page is never checked; without a count everything is within).
    void validate(const PageSelection& selection, std::optional<int64_t> documentPageCount);
};

// The 0.4 s wait before a validation: the first update starts it, each update with other values
// cancels the waiting run and starts a new one. Destroying it cancels the wait. The wait is
// scheduled by `schedule` (the views pass their main-loop timer), else on kn::mainQueue().
class PageRangeValidation {
public:
    using Schedule = std::function<void(Duration delay, std::function<void()> job)>;
    explicit PageRangeValidation(std::function<void()> run, Schedule schedule = {});
    ~PageRangeValidation();
    PageRangeValidation(const PageRangeValidation&) = delete;
    PageRangeValidation& operator=(const PageRangeValidation&) = delete;

    void update(const PageRangeValidityValues& values);

private:
    std::function<void()> run_;
    Schedule schedule_;
    std::optional<PageRangeValidityValues> values_;
    std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
};

}  // namespace kn::content
