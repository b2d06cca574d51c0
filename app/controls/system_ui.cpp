/*
 * Supplies the shared control measurements from constants: a function returns one fixed number,
 * picks between two by generation, or looks a control size up in a constexpr row. Where both
 * generation and size count, the generation chooses the row first and the size then picks the
 * entry. Nothing is stored between calls, so they may come in any order; only the alert font reads
 * outside state, the application font at the moment of the call.
 */
#include "app/controls/system_ui.hpp"

#include <QApplication>

namespace kn::ui::SystemUI {

namespace {

bool glass(UIGeneration generation) { return generation == UIGeneration::glass; }

// A row of a metrics table: the five sizes and the value of any other size.
struct Row {
    // The tables below fill these by position, so a reordered field would silently shift every
    // table.
    double mini, small, regular, large, extraLarge, other;
    // A size that matches no case leaves the switch and gets `other`, so the lookup is defined for
    // any enum value.
    double operator()(ControlSize size) const {
        switch (size) {
            case ControlSize::mini: return mini;
            case ControlSize::small: return small;
            case ControlSize::regular: return regular;
            case ControlSize::large: return large;
            case ControlSize::extraLarge: return extraLarge;
        }
        return other;
    }
};

constexpr Row controlHeightClassic{13, 16, 20, 28, 28, 28};
// The last entry is 28, not the 36 of extraLarge: an unlisted size does not simply get the largest
// height.
constexpr Row controlHeightGlass{13, 20, 24, 28, 36, 28};
constexpr Row compactHeight{11, 14, 16, 16, 16, 16};
constexpr Row squareSide{9, 12, 16, 24, 24, 16};
constexpr Row controlPadding{5, 6, 8, 8, 8, 8};
constexpr Row compactPadding{4, 4, 6, 6, 6, 6};
constexpr Row textInsetBezeled{7, 8, 10, 10, 10, 10};
constexpr Row textInsetUnbezeled{3, 3, 3, 3, 3, 3};
constexpr Row textInsetGlass{6, 6, 6, 6, 6, 6};

}  // namespace

double Height::smallControl(UIGeneration generation) { return glass(generation) ? 20 : 16; }
double Height::regularControl(UIGeneration generation) { return glass(generation) ? 24 : 20; }
double Height::tall(UIGeneration) { return 30; }
QSizeF Height::indicatorSize() { return {7, 4.5}; }
double Height::control(ControlSize size, UIGeneration generation) {
    return glass(generation) ? controlHeightGlass(size) : controlHeightClassic(size);
}
double Height::compact(ControlSize size) { return compactHeight(size); }
double Height::square(ControlSize size) { return squareSide(size); }

double CornerRadius::control(UIGeneration generation) { return glass(generation) ? 12 : 5; }

double Padding::Horizontal::standard() { return 10; }
double Padding::Horizontal::control(ControlSize size) { return controlPadding(size); }
double Padding::Leading::standard() { return 10; }
double Padding::Leading::control(ControlSize size) { return controlPadding(size); }
double Padding::Trailing::standard() { return 20; }
double Padding::Trailing::control(ControlSize size) { return controlPadding(size); }
double Padding::bezelOffset(UIGeneration generation) { return glass(generation) ? 0 : 1; }
double Padding::hairline() { return 2; }
double Padding::small() { return 6; }
double Padding::compact(ControlSize size) { return compactPadding(size); }
// Glass is decided before the bezel: a regular bezeled field gets 10 in classic but 6 in glass.
double Padding::textInset(bool bezeled, ControlSize size, UIGeneration generation) {
    if (glass(generation)) return textInsetGlass(size);
    return bezeled ? textInsetBezeled(size) : textInsetUnbezeled(size);
}
// Regular and bezeled: classic 10 + 1 = 11, glass 6 + 0 = 6.
double Padding::textInsetWithOffset(bool bezeled, ControlSize size, UIGeneration generation) {
    return textInset(bezeled, size, generation) + bezelOffset(generation);
}

// Works on a copy of the application font, so family and other traits follow it while size and
// weight are pinned.
QFont Font::alertText() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

Qt::Alignment TextAlignment::alertText(UIGeneration generation) {
    return glass(generation) ? Qt::AlignLeading : Qt::AlignHCenter;
}

}  // namespace kn::ui::SystemUI
