/*
 * Builds the sorting area of the font list: a header with the switch, the sort label and the Done
 * button, the notice that sorting is off and, while editing, the criterion rows and the row that
 * adds another. The fonts and the editing flag live in two bindings. A user's action copies the
 * fonts, changes the copy through the sort_area functions and sets it back; refresh() then works
 * the widgets out again from the bindings. Hovering and palette changes lead to refresh() as well.
 * Criterion rows are tied to their criteria by id and place, and are rebuilt when the sequence of
 * ids changes.
 */
#include "app/fontlists/font_picker_sort_area.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controls/accent_contrast_detector.hpp"
#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/fontlists/models/sort_area_rules.hpp"
#include "app/fontlists/sort_criteria_list_item.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

QString sortAreaText(const std::string& text) { return QString::fromStdString(text); }

QColor sortAreaAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The widget owns the effect from here on. A new QGraphicsOpacityEffect starts at Qt's default
// opacity of 0.7, so the look is settled only once setShownByOpacity or fadeShown has run on it.
QGraphicsOpacityEffect* sortAreaOpacity(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

// The fade that is running on the effect, if any.
QPropertyAnimation* runningFade(QGraphicsOpacityEffect* effect) {
    // Fades are made as direct children of their effect, so the effect itself is the record of
    // what is running. A finished fade that still awaits its deleteLater is passed over by the
    // state check.
    for (auto* fade : effect->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) {
        if (fade->state() == QAbstractAnimation::Running) return fade;
    }
    return nullptr;
}

// Shows a widget at full opacity or leaves it in place at none (which also reads as hidden).
void setShownByOpacity(QGraphicsOpacityEffect* effect, bool shown) {
    // A fade left running would go on writing the opacity over the value set below. stop() does
    // not emit finished, so the clean-up connected in fadeShown does not run and the fade is
    // deleted here.
    if (auto* running = runningFade(effect)) {
        running->stop();
        delete running;
    }
    effect->setOpacity(shown ? 1.0 : 0.0);
    // An opaque effect only costs an offscreen pass.
    effect->setEnabled(!shown);
}

// The same with the controls' fade: 0.25 s, easing in and out.
void fadeShown(QGraphicsOpacityEffect* effect, bool shown) {
    const double target = shown ? 1.0 : 0.0;
    QPropertyAnimation* running = runningFade(effect);
    // A refresh in the middle of a fade that already heads for this target leaves it alone;
    // restarting it each time would stretch it out.
    if (running && running->endValue().toDouble() == target) return;
    // A disabled effect draws the widget as it is, so it counts as fully opaque whatever its
    // opacity property holds.
    const double current = effect->isEnabled() ? effect->opacity() : 1.0;
    const int duration = ui::Animations::duration(250);
    // With no time to animate, or nothing running and the value already reached, the end state is
    // set directly, which also puts the effect's enabled flag right.
    if (duration <= 0 || (!running && current == target)) {
        setShownByOpacity(effect, shown);
        return;
    }
    // A fade the other way is replaced from where it stands: one fading out that has reached 0.4
    // turns round and runs from 0.4 to 1.0 over the full duration, without a jump.
    if (running) {
        running->stop();
        delete running;
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(duration);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(current);
    fade->setEndValue(target);
    // The effect may be off from an earlier showing, and a disabled effect would hide the whole
    // animation until its end.
    effect->setEnabled(true);
    QObject::connect(fade, &QPropertyAnimation::finished, effect, [effect, fade, shown] {
        effect->setEnabled(!shown);
        // The fade is still emitting its own signal at this point, so it can't be deleted
        // directly.
        fade->deleteLater();
    });
    fade->start();
}

// The unit of the criteria list: row holders, drag handles, hairlines, the drop line and the hit
// test in rowIndexAt all count in it, so they have to change together.
constexpr int sortRowHeight = 33;

// Takes a criterion row out of the area at once (its names are taken by the new rows) and deletes
// it once the event that removed it has ended.
void retireCriterionRow(QWidget* row) {
    row->hide();
    // row() and the handle search in refresh() look under criteriaList_, so once it has no parent
    // the old row can't be found in place of a new one with the same name.
    row->setParent(nullptr);
    row->deleteLater();
}
// The most that the zones on either side of the sort label take up, however wide the switch wants
// to be.
constexpr int switchZoneWidth = 36;

}  // namespace

// The sort label and the summary: their click and highlight area.
class FontPickerSortArea::SortLabel : public QWidget {
public:
    // Builds the label from separate parts, so that show() can fade out the colon and the summary
    // while the icon and the word stay.
    SortLabel(FontPickerSortArea* area, QWidget* parent) : QWidget(parent), area_(area) {
        setObjectName(QStringLiteral("sortLabel"));
        setAccessibleName(QStringLiteral("Sort"));
        setProperty("knRole", QStringLiteral("button"));
        ui::accessibility::setRole(this, QAccessible::Button);
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt send HoverEnter and HoverLeave, on which event() repaints the highlight.
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 3, 10, 3);
        row->setSpacing(6);
        auto* label = new QHBoxLayout;
        label->setSpacing(1);
        icon = new QLabel(this);
        word = new QLabel(QStringLiteral("Sort"), this);
        colon = new QLabel(QStringLiteral(":"), this);
        colonOpacity = sortAreaOpacity(colon);
        const QFont labelFont = ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::regular),
                                                     QFont::DemiBold);
        word->setFont(labelFont);
        colon->setFont(labelFont);
        label->addWidget(icon);
        label->addSpacing(3);
        label->addWidget(word);
        label->addWidget(colon);
        row->addLayout(label);
        summary = new QLabel(this);
        summary->setObjectName(QStringLiteral("sortSummary"));
        summary->setFont(ui::font_style::font(ui::FontStyle::highlyLegible, ui::control_size::systemFontSize(ui::ControlSize::regular)));
        summary->setTextFormat(Qt::PlainText);
        summaryOpacity = sortAreaOpacity(summary);
        row->addWidget(summary);
        for (QWidget* part : {static_cast<QWidget*>(icon), static_cast<QWidget*>(word), static_cast<QWidget*>(colon),
                              static_cast<QWidget*>(summary)}) {
            // Clicks on the icon or the texts have to reach the SortLabel itself, which is where
            // the mouse release is handled.
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    // Hides QWidget::show() by its name rather than overriding it, so a call without arguments
    // does not compile on a SortLabel pointer. The colours are fixed into style sheets and a
    // pixmap here, so they follow a new palette or sorting state only when refresh() calls this
    // again.
    void show(bool inEffect, bool summaryVisible, bool highlightable, const QString& summaryText, const QString& help) {
        const QColor textColor = palette().color(QPalette::ButtonText);
        const QColor color = inEffect ? ui::Appearance::accentColor(this) : sortAreaAlpha(textColor, 0.58);
        const QString style = QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
        word->setStyleSheet(style);
        colon->setStyleSheet(style);
        icon->setPixmap(ui::Icons::pixmap("arrow.up.arrow.down", color, 13, devicePixelRatioF()));
        // Hidden by opacity and not by setVisible, so both parts keep their room in the row.
        setShownByOpacity(colonOpacity, summaryVisible);
        setShownByOpacity(summaryOpacity, summaryVisible);
        summary->setStyleSheet(QStringLiteral("color: %1;").arg(sortAreaAlpha(textColor, 0.58).name(QColor::HexArgb)));
        summary->setText(summaryText);
        summary->setToolTip(help);
        setToolTip(help);
        highlightable_ = highlightable;
        update();
    }

    QLabel* icon = nullptr;
    QLabel* word = nullptr;
    QLabel* colon = nullptr;
    QLabel* summary = nullptr;
    QGraphicsOpacityEffect* colonOpacity = nullptr;
    QGraphicsOpacityEffect* summaryOpacity = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        // The highlight answers to the keyboard focus as well as the pointer. While editing it is
        // off, since a click on the label then changes nothing.
        if (!highlightable_ || !(underMouse() || hasFocus())) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, sortAreaAlpha(palette().color(QPalette::ButtonText), 0.06));
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QWidget::event(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that was pressed, so the test of the position lets
        // the user call off a click by dragging away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) area_->clickSortLabel();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            area_->clickSortLabel();
            return;
        }
        // Other keys go on to the default handling, so that parents still get them.
        QWidget::keyPressEvent(event);
    }

