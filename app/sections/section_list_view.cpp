/*
 * Builds the section list's widgets and keeps them in step with the window's bindings. Input from
 * the rows, the bar and drops is turned into section operations or into writes to the bindings;
 * their change handlers then lead back through uiStateChanged, refreshVisibility and refreshBar to
 * the widgets. The selection lives twice, as ids in uiState and as indexes in the rows' selection
 * model, so it is copied both ways and syncingSelection_ stops the echo. The constructor's order
 * matters: the model and the rows come before the operations and connections that use them. What
 * needs a window on the screen waits for the first show event.
 */
#include "app/sections/section_list_view.hpp"

#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/attributes/layout_lexicon.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/user_default.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/sections/section_clipboard.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/sections/section_rows_view.hpp"
#include "app/sections/sections_disclosure_button.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::sections {

namespace {

constexpr const char* showSectionCheckboxBeforeKey = "showSectionCheckboxBefore";
constexpr int barButtonHeight = 22;
constexpr int barSymbolSide = 12;
// Used by the bar's right margin and by the hint's, so the hint's arrow stays in line with the bar
// when this changes.
constexpr int barSideMargin = 16;

// A bordered button of the bar that draws one symbol, centred and moved by a fraction of a pixel.
class SectionBarButton : public QToolButton {
public:
    // The symbol is kept as a bare pointer, so it must outlive the button; makeBar passes string
    // literals. The label width is only stored for callers to read: the button's size comes from
    // the metrics and doesn't follow it.
    SectionBarButton(const char* symbol, double labelWidth, double offset, QWidget* parent)
        : QToolButton(parent), symbol_(symbol), labelWidth_(labelWidth), offset_(offset) {
        setFixedSize(int(metrics::addDeleteButtonWidth), barButtonHeight);
        // Reached with Tab but not focused by a click, so pressing a bar button leaves the
        // keyboard with the rows.
        setFocusPolicy(Qt::TabFocus);
    }
    double labelWidth() const { return labelWidth_; }

protected:
    // Paints the bevel and the symbol itself instead of calling QToolButton's painting, because an
    // icon drawn by the style could not be moved by a fraction of a pixel.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton bevel;
        bevel.initFrom(this);
        bevel.rect = rect();
        if (isDown()) bevel.state |= QStyle::State_Sunken;
        else bevel.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &bevel, &painter, this);
        // The disabled colour has to be picked by hand, as the symbol is a plain pixmap that no
        // style dims.
        QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        const QPixmap sign = ui::Icons::pixmap(symbol_, color, barSymbolSide, devicePixelRatioF());
        // An offset with a fraction puts the pixmap between device pixels; without smoothing it
        // would snap or look ragged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The centre is taken from a QRectF because QRect::center() rounds to whole pixels: for
        // the height of 22 it gives 10, not 11. The symbol's top is then 11 - 6 = 5, plus the
        // offset, and a positive offset moves it down.
        const QPointF centre = QRectF(rect()).center();
        painter.drawPixmap(QRectF(centre.x() - barSymbolSide / 2.0, centre.y() - barSymbolSide / 2.0 + offset_,
                                  barSymbolSide, barSymbolSide),
                           sign, QRectF(sign.rect()));
    }

private:
    const char* symbol_;
    double labelWidth_;
    double offset_;
};

// The dimmed, empty list that stands under the hint while a proof has no sections.
class EmptySectionList : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget with stripes in the rows' two palette colours, Base first. The last
    // stripe may reach past the bottom edge and is clipped there.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The opacity belongs to this painter alone, so the stripes are dimmed while the hint, a
        // child widget with painting of its own, is not.
        painter.setOpacity(metrics::emptyListOpacity);
        // Must be at least 1 after the cut to an int, as the loop advances by it.
        const int height = int(metrics::minRowHeight);
        for (int top = 0, row = 0; top < this->height(); top += height, ++row) {
            painter.fillRect(QRect(0, top, width(), height),
                             palette().color(row % 2 ? QPalette::AlternateBase : QPalette::Base));
        }
    }
};

