#pragma once
// The fixed measurements that the controls and views share, in device-independent pixels. Every
// function takes the generation whose table it reads; the default is the generation in use.
#include <QFont>
#include <QSizeF>
#include <Qt>

#include "app/runtime/control_size.hpp"

namespace kn::ui::SystemUI {

namespace Height {
double smallControl(UIGeneration generation = currentGeneration());    // 16 | 20
double regularControl(UIGeneration generation = currentGeneration());  // 20 | 24
double tall(UIGeneration generation = currentGeneration());            // 30
QSizeF indicatorSize();                                                // 7 × 4.5
// Control heights: 13, 16, 20, 28, 28 (glass: 13, 20, 24, 28, 36); any other size 28.
double control(ControlSize size, UIGeneration generation = currentGeneration());
// 11, 14, 16, 16, 16; any other 16.
double compact(ControlSize size);
// The side of a square: 9, 12, 16, 24, 24; any other 16.
double square(ControlSize size);
}  // namespace Height

namespace CornerRadius {
double control(UIGeneration generation = currentGeneration());  // 5 | 12
}  // namespace CornerRadius

namespace Padding {
namespace Horizontal {
double standard();                  // 10
double control(ControlSize size);   // 5, 6, 8, 8, 8; any other 8
}  // namespace Horizontal
namespace Leading {
double standard();                  // 10
double control(ControlSize size);   // 5, 6, 8, 8, 8; any other 8
}  // namespace Leading
namespace Trailing {
double standard();                  // 20
double control(ControlSize size);   // 5, 6, 8, 8, 8; any other 8
}  // namespace Trailing
double bezelOffset(UIGeneration generation = currentGeneration());  // 1 | 0
double hairline();                                                   // 2
double small();                                                      // 6
// 4, 4, 6, 6, 6; any other 6.
double compact(ControlSize size);
// Bezeled 7, 8, 10, 10, 10 and not bezeled 3 (glass: 6 either way); any other size as large.
double textInset(bool bezeled, ControlSize size, UIGeneration generation = currentGeneration());
// textInset plus bezelOffset.
double textInsetWithOffset(bool bezeled, ControlSize size, UIGeneration generation = currentGeneration());
}  // namespace Padding

namespace Font {
// The explanatory text of alerts: the system font, 11 px, regular.
QFont alertText();
}  // namespace Font

namespace TextAlignment {
// Centred in the classic generation, leading in the glass one.
Qt::Alignment alertText(UIGeneration generation = currentGeneration());
}  // namespace TextAlignment

}  // namespace kn::ui::SystemUI