private:
    FontPickerSortArea* area_;
    bool highlightable_ = true;
};

// The grip of a criterion row: dragging it moves the criterion within the list.
class FontPickerSortArea::DragHandle : public QWidget {
public:
    // The index is fixed for the handle's life. That holds because rebuildRows makes a row anew
    // when its place changes.
    DragHandle(FontPickerSortArea* area, int index, QWidget* parent) : QWidget(parent), area_(area), index_(index) {
        setObjectName(QStringLiteral("sortDragHandle:%1").arg(index));
        setAccessibleName(QStringLiteral("Reorder"));
        setToolTip(QStringLiteral("Drag to reorder the sort attributes."));
        setFixedSize(12, sortRowHeight);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor color = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
        // In a handle 33 high the middle is 16, which puts the two lines at 14 and 18.
        const int middle = height() / 2;
        painter.fillRect(QRect(0, middle - 2, 12, 1), sortAreaAlpha(color, 0.35));
        painter.fillRect(QRect(0, middle + 2, 12, 1), sortAreaAlpha(color, 0.35));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Positions go to the area in global coordinates, because the area measures them against
        // the criteria list and not against this handle.
        if (dragging_) area_->dragHandleMoved(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!dragging_ || event->button() != Qt::LeftButton) return;
        // Cleared before the call, since the move it may cause can retire the very row that holds
        // this handle. The handle outlives the call because retired rows are deleted with
        // deleteLater.
        dragging_ = false;
        area_->dragHandleReleased(index_, event->globalPosition().toPoint());
    }

private:
    FontPickerSortArea* area_;
    int index_;
    bool dragging_ = false;
};

