#pragma once
// The gallery section "Buttons and menus" (registered with the gallery by its source file).
#include <QWidget>

namespace kn::ui {

// Fills the section's widget with the menu buttons, overlays, styled buttons, a removable item
// and a double-click area.
void buildButtonsAndMenusSection(QWidget* section);

}  // namespace kn::ui
