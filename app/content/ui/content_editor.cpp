/*
 * Keeps two copies of a section's content in step, the section itself and the model's live value,
 * and shows the widgets that fit them. Typed edits and kind switches go into the live value, which
 * the model later writes back through setSectionContent; changes announced by the section arrive
 * in sectionChanged, which hands new content to the model and then refreshes. Refreshing rebuilds
 * an editor when the layout or kind it was made for differs, so typing does not replace the widget
 * being typed in. Drag events, from the block or filtered from the text view, meet in one handler
 * that drives the highlight animation and defers the section write.
 */
#include "app/content/ui/content_editor.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/content/text_input_editor_model.hpp"
#include "app/content/ui/document_content_editor.hpp"
#include "app/content/ui/image_content_editor.hpp"
#include "app/content/ui/text_input_content_editor.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_text_editor.hpp"
#include "app/controls/section_editor_heading.hpp"
#include "app/controls/wrapped_text_view.hpp"
#include "app/design/content_kinds.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/editors/missing_glyph_options_editor.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/font_style.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::content {

namespace {

using content_editor::DroppedFileKind;

// The "Empty Glyphs" button's height: a small control's height and 6.
constexpr double missingGlyphsHeight = 22;

QString kindName(ContentKind kind) {
    // The view carries its own length and need not end in a null character, so the size is passed
    // along.
    const std::string_view name = content_kind::displayName(kind);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The menu shows the filled variant of the kinds' symbols.
std::string_view filledSymbolName(ContentKind kind) {
    return kind == ContentKind::document ? "doc.fill" : content_editor::symbolName(kind);
}

// The margins are zero so that a slot adds no space of its own. The layout must stay a
// QVBoxLayout, since rebuildMissingGlyphs casts to that type.
QWidget* emptySlot(QWidget* parent) {
    auto* slot = new QWidget(parent);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

// Takes the slot's widgets out; they go on a later turn, since the change that replaces them may
// come from one of their own menus.
void clearSlot(QWidget* slot) {
    // takeAt returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = slot->layout()->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Until its deferred deletion the widget is still a child of the slot, so it is hidden
            // at once to keep it from showing beside its replacement.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt passes ownership of the item to the caller; deleting the item leaves its widget
        // alone.
        delete item;
    }
}

}  // namespace

QWidget* makeImageContentEditor(ui::Binding<SingleImageContent> image, QWidget* parent) {
    return new ImageContentEditor(std::move(image), parent);
}

// The drop highlight: a rounded fill in the text colour, drawn behind the block by the nearest
// ancestor that has room for it. It lets every event through.
class ContentEditor::Highlight : public QWidget {
public:
    explicit Highlight(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // In the highlight's own coordinates, which differ from the block's when an ancestor holds it;
    // placeHighlight converts between them.
    QRectF shape;
    double opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (opacity <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint, so the fill follows a changed palette.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(float(opacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(shape, highlightCornerRadius, highlightCornerRadius);
    }
};

ContentEditor::ContentEditor(ui::Binding<std::optional<ProofSection>> section, QWidget* parent)
    : ContentEditor(std::move(section), ThreadPool::shared(), ContentEditorViewModel::defaultDebounceDelay, parent) {}

// The order of the steps matters. The layout and last content come before the model, whose
// callbacks read them, and the widgets come before the section listener, because sectionChanged
// goes through refresh and touches them.
ContentEditor::ContentEditor(ui::Binding<std::optional<ProofSection>> section, Executor& background,
                             Duration debounceDelay, QWidget* parent)
    : QWidget(parent), section_(std::move(section)), background_(background) {
    setObjectName(QStringLiteral("contentBlock"));
    setAccessibleName(tr("Content"));
    setAcceptDrops(true);

    const auto current = this->section();
    // With no section the block starts as a simple layout with default content.
    layout_ = current ? current->layout() : LayoutType::simple;
    lastSectionContent_ = current ? current->content : ContentContainer();
    {
        // Showing a glyph grid's empty typed text as all glyphs is a fix-up, not an edit.
        ui::EditHistory::Scope fixUp(ui::EditHistory::fixUp());
        model_ = std::make_unique<ContentEditorBlock>(
            layout_, [this] { return sectionContent(); },
            [this](ContentContainer content) { setSectionContent(content); }, debounceDelay);
    }
    // The first write-back ran before this block listened to the section: its change is seen now.
    if (model_->viewModel().updatingInternally) {
        // Stored before the model is told, so that a later sectionChanged with equal content does
        // not hand it over a second time.
        lastSectionContent_ = sectionContent();
        model_->sectionContentChanged(lastSectionContent_);
    }
    // The model's own handler is moved into the new one and still runs first; replacing it
    // outright would cut the model off from its processed values.
    model_->viewModel().onProcessedValue = [this, apply = std::move(model_->viewModel().onProcessedValue)](
                                               const ContentContainer& value) {
        apply(value);
        // Null while another editor is shown. A text editor made later starts from
        // processedValue() instead, so it misses nothing.
        if (textInput_) textInput_->setDebouncedContent(value);
    };

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);

    headingRow_ = new QWidget(this);
    auto* heading = new QHBoxLayout(headingRow_);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    heading_ = new ui::SectionEditorHeading(tr(content_editor::heading), headingRow_);
    heading->addWidget(heading_, 0, Qt::AlignVCenter);
    kindMenu_ = new ui::MenuButton(
        ui::MyMenuButtonStyle::subtleHover, Qt::AlignLeading, false,
        [this](QMenu* menu) {
            // Read when the menu is filled, so the entries match the current layout and live kind.
            const auto kinds = content_editor::kindsOffered(layout_);
            QStringList titles;
            int selected = -1;
            for (size_t index = 0; index < kinds.size(); ++index) {
                titles << kindName(kinds[index]);
                if (kinds[index] == liveContent().contentType()) selected = int(index);
            }
            // The kinds are captured by value, so a picked index refers to the list the titles
            // came from even if the layout has changed since.
            const auto actions = ui::addMenuPicker(menu, titles, selected, [this, kinds](int index) {
                // A copy is changed and handed to setLiveContent, so a kind switch takes the same
                // delayed path to the section as typing, and the editor is swapped there.
                ContentContainer live = liveContent();
                live.setContentType(kinds.at(size_t(index)));
                setLiveContent(std::move(live));
            });
            for (size_t index = 0; index < kinds.size(); ++index) {
                // Relies on the picker returning one action per title, in the order of the titles.
                actions[qsizetype(index)]->setIcon(ui::Icons::icon(filledSymbolName(kinds[index])));
            }
        },
        headingRow_);
    kindMenu_->setObjectName(QStringLiteral("contentKindMenu"));
    kindMenu_->setAccessibleName(tr(content_editor::kindPickerTitle));
    heading->addWidget(kindMenu_, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    column_->addWidget(headingRow_);

    editorSlot_ = emptySlot(this);
    column_->addWidget(editorSlot_);
    missingSlot_ = emptySlot(this);
    column_->addWidget(missingSlot_);

    highlightAnimation_ = new QVariantAnimation(this);
    highlightAnimation_->setDuration(300);
    // Each animation step stores the progress and moves the highlight. The progress can pass 1
    // while the highlight grows, which the opacity and rectangle handle differently.
    connect(highlightAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        highlightProgress_ = value.toDouble();
        placeHighlight();
    });

    // A binding without a source announces nothing, so there is nothing to connect to.
    if (section_.source()) connect(section_.source(), &ui::Observable::changed, this, [this] { sectionChanged(); });
    // Both stored shapes are still empty here, so this first call builds the editors.
    refresh();
}

ContentEditor::~ContentEditor() {
    // The highlight may be a child of an ancestor that outlives the block, so it is not left to
    // Qt's parent ownership. The QPointer is null if its host has already destroyed it.
    if (highlight_) delete highlight_.data();
}

const ContentContainer& ContentEditor::liveContent() const { return model_->viewModel().liveUIValue(); }

std::optional<ProofSection> ContentEditor::section() const { return section_.get(); }

// When the section is gone, the last content seen stands in, so editors and the model can still
// read something consistent.
ContentContainer ContentEditor::sectionContent() const {
    const auto current = section();
    return current ? current->content : lastSectionContent_;
}

// Writes the whole section back with its content replaced, and drops the write when there is no
// section. lastSectionContent_ is left alone on purpose of sectionChanged, which compares against
// it when the source announces the change.
void ContentEditor::setSectionContent(const ContentContainer& content) {
    auto current = section();
    if (!current) return;
    current->content = content;
    section_.set(current);
}

void ContentEditor::setLiveContent(ContentContainer content) {
    // Taken before the write, because liveContent() refers to the value about to be replaced.
    const ContentKind kind = liveContent().contentType();
    model_->viewModel().setLiveUIValue(std::move(content));
    // Announced after the value is in place, since listeners read it back through liveContent().
    liveChanged_.notifyChanged();
    // Typing keeps the kind: only a switch changes what the block shows.
    if (liveContent().contentType() != kind) refresh();
}

void ContentEditor::sectionChanged() {
    const auto current = section();
    // A removed section leaves the block showing what it last had.
    if (!current) return;
    layout_ = current->layout();
    // The source also announces changes to other parts of the section; equal content is not passed
    // on, so those do not disturb the live copy.
    if (!(current->content == lastSectionContent_)) {
        lastSectionContent_ = current->content;
        model_->sectionContentChanged(lastSectionContent_);
        liveChanged_.notifyChanged();
    }
    // Runs even when the content is equal, because the layout alone may have changed.
    refresh();
}

// Cheap to call often: both rebuild steps return early when their stored shape still matches.
void ContentEditor::refresh() {
    const bool image = layout_ == LayoutType::image;
    kindMenu_->setVisible(!image);
    headingRow_->layout()->setContentsMargins(0, image ? 3 : 0, 0, image ? 2 : 0);
    rebuildEditor();
    rebuildMissingGlyphs();
    refreshKindMenu();
}

void ContentEditor::refreshKindMenu() {
    const ContentKind kind = liveContent().contentType();
    QColor symbol = palette().color(QPalette::WindowText);
    symbol.setAlphaF(0.7f);
    kindMenu_->setLabel(kindName(kind), ui::Icons::icon(content_editor::symbolName(kind), symbol));
    const auto kinds = content_editor::kindsOffered(layout_);
    QStringList titles;
    // Stays -1 when the layout does not offer the live kind, so no entry is marked as selected.
    int selected = -1;
    for (size_t index = 0; index < kinds.size(); ++index) {
        titles << kindName(kinds[index]);
        if (kinds[index] == kind) selected = int(index);
    }
    // Publishes the picker's titles and selection as a property, readable without opening the
    // menu.
    kindMenu_->setProperty("knValue", pickerValue(titles, selected));
}

void ContentEditor::rebuildEditor() {
    const bool image = layout_ == LayoutType::image;
    // Under an image layout the kind has no effect on the editor, so a fixed one is put in the
    // key. A change of the live kind then leaves the pair at {image, textInput} and the image
    // editor stays.
    const std::pair shape{layout_, image ? ContentKind::textInput : liveContent().contentType()};
    if (editorShape_ == shape) return;
    editorShape_ = shape;
    clearSlot(editorSlot_);
    // The old widgets are only waiting for deletion, so the pointers are cleared now; otherwise
    // onProcessedValue could still write to a text editor that is on its way out.
    textInput_ = nullptr;
    document_ = nullptr;
    allGlyphsNote_ = nullptr;
    image_ = nullptr;

    // For the editors that bypass the live copy: reads and writes go straight to the section and
    // return through sectionChanged.
    ui::Binding<ContentContainer> section(
        [this] { return sectionContent(); }, [this](const ContentContainer& content) { setSectionContent(content); },
        section_.source());
    QWidget* editor = nullptr;
    if (image) {
        image_ = makeImageContentEditor(section.member(&ContentContainer::image), editorSlot_);
        editor = image_;
    } else {
        switch (shape.second) {
            case ContentKind::textInput: {
                // The live copy is read in place and typed content moved into it: a key copies
                // no whole content.
                const auto live = ui::Binding<ContentContainer>::stored(
                    [this]() -> const ContentContainer& { return liveContent(); },
                    [this](ContentContainer content) { setLiveContent(std::move(content)); }, &liveChanged_);
                textInput_ = new TextInputContentEditor(live, model_->viewModel().processedValue(), layout_,
                                                        background_, editorSlot_);
                // Files dragged over the text go to the block; dragged text stays the text's.
                textInput_->textEditor()->textView()->viewport()->installEventFilter(this);
                editor = textInput_;
                break;
            }
            case ContentKind::document:
                document_ = new DocumentContentEditor(section, layout_, editorSlot_);
                editor = document_;
                break;
            case ContentKind::allGlyphs: {
                allGlyphsNote_ = new QLabel(tr(content_editor::allGlyphsNote), editorSlot_);
                allGlyphsNote_->setObjectName(QStringLiteral("allGlyphsNote"));
                allGlyphsNote_->setWordWrap(true);
                allGlyphsNote_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
                allGlyphsNote_->setForegroundRole(QPalette::PlaceholderText);
                allGlyphsNote_->setContentsMargins(4, 3, 4, 6);
                editor = allGlyphsNote_;
                break;
            }
        }
    }
    if (editor) {
        editorSlot_->layout()->addWidget(editor);
        // A widget created under a parent that is already visible starts hidden.
        editor->show();
    }
}

void ContentEditor::rebuildMissingGlyphs() {
    const bool image = layout_ == LayoutType::image;
    // The interpretation comes from the last section content, not the live copy, so an edit still
    // waiting for its write-back does not rebuild the button.
    const std::pair shape{layout_, image ? std::nullopt : lastSectionContent_.recipe.interpretation()};
    if (missingShape_ == shape) return;
    missingShape_ = shape;
    clearSlot(missingSlot_);
    missingGlyphs_ = nullptr;
    missingSlot_->setVisible(!image);
    if (image) return;
    ui::Binding<MissingGlyphOptions> missing(
        [this] { return sectionContent().missingGlyphs; },
        [this](const MissingGlyphOptions& options) {
            // The content is read again at the time of the write, so replacing one member keeps
            // what other editors have written since.
            ContentContainer content = sectionContent();
            content.missingGlyphs = options;
            setSectionContent(content);
        },
        section_.source());
    missingGlyphs_ = new MissingGlyphOptionsEditor(missing, layout_, shape.second, missingGlyphsHeight, missingSlot_);
    // The cast reaches the addWidget overload that takes an alignment, which plain QLayout lacks.
    static_cast<QVBoxLayout*>(missingSlot_->layout())->addWidget(missingGlyphs_, 0, Qt::AlignHCenter);
    missingGlyphs_->show();
}

// --- Drops

std::optional<std::pair<url::Url, DroppedFileKind>> ContentEditor::droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // Only the first item counts.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
    const url::Url file(urls.front().toLocalFile().toStdString());
    const DroppedFileKind kind = content_editor::sortDroppedFile(file);
    // An unsupported type is turned into no value, so callers only have to test whether there is a
    // result.
    if (kind == DroppedFileKind::none) return std::nullopt;
    return std::pair{file, kind};
}

void ContentEditor::insertDroppedFile(const url::Url& file, DroppedFileKind kind) {
    auto current = section();
    if (!current || kind == DroppedFileKind::none) return;
    if (kind == DroppedFileKind::document) {
        // The interpretation in use goes along with the new file, as the current pages do for an
        // image.
        current->insertDroppedDocument(file, current->content.recipe.interpretation());
    } else {
        current->insertDroppedImage(file, current->content.image.pages);
    }
    section_.set(current);
}

// Serves both the block's own drag handlers and the event filter. True means the event was used
// here; false leaves it to the sender's usual handling.
bool ContentEditor::handleDragEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            const bool accepted = droppedFile(enter->mimeData()).has_value();
            // Also called for a refused drag, which clears a highlight left from before.
            setDraggedOver(accepted);
            if (accepted) enter->acceptProposedAction();
            return accepted;
        }
        case QEvent::DragMove:
            // Relies on the verdict reached on entry, so the dragged data is not examined again
            // for every move.
            if (!draggedOver_) return false;
            static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::DragLeave: {
            // Saved before it is cleared, so that leaving counts as handled only if the drag had
            // been accepted.
            const bool was = draggedOver_;
            setDraggedOver(false);
            return was;
        }
        case QEvent::Drop: {
            if (!draggedOver_) return false;
            setDraggedOver(false);
            auto* drop = static_cast<QDropEvent*>(event);
            // Looked up while the event's data is still valid; the deferred call gets its own copy
            // of the result.
            const auto file = droppedFile(drop->mimeData());
            if (!file) return false;
            drop->acceptProposedAction();
            // The section changes on the next turn, after the drag has ended.
            ui::later(this, [this, file = *file] { insertDroppedFile(file.first, file.second); });
            return true;
        }
        default: return false;
    }
}

