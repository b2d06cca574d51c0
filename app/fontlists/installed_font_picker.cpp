/*
 * Shows installed font families and their styles in two lists, with a search field and a confirm
 * button. `InstalledFontPickerModel` holds the state: signals and keys from the widgets call the
 * model, and its `changed` callback leads to `refresh`, which copies the state back into the
 * widgets. While they are being written, `refreshing_` silences the handlers, so that an update is
 * not taken for a user's move. Each showing by the program lists the fonts on a pool thread; the
 * results come back over the main queue, guarded by `alive_`.
 */
#include "app/fontlists/installed_font_picker.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/double_click.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/indeterminate_spinner.hpp"
#include "app/controls/single_selection_list.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/popover.hpp"
#include "platform/native/fonts/installed_faces.hpp"
#include "platform/native/fonts/system_fonts.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

namespace {

using Element = InstalledFontPickerModel::FocusableUIElement;

constexpr int pickerRowPadding = 4;
constexpr int pickerFlashMarginX = 6;
constexpr int pickerFlashMarginY = 3;
// Style rows keep their PostScript name under this role. The press handler and the flash test
// identify a row by it, since the visible text is only the style name.
constexpr int pickerStyleRole = Qt::UserRole + 1;

// Rows of both lists: 4 pixels above and below the text, a faint separator under each row; a style
// row that is being flashed draws black text on a yellow highlight (none behind the selected row).
class PickerRowDelegate : public QStyledItemDelegate {
public:
    // An empty `flashed` is allowed and means that no row flashes; the family list uses it so.
    PickerRowDelegate(std::function<bool(const QModelIndex&)> flashed, QObject* parent)
        : QStyledItemDelegate(parent), flashed_(std::move(flashed)) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QVariant font = index.data(Qt::FontRole);
        // Each style row may have its own face, so the height comes from the row's font where it
        // has one. With a font height of 17 the row needs 17 + 2 × 4 = 25 pixels: a base hint of
        // 20 grows to 25, and one of 30 stays.
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : option.font);
        size.setHeight(std::max(size.height(), metrics.height() + 2 * pickerRowPadding));
        return size;
    }

    // The order matters: the highlight goes under the text, so it is painted before the base class
    // draws the row, and the separator comes last, over the row's background.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const bool flashing = flashed_ && flashed_(index);
        const bool selected = item.state & QStyle::State_Selected;
        if (flashing) {
            // Both text roles are set because the style picks `HighlightedText` for a selected row
            // and `Text` for the others. The base class fills the option again in its own `paint`,
            // but replaces the text colour only if the index supplies a foreground.
            item.palette.setColor(QPalette::Text, Qt::black);
            item.palette.setColor(QPalette::HighlightedText, Qt::black);
            if (!selected) {
                const QWidget* widget = option.widget;
                const QStyle* style = widget ? widget->style() : QApplication::style();
                QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
                const QFontMetrics metrics(item.font);
                text.setWidth(std::min(text.width(), metrics.horizontalAdvance(item.text) + 2 * pickerFlashMarginX));
                // For text 60 wide and 16 high, starting at x = 100 and centred on y = 50, the
                // highlight starts at 100 - 6 + 4 = 98 and 50 - 8 - 3 = 39 and measures 72 × 22.
                QRect highlight(text.left() - pickerFlashMarginX + 4, text.center().y() - metrics.height() / 2 - pickerFlashMarginY,
                                metrics.horizontalAdvance(item.text) + 2 * pickerFlashMarginX,
                                metrics.height() + 2 * pickerFlashMarginY);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                QColor yellow(Qt::yellow);
                yellow.setAlphaF(0.85);
                QPainterPath path;
                path.addRoundedRect(highlight, 6, 6);
                painter->fillPath(path, yellow);
                painter->restore();
            }
        }
        QStyledItemDelegate::paint(painter, item, index);
        painter->save();
        QColor separator = ui::Appearance::foreground(option.palette, ui::ForegroundLevel::secondary);
        // Scales the alpha the colour already has instead of replacing it: an alpha of 0.5 becomes
        // 0.075.
        separator.setAlphaF(separator.alphaF() * 0.15);
        painter->setPen(separator);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    std::function<bool(const QModelIndex&)> flashed_;
};

// The label lies over a list or stands in the loading page, and lets the mouse through so that the
// list beneath stays usable. It stores its level as a property, not a colour, because
// `applyColors` has to work the colour out again whenever the palette changes.
QLabel* overlayLabel(const QString& objectName, QWidget* parent, ui::ForegroundLevel level) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::title3));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(10, 10, 10, 10);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setProperty("pickerForegroundLevel", int(level));
    return label;
}

