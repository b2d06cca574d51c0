#pragma once
// The "Content" block of the section editor: the heading with the menu of the content kinds the
// layout offers, then the editor of the section's content: for an image section the image editor;
// otherwise the typed-text editor, the document editor or the all-glyphs note by the kind of the
// live recipe, followed by the "Empty Glyphs" button.
//
// The kind menu and the typed-text editor edit the live copy of the block's model, which reaches
// the section 0.2 s after the last edit; the document editor, the "Empty Glyphs" button and the
// image editor write the section directly, and their changes flow back into the live copy.
//
// The block takes dropped files: a text or Word document becomes the section's document, an image
// or PDF its image, the layout changing first when it cannot show what was dropped; one drop is one
// write of the section. A drag that carries no local file of such a type is refused and changes
// nothing. While an accepted drag hovers, a faint highlight reaches 6 px past the block.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/content/content_editor_model.hpp"
#include "app/proof/proof_section.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

class QLabel;
class QMimeData;
class QVBoxLayout;
class QVariantAnimation;

namespace kn {
class Executor;
class MissingGlyphOptionsEditor;
}  // namespace kn

namespace kn::ui {
class MenuButton;
}

namespace kn::content {

class DocumentContentEditor;
class TextInputContentEditor;

// The editor of an image section's linked image.
QWidget* makeImageContentEditor(ui::Binding<SingleImageContent> image, QWidget* parent);

class ContentEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double highlightOutset = 6;
    static constexpr double highlightOpacity = 0.05;
    static constexpr double highlightCornerRadius = 8;

    // The glyph count runs on `background`; the debounce waits on the main queue.
    explicit ContentEditor(ui::Binding<std::optional<ProofSection>> section, Executor& background,
                           Duration debounceDelay = ContentEditorViewModel::defaultDebounceDelay,
                           QWidget* parent = nullptr);
    // With the shared background pool.
    explicit ContentEditor(ui::Binding<std::optional<ProofSection>> section, QWidget* parent = nullptr);
    ~ContentEditor() override;

    ContentEditorBlock& model() { return *model_; }
    const ContentContainer& liveContent() const;

    // None for image sections.
    ui::MenuButton* kindMenu() const { return kindMenu_; }
    // The editor shown now (none of the others).
    TextInputContentEditor* textInputEditor() const { return textInput_; }
    DocumentContentEditor* documentEditor() const { return document_; }
    QLabel* allGlyphsNote() const { return allGlyphsNote_; }
    QWidget* imageEditor() const { return image_; }
    MissingGlyphOptionsEditor* missingGlyphsEditor() const { return missingGlyphs_; }

    // Whether an accepted drag hovers over the block; setting it shows or hides the highlight.
    bool isDraggedOver() const { return draggedOver_; }
    void setDraggedOver(bool draggedOver);
    // The highlight as it stands: its opacity (0 to 0.05) and its rectangle in the block's
    // coordinates (the block's own rectangle while hidden).
    double currentHighlightOpacity() const;
    QRectF currentHighlightRect() const;

    // What a drag would do: the first item when it is a local file of a document or image type.
    static std::optional<std::pair<url::Url, content_editor::DroppedFileKind>> droppedFile(const QMimeData* data);
    // Makes the file the section's document or image (the layout adapting), in one write.
    void insertDroppedFile(const url::Url& file, content_editor::DroppedFileKind kind);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Highlight;

    std::optional<ProofSection> section() const;
    ContentContainer sectionContent() const;
    void setSectionContent(const ContentContainer& content);
    void setLiveContent(ContentContainer content);
    void sectionChanged();
    void refresh();
    void rebuildEditor();
    void rebuildMissingGlyphs();
    void refreshKindMenu();
    void placeHighlight();
    bool handleDragEvent(QEvent* event);

    ui::Binding<std::optional<ProofSection>> section_;
    Executor& background_;
    std::unique_ptr<ContentEditorBlock> model_;
    // Announces changes of the live copy to the typed-text editor.
    ui::Observable liveChanged_;
    LayoutType layout_;
    ContentContainer lastSectionContent_;

    QVBoxLayout* column_ = nullptr;
    QWidget* headingRow_ = nullptr;
    QWidget* heading_ = nullptr;
    ui::MenuButton* kindMenu_ = nullptr;
    QWidget* editorSlot_ = nullptr;
    QWidget* missingSlot_ = nullptr;

    // What the editor and the "Empty Glyphs" button were made for.
    std::optional<std::pair<LayoutType, ContentKind>> editorShape_;
    std::optional<std::pair<LayoutType, std::optional<StringInterpretation>>> missingShape_;
    TextInputContentEditor* textInput_ = nullptr;
    DocumentContentEditor* document_ = nullptr;
    QLabel* allGlyphsNote_ = nullptr;
    QWidget* image_ = nullptr;
    MissingGlyphOptionsEditor* missingGlyphs_ = nullptr;

    bool draggedOver_ = false;
    double highlightProgress_ = 0;
    QVariantAnimation* highlightAnimation_ = nullptr;
    QPointer<Highlight> highlight_;
};

}  // namespace kn::content
