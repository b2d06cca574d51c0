/*
 * Moves content between a section and the live copy its editor works on. An edit enters through
 * setLiveUIValue, waits out the delay on the main queue, becomes the processed value and is
 * written to the section by the block's callback. Changes from the section come back through
 * sectionContentChanged, which either swallows the echo of the block's own write or replaces the
 * live copy. Subscription and timer numbers decide whether a posted timer still counts, as timers
 * are not removed from the queue.
 */
#include "app/content/content_editor_model.hpp"

#include "app/attributes/layout_lexicon.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::content {

namespace content_editor {

std::vector<ContentKind> kindsOffered(LayoutType layout) {
    std::vector<ContentKind> kinds;
    for (ContentKind kind : {ContentKind::textInput, ContentKind::document, ContentKind::allGlyphs}) {
        if (layout_type::supportsContent(layout, kind)) kinds.push_back(kind);
    }
    return kinds;
}

std::string_view symbolName(ContentKind kind) {
    switch (kind) {
        case ContentKind::textInput: return "character.cursor.ibeam";
        case ContentKind::document: return "doc";
        case ContentKind::allGlyphs: return "rectangle.grid.3x2.fill";
    }
    return {};
}

ContentContainer startingContent(LayoutType layout, const ContentContainer& sectionContent) {
    ContentContainer content = sectionContent;
    // Only the recipe changes: the empty-glyph choice, the image and the kept recipes stay.
    if (layout == LayoutType::glyphGrid && content.recipe.isEmptyTextInput()) {
        content.recipe = ContentContainer::allGlyphs().recipe;
    }
    return content;
}

DroppedFileKind sortDroppedFile(const url::Url& url) {
    const auto type = url::contentType(url);
    if (!type) {
        console::printLine("Cannot determine type of dragged file");
        return DroppedFileKind::none;
    }
    // The first match wins, so a type that conforms to both a document type and an image type is
    // sorted as a document.
    for (const auto& documentType : DocumentContent::supportedFileTypes()) {
        if (type->conforms(documentType)) return DroppedFileKind::document;
    }
    for (const auto& imageType : supportedImageContentTypes()) {
        if (type->conforms(imageType)) return DroppedFileKind::image;
    }
    return DroppedFileKind::none;
}

std::optional<LayoutType> layoutForDroppedFile(LayoutType layout, DroppedFileKind kind) {
    switch (kind) {
        case DroppedFileKind::none: return std::nullopt;
        case DroppedFileKind::document: {
            if (layout_type::supportsContent(layout, ContentKind::document)) return std::nullopt;
            // The layout for new sections is only a candidate: if it cannot show documents either,
            // simple is taken.
            const LayoutType forNew = layout_type::layoutForNewSections();
            return layout_type::supportsContent(forNew, ContentKind::document) ? forNew : LayoutType::simple;
        }
        case DroppedFileKind::image:
            if (layout == LayoutType::image) return std::nullopt;
            return LayoutType::image;
    }
    return std::nullopt;
}

void insertDroppedDocument(ContentContainer& content, const url::Url& url,
                           std::optional<StringInterpretation> interpretation) {
    // Called for its side effect of keeping the recipe being left; the document recipe it puts in
    // place is overwritten next. If the content is already a document, the switch does nothing and
    // the old document is replaced without being kept.
    content.switchRecipe(ContentKind::document);
    content.recipe = ContentStep::newDocument(LinkedFile{url}, interpretation.value_or(StringInterpretation::text));
}

void insertDroppedImage(ContentContainer& content, const url::Url& url, const PageSelection& pages) {
    content.image = SingleImageContent{.file = LinkedFile{url}, .pages = pages};
}

}  // namespace content_editor

ContentEditorViewModel::ContentEditorViewModel(const ContentContainer& value, Duration debounceDelay)
    : processedValue_(value), liveUIValue_(value), debounceDelay_(debounceDelay) {}

std::shared_ptr<ContentEditorViewModel> ContentEditorViewModel::make(const ContentContainer& value,
                                                                     std::optional<Duration> debounceDelay) {
    // The constructor is private, so std::make_shared could not call it. Shared ownership is
    // required, because setLiveUIValue takes a weak pointer from the model.
    std::shared_ptr<ContentEditorViewModel> model(new ContentEditorViewModel(value, debounceDelay.value_or(Duration(0))));
    model->startDebouncing();
    return model;
}

void ContentEditorViewModel::startDebouncing() {
    // The value present now is the pipeline's first, which it drops.
    subscription_ = ++subscriptionCounter_;
}

void ContentEditorViewModel::cancelSubscriptions() {
    // Zero never matches a timer's subscription, since the counter is raised before its value is
    // used. An edit still waiting is therefore not delivered, though it stays in the live value.
    subscription_ = 0;
    pendingBaseRecipe_.reset();
}

