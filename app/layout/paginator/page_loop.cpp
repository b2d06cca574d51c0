/*
 * Chooses how a text is spread over batches of slots and runs the page loop that fits, handing the
 * finished pages on in order and numbered. paginateBatches picks one PageLoop course from the
 * content mode, the number of batches and the consistent-ending setting. Courses that flow deliver
 * each page through a sink as it is made; courses that must align or interleave batches first
 * collect one page list per batch, which deliverLists then numbers and delivers. All courses share
 * one PageDelivery, whose count gives the next page number and whose limit ends the run.
 */
#include <algorithm>

#include "app/layout/paginator/text_layout_paginator.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

using namespace paginator_detail;

// Stores one page and tells whether another is wanted; callers stop when this returns false. With
// labels, the plain page and its labelled copy are both kept, so the two lists grow together, and
// the callback gets the labelled one.
bool PageDelivery::deliver(LayoutPage page) {
    if (labelContext && labelledPages) {
        // Made before the page is moved into the list, since nothing can be read from it
        // afterwards.
        auto labelled = labelContext->addingLabels(page);
        pages.push_back(std::move(page));
        labelledPages->push_back(std::move(labelled));
        if (onPageReady) onPageReady(labelledPages->back());
    } else {
        pages.push_back(std::move(page));
        if (onPageReady) onPageReady(pages.back());
    }
    return !limitReached();
}

namespace {

using Batches = std::vector<TextLayoutPaginator::SlotBatch>;
using PageLists = std::vector<std::vector<LayoutPage>>;

// Pages collected per batch, numbered as they are delivered: interleaved (A1, B1, A2, A3) or batch
// after batch.
void deliverLists(PageLists& lists, bool interleaved, PageDelivery& delivery) {
    // Collected pages were laid out with 0 as their first index, so the final number is set here,
    // just before the page is stored.
    auto deliver = [&](LayoutPage& page) {
        page.pageIndex = delivery.count();
        return delivery.deliver(std::move(page));
    };
    if (interleaved) {
        size_t longest = 0;
        for (const auto& list : lists) longest = std::max(longest, list.size());
        // Round r takes the page at r from each list that still has one: lists of 1 and 3 pages
        // give A1, B1, B2, B3.
        for (size_t r = 0; r < longest; ++r) {
            for (auto& list : lists) {
                if (r < list.size() && !deliver(list[r])) return;
            }
        }
        return;
    }
    for (auto& list : lists) {
        for (auto& page : list) {
            if (!deliver(page)) return;
        }
    }
}

void append(std::vector<LayoutPage>& list, std::vector<LayoutPage> pages) {
    for (auto& page : pages) list.push_back(std::move(page));
}

// What a layout call left over, in UTF-16 units; no content, or content that is not continuous,
// counts as nothing left.
size_t textLength(const std::optional<LayoutContent>& content) {
    return content && content->isContinuous() ? content->originalText().size() : 0;
}

// One run over the batches. It holds references only, so config, batches, engine and delivery must
// outlive it. The content is passed to each course, and a course that uses it up works on its own
// copy.
class PageLoop {
public:
    PageLoop(const TextLayoutConfig& config, const Batches& batches, bool continues, TypesettingEngine& engine,
             PageDelivery& delivery)
        : config_(config), batches_(batches), continues_(continues), engine_(engine), delivery_(delivery) {}