// Makes all the widgets once; what they show is left to refresh(). The bindings are the source of
// truth, and the area itself keeps just the hover state and the ids of the rows it has built.
FontPickerSortArea::FontPickerSortArea(ui::Binding<ProofFontCollection> chosenFonts, ui::Binding<bool> editingSortCriteria,
                                       std::function<void(const SortAttribute&)> selectMissingSortValuesAction,
                                       Executor* queue, QWidget* parent)
    : QWidget(parent),
      chosenFonts_(std::move(chosenFonts)),
      editingSortCriteria_(std::move(editingSortCriteria)),
      selectMissingSortValuesAction_(std::move(selectMissingSortValuesAction)) {
    setObjectName(QStringLiteral("sortArea"));
    setAccessibleName(QStringLiteral("Sorting"));
    setAttribute(Qt::WA_Hover);
    ui::Environment::set(this, ui::keys::controlSize, ui::ControlSize::small);
    // Has to come before the notice is made: without a queue of the caller's, the notice takes
    // mainQueue(), which needs one to be installed.
    if (!queue && !hasMainQueue()) ui::QtMainQueue::install();
    {
        // The copy of the fonts lives only in this block, long enough to give the notice its
        // starting inputs.
        const auto fonts = chosenFonts_.get();
        notice_ = std::make_unique<sort_area::SortingOffNotice>(
            queue ? *queue : mainQueue(),
            sort_area::SortingOffNotice::Inputs{editingSortCriteria_.get(), fonts.sortActively, fonts.sortCriteria()},
            [this] { updateNotice(); });
    }

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(7, 0, 7, 0);
    stack->setSpacing(0);

    // The header: the sort row and the notice.
    header_ = new QWidget(this);
    auto* headerStack = new QVBoxLayout(header_);
    headerStack->setContentsMargins(10, 0, 10, 1);
    headerStack->setSpacing(0);
    auto* sortRowHolder = new QWidget(header_);
    sortRowHolder->setFixedHeight(sortRowHeight);
    sortRow_ = new QHBoxLayout(sortRowHolder);
    sortRow_->setContentsMargins(0, 0, 0, 0);
    sortRow_->setSpacing(6);
    // refresh() sets stretches by position in this row, so the order of items matters: 0 stretch,
    // 1 leading zone, 2 sort label, 3 stretch, 4 trailing zone, 5 stretch. An item put in between
    // would shift the numbers used there.
    sortRow_->addStretch(1);
    leadingZone_ = new QWidget(sortRowHolder);
    auto* leading = new QHBoxLayout(leadingZone_);
    leading->setContentsMargins(0, 0, 0, 0);
    sortingSwitch_ = new ui::Switch(leadingZone_);
    sortingSwitch_->setObjectName(QStringLiteral("sortingSwitch"));
    sortingSwitch_->setAccessibleName(QStringLiteral("Actively Sort"));
    sortingSwitch_->setCheckable(true);
    sortingSwitch_->setToolTip(QStringLiteral("Choose whether to automatically sort the font styles."));
    ui::Environment::set(sortingSwitch_, ui::keys::controlSize, ui::ControlSize::mini);
    switchOpacity_ = sortAreaOpacity(sortingSwitch_);
    connect(sortingSwitch_, &QAbstractButton::toggled, this, [this](bool on) { setSortActively(on); });
    leading->addWidget(sortingSwitch_, 0, Qt::AlignRight | Qt::AlignVCenter);
    sortRow_->addWidget(leadingZone_);
    sortLabel_ = new SortLabel(this, sortRowHolder);
    sortRow_->addWidget(sortLabel_);
    sortRow_->addStretch(0);
    trailingZone_ = new QWidget(sortRowHolder);
    sortRow_->addWidget(trailingZone_);
    sortRow_->addStretch(1);
    headerStack->addWidget(sortRowHolder);
    // The Done button below is a child of this holder but in no layout, so the filter watches the
    // holder's resizes to place it again.
    sortRowHolder->installEventFilter(this);

    doneButton_ = new QPushButton(QStringLiteral("Done"), sortRowHolder);
    doneButton_->setObjectName(QStringLiteral("sortDoneButton"));
    doneButton_->setAccessibleName(QStringLiteral("Done"));
    doneButton_->setFont(ui::font_style::font(ui::FontStyle::control, ui::control_size::systemFontSize(ui::ControlSize::small),
                                              QFont::Medium));
    doneButton_->setFixedHeight(19);
    doneOpacity_ = sortAreaOpacity(doneButton_);
    connect(doneButton_, &QPushButton::clicked, this, [this] { editingSortCriteria_.set(!editingSortCriteria_.get()); });
    // The label's colour on the accent: black or white, as reads best.
    auto* contrast = new ui::AccentContrastDetector(
        [this](const ui::ColorContrastContext& context, QWidget* current) -> QWidget* {
            // The detector is used for its context alone: each call writes the button's style
            // sheet with the accent and the text colour that reads on it. The widget handed back
            // is an empty one, made at the first call and reused when it is passed in again.
            const QColor accent = ui::Appearance::accentColor(doneButton_);
            doneButton_->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 5px; padding: 0 9px; }"
                               "QPushButton:pressed { background: %3; }")
                    .arg(accent.name(), context.controlTextColor.name(QColor::HexArgb), accent.darker(115).name()));
            return current ? current : new QWidget;
        },
        std::nullopt, doneButton_);
    // The detector sits inside the button and must not cover any of it.
    contrast->setFixedSize(0, 0);

    noticeView_ = new QWidget(header_);
    noticeView_->setObjectName(QStringLiteral("sortingOffNotice"));
    noticeView_->setToolTip(QStringLiteral(
        "Automatic sorting is currently turned off, so any changes to the sort criteria won\u2019t have an effect. "
        "To sort the font styles, turn on sorting\u2014even just for a moment."));
    auto* noticeRow = new QHBoxLayout(noticeView_);
    noticeRow->setContentsMargins(9, 0, 0, 4);
    noticeRow->setSpacing(3);
    const QColor cyan(0x32, 0xAD, 0xE6);
    auto* noticeIcon = new QLabel(noticeView_);
    noticeIcon->setPixmap(ui::Icons::pixmap("arrow.turn.left.up", cyan, 10, devicePixelRatioF()));
    noticeRow->addWidget(noticeIcon, 0, Qt::AlignTop);
    auto* noticeText = new QLabel(QStringLiteral("Sorting is currently off"), noticeView_);
    noticeText->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption2));
    noticeText->setStyleSheet(QStringLiteral("color: %1;").arg(cyan.name()));
    // A plain QWidget has no text of its own, so the property carries that of the label inside.
    noticeView_->setProperty("text", noticeText->text());
    noticeRow->addWidget(noticeText, 0, Qt::AlignBottom);
    noticeRow->addStretch(1);
    noticeView_->hide();
    headerStack->addWidget(noticeView_);
    stack->addWidget(header_);

    // The criteria, or a small gap without them, and the add row.
    criteriaList_ = new QWidget(this);
    criteriaList_->setObjectName(QStringLiteral("sortCriteriaList"));
    // The filter draws the rows' hairlines when the list is painted.
    criteriaList_->installEventFilter(this);
    criteriaRows_ = new QVBoxLayout(criteriaList_);
    criteriaRows_->setContentsMargins(0, 0, 0, 0);
    criteriaRows_->setSpacing(0);
    // A child of the list but in none of its layouts: dragHandleMoved sets its geometry by hand.
    // It lets the mouse through and is filled with its palette's Window colour, which is set to
    // the accent there.
    dropIndicator_ = new QWidget(criteriaList_);
    dropIndicator_->setObjectName(QStringLiteral("sortDropIndicator"));
    dropIndicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dropIndicator_->setAutoFillBackground(true);
    dropIndicator_->hide();
    stack->addWidget(criteriaList_);
    // Stands in for the list while editing without criteria.
    emptyGap_ = new QWidget(this);
    emptyGap_->setFixedHeight(10);
    stack->addWidget(emptyGap_);

    addRow_ = new QToolButton(this);
    addRow_->setObjectName(QStringLiteral("addSortAttributeMenu"));
    addRow_->setAutoRaise(true);
    addRow_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addRow_->setFont(ui::font_style::font(ui::FontStyle::control, ui::control_size::systemFontSize(ui::ControlSize::small)));
    addRow_->setIconSize(QSize(11, 11));
    addRow_->setFixedHeight(22);
    addRow_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Passes false for turnOnSorting, where the menu that opens from the sort label passes true.
    ui::attachBuiltMenu(addRow_, [this](QMenu* menu) { fillAttributeMenu(menu, false); });
    addRow_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    stack->addSpacing(0);
    stack->addWidget(addRow_);

    // Tied last, because refresh() reaches for the widgets made above. A change to either binding
    // runs the same refresh().
    ui::refreshOn(this, chosenFonts_, [this] { refresh(); });
    ui::refreshOn(this, editingSortCriteria_, [this] { refresh(); });
}

