#pragma once
// The editors of the design panel's OpenType, tracking, vertical position and glyph grid rows,
// made over the panel's bindings.
#include "app/editors/models/design_editor_rules.hpp"

class QWidget;

namespace kn {

class DesignEditor;

// The editor of such a row's spec, with the object names the rows' controls go by.
QWidget* makeTypeAndGridRowEditor(DesignEditor& panel, const design_editor::RowSpec& spec, QWidget* parent);

}  // namespace kn
