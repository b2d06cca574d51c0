#pragma once
// The gallery section "Toggles and sliders" (registered with the gallery by its source file).
#include <QWidget>

namespace kn::ui {

// Fills the section's widget with the toggles that reveal an editor, the preset and vertical
// sliders, the resize handle, the adaptive scroll view and the single selection list, each with a
// label of its bound value.
void buildTogglesAndSlidersSection(QWidget* section);

}  // namespace kn::ui
