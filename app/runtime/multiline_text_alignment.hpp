#pragma once
// How the lines of a text line up within its control, by the interface's own direction; and the
// absolute alignment that this gives in a layout direction.
#include <Qt>

namespace kn::ui {

enum class MultilineTextAlignment { leading, center, trailing };

namespace multiline_text_alignment {

// Leading is left in a left-to-right layout and right in a right-to-left one, trailing the
// opposite; center is centred. The result is absolute (Qt::AlignAbsolute): Qt does not mirror it.
Qt::Alignment horizontalAlignment(MultilineTextAlignment alignment, Qt::LayoutDirection direction);

}  // namespace multiline_text_alignment
}  // namespace kn::ui
