#pragma once
// The editors of the design panel's text rows (case, content flow, limits, header and labels,
// language, slanted glyphs), made over the panel's bindings.
#include "app/editors/models/design_editor_rules.hpp"

class QWidget;

namespace kn {

class DesignEditor;

// The editor of a text row's spec, with the object names the rows' controls go by.
QWidget* makeTextRowEditor(DesignEditor& panel, const design_editor::RowSpec& spec, QWidget* parent);

}  // namespace kn