    // Consistent cuts over continuous text: every batch shows the same part of the text on pages of
    // its own. Parts are counted in UTF-16 units and end on grapheme boundaries.
    void consistentContinuousCuts(const LayoutContent& content) {
        PageLists lists(batches_.size());
        std::u16string remaining = content.originalText();
        // When each batch adds one page per part, this lets the first list alone fill the limit: a
        // limit of 5 with 2 batches collects up to 10 pages. 0 means no bound here; the exact
        // limit is applied on delivery.
        const size_t limit = config_.pageLimit > 0 ? static_cast<size_t>(config_.pageLimit) * batches_.size() : 0;
        size_t collected = 0;
        while (!remaining.empty()) {
            size_t cut = remaining.size();
            for (const auto& batch : batches_) {
                const auto r = TextLayoutPaginator::layoutPage(batch.slots, config_, content.withOriginal(remaining),
                                                               engine_, 0, delivery_.labelContext, true);
                const size_t left = textLength(r.remaining);
                // The shortest reach wins: with 100 units remaining, batches that leave 40 and 55
                // reach 60 and 45, so the cut is 45. A batch that makes no page or places no text
                // gives 0.
                cut = std::min(cut, r.pages.empty() || left >= remaining.size() ? 0 : remaining.size() - left);
            }
            // If one batch can hold none of the text there is no common part, so the rest is
            // dropped; parts collected earlier are still delivered.
            if (cut == 0) break;
            if (cut < remaining.size()) {
                int64_t boundary = static_cast<int64_t>(cut);
                switch (config_.consistentEnding.granularity) {
                    case ContentGranularity::character: break;
                    case ContentGranularity::word:
                    case ContentGranularity::line:
                        boundary = TextLayoutPaginator::previousWordBoundary(boundary, remaining);
                        break;
                    case ContentGranularity::paragraph:
                        boundary = TextLayoutPaginator::previousParagraphBoundary(boundary, remaining);
                        break;
                }
                // A boundary of 0 would make the part empty, so the measured cut is kept instead.
                if (boundary > 0) cut = static_cast<size_t>(boundary);
                const size_t onCluster = unicode::graphemeBoundaryAtOrBefore(remaining, cut);
                // The part must not be empty, or erasing it would leave the text unchanged and the
                // loop endless. When the first cluster reaches past the cut, that cluster is taken
                // whole.
                cut = onCluster > 0 ? onCluster : unicode::graphemeBoundaryAfter(remaining, 0);
            }
            const auto part = content.withOriginal(remaining.substr(0, cut));
            for (size_t b = 0; b < batches_.size(); ++b) {
                // Laid out anew on the final part, because the measuring calls above saw text
                // beyond the cut.
                auto r = TextLayoutPaginator::layoutPage(batches_[b].slots, config_, part, engine_, 0,
                                                         delivery_.labelContext, false);
                collected += r.pages.size();
                append(lists[b], std::move(r.pages));
            }
            remaining.erase(0, cut);
            if (limit > 0 && collected >= limit) break;
        }
        deliverLists(lists, config_.separatePageOptions.interleaved, delivery_);
    }

    // Every page from the full slot list.
    void singleFlow(LayoutContent content, const std::vector<TextBoxSlot>& slots) {
        for (;;) {
            if (delivery_.stop.stop_requested()) return;
            if (content.isContinuous() && content.originalText().empty()) return;
            // Taken before the call, because `content` is replaced by the leftover below and
            // progress is judged against the old length.
            const size_t before = content.originalText().size();
            auto r = TextLayoutPaginator::layoutPage(slots, config_, content, engine_, delivery_.count(),
                                                     delivery_.labelContext, false, sink());
            if (r.remaining) content = std::move(*r.remaining);
            // The limit is tested before progress, so a run that ends at the limit does not set
            // off the warning in progressed.
            if (r.pagesMade == 0 || delivery_.limitReached()) return;
            if (!progressed(content, before)) return;
            if (delivery_.stop.stop_requested()) return;
        }
    }

    // The content flows from batch to batch; with `continues`, pass after pass.
    void flowPasses(LayoutContent content) {
        for (;;) {
            bool madeSomething = false;
            for (const auto& batch : batches_) {
                if (delivery_.stop.stop_requested()) return;
                // Leaves only this pass; the tests after the loop then end the course, whether or
                // not a page was made.
                if (content.isContinuous() && content.originalText().empty()) break;
                const size_t before = content.originalText().size();
                auto r = TextLayoutPaginator::layoutPage(batch.slots, config_, content, engine_, delivery_.count(),
                                                         delivery_.labelContext, false, sink());
                if (r.remaining) content = std::move(*r.remaining);
                if (delivery_.limitReached()) return;
                if (r.pagesMade > 0) {
                    madeSomething = true;
                    if (!progressed(content, before)) return;
                }
            }
            // A pass in which no batch made a page would only repeat itself, so it ends the course
            // even when `continues_` is set.
            if (!madeSomething || !continues_) return;
            if (content.isContinuous() && content.originalText().empty()) return;
        }
    }

    // Each batch lays out the same content from its start. Reading the count anew for each batch
    // keeps the numbers running on: after pages 0 to 2 the next batch starts at 3.
    void batchAfterBatch(const LayoutContent& content) {
        for (const auto& batch : batches_) {
            TextLayoutPaginator::layoutPages(batch.slots, config_, content, engine_, delivery_.count(),
                                             delivery_.labelContext, delivery_.stop, sink());
            if (delivery_.limitReached()) return;
        }
    }

    // Repeats the content like batchAfterBatch, but without a sink: the interleaved order needs
    // the lists of all batches, so nothing is delivered until the last one is laid out.
    void collectedBatches(const LayoutContent& content) {
        PageLists lists;
        for (const auto& batch : batches_) {
            lists.push_back(TextLayoutPaginator::layoutPages(batch.slots, config_, content, engine_, 0,
                                                             delivery_.labelContext, delivery_.stop));
        }
        deliverLists(lists, config_.separatePageOptions.interleaved, delivery_);
    }