FontPickerSortArea::~FontPickerSortArea() = default;

bool FontPickerSortArea::showsSortingOffNotice() const { return notice_->isShown(); }

// Finds the row by its object name, so it returns null for an index that has no row.
SortCriteriaListItem* FontPickerSortArea::row(int index) const {
    return criteriaList_->findChild<SortCriteriaListItem*>(QStringLiteral("sortCriterion:%1").arg(index));
}

void FontPickerSortArea::refresh() {
    // The fonts are looked at in place and let go before any widget is made or changed; only the
    // criteria are kept.
    const bool editing = editingSortCriteria_.get();
    std::vector<SortCriterion> criteria;
    bool sortActively = false;
    bool inEffect = false;
    QString summaryText;
    QString helpText;
    {
        const auto fonts = chosenFonts_.view();
        criteria = fonts->sortCriteria();
        sortActively = fonts->sortActively;
        inEffect = sort_area::sortingIsInEffect(*fonts);
        summaryText = sortAreaText(sort_area::sortSummaryText(*fonts));
        helpText = sortAreaText(sort_area::sortHelpText(*fonts));
    }
    const bool empty = criteria.empty();
    // Given its inputs before updateNotice() below asks it whether it is shown.
    notice_->update({editing, sortActively, criteria});

    const bool summaryVisible = sort_area::summaryIsVisible(editing, empty);
    const bool controlsVisible = sort_area::controlsAreVisible(editing, empty, sortAreaIsHovered_);

    // The label stays centred outside the editing state and moves to the leading side in it.
    sortRow_->setStretch(0, editing ? 0 : 1);
    sortRow_->setStretch(3, editing ? 1 : 0);
    sortRow_->setStretch(5, editing ? 0 : 1);
    const int switchWidth = sortingSwitch_->sizeHint().width();
    // Outside editing both zones get the same width, so the label doesn't leave the centre when
    // the switch appears: a switch 26 wide gives 26 and 26, one 40 wide gives 36 and 36. While
    // editing the trailing zone is 0, as the label is no longer centred.
    leadingZone_->setFixedWidth(controlsVisible ? std::min(switchWidth, switchZoneWidth) : 0);
    trailingZone_->setFixedWidth(controlsVisible && !editing ? std::min(switchWidth, switchZoneWidth) : 0);
    {
        // setChecked would otherwise emit toggled and call setSortActively in the middle of the
        // refresh.
        const QSignalBlocker blocker(sortingSwitch_);
        sortingSwitch_->setChecked(sortActively);
    }
    fadeShown(switchOpacity_, controlsVisible);
    // A widget at no opacity still takes clicks and the keyboard focus, so the switch is disabled
    // along with its fade; the same goes for the Done button.
    sortingSwitch_->setEnabled(controlsVisible);
    fadeShown(doneOpacity_, controlsVisible && editing);
    doneButton_->setEnabled(controlsVisible && editing);

    sortLabel_->show(inEffect, summaryVisible, !editing, summaryText, helpText);

    std::vector<Uuid> ids;
    for (const auto& criterion : criteria) ids.push_back(criterion.id);
    // Ids are compared in order. A criterion whose settings change keeps its id and its row, which
    // reads the new values through its own binding; adding, removing or reordering gives another
    // sequence and rebuilds.
    if (ids != rowIDs_) rebuildRows(criteria);
    // A single criterion has nowhere to move to, so its handle is hidden.
    const bool handles = criteria.size() >= 2;
    static const QRegularExpression handleName(QStringLiteral("^sortDragHandle:"));
    for (auto* handle : criteriaList_->findChildren<QWidget*>(handleName)) handle->setVisible(handles);
    criteriaList_->setVisible(editing && !empty);
    criteriaList_->setFixedHeight(static_cast<int>(sort_area::criteriaListHeight(criteria.size())));
    emptyGap_->setVisible(editing && empty);
    addRow_->setVisible(editing && sort_area::addRowIsShown(criteria.size()));
    const QString addText = sortAreaText(sort_area::addRowText(criteria.size()));
    addRow_->setText(addText);
    addRow_->setAccessibleName(addText);
    addRow_->setIcon(ui::Icons::icon("plus", palette().color(QPalette::ButtonText)));
    layout()->setContentsMargins(7, 0, 7, editing ? 10 : 0);
    updateNotice();
    placeDoneButton();
    update();
}

