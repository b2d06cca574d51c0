/*
 * Turns a reading-order alignment and a layout direction into Qt's left, right or centre flags;
 * for example, trailing in a right-to-left layout gives absolute left.
 */
#include "app/runtime/multiline_text_alignment.hpp"

namespace kn::ui::multiline_text_alignment {

Qt::Alignment horizontalAlignment(MultilineTextAlignment alignment, Qt::LayoutDirection direction) {
    const bool rightToLeft = direction == Qt::RightToLeft;
    switch (alignment) {
        case MultilineTextAlignment::leading: return Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        case MultilineTextAlignment::center: return Qt::AlignHCenter;
        case MultilineTextAlignment::trailing: return Qt::AlignAbsolute | (rightToLeft ? Qt::AlignLeft : Qt::AlignRight);
    }
    // Reached only by a value outside the enumeration, which lines up left in both directions.
    return Qt::AlignAbsolute | Qt::AlignLeft;
}

}  // namespace kn::ui::multiline_text_alignment