// The hint's arrow: along the baseline to the right, then turning up towards the add button.
class HintArrow : public QWidget {
public:
    HintArrow(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) {
        // The widget is 6 taller than wide, which gives the upward part of the arrow more room.
        const int side = int(metrics::approxArrowIconWidth);
        setFixedSize(side, side + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color_, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The shaft stands 4 from the right edge because the head's strokes reach 3.5 to either
        // side of it; the outer one ends 0.5 inside the widget.
        const double right = width() - 4.0;
        const double bottom = height() - 5.0;
        QPainterPath path(QPointF(1.5, bottom));
        path.lineTo(right - 4, bottom);
        // Rounds the corner: the curve runs from 4 left of it to 4 above it, with the corner
        // itself as the control point.
        path.quadTo(right, bottom, right, bottom - 4);
        path.lineTo(right, 2.5);
        // Starts a second, separate stroke for the head, whose middle point is the end of the
        // shaft.
        path.moveTo(right - 3.5, 6);
        path.lineTo(right, 2.5);
        path.lineTo(right + 3.5, 6);
        painter.drawPath(path);
    }

private:
    QColor color_;
};

QString toQString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SectionListView::SectionListView(SectionListBindings bindings, QWidget* parent)
    : QWidget(parent), bindings_(std::move(bindings)) {
    setObjectName(QStringLiteral("sectionListView"));
    // Reads bindings_, not the parameter, which has already been moved from. The model gets a
    // binding to the selected ids alone and so has no access to the editing id.
    model_ = new SectionListModel(bindings_.allSections,
                                  bindings_.uiState.member(&SectionListUIState::selectedSectionIDs), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeBar());
    divider_ = new QFrame(this);
    divider_->setObjectName(QStringLiteral("sectionListDivider"));
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFrameShadow(QFrame::Plain);
    divider_->setForegroundRole(QPalette::Mid);
    column->addWidget(divider_);

    // Holds the rows and the empty state as two pages; refreshVisibility chooses between them. It
    // has to exist before makeEmptyState runs, which uses it as the parent.
    area_ = new QStackedWidget(this);
    rows_ = new SectionRowsView(area_);
    rows_->setObjectName(QStringLiteral("sectionList"));
    rows_->setAccessibleName(tr("Sections"));
    rows_->setModel(model_);
    area_->addWidget(rows_);
    area_->addWidget(makeEmptyState());
    column->addWidget(area_, 1);

    // A child of the viewport, so its geometry is in the same coordinates as the rows' rectangles.
    // Mouse events pass through it to the row beneath.
    editorAnchor_ = new QWidget(rows_->viewport());
    editorAnchor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    editorAnchor_->hide();

    // The operations reach the bindings through functions that capture this view, so they must not
    // outlive it; the unique_ptr member sees to that. The last function hands delayed jobs to
    // ui::after with this view as their context.
    operations_ = std::make_unique<SectionOperations>(
        SectionOperationsAccess{
            {[this] { return bindings_.allSections.get(); },
             [this](ProofSectionList sections) { bindings_.allSections.set(std::move(sections)); },
             [this] { return bindings_.allSections.peek(); }},
            {[this] { return bindings_.uiState.get(); },
             [this](SectionListUIState state) { bindings_.uiState.set(std::move(state)); },
             [this] { return bindings_.uiState.peek(); }},
            [this] { return bindings_.preferredUnits.get(); },
            [this] { destroyEditorPopover(); }},
        [this](Duration delay, Job job) { ui::after(this, delay, std::move(job)); });
    rows_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rows_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) { showRowMenu(position); });

    // The list's value for the window driver: the rows, the selected row numbers and the current
    // row's (the keyboard's place; null for none).
    rows_->driverValue = [this] {
        const auto state = bindings_.uiState.view();
        QVariantList rows;
        QVariantList selected;
        // Going by rows rather than by the set of ids gives the selected numbers in ascending
        // order and leaves out an id that has no row.
        for (size_t i = 0; i < model_->rows().size(); ++i) {
            const auto& row = model_->rows()[i];
            rows << QVariantMap{{QStringLiteral("name"), row.name}, {QStringLiteral("active"), row.active}};
            if (state->selectedSectionIDs.contains(row.id)) selected << int(i);
        }
        const QModelIndex current = rows_->currentIndex();
        return QVariant(QVariantMap{{QStringLiteral("rows"), rows}, {QStringLiteral("selected"), selected},
                                    {QStringLiteral("current"), current.isValid() ? QVariant(current.row()) : QVariant()}});
    };
    rows_->onCopy = [this] { copySelection(); };
    rows_->onCut = [this] { cutSelection(); };
    rows_->onPaste = [this] { pasteSections(); };
    // Packs the sections selected at the moment of the call; an empty selection gives null instead
    // of an empty package.
    rows_->dragData = [this]() -> QMimeData* {
        const auto selected = operations_->selectedSections();
        return selected.empty() ? nullptr : clipboard::mimeData(selected);
    };
    rows_->acceptsDrop = [](const QMimeData* data) { return clipboard::carriesSections(data); };
    rows_->onMove = [this](const std::set<size_t>& rows, int destination) {
        operations_->moveSections(rows, destination);
    };
    // The keys move what a row's menu would: the selection with the current row in it, else the
    // current row.
    rows_->onMoveByOne = [this](int step) {
        const QModelIndex current = rows_->currentIndex();
        if (!current.isValid() || current.row() >= int(model_->rows().size())) return;
        moveSectionsByOne(rowMenuTargets(model_->rows()[size_t(current.row())].id), step);
    };
    rows_->onDrop = [this](const QMimeData* data, int destination) {
        insertDroppedSections(clipboard::providers(data), destination);
    };

    rows_->onReturn = [this] { return returnPressed(); };
    // Follows the delete button's state, so the key does nothing and returns false while nothing
    // is selected or compactUI is on. Otherwise it asks first, as a click on the button does.
    rows_->onDelete = [this] {
        if (!deleteButton_->isEnabled()) return false;
        confirmDeletion();
        return true;
    };
    connect(rows_, &SectionRowsView::rowDoubleClicked, this, [this](const QModelIndex& index) {
        if (index.row() < int(model_->rows().size())) openEditor(model_->rows()[size_t(index.row())].id);
    });
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(rows_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChangedByUser(); });
    connect(model_, &SectionListModel::sectionIDsChanged, this, [this] { sectionIDsChanged(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { uiStateChanged(); });

    bindings_.uiState.onChange(this, [this] { uiStateChanged(); });
    bindings_.sectionEditorPopoverIsOpen.onChange(this, [this] { popoverFlagChanged(); });
    bindings_.sectionListIsVisible.onChange(this, [this] { refreshVisibility(); });
    bindings_.compactUI.onChange(this, [this] { refreshBar(); });
    checkboxBeforeDefault_ = ui::UserDefault<bool>(showSectionCheckboxBeforeKey, false);
    checkboxBeforeDefault_.onChange(this, [this] { refreshCheckboxPlacement(); });

    // Takes the flag's present value as the starting point, before any change of it is reported.
    lastPopoverFlag_ = bindings_.sectionEditorPopoverIsOpen.get();
    refreshCheckboxPlacement();
    refreshVisibility();
    // lastEditingSectionID_ is still empty here, so a state that already names an editing section
    // reaches editingSectionChanged from this call, before the window is shown.
    uiStateChanged();
}

SectionListView::~SectionListView() {
    // The popovers are windows of their own: they go with the list.
    destroyEditorPopover();
    // Disconnected first, so that no dismissed signal during the deletion reaches the handler in
    // confirmDeletion, which gives the focus to rows_.
    if (confirmation_) confirmation_->disconnect(this);
    delete confirmation_.data();
}

QWidget* SectionListView::makeBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sectionListBar"));
    auto* row = new QHBoxLayout(bar);
    const int vertical = int(metrics::headerVerticalPadding) - 5;  // the disclosure button's insets make up the rest
    // The left margin is 16 - 12 = 4, the right one the full 16 that the hint's row also starts
    // from.
    row->setContentsMargins(barSideMargin - 12, vertical, barSideMargin, vertical);
    row->setSpacing(int(metrics::barSpacing));

    // Reads true while the list is hidden; writing v sets compactUI to v and shows the list for false.
    ui::Binding<bool> collapsed([visible = bindings_.sectionListIsVisible] { return !visible.get(); },
                                [compact = bindings_.compactUI, visible = bindings_.sectionListIsVisible](const bool& value) {
                                    compact.set(value);
                                    visible.set(!value);
                                },
                                bindings_.sectionListIsVisible.source());
    disclosure_ = new SectionsDisclosureButton(collapsed, bar);
    row->addWidget(disclosure_);
    row->addStretch(1);

    addMenu_ = new SectionBarButton("plus", metrics::addDeleteButtonLabelWidth, metrics::addSignOffset, bar);
    addMenu_->setObjectName(QStringLiteral("addSectionMenu"));
    addMenu_->setAccessibleName(tr("Add Section"));
    addMenu_->setToolTip(tr("Add a new section to the proof."));
    // A press opens the menu at once; the button has no action of its own.
    addMenu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(addMenu_);
    menu->setObjectName(QStringLiteral("addSectionLayoutMenu"));
    ui::addMenuSectionHeader(menu, tr("Choose a layout for the new section"));
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    for (const LayoutType layout : layout_type::menuOrder()) {
        const QString name = toQString(layout_type::lexicon(layout).name);
        QAction* action = menu->addAction(ui::Icons::icon(layoutIconName(layout), secondary), name);
        // The length is passed along, so the raw value needs no terminating zero. It must not be
        // empty, as its first character is replaced: a raw value "abc" would give the object name
        // "addSectionAbc".
        QString caseName = QString::fromUtf8(rawValue(layout).data(), qsizetype(rawValue(layout).size()));
        caseName[0] = caseName[0].toUpper();
        action->setObjectName(QStringLiteral("addSection") + caseName);
        // The layout is captured by value, since the loop variable is gone by the time the entry
        // is chosen.
        connect(action, &QAction::triggered, this, [this, layout] { addNewSection(layout); });
    }
    addMenu_->setMenu(menu);
    row->addWidget(addMenu_);

    deleteButton_ = new SectionBarButton(
        "minus", metrics::addDeleteButtonLabelWidth + metrics::deleteButtonLabelExtraWidth, metrics::deleteSignOffset, bar);
    deleteButton_->setObjectName(QStringLiteral("deleteSectionButton"));
    deleteButton_->setAccessibleName(tr("Delete Section"));
    deleteButton_->setToolTip(tr("Delete the selected sections from the proof."));
    connect(deleteButton_, &QToolButton::clicked, this, [this] { confirmDeletion(); });
    row->addWidget(deleteButton_);
    return bar;
}

