#include "app/controls/accessibility.hpp"

#include <QAccessibleObject>
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <optional>

#include "app/controls/popover_header.hpp"
#include "app/runtime/popover.hpp"

namespace kn::ui::accessibility {

namespace {

constexpr const char* roleProperty = "knAccessibleRole";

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
    const QVariant role = widget->property(roleProperty);
    if (role.isValid()) return new AccessibleOwnWidget(widget, QAccessible::Role(role.toInt()));
    if (const auto window = windowRole(widget)) return new AccessibleOwnWidget(widget, *window);
    return nullptr;
}

// Whether the widget's interface, made before its class was complete or before it showed as a
// window, is not the one makeInterface() gives it now.
bool hasStaleInterface(QWidget* widget) {
    const bool own = qobject_cast<Popover*>(widget) || widget->property(roleProperty).isValid() ||
                     windowRole(widget).has_value();
    if (!own) return false;
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
    return current && !dynamic_cast<AccessiblePopover*>(current) && !dynamic_cast<AccessibleOwnWidget*>(current);
}

void forgetInterface(QWidget* widget) {
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

// As a window shows: an interface made too early is made again; the bridge is told when a listed
// popup comes and goes, as it is told of the other windows (the application's children changed).
class ShowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        // Also before the bridge is active: an interface made early is kept for when it is.
        if (type == QEvent::Show && hasStaleInterface(widget)) forgetInterface(widget);
        if (QAccessible::isActive() && widget->windowType() == Qt::Popup && (qobject_cast<Popover*>(widget) || qobject_cast<QMenu*>(widget))) {
            QAccessibleEvent change(widget, type == QEvent::Show ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&change);
        }
        return false;
    }
};

constexpr const char* announcementName = "accessibleAnnouncement";

// The window's notification for announce(): one pixel in a corner, drawn as nothing, under the
// other children and taking no input.
class Announcement : public QWidget {
public:
    explicit Announcement(QWidget* window) : QWidget(window) {
        setObjectName(QString::fromLatin1(announcementName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        setRole(this, QAccessible::Notification);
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

}  // namespace kn::ui::accessibility
