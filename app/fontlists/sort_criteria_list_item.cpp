/*
 * Shows one sort criterion as an editable row and writes the user's changes back through a
 * binding. The constructor builds the controls once; refresh then copies the bound criterion into
 * them and runs again when the binding or the palette changes. User actions don't touch the
 * controls' state directly: they read the current criterion, change one field and set the whole
 * value. The two menus are filled by builder callbacks from the criterion as it stands then.
 * Titles, tooltips, tag normalization and menu contents come from the sort_area rules, so this
 * code holds layout, wiring and the timing of focus.
 */
#include "app/fontlists/sort_criteria_list_item.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/fontlists/models/sort_area_rules.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

QString criterionRowText(const std::string& text) { return QString::fromStdString(text); }

// The index keeps the names of several rows apart: "sortOrderPicker" with index 2 gives
// "sortOrderPicker:2".
QString criterionControlName(const char* name, int index) { return QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(index); }

// An empty picture that keeps the mark column of a menu when an entry has no check mark.
QIcon blankMenuIcon(int width, int height) {
    QPixmap blank(width, height);
    // A new QPixmap has undefined contents, so without this fill the placeholder could show
    // garbage.
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// Unmarked entries get a blank 8 by 10 picture instead of no icon, so that titles start at the
// same place whether marked or not.
QIcon menuMark(bool marked) { return marked ? ui::Icons::icon(ui::Icons::Asset::menuCheckmark) : blankMenuIcon(8, 10); }

// The picture of a placement's entry: the check mark (or nothing) and the placement's glyph of the
// interface's icon font (nothing when the font is missing).
QIcon placementMenuIcon(SortMissingValuesOrder placement, bool marked, const QColor& color) {
    // The menu's square icon place: the mark on the left, the glyph beside it.
    constexpr double scale = 2;
    QPixmap picture(QSize(16, 16) * scale);
    // The pixmap has 32 by 32 device pixels; with a ratio of 2 the painter works in 16 by 16
    // logical units. The mark below therefore fills x 0 to 6 and y 4 to 12, and the glyph is
    // placed from x 7, clear of it. The ratio has to be set before the painter is opened.
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (marked) ui::Icons::icon(ui::Icons::Asset::menuCheckmark, color).paint(&painter, QRect(0, 4, 6, 8));
    painter.setPen(color);
    ui::Icons::drawGlyph(painter, sort_area::placementGlyph(placement), QPointF(7, 13), 13);
    return QIcon(picture);
}

}  // namespace