void FontPickerSortArea::rebuildRows(const std::vector<SortCriterion>& criteria) {
    // Rows are kept by criterion, so that a row being typed in keeps its field.
    std::map<Uuid, QWidget*> kept;
    // The item at i belongs to rowIDs_[i], because rows are added in the order of their ids and
    // the stretch comes after them. The widgets are noted before the layout is emptied; deleting a
    // layout item leaves its widget alive under criteriaList_.
    for (int i = 0; i < static_cast<int>(rowIDs_.size()); ++i) {
        if (auto* item = criteriaRows_->itemAt(i); item && item->widget()) kept[rowIDs_[static_cast<size_t>(i)]] = item->widget();
    }
    while (criteriaRows_->count() > 0) delete criteriaRows_->takeAt(0);
    for (auto& [id, widget] : kept) {
        const bool stays = std::any_of(criteria.begin(), criteria.end(), [&](const SortCriterion& c) { return c.id == id; });
        if (!stays) retireCriterionRow(widget);
    }
    rowIDs_.clear();
    for (size_t i = 0; i < criteria.size(); ++i) {
        // The callbacks below hold on to the id and not the index, so they find their criterion
        // wherever it stands in the list at that time.
        const Uuid id = criteria[i].id;
        rowIDs_.push_back(id);
        const int index = static_cast<int>(i);
        if (auto found = kept.find(id); found != kept.end()) {
            // A kept row whose place changed is made anew, so that its names follow its place.
            if (found->second->property("criterionIndex").toInt() == index) {
                criteriaRows_->addWidget(found->second);
                continue;
            }
            retireCriterionRow(found->second);
        }
        auto* holder = new QWidget(criteriaList_);
        holder->setProperty("criterionIndex", index);
        holder->setFixedHeight(sortRowHeight);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(2, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new DragHandle(this, index, holder));
        // The criterion rows read the proof's fonts in place: each of their parts reads its
        // criterion on every change, and a copy of the fonts each time cost more than the rest.
        ui::Binding<SortCriterion> criterion(
            [fonts = chosenFonts_, id] {
                const auto current = fonts.view();
                for (const auto& each : current->sortCriteria()) {
                    if (each.id == id) return each;
                }
                // The criterion may be gone while its row still waits to be deleted. The row then
                // reads a blank criterion with the same id instead of a missing one.
                SortCriterion none;
                none.id = id;
                return none;
            },
            [fonts = chosenFonts_](const SortCriterion& value) {
                // Writing needs a copy of its own to change, unlike the reads, which look at the
                // fonts in place.
                auto changed = fonts.get();
                sort_area::replaceSortCriterion(changed, value);
                fonts.set(changed);
            },
            chosenFonts_.source());
        SortCriteriaListItem::Actions actions;
        // Lets the remove action do nothing if it is called after the area has been destroyed.
        QPointer<FontPickerSortArea> self(this);
        actions.remove = [self, id] {
            if (self) self->removeSortCriterion(id);
        };
        actions.missingValuesCount = [fonts = chosenFonts_, id] {
            const auto current = fonts.view();
            for (const auto& each : current->sortCriteria()) {
                if (each.id == id) return sort_area::missingValuesCount(current->styles(), each.attribute);
            }
            // No count at all, as opposed to a count of zero, for a criterion that is no longer in
            // the list.
            return std::optional<size_t>();
        };
        actions.selectMissingValues = selectMissingSortValuesAction_;
        actions.attributeIsUsed = [fonts = chosenFonts_](const SortAttribute& attribute) {
            // The view is a temporary that lasts to the end of this statement, so the criteria
            // stay valid for the whole call.
            return sort_area::sortAttributeIsUsed(fonts.view()->sortCriteria(), attribute);
        };
        line->addWidget(new SortCriteriaListItem(index, criterion, std::move(actions), holder), 1);
        criteriaRows_->addWidget(holder);
        holder->show();
    }
    // Takes up spare height below the rows. It has to stay the last item, since the next rebuild
    // pairs the items with rowIDs_ from the front.
    criteriaRows_->addStretch(1);
}