// No value means that the key is left to the widget. Any of the four modifiers excludes a key, so
// Shift+Tab keeps its usual backward move. The keypad modifier is not among them, so arrows that
// carry it still count.
std::optional<InstalledFontPickerModel::Key> pickerKey(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) return std::nullopt;
    switch (event->key()) {
    case Qt::Key_Up: return InstalledFontPickerModel::Key::up;
    case Qt::Key_Down: return InstalledFontPickerModel::Key::down;
    case Qt::Key_Left: return InstalledFontPickerModel::Key::left;
    case Qt::Key_Right: return InstalledFontPickerModel::Key::right;
    case Qt::Key_Tab: return InstalledFontPickerModel::Key::tab;
    default: return std::nullopt;
    }
}

// The style's own face at the size, or the system font when no installed face answers to it.
QFont faceFont(const FontStyleNames& style, const QFont& system) {
    // Starting from the system font keeps its size. Qt substitutes another family without an error
    // when it finds no match, so the family it really resolved is compared with the one asked for,
    // ignoring case; if they differ, the system font is used instead of an arbitrary substitute.
    QFont face(system);
    face.setFamilies({QString::fromStdString(style.familyName)});
    face.setStyleName(QString::fromStdString(style.nonLocalizedStyleName));
    const QFontInfo info(face);
    if (info.family().compare(QString::fromStdString(style.familyName), Qt::CaseInsensitive) != 0) return system;
    return face;
}

}  // namespace

void listEveryInstalledFontInQt() {
    const auto face = installed_faces::bestMatch("sans-serif");
    SystemFonts::useAllFonts([&face] {
        if (!face) return;
        // The face is registered and removed at once, so it leaves no application font behind;
        // what counts is that Qt thereby announces a changed font database. Without a match for
        // "sans-serif" the step is left out, and a result of -1 means there is nothing to remove.
        const int added = QFontDatabase::addApplicationFont(QString::fromStdString(face->path));
        if (added >= 0) QFontDatabase::removeApplicationFont(added);
    });
}

