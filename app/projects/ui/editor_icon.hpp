#pragma once
// The picture of a font editor: the icon file of its first installed copy when Qt can read it,
// else its placeholder, a template drawn in the given colour (a rounded square holding the editor
// family's letter, "G" for both Glyphs versions and "R" for RoboFont).
#include <QColor>
#include <QPixmap>

#include "app/projects/font_editor.hpp"

namespace kn::ui {

QPixmap editorIcon(FontEditor editor, int side, const QColor& templateColor, double devicePixelRatio = 1);
// Whether editorIcon() gives the placeholder for the editor.
bool showsEditorPlaceholder(FontEditor editor, int side);

}  // namespace kn::ui