void ContentEditor::dragEnterEvent(QDragEnterEvent* event) {
    // Ignoring the event refuses the drag here and lets a parent widget consider it.
    if (!handleDragEvent(event)) event->ignore();
}

void ContentEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!handleDragEvent(event)) event->ignore();
}

// The result goes unused, since a leaving drag has nothing to accept or refuse.
void ContentEditor::dragLeaveEvent(QDragLeaveEvent* event) { handleDragEvent(event); }

void ContentEditor::dropEvent(QDropEvent* event) {
    if (!handleDragEvent(event)) event->ignore();
}

bool ContentEditor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        // Returning false passes the event on to the text view. A dragged word has no URLs, so
        // droppedFile finds nothing and the text view handles it as usual.
        case QEvent::Drop: return handleDragEvent(event);
        default: return QWidget::eventFilter(watched, event);
    }
}

void ContentEditor::setDraggedOver(bool draggedOver) {
    // Repeating the current state must not restart the animation.
    if (draggedOver_ == draggedOver) return;
    draggedOver_ = draggedOver;
    setProperty("knValue", QVariantMap{{QStringLiteral("draggedOver"), draggedOver_}});
    highlightAnimation_->stop();
    // Starts from where the highlight stands. A drag that leaves at progress 0.4 shrinks from 0.4
    // to 0 instead of jumping to full size first.
    highlightAnimation_->setStartValue(highlightProgress_);
    highlightAnimation_->setEndValue(draggedOver ? 1.0 : 0.0);
    // A light spring: the highlight overshoots a little as it grows.
    highlightAnimation_->setEasingCurve(draggedOver ? QEasingCurve::OutBack : QEasingCurve::OutCubic);
    highlightAnimation_->start();
}