// The order of the addWidget calls is the order in the row: attribute, tag field, sort order,
// missing values, remove. The callbacks in actions may be empty; each use tests for that first.
SortCriteriaListItem::SortCriteriaListItem(int index, ui::Binding<SortCriterion> criterion, Actions actions, QWidget* parent)
    : QWidget(parent), index_(index), criterion_(std::move(criterion)), actions_(std::move(actions)) {
    setObjectName(criterionControlName("sortCriterion", index));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    attributeMenu_ = new ui::MenuButton(ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false,
                                        [this](QMenu* menu) { buildAttributeMenu(menu); }, this);
    attributeMenu_->setObjectName(criterionControlName("sortAttributeMenu", index));
    attributeMenu_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    attributeMenu_->setMinimumWidth(60);
    row->addWidget(attributeMenu_, 1);

    ui::PluvoTextField::Options<std::string> tagOptions;
    tagOptions.title = QStringLiteral("Custom Axis Tag");
    tagOptions.placeholder = QStringLiteral("GRAD");
    // Uses the same normalization as the setter of the tag binding below, so the typed text and
    // the stored tag follow one rule.
    tagOptions.liveValidator = [](const std::string& typed) { return std::optional(sort_area::normalizedAxisTag(typed)); };
    // A view of the criterion as its bare tag. Attributes without an axis tag read as an empty
    // string. Writing replaces the attribute with a custom axis but keeps the order and the
    // missing values placement, so a write through this binding turns whatever attribute was there
    // into a custom axis.
    auto tag = criterion_.map<std::string>(
        [](const SortCriterion& value) { return value.attribute.axisTag().value_or(""); },
        [](const SortCriterion& current, const std::string& typed) {
            SortCriterion changed = current;
            changed.attribute = SortAttribute::customAxis(sort_area::normalizedAxisTag(typed));
            return changed;
        });
    tagField_ = ui::PluvoTextField::text(tag, tagOptions, this);
    tagField_->setObjectName(criterionControlName("customAxisTagField", index));
    tagField_->setAlignment(Qt::AlignCenter);
    tagField_->setFont(ui::font_style::font(ui::FontStyle::monospaced, ui::control_size::systemFontSize(ui::ControlSize::small)));
    tagField_->setFixedWidth(43);
    ui::Environment::set<ui::BackgroundMaterialType>(tagField_, ui::keys::backgroundMaterial, ui::BackgroundMaterialType::translucent);
    // The field shows the tag as it is stored (upper case, four tag characters) after each edit.
    connect(tagField_, &QLineEdit::textEdited, this, [this] {
        // The refresh goes through ui::later instead of running inside the edit signal, and the
        // guarded pointer turns it into a no-op if the field has been destroyed by then.
        QPointer<ui::StepperTextField> field(tagField_);
        ui::later(this, [field] {
            if (field) field->refresh();
        });
    });
    // Starts hidden; refresh shows it through showTagField once the attribute is a custom axis.
    tagField_->hide();
    row->addWidget(tagField_);

    orderPicker_ = new QWidget(this);
    orderPicker_->setObjectName(criterionControlName("sortOrderPicker", index));
    orderPicker_->setAccessibleName(QStringLiteral("Sort Order"));
    orderPicker_->setMinimumWidth(54);
    auto* segments = new QHBoxLayout(orderPicker_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const auto segment = [&](const char* name, const QString& title, const char* symbol, SortOrder order) {
        auto* button = new QToolButton(orderPicker_);
        button->setObjectName(criterionControlName(name, index));
        button->setAccessibleName(title);
        button->setCheckable(true);
        // Auto-exclusive buttons with the same parent form one group, so both segments must be
        // children of orderPicker_ for one to release the other.
        button->setAutoExclusive(true);
        // Kept on the button so that refresh can redraw the arrow in new colours without knowing
        // which segment it handles.
        button->setProperty("symbol", QString::fromLatin1(symbol));
        button->setIconSize(QSize(12, 12));
        button->setFixedSize(27, 20);
        button->setFocusPolicy(Qt::TabFocus);
        // Must be clicked, not toggled: setChecked in refresh emits toggled as well, which would
        // write the order back from within a refresh.
        connect(button, &QToolButton::clicked, this, [this, order] { setOrder(order); });
        segments->addWidget(button);
        return button;
    };
    ascending_ = segment("sortAscending", QStringLiteral("Ascending"), "arrow.up", SortOrder::forward);
    descending_ = segment("sortDescending", QStringLiteral("Decending"), "arrow.down", SortOrder::reverse);
    // Matched by the [segment="..."] selectors of the style sheet that refresh sets; these round
    // the outer corners and drop the border between the two buttons.
    ascending_->setProperty("segment", QStringLiteral("leading"));
    descending_->setProperty("segment", QStringLiteral("trailing"));
    row->addWidget(orderPicker_);

    missingValuesMenu_ = new ui::MenuButton(ui::MyMenuButtonStyle::defaultStyle, Qt::AlignCenter, false,
                                            [this](QMenu* menu) { buildMissingValuesMenu(menu); }, this);
    missingValuesMenu_->setObjectName(criterionControlName("missingValuesMenu", index));
    missingValuesMenu_->setAccessibleName(QStringLiteral("Font Styles Without a Value"));
    ui::Environment::set(missingValuesMenu_, ui::keys::menuIndicatorVisibility, ui::Visibility::hidden);
    QSizePolicy keepsPlace = missingValuesMenu_->sizePolicy();
    // Keeps the menu's space in the layout while it is hidden for attributes that don't need it,
    // so the controls beside it don't shift when the attribute changes.
    keepsPlace.setRetainSizeWhenHidden(true);
    missingValuesMenu_->setSizePolicy(keepsPlace);
    row->addWidget(missingValuesMenu_);

    removeButton_ = new QToolButton(this);
    removeButton_->setObjectName(criterionControlName("removeSortCriterion", index));
    removeButton_->setAccessibleName(QStringLiteral("Remove"));
    removeButton_->setAutoRaise(true);
    removeButton_->setIconSize(QSize(16, 16));
    removeButton_->setFocusPolicy(Qt::TabFocus);
    connect(removeButton_, &QToolButton::clicked, this, [this] {
        // Set before the callback runs, so that changes caused by the removal, or a focus request
        // still waiting, don't move the focus into a row that is going away.
        beingDeleted_ = true;
        if (actions_.remove) actions_.remove();
    });
    row->addWidget(removeButton_);

    // Has to follow the creation of the controls, because refresh uses each of them without a null
    // check.
    ui::refreshOn(this, criterion_, [this] { refresh(); });

    // An empty tag field that comes with the row takes the focus shortly after.
    if (sort_area::tagFieldTakesFocusOnAppearance(criterion_.get().attribute, beingDeleted_)) {
        focusTagFieldLater(focusDelayOnAppearance, true);
    }
}

// Works on one copy of the criterion, so the controls agree with each other. It carries values
// from the binding to the controls; changes the other way go through choose, setOrder,
// setPlacement and the tag binding.
void SortCriteriaListItem::refresh() {
    const SortCriterion criterion = criterion_.get();
    const auto& attribute = criterion.attribute;
    const QString title = criterionRowText(sort_area::attributeMenuTitle(attribute));
    attributeMenu_->setLabel(title);
    attributeMenu_->setAccessibleName(title);
    attributeMenu_->setToolTip(QString());

    const bool customAxis = attribute.kind() == SortAttribute::Kind::customAxis;
    // isVisibleTo(this) tells whether the field would show if the row did. isVisible() would be
    // false while the window is still closed, and showTagField would then run, and ask for focus,
    // on each refresh until it opens.
    if (customAxis != tagField_->isVisibleTo(this)) showTagField(customAxis);
    if (customAxis) tagField_->refresh();

    const bool ascending = criterion.order == SortOrder::forward;
    // Both calls are needed. Qt refuses to uncheck the checked button of an exclusive group, so on
    // a change from ascending to descending this call does nothing, and checking descending_ on
    // the next line makes the switch.
    ascending_->setChecked(ascending);
    descending_->setChecked(!ascending);
    orderPicker_->setProperty("knValue", QString::fromUtf8(sort_order::description(criterion.order).data()));
    orderPicker_->setToolTip(criterionRowText(sort_area::orderToolTip(criterion.order)));

    const bool before = criterion.missingValuesOrder == SortMissingValuesOrder::before;
    const QColor text = palette().color(QPalette::ButtonText);
    missingValuesMenu_->setLabel(QString(), ui::Icons::icon(before ? ui::Icons::Asset::circleGridTopEmpty
                                                                   : ui::Icons::Asset::circleGridBottomEmpty,
                                                            text));
    missingValuesMenu_->setProperty("knValue", QString::fromUtf8(rawValue(criterion.missingValuesOrder).data()));
    missingValuesMenu_->setToolTip(criterionRowText(sort_area::missingValuesHeading(attribute)));
    missingValuesMenu_->setVisible(!sort_area::missingValuesMenuIsHidden(attribute));

    removeButton_->setIcon(ui::Icons::icon("xmark.circle.fill", text));
    // The segments: the chosen one filled with the accent colour, its arrow in the highlighted text colour.
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor onAccent = palette().color(QPalette::HighlightedText);
    // Each arrow is drawn twice: in the normal text colour for the unchecked state and in the
    // highlighted text colour for the checked one, which lies on the accent fill. A click then
    // changes the picture without new drawing.
    for (QToolButton* segment : {ascending_, descending_}) {
        const std::string symbol = segment->property("symbol").toString().toStdString();
        QIcon icon;
        icon.addPixmap(ui::Icons::pixmap(symbol, text, 12, devicePixelRatioF()), QIcon::Normal, QIcon::Off);
        icon.addPixmap(ui::Icons::pixmap(symbol, onAccent, 12, devicePixelRatioF()), QIcon::Normal, QIcon::On);
        segment->setIcon(icon);
    }
    // Set again only when the colours changed: a style sheet is parsed and applied to every part.
    const QString orderStyle =
        QStringLiteral("QToolButton { border: 1px solid %1; background: %2; }"
                       "QToolButton[segment=\"leading\"] { border-top-left-radius: 4px; border-bottom-left-radius: 4px; }"
                       "QToolButton[segment=\"trailing\"] { border-top-right-radius: 4px; border-bottom-right-radius: 4px; "
                       "border-left: none; }"
                       "QToolButton:checked { background: %3; border-color: %3; }")
            .arg(palette().color(QPalette::Mid).name(), palette().color(QPalette::Button).name(), accent.name());
    if (orderPicker_->styleSheet() != orderStyle) orderPicker_->setStyleSheet(orderStyle);
    removeButton_->setToolTip(criterionRowText(sort_area::removeToolTip(attribute)));
}

// The icons and the style sheet have palette colours baked in, so they don't follow a switch
// between light and dark by themselves and are made again here.
void SortCriteriaListItem::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

void SortCriteriaListItem::buildAttributeMenu(QMenu* menu) {
    const auto current = criterion_.get().attribute;
    // Without a callback no attribute counts as used by another criterion.
    const auto isUsed = actions_.attributeIsUsed ? actions_.attributeIsUsed : [](const SortAttribute&) { return false; };
    const auto sections = sort_area::attributeMenu(isUsed, current);
    for (size_t s = 0; s < sections.size(); ++s) {
        // Separators go between sections, not before the first: three sections get two.
        if (s > 0) menu->addSeparator();
        for (const auto& entry : sections[s]) {
            // An entry with a submenu merely opens it: it gets no triggered handler of its own,
            // and the choice is made by the items inside.
            if (!entry.submenu.empty()) {
                QMenu* formats = menu->addMenu(menuMark(entry.marked), ui::literalMnemonicText(criterionRowText(entry.title)));
                formats->menuAction()->setObjectName(criterionRowText(entry.objectName));
                formats->setFont(ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::small)));
                for (const auto& item : entry.submenu) {
                    QAction* action = formats->addAction(menuMark(item.marked), ui::literalMnemonicText(criterionRowText(item.title)));
                    action->setObjectName(criterionRowText(item.objectName));
                    action->setEnabled(item.enabled);
                    // The attribute is captured by value because sections is local to this method,
                    // while the action fires after it has returned.
                    connect(action, &QAction::triggered, this, [this, attribute = item.attribute] { choose(attribute); });
                }
                continue;
            }
            QAction* action = menu->addAction(menuMark(entry.marked), ui::literalMnemonicText(criterionRowText(entry.title)));
            action->setObjectName(criterionRowText(entry.objectName));
            action->setEnabled(entry.enabled);
            connect(action, &QAction::triggered, this, [this, attribute = entry.attribute] { choose(attribute); });
        }
    }
}

