#pragma once
// The model of a section's "Content" block: the kinds its menu offers, the debouncing view model
// that holds the live copy of the content the kind menu and the typed-text editor edit, the
// write-back and change rules that tie that copy to the section, and the sorting of a file dropped
// on the block.
//
// Edits reach the section only after 0.2 s without a further edit (on the main queue); the
// section's own change that follows clears the write-back flag; a change made elsewhere replaces
// the live copy and goes no further.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/content/content_container.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn::content {

namespace content_editor {

inline constexpr const char* heading = "Content";
inline constexpr const char* allGlyphsNote = "Will show all glyphs from the font.";
inline constexpr const char* kindPickerTitle = "Content Type";

// The kinds the layout supports, in the order text input, document, all glyphs (none for image).
std::vector<ContentKind> kindsOffered(LayoutType layout);
// The symbol beside a kind in the menu.
std::string_view symbolName(ContentKind kind);
// What the block first shows: all glyphs for a glyph grid section whose typed text is empty, else
// the section's content.
ContentContainer startingContent(LayoutType layout, const ContentContainer& sectionContent);

// A dropped file: a document when its type conforms to a document type (tried first), an image
// when it conforms to an image or PDF type, nothing else; a type that cannot be found prints
// "Cannot determine type of dragged file".
enum class DroppedFileKind { none, document, image };
DroppedFileKind sortDroppedFile(const url::Url& url);
// The layout a section must take to show a dropped file, none when it keeps its own: a document
// needs a layout that shows documents (the layout for new sections when it does, else simple); an
// image needs the image layout.
std::optional<LayoutType> layoutForDroppedFile(LayoutType layout, DroppedFileKind kind);
// The content after the drop (the section's layout changed first): a document recipe of the file
// read in the noted way (text without one), the recipe it had kept under its kind; or the image
// with the noted pages, the recipe untouched.
void insertDroppedDocument(ContentContainer& content, const url::Url& url,
                           std::optional<StringInterpretation> interpretation);
void insertDroppedImage(ContentContainer& content, const url::Url& url, const PageSelection& pages);

}  // namespace content_editor

// The view model: main queue only. The debounce waits on the main queue's clock.
class ContentEditorViewModel : public std::enable_shared_from_this<ContentEditorViewModel> {
public:
    static constexpr Duration defaultDebounceDelay = std::chrono::milliseconds(200);

    // Both values start as the given content; no delay means 0 s. The pipeline starts at once.
    static std::shared_ptr<ContentEditorViewModel> make(const ContentContainer& value,
                                                        std::optional<Duration> debounceDelay = std::nullopt);

    // The last live value that stayed unchanged for the delay.
    const ContentContainer& processedValue() const { return processedValue_; }
    // The content as the menu and the typed-text editor edit it.
    const ContentContainer& liveUIValue() const { return liveUIValue_; }
    // An edit of the live value; it becomes the processed value after the delay without a newer
    // one (equal successive values count once).
    void setLiveUIValue(ContentContainer value);
    // A content changed elsewhere: the live value without passing it on. While an edit waits for
    // its pause and the change still holds the recipe that edit started from, the edited recipe
    // stays over the change and the whole is written back after the delay.
    void replaceLiveValue(const ContentContainer& value);

    void startDebouncing();
    void cancelSubscriptions();

    // Called with each new processed value.
    std::function<void(const ContentContainer&)> onProcessedValue;
    bool updatingInternally = false;
    Duration debounceDelay() const { return debounceDelay_; }

private:
    ContentEditorViewModel(const ContentContainer& value, Duration debounceDelay);
    void deliver(const ContentContainer& value);

    ContentContainer processedValue_;
    ContentContainer liveUIValue_;
    Duration debounceDelay_;
    // The running pipeline (0: none); while it runs, the live value is the last value passed to it.
    uint64_t subscription_ = 0;
    uint64_t subscriptionCounter_ = 0;
    uint64_t pendingTimer_ = 0;
    // The recipe of the live value before the edit that waits for its pause; none without one.
    std::optional<ContentStep> pendingBaseRecipe_;
};

// The block itself, over the section's content through a getter and a setter; the host calls
// sectionContentChanged whenever the section's content changes (also after this block's own
// write-back).
class ContentEditorBlock {
public:
    ContentEditorBlock(LayoutType layout, std::function<ContentContainer()> sectionContent,
                       std::function<void(ContentContainer)> setSectionContent,
                       Duration debounceDelay = ContentEditorViewModel::defaultDebounceDelay);
    ContentEditorBlock(const ContentEditorBlock&) = delete;
    ContentEditorBlock& operator=(const ContentEditorBlock&) = delete;

    ContentEditorViewModel& viewModel() { return *viewModel_; }
    // The write-back rule: a value the section does not hold yet is written into it.
    void applyProcessedValue(const ContentContainer& value);
    // The change rule.
    void sectionContentChanged(const ContentContainer& content);

private:
    std::function<ContentContainer()> sectionContent_;
    std::function<void(ContentContainer)> setSectionContent_;
    std::shared_ptr<ContentEditorViewModel> viewModel_;
};

}  // namespace kn::content
