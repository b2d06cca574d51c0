#include "app/controls/accessibility.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/controls/popover_header.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/runtime/popover.hpp"

namespace kn::ui::accessibility {

namespace {

constexpr const char* roleProperty = "knAccessibleRole";
constexpr const char* dropDownProperty = "knAccessibleDropDown";
constexpr const char* groupLabelProperty = "knAccessibleGroupLabel";
constexpr const char* hiddenProperty = "knAccessibleHidden";
constexpr const char* numberFieldProperty = "knAccessibleNumberField";

// A shown popup window that the application lists among its windows: a popover or a menu. The
// popups of Qt's own controls (a combo box's list) stay under their control.
bool isListedPopup(const QWidget* widget) {
    return widget && widget->isWindow() && widget->windowType() == Qt::Popup && widget->isVisible() &&
           (qobject_cast<const Popover*>(widget) || qobject_cast<const QMenu*>(widget));
}

QList<QWidget*> shownPopups() {
    QList<QWidget*> popups;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isListedPopup(widget)) popups.append(widget);
    }
    return popups;
}

class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(shownPopups().size()); }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) return QAccessibleApplication::child(index);
        const QList<QWidget*> popups = shownPopups();
        index -= windows;
        return index < popups.size() ? QAccessible::queryAccessibleInterface(popups.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child) return window;
        const auto index = shownPopups().indexOf(qobject_cast<QWidget*>(child->object()));
        return index < 0 ? -1 : QAccessibleApplication::childCount() + int(index);
    }

    QAccessibleInterface* focusChild() const override {
        QWidget* popup = QApplication::activePopupWidget();
        if (isListedPopup(popup)) return QAccessible::queryAccessibleInterface(popup);
        return QAccessibleApplication::focusChild();
    }
};

// A popover reads as a dialog named by its header, a child of the application (not of the window
// its anchor is in, which does not list it).
class AccessiblePopover : public QAccessibleWidget {
public:
    explicit AccessiblePopover(QWidget* popover) : QAccessibleWidget(popover, QAccessible::Dialog) {}

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return popoverName(*static_cast<const Popover*>(widget()));
        return QAccessibleWidget::text(kind);
    }
};

// A widget of the application's own, read with the role it was given or as the window it is. A
// button of its own is pressed as the keyboard presses it: with the space bar.
class AccessibleOwnWidget : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // A checkable button read as a radio button (a segment of a picker) tells its state.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget()); button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable() && widget()->isEnabled()) names.prepend(pressAction());
        // Qt 6.4's bridge says "checked" of what offers the toggle action.
        if (checkable() && widget()->isEnabled()) names.append(toggleAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (action == toggleAction() && checkable()) {
            static_cast<QAbstractButton*>(widget())->click();
            return;
        }
        if (action != pressAction() || !pressable()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
        QCoreApplication::sendEvent(widget(), &release);
    }

private:
    bool pressable() const { return role() == QAccessible::Button || role() == QAccessible::RadioButton; }
    bool checkable() const {
        const auto* button = qobject_cast<const QAbstractButton*>(widget());
        return button && button->isCheckable();
    }
};

// A part that only draws what its control says already (a field's unit, which is the field's
// description): not shown to a screen reader, which read it as loose text of the window.
class AccessibleHiddenPart : public AccessibleOwnWidget {
public:
    explicit AccessibleHiddenPart(QWidget* widget) : AccessibleOwnWidget(widget, QAccessible::StaticText) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleOwnWidget::state();
        state.invisible = true;
        return state;
    }
};

// A button of a group of which one is chosen (a segment of a segmented picker), read as a radio
// button: checked while chosen, chosen with the press action, labelled by its group's label.
class AccessibleRadioButton : public AccessibleOwnWidget {
public:
    explicit AccessibleRadioButton(QAbstractButton* button) : AccessibleOwnWidget(button, QAccessible::RadioButton) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) return button()->text();
        return AccessibleOwnWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleOwnWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    // Qt 6.4's bridge says "checked" of what offers the toggle action.
    QStringList actionNames() const override {
        return button()->isEnabled() ? QStringList{pressAction(), toggleAction(), setFocusAction()}
                                     : QStringList{setFocusAction()};
    }

    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) {
            if (button()->isEnabled()) button()->click();
            return;
        }
        AccessibleOwnWidget::doAction(action);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto found = AccessibleOwnWidget::relations(match);
        if (!(match & QAccessible::Label)) return found;
        // The group's label (the form label of the row the group is in).
        for (const QWidget* holder = widget()->parentWidget(); holder; holder = holder->parentWidget()) {
            const QVariant label = holder->property(groupLabelProperty);
            if (!label.isValid()) continue;
            if (auto* labelWidget = qobject_cast<QWidget*>(label.value<QObject*>())) {
                if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(labelWidget)) {
                    found.append({iface, QAccessible::Label});
                }
            }
            break;
        }
        return found;
    }
};