// Sets emptyState_ and hint_ as well as returning the page; eventFilter and refreshVisibility find
// the page through the member.
QWidget* SectionListView::makeEmptyState() {
    emptyState_ = new EmptySectionList(area_);
    emptyState_->setObjectName(QStringLiteral("emptySectionList"));
    // Sections dropped on the empty list become its first rows.
    emptyState_->setAcceptDrops(true);
    // EmptySectionList has no drag handlers, so its events are taken here and go through
    // eventFilter to emptyStateDragEvent.
    emptyState_->installEventFilter(this);
    auto* column = new QVBoxLayout(emptyState_);
    column->setContentsMargins(0, int(metrics::hintTopPadding), 0, 0);
    hint_ = new QWidget(emptyState_);
    hint_->setObjectName(QStringLiteral("sectionListHint"));
    hint_->setAccessibleName(tr("Add a Section"));
    auto* row = new QHBoxLayout(hint_);
    // The arrow ends under the add button.
    row->setContentsMargins(0, 0, barSideMargin + int(metrics::hintTrailingPadding()), 0);
    row->setSpacing(5);
    row->addStretch(1);
    QColor secondary = palette().color(QPalette::PlaceholderText);
    // The faded colour is shared by the text and the arrow, which keeps the two alike.
    secondary.setAlphaF(float(metrics::hintOpacity));
    auto* text = new QLabel(tr("Add a Section"), hint_);
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, secondary);
    text->setPalette(textPalette);
    row->addWidget(text, 0, Qt::AlignBottom);
    row->addWidget(new HintArrow(secondary, hint_), 0, Qt::AlignBottom);
    column->addWidget(hint_);
    column->addStretch(1);
    return emptyState_;
}

