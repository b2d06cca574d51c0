#pragma once
// Return and Enter press a focused button as Space does. Qt gives them to push buttons in dialogs
// only; the tool buttons and the drawn buttons of the windows take them through this.
#include <QAbstractButton>

namespace kn::ui {

// The filter is a child of the button.
void pressOnReturn(QAbstractButton* button);

}  // namespace kn::ui
