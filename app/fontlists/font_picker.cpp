/*
 * Shows the styles of a proof as a list with a sort area above it and a footer below, and writes
 * edits back through the bound collection. A change to the binding leads to refresh(), which
 * copies the collection into shownFonts_, prunes the selection, and rebuilds rows and footer from
 * that copy. Row widgets are made lazily by makeVisibleRows() as the list scrolls or resizes;
 * until then an item has just a text and an estimated height. The selection lives in selection_ as
 * identifiers, is pushed to the list by showSelection() and read back by selectionChanged().
 * Height changes are mostly put off to the next event loop turn.
 */
#include "app/fontlists/font_picker.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/named_colors.hpp"
#include "app/fontlists/font_picker_list_item.hpp"
#include "app/fontlists/font_picker_sort_area.hpp"
#include "app/fontlists/font_project_menu_items.hpp"
#include "app/fontlists/models/font_info_refresh.hpp"
#include "app/fontlists/models/font_list_editing.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

// The rows' item delegate: the list draws each row's background and selection, the row's widget
// draws everything else.
class FontRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem bare = option;
        initStyleOption(&bare, index);
        // The items carry the style's name as their text (see rebuildRows()), so unless it is
        // cleared here it would be painted underneath the row's own widget.
        bare.text.clear();
        bare.icon = QIcon();
        QWidget* view = const_cast<QWidget*>(option.widget);
        view->style()->drawControl(QStyle::CE_ItemViewItem, &bare, painter, view);
    }
};

QFrame* fontListDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    // A plain frame line is drawn in the widget's foreground colour, which is what the style
    // sheet's color sets.
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

constexpr int fontListPadding = 8;

}  // namespace