// Lists the placements with the current one marked, then a closing line about the styles that have
// no value. Depending on the count, that line is either an action that selects those styles or
// plain disabled text.
void SortCriteriaListItem::buildMissingValuesMenu(QMenu* menu) {
    const SortCriterion criterion = criterion_.get();
    ui::addMenuSectionHeader(menu, criterionRowText(sort_area::missingValuesHeading(criterion.attribute)));
    const QColor text = menu->palette().color(QPalette::Text);
    for (const auto placement : allCases<SortMissingValuesOrder>()) {
        const bool marked = criterion.missingValuesOrder == placement;
        QAction* action = menu->addAction(placementMenuIcon(placement, marked, text), criterionRowText(sort_area::placementTitle(placement)));
        action->setObjectName(placement == SortMissingValuesOrder::before ? QStringLiteral("missingValuesBefore")
                                                                          : QStringLiteral("missingValuesAfter"));
        connect(action, &QAction::triggered, this, [this, placement] { setPlacement(placement); });
    }
    menu->addSeparator();
    // Without a callback the count is passed as nullopt, which is distinct from a count of zero.
    const auto line = sort_area::missingValuesLine(actions_.missingValuesCount ? actions_.missingValuesCount() : std::nullopt,
                                                   criterion.attribute);
    QAction* last = menu->addAction(ui::literalMnemonicText(criterionRowText(line.text)));
    last->setFont(ui::font_style::font(ui::FontStyle::highlyLegible, ui::control_size::systemFontSize(ui::ControlSize::small)));
    if (line.isButton) {
        last->setObjectName(QStringLiteral("selectStylesMissingValue"));
        connect(last, &QAction::triggered, this, [this] {
            // Reads the attribute from the binding at the moment of the click instead of keeping
            // the copy from when the menu was built.
            if (actions_.selectMissingValues) actions_.selectMissingValues(criterion_.get().attribute);
        });
    } else {
        last->setObjectName(QStringLiteral("missingValuesCount"));
        last->setEnabled(false);
    }
}