// A drop-down read as a form's control: its name is its label (its accessible name; Qt on Linux
// names a drop-down by its current choice), its current choice is its value and its text, which is
// what a screen reader reads as a drop-down's value; its one child is its list, as in Qt's reading.
class AccessibleDropDown : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleDropDown(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString current() const { return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText(); }

    int childCount() const override { return box()->view() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && box()->view() && child->object() == box()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = box()->accessibleName();
            return name.isEmpty() ? current() : name;
        }
        if (kind == QAccessible::Value) return current();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view() && box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction(), setFocusAction()};
    }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view() && box()->view()->isVisible()) box()->hidePopup();
            else box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text: the current choice, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString whole = current();
        start = std::clamp(start, 0, int(whole.size()));
        end = end < 0 ? int(whole.size()) : std::clamp(end, start, int(whole.size()));
        return whole.mid(start, end - start);
    }
    int characterCount() const override { return int(current().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        Q_UNUSED(offset);
        return {};
    }
};

// A field that holds one number, read as a spin button: its number is its value, within the range
// the field takes (an open end is the largest number either way); its text is the editable text
// of a line edit, as Qt reads one, with no placeholder read as its description.
class AccessibleNumberField : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface,
                              public QAccessibleValueInterface {
public:
    explicit AccessibleNumberField(StepperTextField* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    StepperTextField* field() const { return static_cast<StepperTextField*>(widget()); }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return field()->displayText();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        replaceText(0, characterCount(), text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
            case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
            case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface*>(this);
            case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface*>(this);
            default: return QAccessibleWidget::interface_cast(type);
        }
    }

    // The value: the number shown, else the one the placeholder proposes.
    QVariant currentValue() const override {
        if (const auto number = field()->coordinator().number(field()->text())) return *number;
        if (const auto proposed = field()->coordinator().number(field()->placeholderText())) return *proposed;
        return 0.0;
    }
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || field()->isReadOnly()) return;
        const auto& coordinator = field()->coordinator();
        const double kept = coordinator.clamped(number);
        const bool integer = std::trunc(kept) == kept;
        replaceText(0, characterCount(), stepper_text_field::formatted(kept, integer, coordinator.formatter.get())
                                             .value_or(stepper_text_field::standardText(kept, integer)));
        field()->endEditing();
    }
    QVariant maximumValue() const override {
        return field()->validRange().maximum.value_or(std::numeric_limits<double>::max());
    }
    QVariant minimumValue() const override {
        return field()->validRange().minimum.value_or(std::numeric_limits<double>::lowest());
    }
    QVariant minimumStepSize() const override {
        return field()->coordinator().arrowKeys.smallStep.value_or(1.0);
    }

    // The text, as a line edit gives it.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !field()->hasSelectedText()) return;
        *start = field()->selectionStart();
        *end = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) field()->deselect();
    }
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        const QString whole = field()->displayText();
        start = std::clamp(start, 0, int(whole.size()));
        end = end < 0 ? int(whole.size()) : std::clamp(end, start, int(whole.size()));
        return whole.mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override {
        const QRect box = field()->characterBox(offset);
        return QRect(field()->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { field()->setCursorPosition(start); }
    QString attributes(int offset, int* start, int* end) const override {
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Editing, as typing does (the field's coordinator hears it).
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (field()->isReadOnly()) return;
        start = std::clamp(start, 0, characterCount());
        end = std::clamp(end, start, characterCount());
        if (end > start) {
            field()->setSelection(start, end - start);
        } else {
            field()->setCursorPosition(start);
        }
        field()->insert(text);
    }
};

// The role a shown window that is a plain widget (not a main window, dialog or menu, which Qt reads
// as such) is read with; none for other widgets.
std::optional<QAccessible::Role> windowRole(const QWidget* widget) {
    if (!widget->isWindow() || !widget->isVisible() || qobject_cast<const QMainWindow*>(widget) ||
        qobject_cast<const QDialog*>(widget) || qobject_cast<const QMenu*>(widget) ||
        qobject_cast<const Popover*>(widget)) {
        return std::nullopt;
    }
    switch (widget->windowType()) {
        case Qt::Window:
        case Qt::Tool: return QAccessible::Window;
        case Qt::Dialog:
        case Qt::Sheet: return QAccessible::Dialog;
        default: return std::nullopt;
    }
}

// The interface of a widget that install() reads its own way, or none for Qt's reading. Asked of
// the object's own class only, so that Qt's classes keep Qt's interfaces.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (!object) return nullptr;
    if (object == QCoreApplication::instance() && qobject_cast<QApplication*>(object)) return new AccessibleApplication;
    if (!object->isWidgetType() || className != QLatin1String(object->metaObject()->className())) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<Popover*>(widget)) return new AccessiblePopover(widget);
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->property(dropDownProperty).toBool()) {
        return new AccessibleDropDown(box);
    }
    if (widget->property(hiddenProperty).toBool()) return new AccessibleHiddenPart(widget);
    if (auto* field = qobject_cast<StepperTextField*>(widget); field && field->property(numberFieldProperty).toBool()) {
        return new AccessibleNumberField(field);
    }
    const QVariant role = widget->property(roleProperty);
    if (role.isValid() && role.toInt() == int(QAccessible::RadioButton)) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) return new AccessibleRadioButton(button);
    }
    if (role.isValid()) return new AccessibleOwnWidget(widget, QAccessible::Role(role.toInt()));
    if (const auto window = windowRole(widget)) return new AccessibleOwnWidget(widget, *window);
    return nullptr;
}