// The parameters are moved into the members, so the body has to read the members. The order of the
// body matters: every widget that refresh() touches must exist before the first refreshOn(),
// because that call draws at once.
FontPicker::FontPicker(ui::Binding<ProofFontCollection> chosenFonts, ui::Binding<bool> multiplePDFs,
                       FontListServices services, double popoverHeight,
                       std::function<std::optional<double>()> getScreenHeight, std::function<void()> reopenAction,
                       font_picker::Metrics metrics, QWidget* parent)
    : QWidget(parent),
      chosenFonts_(std::move(chosenFonts)),
      multiplePDFs_(std::move(multiplePDFs)),
      services_(std::move(services)),
      getScreenHeight_(std::move(getScreenHeight)),
      reopenAction_(std::move(reopenAction)),
      metrics_(metrics),
      popoverHeight_(popoverHeight) {
    setObjectName(QStringLiteral("fontListView"));
    setAccessibleName(QStringLiteral("Fonts to Proof"));
    ui::Environment::set(this, ui::keys::controlSize, ui::ControlSize::regular);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Header row.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(fontListPadding + 4, fontListPadding, fontListPadding + 4, fontListPadding);
    header->setSpacing(static_cast<int>(metrics_.spaceBetweenButtons));
    auto* title = new QLabel(QStringLiteral("Fonts to Proof:"), this);
    title->setObjectName(QStringLiteral("fontListTitle"));
    title->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::headline));
    title->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title);
    header->addStretch(1);
    headerControls_ = new QHBoxLayout;
    headerControls_->setSpacing(static_cast<int>(metrics_.spaceBetweenButtons));
    header->addLayout(headerControls_);
    stack->addLayout(header);
    stack->addWidget(fontListDivider(this));

    sortAreaSlot_ = new QVBoxLayout;
    sortAreaSlot_->setContentsMargins(0, 0, 0, 1);
    stack->addLayout(sortAreaSlot_);
    // Made before the sort area, which is handed a binding to it. setSelection() and
    // selectionChanged() set it to false to close the criteria editor from outside.
    editingSortCriteria_ = new ui::State<bool>(false, this);
    sortArea_ = new FontPickerSortArea(
        chosenFonts_, editingSortCriteria_->binding(),
        [this](const SortAttribute& attribute) {
            // Selects the styles that have no value for the attribute. Going through
            // setSelection() also closes the criteria editor when this changes the selection.
            setSelection(font_picker::stylesMissingValue(chosenFonts_.get().styles(), attribute));
        },
        services_.mainQueue, this);
    sortArea_->setVisible(chosenFonts_.get().styles().size() >= 2);
    sortAreaSlot_->addWidget(sortArea_);

    // The list area: the rows, and over them the hint of an empty list.
    auto* area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("fontRows"));
    list_->setAccessibleName(QStringLiteral("Font Styles"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAlternatingRowColors(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setItemDelegate(new FontRowsDelegate(list_));
    // This property mirrors the numbers of the selected rows. showSelection() and
    // selectionChanged() both have to keep it up to date, since one handles changes from code and
    // the other changes made in the list.
    list_->setProperty("knValue", QVariantList());
    listOpacity_ = new QGraphicsOpacityEffect(list_);
    // The effect dims the list to half while it is in force; refresh() enables it for an empty
    // list and disables it once there are styles.
    listOpacity_->setOpacity(0.5);
    list_->setGraphicsEffect(listOpacity_);
    // Code that changes the selection itself blocks the selection model's signals, so this
    // connection carries the changes made by the user in the list.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    // Scrolling brings rows into view that may not have a widget yet.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeVisibleRows(); });
    list_->viewport()->installEventFilter(this);
    area->addWidget(list_, 0, 0);

    emptyHint_ = new QWidget(this);
    emptyHint_->setObjectName(QStringLiteral("emptyListHint"));
    emptyHint_->setProperty("text", QStringLiteral("Choose a Font"));
    // The hint shares a grid cell with the list and lies on top of it, so mouse events have to
    // pass through to the list.
    emptyHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* hint = new QHBoxLayout(emptyHint_);
    hint->setContentsMargins(0, 7, static_cast<int>(fontListPadding + metrics_.emptyListHintTrailingPadding()), 0);
    hint->setSpacing(5);
    hint->addStretch(1);
    auto* hintText = new QLabel(QStringLiteral("Choose a Font"), emptyHint_);
    hintText->setForegroundRole(QPalette::PlaceholderText);
    hint->addWidget(hintText, 0, Qt::AlignBottom);
    auto* hintArrow = new QLabel(emptyHint_);
    hintArrow->setObjectName(QStringLiteral("emptyListHintArrow"));
    hintArrow->setFixedSize(static_cast<int>(metrics_.approxArrowIconWidth), 18);
    hint->addWidget(hintArrow, 0, Qt::AlignBottom);
    hint->setAlignment(hintArrow, Qt::AlignTop);
    auto* hintOpacity = new QGraphicsOpacityEffect(emptyHint_);
    hintOpacity->setOpacity(0.65);
    emptyHint_->setGraphicsEffect(hintOpacity);
    area->addWidget(emptyHint_, 0, 0, Qt::AlignTop);
    stack->addLayout(area, 1);
    stack->addWidget(fontListDivider(this));

    // Footer.
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(fontListPadding + 4, 14, fontListPadding + 4, 14);
    footer->setAlignment(Qt::AlignHCenter);
    const QFont smallFont = ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::small));
    multiplePDFsBox_ = new QCheckBox(QStringLiteral("Export a PDF for each active font style"), this);
    multiplePDFsBox_->setObjectName(QStringLiteral("multiplePDFsCheckbox"));
    multiplePDFsBox_->setAccessibleName(multiplePDFsBox_->text());
    multiplePDFsBox_->setFont(smallFont);
    ui::bind(multiplePDFsBox_, multiplePDFs_);
    footer->addWidget(multiplePDFsBox_, 0, Qt::AlignHCenter);
    defaultRow_ = new QWidget(this);
    auto* defaultLayout = new QHBoxLayout(defaultRow_);
    defaultLayout->setContentsMargins(0, 3, 0, 3);
    auto* defaultLabel = new QLabel(QStringLiteral("Default:"), defaultRow_);
    defaultLabel->setFont(smallFont);
    defaultPicker_ = new QComboBox(defaultRow_);
    defaultPicker_->setObjectName(QStringLiteral("defaultStylePicker"));
    defaultPicker_->setAccessibleName(QStringLiteral("Default:"));
    ui::accessibility::readAsDropDown(defaultPicker_);
    defaultPicker_->setFont(ui::font_style::font(ui::FontStyle::highlyLegible, ui::control_size::systemFontSize(ui::ControlSize::small)));
    defaultPicker_->setToolTip(QStringLiteral("Choose a default font style for sections that don\u2019t use the Style Comparison layout."));
    defaultPicker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    defaultPicker_->setMinimumContentsLength(12);
    defaultLabel->setBuddy(defaultPicker_);
    // refreshFooter() blocks the picker's signals while it refills the menu; otherwise each
    // refresh would come back here as a choice of default and write to the proof.
    connect(defaultPicker_, &QComboBox::currentIndexChanged, this, [this](int index) { chooseDefault(index); });
    defaultLayout->addWidget(defaultLabel);
    defaultLayout->addWidget(defaultPicker_, 1);
    footer->addWidget(defaultRow_);
    stack->addLayout(footer);

    setFixedWidth(static_cast<int>(font_picker::listWidth));
    setPopoverHeight(popoverHeight_);

    // Set before the first refresh, which compares against it. Left at 0, a proof opened with 5
    // styles would look as if 5 had just been added, and the popover could grow on opening.
    drawnCount_ = chosenFonts_.get().styles().size();
    // Drawn once now; each source redraws when it changes.
    ui::refreshOn(this, chosenFonts_, [this] { refresh(); });
    // The first call is skipped because the list was drawn just above. The flag is part of the
    // lambda, and each refreshOn() gets its own copy, so each source skips its own first call.
    const auto onChange = [this, drawn = false]() mutable {
        if (drawn) refresh();
        drawn = true;
    };
    ui::refreshOn(this, multiplePDFs_, onChange);
    if (services_.fontDataChanges) ui::refreshOn(this, services_.fontDataChanges.data(), onChange);
    if (services_.projects) {
        QPointer<FontPicker> self(this);
        projectsObserver_ = services_.projects->observe([self](FontProjectManager::Published) {
            if (!self) return;
            // The cached answer may no longer hold once the projects change; emptying it before
            // the refresh lets it be worked out anew.
            self->editorInstalled_.reset();
            self->refresh();
        });
    }
    // The first refresh has already run refreshEditing() by now, so that method is called once
    // before this set-up.
    setUpEditing();
    startFontInfoRefresh(chosenFonts_.get().styles(), true);
}

