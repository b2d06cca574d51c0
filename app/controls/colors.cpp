/*
 * Reads colours from hexadecimal text, measures the contrast between colours, and picks or adjusts
 * text and fill colours until they can be read. Measuring is a chain: contrastRatio() asks
 * relativeLuminance(), which asks rgbComponents(), so an invalid colour yields nothing at each
 * level, and the adjusting functions count that as contrast 0. Those functions step a colour
 * through composited() or Qt's own lightening and test it against drawnTextContrast. DynamicColor
 * puts off the choice of an actual colour until a palette and scheme are known.
 */
#include "app/controls/colors.hpp"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/foundation/console.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::ui {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pair (one or two characters) as an unsigned byte, as the platform's integer reader takes it.
std::optional<int> readHexByte(std::string_view pair) {
    bool negative = false;
    if (!pair.empty() && (pair.front() == '+' || pair.front() == '-')) {
        negative = pair.front() == '-';
        pair.remove_prefix(1);
    }
    if (pair.empty()) return std::nullopt;
    int value = 0;
    for (char c : pair) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    // A minus sign passes only before zero: "-0" reads as 0, "-5" as nothing. The upper limit
    // needs no test because a pair holds at most two digits, so "FF" gives the maximum, 15 * 16 +
    // 15 = 255.
    if (negative && value != 0) return std::nullopt;
    return value;
}

// The text's characters (grapheme clusters) as byte offsets, end included.
std::vector<size_t> characterBoundaries(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return unicode::graphemeBoundaries(text);
    std::vector<size_t> bounds;
    bounds.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // A carriage return and a line feed make one character.
        if (i > 0 && text[i] == '\n' && text[i - 1] == '\r') continue;
        bounds.push_back(i);
    }
    bounds.push_back(text.size());
    return bounds;
}

QString colorDescription(const QColor& color) {
    QString text;
    QDebug(&text).nospace() << color;
    return text;
}

double linearised(double c) { return c < 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

QColor fromStandard(const Color& color) {
    const auto rgba = color.rgba();
    return QColor::fromRgbF(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3]));
}

}  // namespace

std::optional<QColor> colorFromHex(std::string_view text, double opacity) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    std::array<int, 3> values{};
    size_t count = 0;
    const auto take = [&](std::string_view pair) {
        // A pair that does not read leaves count alone, so the next good one takes its place:
        // "zz112233" gives 0x11, 0x22 and 0x33.
        if (const auto byte = readHexByte(pair); byte && count < 3) values[count++] = *byte;
    };
    // Plain hexadecimal text needs no character analysis.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return hexDigitValue(c) >= 0; });
    if (plain) {
        // substr() clips the last pair of an odd length: "12345" gives 18, 52 and 5. "FFF" makes
        // only two pairs and so no colour.
        for (size_t i = 0; i < text.size() && count < 3; i += 2) take(text.substr(i, 2));
    } else {
        const auto bounds = characterBoundaries(text);
        // n characters give n + 1 offsets. With three characters the second pair starts at i = 2,
        // and min() picks bounds[3], the end of the text, instead of reading past the vector.
        for (size_t i = 0; i + 1 < bounds.size() && count < 3; i += 2) {
            const size_t end = bounds[std::min(i + 2, bounds.size() - 1)];
            take(text.substr(bounds[i], end - bounds[i]));
        }
    }
    if (count < 3) return std::nullopt;
    return QColor::fromRgbF(float(values[0] / 255.0), float(values[1] / 255.0), float(values[2] / 255.0),
                            float(std::clamp(opacity, 0.0, 1.0)));
}

