#pragma once
// Runs an action when the user double-clicks a widget: on the press that Qt reports as the
// second of a double click, once (a third press of a triple click is a plain press). The widget
// handles its presses as before. The first action given to a widget stays: a later call for the
// same widget changes nothing.
#include <QWidget>

#include <functional>

namespace kn::ui {

void onDoubleClick(QWidget* widget, std::function<void()> action);

}  // namespace kn::ui
