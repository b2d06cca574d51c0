#pragma once
// How knui sees the windows: the visible windows in opening order, each widget's role, text and
// value, the targets of steps and the "windows" part of the output.
#include <QAction>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/knui/script.hpp"

class QAbstractItemView;
class QMenu;

namespace kn::knui {

// Remembers the order in which windows were first shown.
class WindowOrder : public QObject {
public:
    WindowOrder();
    // The visible windows (tool tips left out), in the order they were first shown.
    std::vector<QWidget*> visibleWindows() const;
    // The window in front: the open popup, else the modal dialog, else the active window, else
    // the one shown last.
    QWidget* frontWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> order_;
};

// A found target: a widget, an action of an open menu, or a row of an item view.
struct Hit {
    QPointer<QWidget> widget;  // the widget; the menu for an action, the view for a row
    QPointer<QAction> action;
    QPersistentModelIndex row;

    // The widget that receives the mouse (the view's viewport for a row) and the target's centre
    // in that widget's window.
    QWidget* window() const;
    QPoint centreInWindow() const;
    // Scrolls the target into view.
    void reveal() const;
};

QString roleOf(const QWidget* widget);
// The widget's own text ("&" of mnemonics removed).
QString textOf(const QWidget* widget);
QString withoutMnemonic(const QString& text);
// Whether the widget shows: visible in its window and not drawn at opacity 0.
bool isShown(const QWidget* widget);

std::optional<Hit> findTarget(const WindowOrder& windows, const TargetSpec& spec);

// Any QVariant as JSON (maps, lists, numbers, texts, Qt JSON values); whole doubles as integers.
nlohmann::ordered_json toJson(const QVariant& value);

// The "windows" part of the output.
nlohmann::ordered_json describeWindows(const WindowOrder& windows);
// The "menus" part: the active window's menu bar entries without separators.
nlohmann::ordered_json describeMenus(const WindowOrder& windows);
// The menu bar entry at a path ("File/Export"); none when there is no such entry.
QAction* menuBarAction(const WindowOrder& windows, const QString& path);

}  // namespace kn::knui
