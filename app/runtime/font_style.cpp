/*
 * Builds fonts by taking a base family, the interface font or the fixed one, and passing it
 * through sized(), which sets pixel size and weight. The text-style overload draws its size and
 * weight from the tables in text_style.
 */
#include "app/runtime/font_style.hpp"

#include <QApplication>
#include <QFontDatabase>

#include <cmath>

namespace kn::ui {

namespace {

QFont sized(QFont font, double size, QFont::Weight weight) {
    // Qt rejects pixel sizes of zero or less, hence the floor of 1: 12.5 rounds to 13, while 0.3
    // rounds to 0 and becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}

QFont interfaceFont() { return QApplication::font(); }
QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace

namespace font_style {

std::string_view name(FontStyle style) {
    switch (style) {
        case FontStyle::system: return "system";
        case FontStyle::control: return "control";
        case FontStyle::monospaced: return "monospaced";
        case FontStyle::monospacedDigit: return "monospacedDigit";
        case FontStyle::highlyLegible: return "highlyLegible";
        case FontStyle::highlyLegibleMonoDigit: return "highlyLegibleMonoDigit";
    }
    return "system";
}

QFont font(FontStyle style, double size, QFont::Weight weight) {
    switch (style) {
        case FontStyle::control: return sized(interfaceFont(), size, QFont::Normal);
        case FontStyle::monospaced: return sized(fixedFont(), size, weight);
        // Listed without a default, so that a compiler can warn when a new style is not handled
        // here.
        case FontStyle::system:
        case FontStyle::monospacedDigit:
        case FontStyle::highlyLegible:
        case FontStyle::highlyLegibleMonoDigit: break;
    }
    return sized(interfaceFont(), size, weight);
}

QFont font(FontStyle style, TextStyle textStyle) {
    // Unlike the overload above, this one lets control take the weight: control with headline is
    // bold.
    const QFont base = style == FontStyle::monospaced ? fixedFont() : interfaceFont();
    // The value of pointSize() is applied as pixels, so body gives a font 13 pixels high.
    return sized(base, text_style::pointSize(textStyle), text_style::weight(textStyle));
}

}  // namespace font_style

namespace text_style {

double pointSize(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle: return 26;
        case TextStyle::title1: return 22;
        case TextStyle::title2: return 17;
        case TextStyle::title3: return 15;
        case TextStyle::headline:
        case TextStyle::body: return 13;
        case TextStyle::callout: return 12;
        case TextStyle::subheadline: return 11;
        case TextStyle::footnote:
        case TextStyle::caption:
        case TextStyle::caption2: return 10;
    }
    // Reached just for a value outside the enumerators; it falls back to the body size.
    return 13;
}

QFont::Weight weight(TextStyle style) { return style == TextStyle::headline ? QFont::Bold : QFont::Normal; }

}  // namespace text_style
}  // namespace kn::ui
