#pragma once
// A menu entry of a title above a caption line (the caption font, the secondary colour at 0.8),
// beside its icon: for menu choices that need a word of explanation. The entry is a widget action
// whose text, and its widget's accessible name, is the title; the menu chooses it as any entry.
class QIcon;
class QMenu;
class QString;
class QWidgetAction;

namespace kn::ui {

// Adds the entry at the end of the menu. A null icon leaves the icon's place out; an empty
// caption shows the title alone.
QWidgetAction* addTwoLineMenuEntry(QMenu* menu, const QIcon& icon, const QString& title, const QString& caption);

}  // namespace kn::ui