// Fills a menu for both the add row and the sort label; turnOnSorting travels with each action to
// addSortCriterion. Attributes already used by a criterion are reported to attributeMenu, whose
// entries say which of them are enabled.
void FontPickerSortArea::fillAttributeMenu(QMenu* menu, bool turnOnSorting) {
    const auto criteria = chosenFonts_.get().sortCriteria();
    const auto sections = sort_area::attributeMenu(
        [&](const SortAttribute& attribute) { return sort_area::sortAttributeIsUsed(criteria, attribute); });
    QPointer<FontPickerSortArea> self(this);
    const auto add = [self, turnOnSorting](const SortAttribute& attribute) {
        if (self) self->addSortCriterion(attribute, turnOnSorting);
    };
    for (size_t s = 0; s < sections.size(); ++s) {
        // Separators stand between sections, so three sections get two and a single one gets none.
        if (s > 0) menu->addSeparator();
        for (const auto& entry : sections[s]) {
            // An entry with a submenu only opens it: its own attribute and enabled flag are not
            // used.
            if (!entry.submenu.empty()) {
                QMenu* formats = menu->addMenu(ui::literalMnemonicText(sortAreaText(entry.title)));
                formats->menuAction()->setObjectName(sortAreaText(entry.objectName));
                for (const auto& item : entry.submenu) {
                    QAction* action = formats->addAction(ui::literalMnemonicText(sortAreaText(item.title)));
                    action->setObjectName(sortAreaText(item.objectName));
                    action->setEnabled(item.enabled);
                    // The attribute is copied into the callback because the sections are gone when
                    // this function returns. With the menu as context, the connection ends with
                    // the menu.
                    connect(action, &QAction::triggered, menu, [add, attribute = item.attribute] { add(attribute); });
                }
                continue;
            }
            QAction* action = menu->addAction(ui::literalMnemonicText(sortAreaText(entry.title)));
            action->setObjectName(sortAreaText(entry.objectName));
            action->setEnabled(entry.enabled);
            connect(action, &QAction::triggered, menu, [add, attribute = entry.attribute] { add(attribute); });
        }
    }
}