std::optional<RGBComponents> rgbComponents(const QColor& color) {
    if (!color.isValid()) {
        console::printLine("Could not convert color to RGB " + colorDescription(color).toStdString());
        return std::nullopt;
    }
    const QColor rgb = color.toRgb();
    return RGBComponents{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

std::optional<double> relativeLuminance(const QColor& color) {
    const auto c = rgbComponents(color);
    if (!c) return std::nullopt;
    return 0.2126 * linearised(c->red) + 0.7152 * linearised(c->green) + 0.0722 * linearised(c->blue);
}

std::optional<double> contrastRatio(const QColor& color, const QColor& other) {
    const auto a = relativeLuminance(color);
    if (!a) return std::nullopt;
    const auto b = relativeLuminance(other);
    if (!b) return std::nullopt;
    // Taking max and min makes the order of the arguments irrelevant. The result runs from 1 for
    // equal luminances to 1.05 / 0.05 = 21 for black on white.
    return (std::max(*a, *b) + 0.05) / (std::min(*a, *b) + 0.05);
}

QColor readableTextColor(const QColor& preferred, const QColor& background) {
    if (contrastRatio(preferred, background).value_or(0) >= drawnTextContrast) return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The two ratios multiply to 21, so the larger is at least about 4.58: above
    // readableTextContrast, though it can stay below the 4.8 asked of the preferred colour. A tie
    // gives black, as does an invalid background, where both count as 0.
    return contrastRatio(black, background).value_or(0) >= contrastRatio(white, background).value_or(0) ? black : white;
}

QColor fillWithTextContrast(const QColor& fill, const QColor& text) {
    const auto textLuminance = relativeLuminance(text);
    const auto fillLuminance = relativeLuminance(fill);
    if (!textLuminance || !fillLuminance) return fill;
    const bool darken = *textLuminance > *fillLuminance;
    const double target = drawnTextContrast;
    QColor result = fill;
    // The step limit ends the search where the target is out of reach: text of luminance 0.18 gets
    // at most 0.23 / 0.05 = 4.6, even on black. The last fill tried is then returned.
    for (int step = 0; step < 60 && contrastRatio(text, result).value_or(0) < target; ++step) {
        // Both calls scale the HSV value by 1.04. Black has value 0, which lighter() cannot raise,
        // so a black fill first moves when the blending sets in at step 31.
        result = darken ? result.darker(104) : result.lighter(104);
        // lighter() stops at white for saturated colours: blend towards white instead.
        if (!darken && step > 30) result = composited(Qt::white, 0.1, result);
    }
    return result;
}

QColor controlInk(const QWidget& widget, QPalette::ColorRole role) {
    const QPalette& palette = widget.palette();
    const QColor full = palette.color(QPalette::Active, role);
    if (widget.isEnabled()) return full;
    const QColor dimmed = palette.color(QPalette::Disabled, role);
    // Button text sits on a bevel that the style shades a little lighter than the button colour.
    const QColor background = palette.color(QPalette::Disabled, role == QPalette::ButtonText ? QPalette::Button : QPalette::Window);
    const std::array<QColor, 3> backgrounds{background, background.lighter(115), background.darker(108)};
    const double target = drawnTextContrast;
    // Runs from the dimmed colour (0) towards the full one (1) and stops at the first ink that
    // passes on all three backgrounds, so the text stays as dim as the target allows.
    for (int step = 0; step <= 10; ++step) {
        const QColor ink = composited(full, step / 10.0, dimmed);
        if (std::ranges::all_of(backgrounds, [&](const QColor& under) { return contrastRatio(ink, under).value_or(0) >= target; }))
            return ink;
    }
    // Reached when even the last step misses the target on one of the three shades; the full
    // colour may still pass on the plain background alone.
    return readableTextColor(full, background);
}

QColor composited(const QColor& color, double opacity, const QColor& background) {
    const QColor top = color.toRgb();
    const QColor bottom = background.toRgb();
    // The colour's own alpha counts too: opacity 0.5 with alpha 0.5 covers a quarter. The
    // background's alpha is ignored.
    const double a = std::clamp(opacity * top.alphaF(), 0.0, 1.0);
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)), float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

std::optional<bool> prefersBlackText(const QColor& color) {
    const auto againstBlack = contrastRatio(color, Qt::black);
    if (!againstBlack) return std::nullopt;
    const auto againstWhite = contrastRatio(color, Qt::white);
    if (!againstWhite) return std::nullopt;
    // White gives 21 - 1 = 20, so true. Luminance 0.5 gives 11 - 1.91 = 9.09, so false, although
    // black contrasts more there.
    return *againstBlack - *againstWhite > 10.7;
}

QColor windowBackground(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(0xF2, 0xF2, 0xF2);
}

QColor windowBackground(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Window); }

std::optional<QColor> fadedAccentColor(std::optional<ColorScheme> scheme, const QPalette& palette) {
    const QColor base = scheme ? windowBackground(*scheme) : windowBackground(palette);
    const QColor accent = Appearance::accentColor(palette);
    if (!base.isValid() || !accent.isValid()) return std::nullopt;
    const QColor a = base.toRgb();
    const QColor b = accent.toRgb();
    const auto mix = [](float x, float y) { return x + (y - x) * 0.5f; };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QColor controlTextColor(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::ButtonText); }

QColor standardColor(StandardColor color, ColorScheme scheme, const QPalette& palette) {
    if (color == StandardColor::accent) return Appearance::accentColor(palette);
    return fromStandard(system_colors::standard(color, scheme == ColorScheme::dark));
}

QColor DynamicColor::resolved(const QPalette& palette, ColorScheme scheme) const {
    if (const auto* standard = std::get_if<StandardColor>(&value_)) return standardColor(*standard, scheme, palette);
    if (const auto* named = std::get_if<NamedColor>(&value_)) return NamedColors::color(*named, scheme);
    // Only the fixed colour is left here. A new alternative in value_ needs its own branch above,
    // or std::get would throw.
    return std::get<QColor>(value_);
}

QColor DynamicColor::resolved(const QWidget* widget) const {
    const QPalette palette = widget ? widget->palette() : QPalette();
    return resolved(palette, Appearance::colorScheme(palette));
}

std::optional<StandardColor> DynamicColor::standard() const {
    if (const auto* standard = std::get_if<StandardColor>(&value_)) return *standard;
    return std::nullopt;
}

}  // namespace kn::ui