// Prefers the main queue's clock, so that times taken here can be compared with that queue's, and
// falls back to the system clock where there is no main queue.
TimePoint SectionListView::now() const { return hasMainQueue() ? mainQueue().clock().now() : systemClock().now(); }

void SectionListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event whenever the widget is shown again, for instance after the window was
    // hidden; the restoring below must run once.
    if (appeared_) return;
    appeared_ = true;
    // Brings the state in line with the present rows before the later step decides from it which
    // editor to open.
    sectionIDsChanged();
    // A restored window whose editor was open opens it for the first selected section, once the
    // window is on the screen.
    ui::later(this, [this] {
        // The state is read anew, as it may have changed since the show event. A named editing
        // section gets its editor unless one is open already. With just the flag set, a section is
        // chosen and written to the state, and the change handler opens the editor from there. If
        // there is none to choose, the flag is brought back in line with the state.
        auto state = bindings_.uiState.get();
        if (state.editingSectionID) {
            if (!editor_) showEditor(*state.editingSectionID);
        } else if (bindings_.sectionEditorPopoverIsOpen.get()) {
            if (auto id = editorToOpenForFlag(state, bindings_.allSections.get())) {
                state.editingSectionID = id;
                bindings_.uiState.set(state);
            } else {
                syncEditorPopoverFlag();
            }
        }
    });
}