    // Cuts that every batch reaches on one page, one after another until the text is used up, or
    // only the first.
    void consistentRepeatedCuts(LayoutContent content, bool repeat) {
        PageLists lists(batches_.size());
        if (!repeat) {
            const auto cut = commonCut(content);
            // Without a common cut, each batch gets the whole content.
            const auto part = cut ? content.prefix(*cut) : content;
            for (size_t b = 0; b < batches_.size(); ++b) {
                lists[b] = TextLayoutPaginator::layoutPages(batches_[b].slots, config_, part, engine_, 0,
                                                            delivery_.labelContext, delivery_.stop);
            }
        }
        while (repeat && !content.originalText().empty()) {
            const auto cut = commonCut(content);
            if (!cut || *cut <= 0) break;
            const auto part = content.prefix(*cut);
            for (size_t b = 0; b < batches_.size(); ++b) {
                append(lists[b], TextLayoutPaginator::layoutPages(batches_[b].slots, config_, part, engine_, 0,
                                                                  delivery_.labelContext, delivery_.stop));
            }
            // The next cut counts from the start of this suffix: cuts of 300 and 250 end at 300
            // and 550 in the full text.
            content = content.suffix(*cut);
        }
        deliverLists(lists, config_.separatePageOptions.interleaved, delivery_);
    }

private:
    // Delivers each page of a flowing course the moment it is closed.
    TextLayoutPaginator::PageSink sink() {
        // The sink holds `this`, so it must not be kept longer than the loop. Its false at the
        // page limit makes PageTypesetter stop making pages.
        return [this](LayoutPage page) { return delivery_.deliver(std::move(page)); };
    }

    // Gathers the fitted ends of the slots of all batches before choosing, so that one position is
    // agreed for the whole set and not one per batch.
    std::optional<int64_t> commonCut(const LayoutContent& content) {
        std::vector<MeasuredEnd> ends;
        for (const auto& batch : batches_) {
            for (auto& end : TextLayoutPaginator::fittedEndIndices(batch.slots, config_, content, engine_)) {
                ends.push_back(std::move(end));
            }
        }
        return TextLayoutPaginator::commonEndIndex(ends, config_.consistentEnding.granularity, content.originalText());
    }

    // Whether a layoutPage call shortened the continuous text; a call that placed nothing ends the
    // course (a frame lower than one line would otherwise make pages for ever).
    static bool progressed(const LayoutContent& content, size_t before) {
        // Only continuous text is judged by its length: 500 units before and 500 after is no
        // progress, 499 is. Used-up text counts as progress, so a finished course ends without the
        // warning.
        if (!content.isContinuous() || content.originalText().empty() || content.originalText().size() < before) {
            return true;
        }
        warn("A page placed none of the remaining text: the rest of the text is not laid out.");
        return false;
    }

    const TextLayoutConfig& config_;
    const Batches& batches_;
    bool continues_;
    TypesettingEngine& engine_;
    PageDelivery& delivery_;
};

}  // namespace

// In continuous mode the text runs on from batch to batch; otherwise each batch gets it from the
// start. A consistent ending needs a course of its own only from two batches up, as a single batch
// has no other to agree with.
void TextLayoutPaginator::paginateBatches(const LayoutContent& content, const TextLayoutConfig& config,
                                          const std::vector<SlotBatch>& batches, bool continues,
                                          TypesettingEngine& engine, PageDelivery& delivery, bool allSlotsPerPage,
                                          const std::vector<TextBoxSlot>& slots) {
    PageLoop loop(config, batches, continues, engine, delivery);
    const size_t n = batches.size();
    const bool consistent = config.consistentEnding.enabled;
    if (config.contentMode == ContentMode::continuous) {
        if (consistent && n >= 2 && content.isContinuous()) {
            loop.consistentContinuousCuts(content);
        } else if (!(consistent && n >= 2) && n <= 1 && continues && allSlotsPerPage) {
            // With at most one batch the full slot list serves for each page, so this also covers
            // an empty batch list.
            loop.singleFlow(content, slots);
        } else {
            loop.flowPasses(content);
        }
        return;
    }
    if (n == 0) return;
    // A single batch has nothing to interleave with or align to, so its pages can go out as they
    // are made.
    if (n == 1 || (!consistent && !config.separatePageOptions.interleaved)) {
        loop.batchAfterBatch(content);
    } else if (!consistent) {
        loop.collectedBatches(content);
    } else {
        loop.consistentRepeatedCuts(content, continues);
    }
}

}  // namespace kn
