#pragma once
// The system font variants in which the interface draws its own text. Qt fonts take no OpenType
// features here, so the legible and digit styles are the interface font itself; monospaced is the
// fixed system font.
#include <QFont>

#include <array>
#include <string_view>

namespace kn::ui {

enum class FontStyle { system, control, monospaced, monospacedDigit, highlyLegible, highlyLegibleMonoDigit };

// The platform text styles with their sizes: largeTitle 26, title1 22, title2 17, title3 15,
// headline 13 bold, body 13, callout 12, subheadline 11, footnote 10, caption 10, caption2 10.
enum class TextStyle { largeTitle, title1, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

namespace font_style {

inline constexpr std::array<FontStyle, 6> allCases{FontStyle::system,          FontStyle::control,
                                                   FontStyle::monospaced,      FontStyle::monospacedDigit,
                                                   FontStyle::highlyLegible,   FontStyle::highlyLegibleMonoDigit};

// The case name: "system", "control", ...
std::string_view name(FontStyle style);

// The font at a size (device-independent pixels) and weight. control ignores the weight.
QFont font(FontStyle style, double size, QFont::Weight weight = QFont::Normal);
// The font of a text style: its size and weight, in the style's family.
QFont font(FontStyle style, TextStyle textStyle);

}  // namespace font_style

namespace text_style {
double pointSize(TextStyle style);
QFont::Weight weight(TextStyle style);
}  // namespace text_style

}  // namespace kn::ui