// The stored attribute is what chosenAttribute makes of the current and the picked one, so it need
// not equal the menu entry. The focus test looks at the picked entry. Focus is asked for even if
// the field already holds a tag, since the user has just chosen to enter one.
void SortCriteriaListItem::choose(const SortAttribute& attribute) {
    SortCriterion criterion = criterion_.get();
    criterion.attribute = sort_area::chosenAttribute(criterion.attribute, attribute);
    criterion_.set(criterion);
    if (attribute.kind() == SortAttribute::Kind::customAxis) focusTagFieldLater(focusDelayAfterChoosing, false);
}

void SortCriteriaListItem::setOrder(SortOrder order) {
    SortCriterion criterion = criterion_.get();
    // Clicking the segment that is already chosen still emits clicked; returning here avoids a
    // write, and its notifications, without a change.
    if (criterion.order == order) return;
    criterion.order = order;
    criterion_.set(criterion);
}

void SortCriteriaListItem::setPlacement(SortMissingValuesOrder placement) {
    SortCriterion criterion = criterion_.get();
    // Picking the marked entry again leaves the binding alone, as in setOrder.
    if (criterion.missingValuesOrder == placement) return;
    criterion.missingValuesOrder = placement;
    criterion_.set(criterion);
}

// Called by refresh when the visibility has to change, so focus is requested on the change to
// visible and not on later refreshes. Hiding requests nothing.
void SortCriteriaListItem::showTagField(bool shown) {
    tagField_->setVisible(shown);
    if (shown && sort_area::tagFieldTakesFocusOnAppearance(criterion_.get().attribute, beingDeleted_)) {
        focusTagFieldLater(focusDelayOnAppearance, true);
    }
}

// The conditions are tested when the delay ends, not when it starts, because in between the row
// may be removed, the field hidden or focused, or a tag entered. With onlyWhenEmpty, a field that
// has text by then is left alone.
void SortCriteriaListItem::focusTagFieldLater(double delay, bool onlyWhenEmpty) {
    QPointer<SortCriteriaListItem> self(this);
    ui::after(this, seconds(delay), [self, onlyWhenEmpty] {
        // The self test must come first, as the other tests read members of the row.
        if (!self || self->beingDeleted_ || !self->tagField_->isVisible() || self->tagField_->hasFocus()) return;
        if (onlyWhenEmpty && !self->tagField_->text().isEmpty()) return;
        self->tagField_->setFocus(Qt::OtherFocusReason);
    });
}

}  // namespace kn