double ContentEditor::currentHighlightOpacity() const { return highlightOpacity * std::clamp(highlightProgress_, 0.0, 1.0); }

QRectF ContentEditor::currentHighlightRect() const {
    // Bounded below only, so the overshoot shows: progress 1.1 gives an outset of 6.6.
    const double outset = highlightOutset * std::max(highlightProgress_, 0.0);
    return QRectF(rect()).adjusted(-outset, -outset, outset, outset);
}

void ContentEditor::placeHighlight() {
    // Kept hidden rather than deleted, so the next drag can reuse it.
    if (highlightProgress_ <= 0) {
        if (highlight_) highlight_->hide();
        return;
    }
    // The nearest ancestor with room for the full highlight holds it, behind the block.
    const int room = int(std::ceil(highlightOutset * 1.2));
    // If no ancestor up to the window has the room, the block holds the highlight itself and its
    // own rectangle clips it.
    QWidget* host = this;
    QRect area = rect();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect around = QRect(mapTo(ancestor, QPoint(0, 0)), size()).adjusted(-room, -room, room, room);
        if (ancestor->rect().contains(around)) {
            host = ancestor;
            area = around;
            break;
        }
        if (ancestor->isWindow()) break;
    }
    // A new host, for example after a layout change, needs a new highlight. Deleting the old one
    // resets the QPointer, and deleting null is harmless.
    if (!highlight_ || highlight_->parentWidget() != host) {
        delete highlight_.data();
        highlight_ = new Highlight(host);
    }
    highlight_->setGeometry(area);
    // The block's corner inside the highlight widget. With an ancestor as host the area starts 8
    // px up and left of the block, so the origin is (8, 8) and the full shape begins at (2, 2).
    const QPointF origin = host == this ? QPointF(0, 0) : QPointF(mapTo(host, QPoint(0, 0)) - area.topLeft());
    highlight_->shape = currentHighlightRect().translated(origin);
    highlight_->opacity = currentHighlightOpacity();
    // Puts it beneath the host's other children, so it does not cover the block's content.
    highlight_->lower();
    highlight_->show();
    // The shape and opacity are plain fields, so a change to them alone would not cause a repaint.
    highlight_->update();
}

void ContentEditor::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The highlight usually belongs to another widget and does not move along by itself.
    if (highlightProgress_ > 0) placeHighlight();
}

void ContentEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Its rectangle is derived from the block's size, so it is placed again while visible.
    if (highlightProgress_ > 0) placeHighlight();
}

}  // namespace kn::content
