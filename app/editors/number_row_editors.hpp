#pragma once
// The editors of the design panel's number and length rows (quantities, row spacing, font sizes,
// column widths and gutters, the glyph grid's font size and gutters, line height, image margin and
// opacity), made over the panel's bindings.
#include "app/editors/models/design_editor_rules.hpp"

class QWidget;

namespace kn {

class DesignEditor;

// The editor of a number or length row's spec, with the object names its controls go by.
QWidget* makeNumberRowEditor(DesignEditor& panel, const design_editor::RowSpec& spec, QWidget* parent);

}  // namespace kn