void ContentEditorViewModel::setLiveUIValue(ContentContainer value) {
    // While the pipeline runs, the live value is the last value it was passed: an equal value
    // counts once.
    if (subscription_ == 0) {
        liveUIValue_ = std::move(value);
        return;
    }
    if (value == liveUIValue_) return;
    // The recipe the waiting edit started from is kept only by the first edit of a pause.
    if (!pendingBaseRecipe_) pendingBaseRecipe_ = std::move(liveUIValue_.recipe);
    // Completes the live value again: its recipe may just have been moved into pendingBaseRecipe_,
    // so nothing may read or compare it before this assignment.
    liveUIValue_ = std::move(value);
    // Each edit posts its own timer and outdates the earlier ones. With a delay of 200 ms, edits
    // at 0, 100 and 150 ms fire at 200, 300 and 350 ms; only the third still matches
    // pendingTimer_, so one value is delivered.
    const uint64_t timer = ++pendingTimer_;
    const uint64_t subscription = subscription_;
    std::weak_ptr<ContentEditorViewModel> weak = weak_from_this();
    mainQueue().postAfter(debounceDelay_, [weak, subscription, timer] {
        auto model = weak.lock();
        // Stops when the model is gone, when the pipeline was cancelled or restarted after the
        // post, or when a newer edit took over.
        if (!model || model->subscription_ != subscription || model->pendingTimer_ != timer) return;
        // Cleared before the delivery, so that a callback reaching replaceLiveValue does not find
        // an edit that seems to be still waiting.
        model->pendingBaseRecipe_.reset();
        model->deliver(model->liveUIValue_);
    });
}

void ContentEditorViewModel::deliver(const ContentContainer& value) {
    processedValue_ = value;
    // Passes the stored copy rather than the argument, which may be the live value itself and
    // could change during the callback.
    if (onProcessedValue) onProcessedValue(processedValue_);
}

void ContentEditorViewModel::replaceLiveValue(const ContentContainer& value) {
    if (liveUIValue_ == value) return;
    // An edit still waiting for its pause goes on over a change that left the recipe it started
    // from (the empty-glyph choice, say): the edited recipe is kept and written back after the
    // delay, so that no keystroke is lost.
    if (subscription_ != 0 && pendingBaseRecipe_ && value.recipe == *pendingBaseRecipe_) {
        // Taken out before the next line overwrites it. The waiting timer keeps its number and its
        // time: if "A" was edited to "AB" and the section then changes only its empty-glyph
        // choice, that timer delivers "AB" with the new choice.
        ContentStep typed = std::move(liveUIValue_.recipe);
        liveUIValue_ = value;
        liveUIValue_.recipe = std::move(typed);
        return;
    }
    pendingBaseRecipe_.reset();
    // The restart takes a new subscription number, so a timer posted for the discarded edit no
    // longer matches. It also sets a cancelled pipeline running again.
    cancelSubscriptions();
    liveUIValue_ = value;
    startDebouncing();
}

ContentEditorBlock::ContentEditorBlock(LayoutType layout, std::function<ContentContainer()> sectionContent,
                                       std::function<void(ContentContainer)> setSectionContent, Duration debounceDelay)
    : sectionContent_(std::move(sectionContent)), setSectionContent_(std::move(setSectionContent)) {
    // For a glyph grid with empty typed text, this start differs from what the section holds, so
    // the first write-back below puts the all-glyphs recipe into the section.
    viewModel_ = ContentEditorViewModel::make(content_editor::startingContent(layout, sectionContent_()), debounceDelay);
    // The callback holds this block's address, which stays right because the block can be neither
    // copied nor moved.
    viewModel_->onProcessedValue = [this](const ContentContainer& value) { applyProcessedValue(value); };
    // The block is shown: its processed value is delivered once.
    applyProcessedValue(viewModel_->processedValue());
}

void ContentEditorBlock::applyProcessedValue(const ContentContainer& value) {
    // Without this check the flag could be set for a write that changes nothing, and would then
    // swallow the next change from elsewhere.
    if (sectionContent_() == value) return;
    // Set before the setter runs, since the host may call sectionContentChanged from inside it.
    viewModel_->updatingInternally = true;
    setSectionContent_(value);
}

void ContentEditorBlock::sectionContentChanged(const ContentContainer& content) {
    // The flag covers a single notification: the first one after a write-back clears it, and the
    // next is treated as a change from elsewhere.
    if (viewModel_->updatingInternally) {
        viewModel_->updatingInternally = false;
        return;
    }
    viewModel_->replaceLiveValue(content);
}

}  // namespace kn::content