void FontPickerSortArea::addSortCriterion(const SortAttribute& attribute, bool turnOnSorting) {
    auto fonts = chosenFonts_.get();
    sort_area::addSortCriterion(fonts, attribute, turnOnSorting);
    chosenFonts_.set(std::move(fonts));
    // Set after the fonts, so that the refresh for the editing state already finds the new
    // criterion. This is also how a choice from the label's menu opens the editing state.
    editingSortCriteria_.set(true);
}

// Leaves the editing state as it is: removing the last criterion while editing puts the small gap
// in the list's place.
void FontPickerSortArea::removeSortCriterion(const Uuid& id) {
    auto fonts = chosenFonts_.get();
    sort_area::removeSortCriterion(fonts, id);
    chosenFonts_.set(std::move(fonts));
}

// The destination is counted in the list as it was before the move. Row 0 dropped on row 2 comes
// in as 0 and 3, row 2 dropped on row 0 as 2 and 0.
void FontPickerSortArea::moveSortCriteria(size_t from, size_t to) {
    auto fonts = chosenFonts_.get();
    sort_area::moveSortCriteria(fonts, {from}, to);
    chosenFonts_.set(std::move(fonts));
}

void FontPickerSortArea::setSortActively(bool on) {
    auto fonts = chosenFonts_.get();
    // Nothing is written when the state is already the wanted one, which spares the listeners a
    // change that changes nothing.
    if (fonts.sortActively == on) return;
    sort_area::setSortActively(fonts, on);
    chosenFonts_.set(std::move(fonts));
}

void FontPickerSortArea::clickSortLabel() {
    const bool editing = editingSortCriteria_.get();
    if (!editing && chosenFonts_.get().sortCriteria().empty()) {
        // Without criteria the label is the attribute menu: the first choice also turns sorting on.
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("sortAttributeChoices"));
        // popup() returns at once and the menu stays open after this function, so it has to delete
        // itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillAttributeMenu(menu, true);
        menu->popup(sortLabel_->mapToGlobal(QPoint(0, sortLabel_->height())));
        return;
    }
    // Clicking the label opens the editing state but doesn't close it; that is the Done button's
    // part.
    editingSortCriteria_.set(true);
}

void FontPickerSortArea::updateNotice() {
    // The notice is made before its view in the constructor, so its callback has to put up with
    // there being no view yet.
    if (!noticeView_) return;
    noticeView_->setVisible(notice_->isShown());
}

// Puts the button at the trailing end of the sort row, centred in its height: 19 high in a row of
// 33 gives a top of 7. The size is worked out first, since the position depends on the width, and
// the button is raised because it lies over the row's laid-out widgets.
void FontPickerSortArea::placeDoneButton() {
    QWidget* holder = doneButton_->parentWidget();
    doneButton_->adjustSize();
    doneButton_->move(holder->width() - doneButton_->width(), (holder->height() - doneButton_->height()) / 2);
    doneButton_->raise();
}