FontPicker::~FontPicker() {
    // The manager is held as a plain pointer and must outlive the picker. An observer number of -1
    // means that nothing was registered.
    if (services_.projects && projectsObserver_ >= 0) services_.projects->removeObserver(projectsObserver_);
}

bool FontPicker::eventFilter(QObject* watched, QEvent* event) {
    // A taller viewport can uncover rows without any scrolling. The resize is not consumed here,
    // so the list still gets it.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) makeVisibleRows();
    if (handleListEvent(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

// Returns null for an index outside the list and also for a valid row whose widget has not been
// made, so callers have to check. makeRow() is the variant that fills the gap.
FontPickerListItem* FontPicker::row(int index) const {
    if (index < 0 || index >= list_->count()) return nullptr;
    return qobject_cast<FontPickerListItem*>(list_->itemWidget(list_->item(index)));
}

void FontPicker::startFontInfoRefresh(std::vector<ProofFont> fonts, bool announce) {
    // Without both executors there is nowhere to read the files or deliver the result, so the
    // stored information stays as it is.
    if (!services_.background || !services_.mainQueue || fonts.empty()) return;
    // Merged into the fonts as they are when the information arrives: edits made meanwhile stay.
    // A refresh that changes no information still redraws the rows: a file put back, damaged or
    // mended since they were drawn changes what they show.
    QPointer<FontPicker> self(this);
    // The callback holds its own copy of the binding, so the information still reaches the proof
    // if the picker is closed meanwhile. The guarded pointer is needed just for the redraw.
    refreshFontInfo(std::move(fonts), *services_.background, *services_.mainQueue,
                    [self, chosenFonts = chosenFonts_, announce](std::vector<ProofFont> refreshed) {
                        auto current = chosenFonts.get();
                        if (!font_picker::applyRefreshedFonts(current, refreshed)) {
                            if (self) self->refresh();
                            return;
                        }
                        if (announce) console::printLine("refreshing font info...");
                        // Setting the binding triggers the redraw, so this path needs no refresh()
                        // of its own.
                        chosenFonts.set(current);
                    });
}

void FontPicker::refresh() {
    // The rows, their shapes and the footer's menu each ask after every style's file.
    const paths::FileStatusScope files;
    // rowInputs_ holds pointers to the styles inside this copy. After the assignment they are
    // stale until rebuildRows() fills it again, so nothing in between may use them.
    shownFonts_ = chosenFonts_.get();
    const auto& fonts = shownFonts_;
    const auto& styles = fonts.styles();
    const auto pruned = font_picker::prunedSelection(selection_, styles);
    // Assigned directly and not through setSelection(), which can itself call refresh().
    // Identifiers of removed styles drop out here, before the rows are selected from the set.
    if (pruned != selection_) selection_ = pruned;
    growIfNeeded(styles.size());
    rebuildRows();
    refreshFooter(fonts);
    sortArea_->setVisible(styles.size() >= 2);
    const bool empty = styles.empty();
    listOpacity_->setEnabled(empty);
    emptyHint_->setVisible(empty);
    const QColor secondary = ui::Appearance::foreground(this, ui::ForegroundLevel::secondary);
    if (auto* arrow = emptyHint_->findChild<QLabel*>(QStringLiteral("emptyListHintArrow"))) {
        // Drawn again at each refresh so that it takes the current foreground colour and the pixel
        // ratio of the screen the picker is on.
        arrow->setPixmap(ui::Icons::pixmap("arrow.turn.right.up", secondary, static_cast<int>(metrics_.approxArrowIconWidth),
                                           devicePixelRatioF()));
    }
}

// Brings items, heights and selection in line with shownFonts_. It first gathers what each row
// shows into rowInputs_, then reuses or makes the items, and leaves new row widgets to
// makeVisibleRows().
void FontPicker::rebuildRows() {
    const auto& fonts = shownFonts_.styles();
    std::vector<Uuid> ids;
    ids.reserve(fonts.size());
    for (const auto& font : fonts) ids.push_back(font.id);
    const bool multiple = multiplePDFs_.get();
    // Kept in a member because each row context stores its address. It has to be replaced before
    // the contexts are built and must live as long as they do.
    availability_ = services_.availability ? services_.availability() : font_list_row::AvailabilityMap{};
    rowInputs_.clear();
    rowInputs_.reserve(fonts.size());
    for (const auto& font : fonts) {
        std::optional<ActiveCompanionPlugin> editor;
        if (services_.projects && font.associatedFontProjectStyle) {
            auto found = services_.projects->companionPlugin(*font.associatedFontProjectStyle);
            // The editor stays empty for styles without a project and when the manager's answer is
            // anything other than an active plug-in.
            if (auto* plugin = std::get_if<ActiveCompanionPlugin>(&found)) editor = *plugin;
        }
        rowInputs_.push_back({&font, {shownFonts_.isDefault(font.id), multiple, &availability_}, std::move(editor)});
    }
    // Clearing the list deselects its rows. With signals on, that would reach selectionChanged()
    // and empty selection_ before showSelection() could restore it.
    const QSignalBlocker blocker(list_->selectionModel());
    if (ids.size() != rowIDs_.size()) {
        // Styles added after the rows there are keep those rows (and their widgets); anything else
        // makes the items again.
        const bool appended = ids.size() > rowIDs_.size() && std::equal(rowIDs_.begin(), rowIDs_.end(), ids.begin());
        if (!appended) list_->clear();
    }
    rowIDs_ = ids;
    // Counted after the possible clear(), so it is 0 when the items have to be made again.
    const size_t kept = std::min(fonts.size(), static_cast<size_t>(list_->count()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        const auto& input = rowInputs_[i];
        // A new item takes its text and height before it goes into the list, which then tells its
        // view of it once instead of once for each.
        auto* item = i < kept ? list_->item(static_cast<int>(i)) : new QListWidgetItem;
        const auto name = font_list_row::nameLine(*input.font);
        item->setText(name ? QString::fromStdString(name->text()) : QString());
        // A kept item may still lack a widget if it has not been in view; it then gets an
        // estimated height like a new one.
        if (auto* row = i < kept ? this->row(static_cast<int>(i)) : nullptr) {
            row->showFont(*input.font, input.context, input.editor);
            item->setSizeHint(rowSizeHint(row));
        } else {
            item->setSizeHint(estimatedRowSizeHint(input, name.has_value()));
        }
        if (i >= kept) list_->addItem(item);
    }
    showSelection();
    makeVisibleRows();
    refreshEditing();
}

void FontPicker::showSelection() {
    // One selection of runs of rows: selecting item by item merges each into the rest.
    QItemSelection selection;
    QVariantList selected;
    const auto* model = list_->model();
    int runStart = -1;
    // The loop runs one step past the last row so that a run reaching the end is closed too. With
    // rows 0, 1 and 3 of 4 selected, step 2 closes the run 0 to 1 and step 4 closes the run 3 to
    // 3.
    for (int i = 0; i <= static_cast<int>(rowIDs_.size()); ++i) {
        const bool isSelected = i < static_cast<int>(rowIDs_.size()) && selection_.contains(rowIDs_[static_cast<size_t>(i)]);
        if (isSelected) {
            selected.push_back(i);
            if (runStart < 0) runStart = i;
        } else if (runStart >= 0) {
            selection.select(model->index(runStart, 0), model->index(i - 1, 0));
            runStart = -1;
        }
    }
    auto* selectionModel = list_->selectionModel();
    if (selectionModel->selection() != selection) {
        const QSignalBlocker blocker(selectionModel);
        selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
        // The blocked signal is also the one that makes the view repaint, so the repaint has to be
        // asked for.
        list_->viewport()->update();
    }
    list_->setProperty("knValue", selected);
}

QSize FontPicker::rowSizeHint(const FontPickerListItem* row) const {
    QSize hint = row->sizeHint();
    hint.setHeight(std::max(hint.height(), static_cast<int>(metrics_.heightOfNormalRow)));
    return hint;
}

// A row's widgets are made when it first comes into view; until then its item is as tall as a row
// of the same kind, measured once on a row that is never shown.
QSize FontPicker::estimatedRowSizeHint(const RowInput& input, bool hasName) {
    const auto shape = font_list_row::rowShape(*input.font);
    const bool notice = !shape.showsDetails;
    // Each bit stands for one trait that tells kinds of row apart: a named style with details and
    // an axis line gives 1 + 4 + 8 = 13. A new trait that affects a row's height needs its own
    // bit, or rows of different heights would share one measurement.
    const int kind = (hasName ? 1 : 0) | (notice ? 2 : 0) | (shape.showsDetails ? 4 : 0) | (shape.hasAxisLine ? 8 : 0) |
                     (shape.showsProjectNotOpenNotice ? 16 : 0) | (shape.neverSaved ? 32 : 0) |
                     (input.editor && input.editor->venueURL ? 64 : 0);
    if (const auto known = measuredRowSizes_.find(kind); known != measuredRowSizes_.end()) return known->second;
    if (!measuringRow_) {
        // Where the rows are, so that it inherits what they do.
        measuringRow_ = new FontPickerListItem(-1, list_->viewport());
        measuringRow_->hide();
    }
    measuringRow_->showFont(*input.font, input.context, input.editor);
    // A widget that is never shown never lays out its parts: their layouts would still count what
    // was hidden since they were last worked out.
    for (auto* part : measuringRow_->findChildren<QWidget*>()) {
        if (part->layout()) part->layout()->activate();
    }
    // The row's own layout comes after its parts because it adds up their sizes.
    measuringRow_->layout()->activate();
    const QSize hint = rowSizeHint(measuringRow_);
    measuredRowSizes_.emplace(kind, hint);
    return hint;
}

// Returns the existing widget if there is one, so it can be called repeatedly for the same row.
// The result is null for an index without a row input.
FontPickerListItem* FontPicker::makeRow(int index) {
    if (auto* existing = row(index)) return existing;
    if (index < 0 || static_cast<size_t>(index) >= rowInputs_.size()) return nullptr;
    auto* item = list_->item(index);
    auto* row = new FontPickerListItem(index);
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this, [this, row, index](const QPoint& position) {
        if (auto* menu = makeRowMenu(index)) menu->popup(row->mapToGlobal(position));
    });
    // The handlers keep the row's position, not the style's identifier, because a reorder reuses
    // the widget for another style. They look the style up when clicked and check the range again.
    connect(row, &FontPickerListItem::activeToggled, this, [this, index](bool on) {
        if (index < static_cast<int>(rowIDs_.size())) setActive(rowIDs_[static_cast<size_t>(index)], on);
    });
    connect(row, &FontPickerListItem::openProjectClicked, this, [this, index] {
        const auto current = chosenFonts_.get().styles();
        if (static_cast<size_t>(index) >= current.size()) return;
        if (const auto project = current[static_cast<size_t>(index)].fontProject()) {
            emit openProjectRequested(*project);
            font_project_menu_items::openInFontEditorOrTell(*project);
        }
    });
    const auto& input = rowInputs_[static_cast<size_t>(index)];
    row->showFont(*input.font, input.context, input.editor);
    // The list takes ownership of the widget here, which is why it was made without a parent;
    // clearing the list deletes it.
    list_->setItemWidget(item, row);
    // The real height replaces the estimate that the item had until now.
    item->setSizeHint(rowSizeHint(row));
    return row;
}

void FontPicker::makeVisibleRows() {
    const int count = list_->count();
    if (count == 0) return;
    const paths::FileStatusScope files;
    // The rows in view, worked out from the items' heights: asking the list where its rows are
    // would lay all of them out first. Before the list has a size: as many rows as the tallest
    // popover shows.
    const int viewHeight = list_->viewport()->height() > 1 ? list_->viewport()->height() : static_cast<int>(std::ceil(popoverHeight_));
    const int top = list_->verticalScrollBar()->value();
    int first = -1;
    int last = count - 1;
    int y = 0;
    for (int index = 0; index < count; ++index) {
        const int height = std::max(1, list_->item(index)->sizeHint().height()) + 2 * list_->spacing();
        // With rows 40 high, no spacing, a scroll position of 100 and a view of 200, first is 2
        // (its bottom edge is at 120) and last is 7 (its bottom edge at 320 passes 300).
        if (first < 0 && y + height > top) first = index;
        y += height;
        if (y >= top + viewHeight) {
            last = index;
            break;
        }
    }
    // The scroll position can lie beyond the summed heights; the last row is then taken as the
    // first in view.
    if (first < 0) first = std::max(0, count - 1);
    // Two more rows are made on either side, kept within the list: rows 2 to 7 in view of a list
    // of 20 give rows 0 to 9.
    for (int index = std::max(0, first - 2); index <= std::min(count - 1, last + 2); ++index) makeRow(index);
}

void FontPicker::refreshFooter(const ProofFontCollection& fonts) {
    const bool multiple = multiplePDFs_.get();
    defaultRow_->setVisible(!multiple);
    defaultPicker_->setEnabled(!fonts.styles().empty());
    // chooseDefault() turns a menu index into an identifier through this vector, so its order has
    // to match the entries added below.
    pickerItems_ = font_picker::pickerItems(fonts.styles());
    const QSignalBlocker blocker(defaultPicker_);
    defaultPicker_->clear();
    const QColor secondary = ui::Appearance::foreground(this, ui::ForegroundLevel::secondary);
    int current = -1;
    // The two problem icons, made once for all the items that show one.
    std::optional<QIcon> missingIcon;
    std::optional<QIcon> problemIcon;
    // The items go into the menu's model at once, made as the menu makes them: one insertion,
    // where adding them one by one had the menu and its list react to each.
    QList<QStandardItem*> entries;
    entries.reserve(static_cast<qsizetype>(pickerItems_.size()));
    for (size_t i = 0; i < pickerItems_.size(); ++i) {
        const auto& item = pickerItems_[i];
        QIcon icon;
        if (item.problem.message) {
            if (item.problem.sourceIsMissing) {
                if (!missingIcon) {
                    missingIcon = ui::Icons::icon("questionmark.diamond.fill", ui::NamedColors::color(ui::NamedColor::redText, this));
                }
                icon = *missingIcon;
            } else {
                if (!problemIcon) problemIcon = ui::Icons::icon("exclamationmark.triangle.fill", QColor(0xAF, 0x52, 0xDE));
                icon = *problemIcon;
            }
        }
        auto* entry = new QStandardItem(QString::fromStdString(item.text()));
        if (!icon.isNull()) entry->setData(icon, Qt::DecorationRole);
        if (!item.nameIsPrimary) entry->setData(secondary, Qt::ForegroundRole);
        entries.push_back(entry);
        if (fonts.isDefault(item.id)) current = static_cast<int>(i);
    }
    // The menu's own model, a combo box's standard one.
    static_cast<QStandardItemModel*>(defaultPicker_->model())->invisibleRootItem()->appendRows(entries);
    // A combo box selects its first entry by itself when it is filled from empty. Setting -1
    // undoes that when no style is the default, so none is shown as chosen.
    defaultPicker_->setCurrentIndex(current);
    // An invalid QVariant would remove the dynamic property, so having no default is stored as a
    // null value instead.
    defaultPicker_->setProperty("knValue", current >= 0 ? QVariant(current) : QVariant::fromValue(nullptr));
}

void FontPicker::setActive(const Uuid& id, bool active) {
    auto fonts = chosenFonts_.get();
    // A selected row's check box switches every selected style.
    font_list_editing::setActive(fonts, font_list_editing::targetIDs(selection_, id), active);
    forceViewRefresh_ = !forceViewRefresh_;
    chosenFonts_.set(fonts);
}

void FontPicker::chooseDefault(int index) {
    // The box reports -1 when nothing is chosen, which must not change the proof.
    if (index < 0 || static_cast<size_t>(index) >= pickerItems_.size()) return;
    auto fonts = chosenFonts_.get();
    fonts.defaultID = pickerItems_[static_cast<size_t>(index)].id;
    chosenFonts_.set(fonts);
}

void FontPicker::setSelection(const std::set<Uuid>& selection) {
    const auto pruned = font_picker::prunedSelection(selection, chosenFonts_.get().styles());
    // Selecting styles closes the criteria editor of the sort area.
    if (pruned != selection_) editingSortCriteria_->set(false);
    selection_ = pruned;
    // Rows that show the current styles only change their selection: no row is made again.
    const auto fonts = chosenFonts_.get();
    const auto& styles = fonts.styles();
    bool rowsAreCurrent = styles.size() == rowIDs_.size();
    // Both the identifiers and their order have to match, since a row finds its style by position.
    for (size_t i = 0; rowsAreCurrent && i < styles.size(); ++i) rowsAreCurrent = styles[i].id == rowIDs_[i];
    if (!rowsAreCurrent) {
        // The rows are behind the binding here. refresh() rebuilds them and selects from the
        // selection_ set above.
        refresh();
        return;
    }
    showSelection();
    refreshRemoveButton();
}

void FontPicker::selectionChanged() {
    std::set<Uuid> selected;
    QVariantList indexes;
    for (int i = 0; i < list_->count(); ++i) {
        // Items without a matching identifier are passed over, so rowIDs_ is not read beyond its
        // end.
        if (!list_->item(i)->isSelected() || static_cast<size_t>(i) >= rowIDs_.size()) continue;
        selected.insert(rowIDs_[static_cast<size_t>(i)]);
        indexes.push_back(i);
    }
    list_->setProperty("knValue", indexes);
    // An unchanged selection stops here and so does not close the criteria editor.
    if (selected == selection_) return;
    selection_ = selected;
    refreshRemoveButton();
    // Selecting styles closes the criteria editor of the sort area, after the current update.
    QPointer<FontPicker> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->editingSortCriteria_->set(false);
    });
}

void FontPicker::growIfNeeded(size_t count) {
    const size_t previous = drawnCount_;
    // Recorded even when nothing grows, so that removals count too: after 5 styles become 4, the
    // next addition is compared with 4.
    drawnCount_ = count;
    const auto grown = font_picker::grownPopoverHeight(previous, count, getScreenHeight_ ? getScreenHeight_() : std::nullopt);
    if (!grown) return;
    QPointer<FontPicker> self(this);
    // refresh() is still rebuilding the rows at this point, so the resize waits for the next turn
    // of the event loop.
    QTimer::singleShot(0, this, [self, height = *grown] {
        if (self) self->setPopoverHeight(height);
    });
}

void FontPicker::setPopoverHeight(double height) {
    // The wanted height is kept uncut. With 540 wanted and room for 480 the widget is 480 high,
    // but a later call with this value can give the full 540 if there is more room.
    popoverHeight_ = height;
    // The design's height, as far as the screen holds it with the rest of the popover.
    const auto room = roomOnScreen();
    setFixedHeight(room ? std::min(static_cast<int>(height), *room) : static_cast<int>(height));
    setProperty("knValue", height);
    // The surrounding window is fitted to the new fixed height. A picker that is its own window is
    // left out.
    if (QWidget* window = this->window(); window && window != this) window->adjustSize();
}

std::optional<int> FontPicker::roomOnScreen() const {
    const QWidget* top = window();
    // There is no limit to report while the picker has no window around it or that window has no
    // screen.
    if (!top || top == this || !top->screen()) return std::nullopt;
    // What the window needs besides the picker: a size hint of 620 with the picker at 540 leaves
    // 80, so an available screen height of 700 gives room for 620. A negative difference counts as
    // 0.
    const int others = std::max(0, top->sizeHint().height() - height());
    return std::max(0, top->screen()->availableGeometry().height() - others);
}

void FontPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // In its popover now: the height is fitted to the screen.
    QPointer<FontPicker> self(this);
    QTimer::singleShot(0, this, [self] {
        // The height is read when the timer fires, so a growth that happened in between is kept.
        if (self) self->setPopoverHeight(self->popoverHeight_);
    });
}

}  // namespace kn