void SectionListView::sectionIDsChanged() {
    // The model's rows follow the sections as they change: their ids are the sections' ids.
    std::vector<Uuid> ids;
    ids.reserve(model_->rows().size());
    for (const auto& row : model_->rows()) ids.push_back(row.id);
    auto kept = pruned(*bindings_.uiState.view(), ids);
    // Written only when something was dropped, to spare the listeners a change that isn't one. The
    // two refreshes below run regardless, because the list may have gone from empty to filled or
    // back with the state untouched.
    if (kept != *bindings_.uiState.view()) bindings_.uiState.set(std::move(kept));
    refreshVisibility();
    uiStateChanged();
}

// Carries the selection from the rows to the state. The write comes back through uiStateChanged to
// refreshSelectionFromState, which finds the same rows selected and stops, so the round ends
// there.
void SectionListView::selectionChangedByUser() {
    // The change came from refreshSelectionFromState, so the state holds it already.
    if (syncingSelection_) return;
    std::set<Uuid> selected;
    for (const QModelIndex& index : rows_->selectionModel()->selectedRows()) {
        if (index.row() < int(model_->rows().size())) selected.insert(model_->rows()[size_t(index.row())].id);
    }
    auto state = bindings_.uiState.get();
    // An equal set is not written again. Below, just the selection is replaced; the editing id in
    // the state is kept.
    if (state.selectedSectionIDs == selected) return;
    state.selectedSectionIDs = std::move(selected);
    bindings_.uiState.set(state);
}

// Carries the selection from the state to the rows, the reverse of selectionChangedByUser. Ids
// without a row are passed over.
void SectionListView::refreshSelectionFromState() {
    const auto& rows = model_->rows();
    const auto state = bindings_.uiState.view();
    const auto& selected = state->selectedSectionIDs;
    // Runs of rows: each range of a selection is merged with the others and drawn on its own.
    QItemSelection selection;
    int runStart = -1;
    // Goes one step past the last row, so a run that reaches the end is closed as well. With five
    // rows and 1, 2 and 4 selected, i = 3 closes the run 1 to 2, and i = 5 closes the run 4 to 4.
    for (size_t i = 0; i <= rows.size(); ++i) {
        const bool isSelected = i < rows.size() && selected.contains(rows[i].id);
        if (isSelected && runStart < 0) runStart = int(i);
        if (!isSelected && runStart >= 0) {
            selection.select(model_->index(runStart), model_->index(int(i) - 1));
            runStart = -1;
        }
    }
    auto* selectionModel = rows_->selectionModel();
    // The same runs, or else the same rows in other runs: nothing to select.
    const QItemSelection current = selectionModel->selection();
    // A user's picks may be held as the ranges 1 and 2 where the loop built 1 to 2; the ranges
    // differ but their indexes are equal. Leaving here keeps the current row and the selection's
    // ranges as the user made them.
    if (current == selection || current.indexes() == selection.indexes()) return;
    // The selection model emits its signals during the calls below, so the flag must stay set
    // until both are done; otherwise selectionChangedByUser would take them for the user's doing.
    syncingSelection_ = true;
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    // The keyboard's place moves to the first selected row only if it is outside the selection or
    // there is none. An empty selection leaves it where it is. NoUpdate keeps the move from
    // altering the selection.
    if (!selection.isEmpty() && !selectionModel->isSelected(selectionModel->currentIndex())) {
        selectionModel->setCurrentIndex(selection.indexes().constFirst(), QItemSelectionModel::NoUpdate);
    }
    syncingSelection_ = false;
}