// The row under a point, by height alone, so the pointer may stray sideways during a drag. Points
// beyond the list count as its first or last row: with three rows, 70 gives 2, 200 also gives 2
// and -40 gives 0. It returns -1 when there are no rows.
int FontPickerSortArea::rowIndexAt(QPoint globalPosition) const {
    if (rowIDs_.empty()) return -1;
    const int y = criteriaList_->mapFromGlobal(globalPosition).y();
    return std::clamp(y / sortRowHeight, 0, static_cast<int>(rowIDs_.size()) - 1);
}

void FontPickerSortArea::dragHandleMoved(QPoint globalPosition) {
    const int target = rowIndexAt(globalPosition);
    if (target < 0) return;
    const int y = criteriaList_->mapFromGlobal(globalPosition).y();
    // Picks the nearer edge of the row under the pointer. At y 40 the row is 1 and the pointer 7
    // into it, so the edge is 1 and the line starts at 32; at y 60 it is 27 into the row, so the
    // edge is 2 and the line starts at 65.
    const int edge = y - target * sortRowHeight < sortRowHeight / 2 ? target : target + 1;
    // The line is 2 high and straddles the edge. At the top edge it would start at -1 and be cut
    // off, so it is held at 0.
    dropIndicator_->setGeometry(0, std::max(0, edge * sortRowHeight - 1), criteriaList_->width(), 2);
    QPalette palette = dropIndicator_->palette();
    palette.setColor(QPalette::Window, ui::Appearance::accentColor(this));
    dropIndicator_->setPalette(palette);
    dropIndicator_->show();
    dropIndicator_->raise();
}

void FontPickerSortArea::dragHandleReleased(int from, QPoint globalPosition) {
    // Hidden before the checks, so that the line also goes away when the drop moves nothing.
    dropIndicator_->hide();
    const int target = rowIndexAt(globalPosition);
    if (target < 0 || target == from) return;
    // The destination counts before the move: past the target when moving down.
    moveSortCriteria(static_cast<size_t>(from), static_cast<size_t>(target > from ? target + 1 : target));
}

bool FontPickerSortArea::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        const bool hovered = event->type() == QEvent::HoverEnter;
        // Only a real change of the hover state is worth a refresh, which shows or fades out the
        // controls.
        if (hovered != sortAreaIsHovered_) {
            sortAreaIsHovered_ = hovered;
            refresh();
        }
    }
    return QWidget::event(event);
}

bool FontPickerSortArea::eventFilter(QObject* watched, QEvent* event) {
    // The check for the button is needed because the filter is installed on the holder before the
    // button is made.
    if (doneButton_ && watched == doneButton_->parentWidget() && event->type() == QEvent::Resize) placeDoneButton();
    if (watched == criteriaList_ && event->type() == QEvent::Paint) {
        // Every criterion row ends with a hairline.
        QPainter painter(criteriaList_);
        const QColor line = sortAreaAlpha(ui::Appearance::foreground(this, ui::ForegroundLevel::primary), 0.12);
        // Row i ends at i times 33, so its line lies on its last pixel: 32 for the first row, 65
        // for the second. The lines start at 2, the same inset as the rows' contents.
        for (size_t i = 1; i <= rowIDs_.size(); ++i) {
            painter.fillRect(QRect(2, static_cast<int>(i) * sortRowHeight - 1, criteriaList_->width() - 2, 1), line);
        }
    }
    // The paint event is passed on and not swallowed, so the list's own painting still takes place
    // after the lines.
    return QWidget::eventFilter(watched, event);
}

void FontPickerSortArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const bool dark = ui::Appearance::colorScheme(this) == ui::ColorScheme::dark;
    const bool editing = editingSortCriteria_.get();
    // The header's hairline while editing, and the area's bottom edge.
    if (editing) {
        // QRect::bottom() is the last pixel row inside the header, so the line follows the
        // header's height when the notice shows or hides.
        painter.fillRect(QRect(0, header_->geometry().bottom(), width(), 1),
                         sortAreaAlpha(ui::Appearance::foreground(this, ui::ForegroundLevel::primary), 0.1));
    }
    painter.fillRect(QRect(0, height() - 1, width(), 1), sortAreaAlpha(Qt::black, dark ? 0.4 : 0.1));
}

void FontPickerSortArea::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours are written into style sheets, icons and pixmaps as values, so they don't follow a
    // new palette by themselves. refresh() sets no palette or style sheet on the area itself, so
    // it doesn't set this off again.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void FontPickerSortArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDoneButton();
}

}  // namespace kn