InstalledFontPicker::InstalledFontPicker(ui::Binding<InstalledFonts::SavedFontName> chosenFontStyle,
                                         std::optional<QString> buttonLabel, DoneAction doneAction, QWidget* parent)
    : QWidget(parent) {
    listEveryInstalledFontInQt();
    setObjectName(QStringLiteral("installedFontPicker"));
    setAccessibleName(QStringLiteral("Installed Font Picker"));

    InstalledFontPickerModel::Callbacks callbacks;
    callbacks.chosenFontStyle = [chosenFontStyle] { return chosenFontStyle.get(); };
    callbacks.setChosenFontStyle = [chosenFontStyle](const InstalledFonts::SavedFontName& value) {
        // A value equal to the current one is not written, which spares the binding's listeners an
        // update without a change.
        if (!(chosenFontStyle.get() == value)) chosenFontStyle.set(value);
    };
    // Tries three ways in order: the picker's own `dismiss_` if one is set, then the popover
    // around it, and last the window that holds it.
    callbacks.dismiss = [this] {
        if (dismiss_) {
            dismiss_();
        } else if (auto* popover = ui::Popover::enclosing(this)) {
            popover->dismiss();
        } else {
            window()->close();
        }
    };
    callbacks.doneAction = std::move(doneAction);
    callbacks.changed = [this] { refresh(); };
    callbacks.focus = [this](Element element) { focus(element); };
    callbacks.scrollFamilyList = [this](const std::string& name) { scrollFamilyList(name); };
    callbacks.scrollStyleList = [this](const std::string& name) { scrollStyleList(name); };
    // Made before the widgets because the style list's closures take its address. Its callbacks
    // reach widgets that do not exist yet, so the model must not be given anything that reports a
    // change until the layout below is complete.
    model_ = std::make_unique<InstalledFontPickerModel>(std::move(callbacks), mainQueue());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The search field and the confirm button.
    auto* top = new QWidget(this);
    ui::Environment::set(top, ui::keys::controlSize, ui::ControlSize::large);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(12, 10, 12, 10);
    topRow->setSpacing(8);
    auto* searchBox = new QFrame(top);
    searchBox->setObjectName(QStringLiteral("fontSearchBox"));
    searchBox->setFrameShape(QFrame::StyledPanel);
    searchBox->setFrameShadow(QFrame::Sunken);
    searchBox->setAutoFillBackground(true);
    searchBox->setBackgroundRole(QPalette::Base);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(6, 3, 4, 3);
    searchRow->setSpacing(4);
    magnifier_ = new QLabel(searchBox);
    searchRow->addWidget(magnifier_);
    searchField_ = new QLineEdit(searchBox);
    searchField_->setObjectName(QStringLiteral("fontSearchField"));
    searchField_->setAccessibleName(QStringLiteral("Search installed fonts"));
    searchField_->setPlaceholderText(QStringLiteral("Search installed fonts"));
    searchField_->setFrame(false);
    searchField_->setFont(ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::large)));
    searchRow->addWidget(searchField_, 1);
    clearButton_ = new QToolButton(searchBox);
    clearButton_->setObjectName(QStringLiteral("clearSearchButton"));
    clearButton_->setAccessibleName(QStringLiteral("Clear search query"));
    clearButton_->setToolTip(QStringLiteral("Clear search query"));
    clearButton_->setAutoRaise(true);
    // A click on the clear button must not take the focus from the element that has it.
    clearButton_->setFocusPolicy(Qt::NoFocus);
    clearButton_->setIconSize(QSize(14, 14));
    clearButton_->setCursor(Qt::ArrowCursor);
    clearButton_->hide();
    searchRow->addWidget(clearButton_);
    topRow->addWidget(searchBox, 1);
    doneButton_ = new QPushButton(buttonLabel.value_or(QStringLiteral("Done")), top);
    doneButton_->setObjectName(QStringLiteral("installedFontDoneButton"));
    doneButton_->setAccessibleName(doneButton_->text());
    doneButton_->setDefault(true);
    doneButton_->setAutoDefault(true);
    topRow->addWidget(doneButton_);
    layout->addWidget(top);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    // The lists, or the loading state in their place.
    panes_ = new QStackedWidget(this);
    auto* loading = new QWidget(panes_);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    auto* spinner = new ui::IndeterminateSpinner(ui::IndeterminateSpinner::ColorSetting::dynamic, loading);
    spinner->setObjectName(QStringLiteral("fontsLoadingSpinner"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingLabel_ = overlayLabel(QStringLiteral("fontsLoadingLabel"), loading, ui::ForegroundLevel::secondary);
    loadingLabel_->setText(QStringLiteral("Loading Fonts\u2026"));
    loadingColumn->addWidget(loadingLabel_);
    loadingColumn->addStretch(1);
    // The loading page is added first and so has index 0; the lists follow as index 1. `refresh`
    // switches by these numbers and looks for the spinner in page 0, so the order has to stay.
    panes_->addWidget(loading);

    auto* splitter = new QSplitter(Qt::Horizontal, panes_);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    auto* familyPane = new QWidget(splitter);
    auto* familyGrid = new QGridLayout(familyPane);
    familyGrid->setContentsMargins(0, 0, 0, 0);
    familyList_ = new QListView(familyPane);
    familyList_->setObjectName(QStringLiteral("familyList"));
    familyList_->setAccessibleName(QStringLiteral("Font Families"));
    familyList_->setFrameShape(QFrame::NoFrame);
    familyList_->setSelectionMode(QAbstractItemView::SingleSelection);
    familyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Family rows have no font of their own and are equally high, so the view may measure one for
    // all. The style list does not set this, because its rows differ in face.
    familyList_->setUniformItemSizes(true);
    familyList_->setItemDelegate(new PickerRowDelegate({}, familyList_));
    familyRows_ = new QStringListModel(familyList_);
    familyList_->setModel(familyRows_);
    familyGrid->addWidget(familyList_, 0, 0);
    noFontsFoundLabel_ = overlayLabel(QStringLiteral("noFontsFoundLabel"), familyPane, ui::ForegroundLevel::secondary);
    // Shares the grid cell of the list and is created after it, so it lies on top.
    familyGrid->addWidget(noFontsFoundLabel_, 0, 0, Qt::AlignCenter);
    familyPane->setMinimumWidth(120);
    splitter->addWidget(familyPane);

    auto* stylePane = new QWidget(splitter);
    auto* styleGrid = new QGridLayout(stylePane);
    styleGrid->setContentsMargins(0, 0, 0, 0);
    // Copies the pointer, not the names: the closures below see the same vector that
    // `refreshStyles` updates. `model` and `rebuilding` point into this picker, so the closures
    // may run only while it lives.
    auto rows = styleNames_;
    InstalledFontPickerModel* model = model_.get();
    const bool* rebuilding = &refreshing_;
    styleList_ = new ui::SingleSelectionList(
        {},
        [rows, model, rebuilding]() -> int {
            // Answers which row is selected, with -1 for none. For the names A, B, C and the
            // selected name B it gives 1. During a rebuild the names and the rows can be out of
            // step, so it gives -1 then.
            if (*rebuilding) return -1;
            const auto found = std::find(rows->begin(), rows->end(), model->selectedStylePSName());
            return found == rows->end() ? -1 : int(found - rows->begin());
        },
        [rows, model, rebuilding](int row) {
            // Emptying and refilling the rows can move the selection; the flag keeps that from
            // choosing a style. The range check covers a row that has no name.
            if (*rebuilding || row < 0 || row >= int(rows->size())) return;
            model->selectStyle((*rows)[size_t(row)]);
        },
        nullptr, stylePane);
    styleList_->setObjectName(QStringLiteral("styleList"));
    styleList_->setAccessibleName(QStringLiteral("Font Styles"));
    styleList_->setFrameShape(QFrame::NoFrame);
    styleList_->setItemDelegate(new PickerRowDelegate(
        [model](const QModelIndex& index) {
            // The model decides which style flashes and for how long; a row only compares its
            // stored PostScript name while it is painted.
            const auto& flashed = model->momentaryFlashFontStyle();
            return flashed && index.data(pickerStyleRole).toString().toStdString() == flashed->postScriptName;
        },
        styleList_));
    styleGrid->addWidget(styleList_, 0, 0);
    chooseFamilyLabel_ = overlayLabel(QStringLiteral("chooseFamilyLabel"), stylePane, ui::ForegroundLevel::tertiary);
    chooseFamilyLabel_->setText(QStringLiteral("Choose a font family\u2026"));
    styleGrid->addWidget(chooseFamilyLabel_, 0, 0, Qt::AlignCenter);
    stylePane->setMinimumWidth(120);
    splitter->addWidget(stylePane);
    splitter->setSizes({200, 200});
    panes_->addWidget(splitter);
    layout->addWidget(panes_, 1);

    // The user's moves.
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // `refresh` writes this field too, and its text must not come back as a new search.
        if (!refreshing_) model_->setSearchString(text.toStdString());
    });
    connect(searchField_, &QLineEdit::returnPressed, this, [this] { model_->done(); });
    connect(clearButton_, &QToolButton::clicked, this, [this] { model_->clearSearch(); });
    connect(doneButton_, &QPushButton::clicked, this, [this] { model_->done(); });
    connect(familyList_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (refreshing_) return;
        const QModelIndexList selected = familyList_->selectionModel()->selectedRows();
        // An empty selection is passed on as no family, not as an empty name.
        model_->selectFamily(selected.isEmpty() ? std::nullopt
                                                : std::optional(selected.first().data().toString().toStdString()));
    });
    // A press on the row that is already selected changes no selection, so presses are handled as
    // well and choose the style again.
    connect(styleList_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (index.isValid()) model_->selectStyle(index.data(pickerStyleRole).toString().toStdString());
    });
    // Item views receive mouse events in their viewport, hence the handler is placed there. A
    // double click confirms only when some style is selected.
    ui::onDoubleClick(styleList_->viewport(), [this] {
        if (styleList_->selectedRow() >= 0) model_->done();
    });
    for (QWidget* element : {static_cast<QWidget*>(searchField_), static_cast<QWidget*>(familyList_),
                             static_cast<QWidget*>(styleList_)}) {
        element->installEventFilter(this);
    }

    // Lists published while the picker lives reach it on the main queue; later ones only the model.
    std::weak_ptr<bool> alive = alive_;
    // A call may already be under way when the picker goes, so the observer holds only a weak
    // pointer and checks both that the flag still exists and that it is true before it touches the
    // picker.
    observer_ = InstalledFonts::shared().addChangeObserver([this, alive] {
        if (auto living = alive.lock(); living && *living) published();
    });
    applyColors();
    // Lists already known are shown at once, before the listing that a show event starts. The
    // `refresh` after it brings the widgets into line whether or not the model reported a change.
    model_->setFonts(InstalledFonts::shared().allFontNames());
    refresh();
}

void InstalledFontPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyColors();
}

void InstalledFontPicker::applyColors() {
    // Change events can arrive while the constructor is still building; without the icon label
    // there is nothing to colour yet.
    if (!magnifier_) return;
    QColor iconColor = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    iconColor.setAlphaF(0.7);
    magnifier_->setPixmap(ui::Icons::pixmap("magnifyingglass", iconColor, 14, devicePixelRatioF()));
    clearButton_->setIcon(ui::Icons::icon("xmark.circle.fill", ui::Appearance::foreground(this, ui::ForegroundLevel::secondary)));
    for (QLabel* label : findChildren<QLabel*>()) {
        const QVariant level = label->property("pickerForegroundLevel");
        if (!level.isValid()) continue;
        QPalette palette = label->palette();
        // Takes the colour from the picker's palette, not from the label's, which an earlier call
        // has already altered; repeated calls therefore do not build on each other.
        palette.setColor(QPalette::WindowText, ui::Appearance::foreground(this->palette(), ui::ForegroundLevel(level.toInt())));
        label->setPalette(palette);
    }
}

// The flag is cleared first, so that callbacks already posted to the main queue find it false, and
// then the observer is removed so that no new ones come.
InstalledFontPicker::~InstalledFontPicker() {
    *alive_ = false;
    InstalledFonts::shared().removeChangeObserver(observer_);
}

void InstalledFontPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they neither list the fonts again nor move the lists.
    if (!event->spontaneous()) {
        startListing();
        model_->scrollToSelection();
    }
}

void InstalledFontPicker::startListing() {
    std::weak_ptr<bool> alive = alive_;
    QPointer<InstalledFontPicker> self(this);
    // The listing runs on a pool thread to keep the interface responsive. That thread only carries
    // `self` along; it is dereferenced on the main queue, after both guards have been checked.
    ThreadPool::shared().post([alive, self] {
        InstalledFonts::shared().refresh();
        // The refresh posted its lists before this: they are in place when the picker hears it.
        mainQueue().post([alive, self] {
            if (auto living = alive.lock(); living && *living && self) self->model_->listingFinished();
        });
    });
}

void InstalledFontPicker::published() { model_->setFonts(InstalledFonts::shared().allFontNames()); }

bool InstalledFontPicker::eventFilter(QObject* watched, QEvent* event) {
    std::optional<Element> element;
    if (watched == searchField_) element = Element::searchField;
    if (watched == familyList_) element = Element::familyList;
    if (watched == styleList_) element = Element::styleList;
    // The model is told of the focus, but the event is not consumed, so the widget still reacts to
    // it.
    if (element && event->type() == QEvent::FocusIn) model_->setFocusedElement(element);
    if (element && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return in the search field is left out because `returnPressed` already confirms there;
        // handling it here too would confirm twice.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && *element != Element::searchField) {
            model_->done();
            return true;
        }
        // The key is consumed only when the model acts on it. Otherwise it goes on to the widget,
        // which then handles it in its usual way.
        if (const auto pickerKeyPressed = pickerKey(key); pickerKeyPressed && model_->handleKey(*element, *pickerKeyPressed)) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The focus reason has an effect: a line edit that gets the focus by Tab selects its whole text,
// so typing replaces the old search.
void InstalledFontPicker::focus(Element element) {
    switch (element) {
    case Element::searchField: searchField_->setFocus(Qt::TabFocusReason); break;
    case Element::familyList: familyList_->setFocus(Qt::TabFocusReason); break;
    case Element::styleList: styleList_->setFocus(Qt::TabFocusReason); break;
    }
}

void InstalledFontPicker::refresh() {
    refreshing_ = true;
    const QString search = QString::fromStdString(model_->searchString());
    // While the user types, the field already holds the model's text. Writing it again would move
    // the cursor to the end, so it is set only when it differs.
    if (searchField_->text() != search) searchField_->setText(search);
    clearButton_->setVisible(!search.isEmpty());
    refreshing_ = false;

    switch (model_->loading()) {
    case InstalledFontPickerModel::Loading::loading:
        loadingLabel_->setText(QStringLiteral("Loading Fonts\u2026"));
        panes_->setCurrentIndex(0);
        break;
    case InstalledFontPickerModel::Loading::noFonts:
        loadingLabel_->setText(QStringLiteral("No installed fonts found"));
        panes_->setCurrentIndex(0);
        break;
    case InstalledFontPickerModel::Loading::browsing: panes_->setCurrentIndex(1); break;
    }
    // The page with index 0 serves both the loading state and the lack of fonts; only the first of
    // them shows the spinner.
    if (auto* spinner = panes_->widget(0)->findChild<ui::IndeterminateSpinner*>()) {
        spinner->setVisible(model_->loading() == InstalledFontPickerModel::Loading::loading);
    }
    refreshFamilies();
    refreshStyles();
    noFontsFoundLabel_->setText(QStringLiteral("No fonts found for \u201C") + search + QStringLiteral("\u201D"));
    noFontsFoundLabel_->setVisible(model_->showsNoResults());
    chooseFamilyLabel_->setVisible(model_->showsChooseFamily());
}

void InstalledFontPicker::refreshFamilies() {
    refreshing_ = true;
    auto names = model_->filteredFamilyNames();
    // Replacing the string list resets the model and with it the selection and current row, so it
    // is done only when the names differ.
    if (names != familyNames_) {
        familyNames_ = std::move(names);
        QStringList rows;
        rows.reserve(int(familyNames_.size()));
        for (const auto& name : familyNames_) rows << QString::fromStdString(name);
        familyRows_->setStringList(rows);
    }
    const auto selection = model_->familyListSelection();
    const auto found = selection ? std::find(familyNames_.begin(), familyNames_.end(), *selection) : familyNames_.end();
    // No selection and a selected family that the search has filtered out both end here. With the
    // rows A and B, a selection of B gives row 1 and one of C clears the list; `refreshing_` keeps
    // this from being reported as the user's choice.
    if (found == familyNames_.end()) {
        familyList_->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = familyRows_->index(int(found - familyNames_.begin()));
        // The current row and the selected row are separate in Qt, so both are tested; if both are
        // right already, the selection is left untouched.
        if (familyList_->currentIndex() != index || !familyList_->selectionModel()->isSelected(index)) {
            familyList_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    familyList_->setProperty("knValue", selection ? QVariant(QString::fromStdString(*selection)) : QVariant());
    refreshing_ = false;
}

void InstalledFontPicker::refreshStyles() {
    const auto styles = model_->styleListContent();
    std::vector<std::string> names;
    names.reserve(styles.size());
    for (const auto& style : styles) names.push_back(style.postScriptName);
    // Only the PostScript names are compared, so the rows, with their faces and tooltips, are
    // rebuilt when the set of styles or its order changes, and not on each refresh.
    if (names != *styleNames_) {
        // Set before the names change and held until the last row is in, so that the list's
        // closures do not match new names with old rows.
        refreshing_ = true;
        *styleNames_ = names;
        QStandardItemModel* rows = styleList_->rows();
        rows->clear();
        const QFont system = ui::font_style::font(
            ui::FontStyle::system,
            ui::control_size::systemFontSize(ui::Environment::get(this, ui::keys::controlSize)));
        for (const auto& style : styles) {
            auto* item = new QStandardItem(QString::fromStdString(style.nonLocalizedStyleName));
            item->setEditable(false);
            item->setData(QString::fromStdString(style.postScriptName), pickerStyleRole);
            item->setFont(faceFont(style, system));
            // Falls back to the PostScript name for a style without a full name.
            item->setToolTip(QString::fromStdString(style.fullFontName.value_or(style.postScriptName)));
            rows->appendRow(item);
        }
        refreshing_ = false;
    }
    // Has to come after the flag is cleared: while it is set, the list's closure answers -1 and
    // the selection would be lost.
    styleList_->refresh();
    styleList_->setProperty("knValue", QString::fromStdString(model_->selectedStylePSName()));
    // A flash can begin or end without any change of rows, so the viewport is repainted on each
    // refresh.
    styleList_->viewport()->update();
}

// Rows are looked up among the names now shown; a family that the search has filtered out leaves
// the list where it is.
void InstalledFontPicker::scrollFamilyList(const std::string& name) {
    const auto found = std::find(familyNames_.begin(), familyNames_.end(), name);
    if (found == familyNames_.end()) return;
    familyList_->scrollTo(familyRows_->index(int(found - familyNames_.begin())), QAbstractItemView::PositionAtCenter);
}

// Finds the row by PostScript name, which works because the names and the rows are filled in the
// same order.
void InstalledFontPicker::scrollStyleList(const std::string& postScriptName) {
    const auto found = std::find(styleNames_->begin(), styleNames_->end(), postScriptName);
    if (found == styleNames_->end()) return;
    styleList_->scrollTo(styleList_->rows()->index(int(found - styleNames_->begin()), 0), QAbstractItemView::PositionAtCenter);
}

}  // namespace kn