// Whether the widget's interface, made before its class was complete or before it showed as a
// window, is not the one makeInterface() gives it now.
bool hasStaleInterface(QWidget* widget) {
    const bool dropDown = widget->property(dropDownProperty).toBool();
    const bool number = widget->property(numberFieldProperty).toBool();
    const bool own = qobject_cast<Popover*>(widget) || widget->property(roleProperty).isValid() ||
                     widget->property(hiddenProperty).toBool() ||
                     windowRole(widget).has_value() || dropDown || number;
    if (!own) return false;
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
    if (dropDown) return current && !dynamic_cast<AccessibleDropDown*>(current);
    if (number) return current && !dynamic_cast<AccessibleNumberField*>(current);
    return current && !dynamic_cast<AccessiblePopover*>(current) && !dynamic_cast<AccessibleOwnWidget*>(current);
}

void forgetInterface(QWidget* widget) {
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

// The entry a menu that opens makes current: the choice of a picker (the checked entry of an
// exclusive group), else the first entry that can be chosen.
QAction* openingEntry(const QMenu* menu) {
    const QList<QAction*> entries = menu->actions();
    for (QAction* entry : entries) {
        if (entry->isVisible() && entry->isEnabled() && entry->isChecked() && entry->actionGroup() &&
            entry->actionGroup()->isExclusive()) {
            return entry;
        }
    }
    for (QAction* entry : entries) {
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) return entry;
    }
    return nullptr;
}

// A menu that has just shown gets a current entry, which a screen reader is told is focused once
// the bridge has said that the menu is there. Qt makes the first entry current only in a menu the
// menu bar opens by keyboard, and says so before the menu is shown, which a screen reader drops;
// a menu opened otherwise had no current entry until Down. One that the mouse opens (a button
// held) gets none: the pointer chooses.
void openedMenu(QMenu* menu) {
    if (!menu->isVisible() || QApplication::activePopupWidget() != menu) return;
    QAction* current = menu->activeAction();
    if (!current && QGuiApplication::mouseButtons() == Qt::NoButton) {
        if (QAction* entry = openingEntry(menu)) {
            // The menu takes the keyboard focus as the arrow keys give it (the control that opened
            // it no longer says it is focused), and Qt tells the bridge that the entry it makes
            // current is focused.
            if (!menu->hasFocus()) menu->setFocus(Qt::PopupFocusReason);
            menu->setActiveAction(entry);
            return;
        }
    }
    if (!current || !QAccessible::isActive()) return;
    const auto index = menu->actions().indexOf(current);
    if (index < 0) return;
    QAccessibleEvent focus(menu, QAccessible::Focus);
    focus.setChild(int(index));
    QAccessible::updateAccessibility(&focus);
}

// As a window shows: an interface made too early is made again; the bridge is told when a listed
// popup comes and goes, as it is told of the other windows (the application's children changed).
class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Qt tells the bridge that a window's activation changed whenever its platform window
        // loses the keyboard: also as a popover or menu shows over it, while it stays the active
        // window; a screen reader then announced the window again ("MyProof frame.") after the
        // popover it had just read. The platform window's focus-out does nothing else.
        if (type == QEvent::FocusOut && !watched->isWidgetType() && qobject_cast<QWindow*>(watched) &&
            isListedPopup(QApplication::activePopupWidget()) &&
            QApplication::activePopupWidget()->windowHandle() != watched) {
            return true;
        }
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        // Also before the bridge is active: an interface made early is kept for when it is.
        if (type == QEvent::Show && hasStaleInterface(widget)) forgetInterface(widget);
        if (QAccessible::isActive() && widget->windowType() == Qt::Popup && (qobject_cast<Popover*>(widget) || qobject_cast<QMenu*>(widget))) {
            QAccessibleEvent change(widget, type == QEvent::Show ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&change);
        }
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && type == QEvent::Show && menu->windowType() == Qt::Popup) {
            QPointer<QMenu> opened(menu);
            QMetaObject::invokeMethod(menu, [opened] {
                if (opened) openedMenu(opened);
            }, Qt::QueuedConnection);
        }
        return false;
    }
};