void SectionListView::uiStateChanged() {
    refreshSelectionFromState();
    // A copy, since editingSectionChanged is free to change the state while this function is still
    // running.
    const auto editing = bindings_.uiState.view()->editingSectionID;
    refreshBar();
    if (editing != lastEditingSectionID_) {
        // Recorded before the call: if editingSectionChanged writes the state, the nested
        // uiStateChanged compares equal and doesn't start it a second time.
        lastEditingSectionID_ = editing;
        editingSectionChanged();
    }
}

// Returns true for events it has dealt with. Drags that carry no sections return false and take
// Qt's normal way.
bool SectionListView::emptyStateDragEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. The enter event
        // must be accepted, or Qt sends this widget no moves and no drop.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!clipboard::carriesSections(drag->mimeData())) return false;
        // Always a copy, whatever the source proposed, so that a source which removes what it
        // moved keeps its sections.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!clipboard::carriesSections(drop->mimeData())) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The providers are made while the event still holds its mime data; the sections
        // themselves are loaded through loadSections.
        insertDroppedSectionsIntoEmptyList(clipboard::providers(drop->mimeData()), 0);
        return true;
    }
    default:
        return false;
    }
}

bool SectionListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == emptyState_ && emptyStateDragEvent(event)) return true;
    // Covers the popover and everything inside it. The cast gives null for an object that is no
    // widget, and isAncestorOf answers false to that.
    if (event->type() == QEvent::KeyPress && confirmation_ && (watched == confirmation_ || confirmation_->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            deleteSelectedSections();
            // Swallows the key, so the focused button, which may be Cancel, doesn't act on it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether the key was used. With an empty selection it is still used, though nothing
// opens. Only the flag is set here; opening the editor is left to the flag's change handler.
bool SectionListView::returnPressed() {
    if (confirmation_ && confirmation_->isVisible()) return false;
    if (bindings_.sectionEditorPopoverIsOpen.get()) return false;
    if (!bindings_.sectionListIsVisible.get()) return false;
    if (!bindings_.uiState.get().selectedSectionIDs.empty()) bindings_.sectionEditorPopoverIsOpen.set(true);
    return true;
}

// Deleting needs a selection and compactUI off. confirmDeletion and the rows' delete key test the
// button's enabled state instead of repeating this rule, so it has to be kept up to date here.
void SectionListView::refreshBar() {
    const bool selection = !bindings_.uiState.view()->selectedSectionIDs.empty();
    deleteButton_->setEnabled(selection && !bindings_.compactUI.get());
    disclosure_->update();
}

void SectionListView::refreshVisibility() {
    const bool visible = bindings_.sectionListIsVisible.get();
    divider_->setVisible(visible);
    area_->setVisible(visible);
    // The page is chosen even while the area is hidden, so the right one is there as soon as the
    // list is shown.
    area_->setCurrentWidget(model_->rowCount() > 0 ? static_cast<QWidget*>(rows_) : emptyState_);
    disclosure_->update();
}

void SectionListView::refreshCheckboxPlacement() {
    const bool before = checkboxBeforeDefault_.get();
    // Without a change there is nothing to repaint. The delegate is no widget and can't update
    // itself, hence the explicit update of the viewport below.
    if (rows_->rowDelegate()->checkboxBefore() == before) return;
    rows_->rowDelegate()->setCheckboxBefore(before);
    rows_->viewport()->update();
}

}  // namespace kn::sections
