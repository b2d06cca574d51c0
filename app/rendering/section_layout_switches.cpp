/*
 * Asks the current locale for its writing direction on the first call and keeps that answer
 * afterwards.
 */
#include "app/rendering/section_layout_switches.hpp"

#include "platform/native/core/locale.hpp"

namespace kn::image_layout_rendering {

int64_t localeNaturalTextSide() {
    static const int64_t side = Locale::current().icuLocale().isRightToLeft() ? 2 : 0;
    return side;
}

}  // namespace kn::image_layout_rendering