constexpr const char* announcementName = "accessibleAnnouncement";

// The window's notification for announce(): one pixel in a corner, drawn as nothing, under the
// other children and taking no input. It goes as its window hides: a window shown again (a
// popover after a dialog) would otherwise show it again, and a screen reader repeat what was said
// of a moment gone ("Removed DejaVu Sans Bold" while the font is back).
class Announcement : public QWidget {
public:
    explicit Announcement(QWidget* window) : QWidget(window) {
        setObjectName(QString::fromLatin1(announcementName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        setRole(this, QAccessible::Notification);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Hide && !isHidden()) hide();
        return QWidget::eventFilter(watched, event);
    }
};

}  // namespace

void setName(QWidget* widget, const QString& name) {
    if (widget && widget->accessibleName() != name) widget->setAccessibleName(name);
}

void setDescription(QWidget* widget, const QString& description) {
    if (widget && widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
}

void announce(QWidget* context, const QString& text) {
    if (!context || text.isEmpty() || !QAccessible::isActive()) return;
    QWidget* window = context->window();
    if (!window) return;
    auto* announcement = window->findChild<Announcement*>(QString::fromLatin1(announcementName), Qt::FindDirectChildrenOnly);
    if (!announcement) announcement = new Announcement(window);
    announcement->hide();
    announcement->setAccessibleName(text);
    announcement->lower();
    // Showing, the widget tells the bridge so.
    announcement->show();
}

void install() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    QAccessible::installFactory(makeInterface);
    qApp->installEventFilter(new ShowWatcher(qApp));
}

QString popoverName(const Popover& popover) {
    if (!popover.accessibleName().isEmpty()) return popover.accessibleName();
    if (auto* header = popover.findChild<PopoverHeader*>()) {
        if (header->titleLabel() && !header->titleLabel()->text().isEmpty()) return header->titleLabel()->text();
    }
    return popover.windowTitle();
}

void setRole(QWidget* widget, QAccessible::Role role) {
    if (!widget) return;
    widget->setProperty(roleProperty, int(role));
    // An interface made before the role was given reads the widget as Qt does.
    if (QAccessible::isActive() && hasStaleInterface(widget)) forgetInterface(widget);
}

void hideFromReader(QWidget* widget) {
    if (!widget) return;
    widget->setProperty(hiddenProperty, true);
    if (QAccessible::isActive() && hasStaleInterface(widget)) forgetInterface(widget);
}

void setGroupLabel(QWidget* group, QWidget* label) {
    if (group) group->setProperty(groupLabelProperty, QVariant::fromValue<QObject*>(label));
}

void readAsDropDown(QComboBox* box) {
    if (!box || box->property(dropDownProperty).toBool()) return;
    box->setProperty(dropDownProperty, true);
    // A screen reader hears no change of a drop-down's value through Qt's bridge (it asks the
    // drop-down for its selected child, which Qt does not give): the choice the user made is
    // said once the keyboard is back on the drop-down.
    QObject::connect(box, &QComboBox::activated, box, [box] {
        QPointer<QComboBox> guarded(box);
        QTimer::singleShot(0, box, [guarded] {
            if (guarded && guarded->hasFocus()) announce(guarded, guarded->currentText());
        });
    });
    if (QAccessible::isActive() && hasStaleInterface(box)) forgetInterface(box);
}

void readAsNumberField(StepperTextField* field) {
    if (!field || field->property(numberFieldProperty).toBool()) return;
    field->setProperty(numberFieldProperty, true);
    if (QAccessible::isActive() && hasStaleInterface(field)) forgetInterface(field);
}

void focusCurrentItem(QAbstractItemView* list) {
    if (!list || !QAccessible::isActive()) return;
    QPointer<QAbstractItemView> guarded(list);
    QMetaObject::invokeMethod(list, [guarded] {
        if (!guarded || !guarded->hasFocus() || !guarded->currentIndex().isValid()) return;
        QAccessibleEvent focus(guarded.data(), QAccessible::Focus);
        focus.setChild(guarded->currentIndex().row());
        QAccessible::updateAccessibility(&focus);
    }, Qt::QueuedConnection);
}

void valueChanged(QWidget* field) {
    if (!field || !QAccessible::isActive()) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    if (!iface || !iface->valueInterface()) return;
    QAccessibleValueChangeEvent changed(field, iface->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&changed);
}

}  // namespace kn::ui::accessibility
