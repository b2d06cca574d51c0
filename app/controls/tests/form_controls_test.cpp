// Form labels (column width, font by control size, wrapping, squeezing and cutting short), the
// spinner's sizes and colours, and the pop effect's factors and counts.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/controls/indeterminate_spinner.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pop_effect.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {
namespace {

// Checks three controls by placing them under a plain host widget, changing the environment or
// palette on that host and reading the controls' getters straight back. The label tests run no
// event loop between a change and a check, so a new column width or control size has to reach the
// child within the call that sets it. The spinner and the pop effect are compared with tables of
// expected numbers first and with live objects afterwards. Animations are off here, so phases and
// scales are read at their resting values.
TEST(PluvoFormLabel, ColumnWidthFromTheEnvironment) {
    QWidget host;
    auto* label = new PluvoFormLabel(QStringLiteral("Size"), 12, &host);
    EXPECT_EQ(label->text(), QStringLiteral("Size:"));
    EXPECT_EQ(label->accessibleName(), QStringLiteral("Size"));
    // The column is 60 wide until the environment says otherwise, and the padding of 12 is added
    // to it: 60 + 12 = 72. The later values follow the same sum, 74 + 12 = 86 and 69 + 12 = 81.
    EXPECT_EQ(label->labelWidth(), 60);
    EXPECT_EQ(label->sizeHint().width(), 72);
    EXPECT_EQ(label->width(), 72);
    Environment::set(&host, keys::pluvoFormLabelWidth, 74.0);
    EXPECT_EQ(label->width(), 86);
    Environment::set(&host, keys::pluvoFormLabelWidth, 69.0);
    EXPECT_EQ(label->sizeHint().width(), 81);
    // Without a parent it has no host to take a width from, so the 69 set above must not show: 60
    // + 0 = 60.
    const PluvoFormLabel unpadded(QStringLiteral("Size"), 0);
    EXPECT_EQ(unpadded.width(), 60);
}

TEST(PluvoFormLabel, LinesFontAndTruncation) {
    QWidget host;
    auto* shortLabel = new PluvoFormLabel(QStringLiteral("Size"), 12, &host);
    auto* longLabel = new PluvoFormLabel(QStringLiteral("Line Height"), 12, &host);
    auto* veryLong = new PluvoFormLabel(QStringLiteral("Distance between the baselines of two consecutive text lines"), 12, &host);
    EXPECT_EQ(shortLabel->lines(), QStringList{QStringLiteral("Size:")});
    EXPECT_FALSE(shortLabel->isTruncated());

    // Wrapped to a second line, with the colon on it.
    const QStringList lines = longLabel->lines();
    // Stops the test here if the list has another size, since back() on an empty list is not
    // allowed.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.back().endsWith(QLatin1Char(':')));
    // Half as much again as the one-line label is a bound that one line cannot pass and two can:
    // with a line height of 16 the bound is 24 and two lines need about 32.
    EXPECT_GT(longLabel->sizeHint().height(), shortLabel->sizeHint().height() * 3 / 2);

    // Too long for two lines: squeezed, then cut short before the colon.
    const QStringList cut = veryLong->lines();
    ASSERT_EQ(cut.size(), PluvoFormLabel::maximumLines);
    EXPECT_TRUE(veryLong->isTightened());
    EXPECT_TRUE(veryLong->isTruncated());
    EXPECT_TRUE(cut.back().endsWith(QStringLiteral("\u2026:"))) << cut.back().toStdString();
    // Squeezing and cutting happen inside the column, so even this text leaves the width at 60 +
    // 12.
    EXPECT_EQ(veryLong->width(), 72);

    // The font: medium weight at the control size's system font size.
    const std::vector<std::pair<ControlSize, int>> sizes{
        {ControlSize::mini, 9}, {ControlSize::small, 11}, {ControlSize::regular, 13}, {ControlSize::large, 15}};
    for (const auto& [size, pixels] : sizes) {
        Environment::set(&host, keys::controlSize, size);
        EXPECT_EQ(shortLabel->controlSize(), size);
        const QFont expected = font_style::font(FontStyle::system, pixels, QFont::Medium);
        // The short label stays on one line, so its height is that of a single line of the
        // expected font, rounded up to whole pixels.
        EXPECT_EQ(shortLabel->sizeHint().height(), int(std::ceil(QFontMetricsF(expected).height())))
            << control_size::caseName(size);
    }
}

TEST(IndeterminateSpinner, SizesAndColours) {
    struct Row {
        ControlSize size;
        double scale;
        int side;
        double diameter;
    };
    // The side is a whole number of pixels while the diameter may be a fraction, as 14.4 inside 16
    // at the regular size. The cast value 7 is expected to take the same row as large.
    const std::vector<Row> rows{
        {ControlSize::mini, 1.0, 12, 10},    {ControlSize::small, 0.75, 14, 12},
        {ControlSize::regular, 0.45, 16, 14.4}, {ControlSize::large, 0.5, 18, 16},
        {ControlSize::extraLarge, 0.5, 18, 16}, {static_cast<ControlSize>(7), 0.5, 18, 16},
    };
    QWidget host;
    auto* spinner = new IndeterminateSpinner(IndeterminateSpinner::ColorSetting::dynamic, &host);
    for (const auto& row : rows) {
        EXPECT_EQ(IndeterminateSpinner::scaleFactor(row.size), row.scale);
        EXPECT_EQ(IndeterminateSpinner::side(row.size), row.side);
        Environment::set(&host, keys::controlSize, row.size);
        EXPECT_EQ(spinner->size(), QSize(row.side, row.side));
        EXPECT_NEAR(spinner->diameter(), row.diameter, 1e-9);
    }

    // Forced schemes whatever the surroundings; dynamic follows them.
    host.setPalette(QPalette(QColor(0xF0, 0xF0, 0xF0), QColor(0x20, 0x20, 0x20)));
    // Both are children of the host but live on the stack. Declared after it, they are destroyed
    // first and leave its list of children; in the other order the host would delete them a second
    // time.
    const IndeterminateSpinner dark(IndeterminateSpinner::ColorSetting::dark, &host);
    const IndeterminateSpinner light(IndeterminateSpinner::ColorSetting::light, &host);
    EXPECT_EQ(dark.markColor(), QColor(Qt::black));
    EXPECT_EQ(light.markColor(), QColor(Qt::white));
    // The second colour given to QPalette is the window's. On 0x20 grey the dynamic mark turns
    // white, and on 0xEE below it turns black. For the forced settings, dark and light name the
    // mark's own colour.
    EXPECT_EQ(spinner->markColor(), QColor(Qt::white));
    host.setPalette(QPalette(Qt::black, QColor(0xEE, 0xEE, 0xEE)));
    EXPECT_EQ(spinner->markColor(), QColor(Qt::black));
    EXPECT_EQ(light.markColor(), QColor(Qt::white));

    // Still while animations are off.
    host.show();
    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_EQ(spinner->phase(), 0);
}

TEST(PopEffect, FactorsSpringAndCount) {
    // Whole values of t are rest points with factor 1, and the peak of 1 + amount lies halfway
    // between them, so 2.5 gives the same as 0.5. At 0.25 half the amount is added: 1 + 0.15 / 2 =
    // 1.075.
    const std::vector<std::tuple<double, double, double>> factors{
        {0, 0.15, 1}, {1, 0.15, 1}, {7, 0.15, 1}, {0.5, 0.15, 1.15}, {2.5, 0.15, 1.15}, {0.25, 0.15, 1.075}, {0.5, 0.4, 1.4},
    };
    for (const auto& [t, amount, expected] : factors) EXPECT_NEAR(PopEffect::factor(t, amount), expected, 1e-12) << t;

    const PopEffect::Spring spring;
    EXPECT_EQ(spring.progress(0), 0);
    EXPECT_NEAR(spring.progress(spring.settlingSeconds()), 1, 2e-3);
    double highest = 0;
    for (double s = 0; s < spring.settlingSeconds(); s += 0.01) highest = std::max(highest, spring.progress(s));
    EXPECT_GT(highest, 1);  // a damping fraction below 1 overshoots a little
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_NEAR((PopEffect::Spring{1.0, 1.0}.progress(10)), 1, 1e-9);

    QLabel label(QStringLiteral("Export"));
    PopEffect* effect = popOnChange(&label, 0.15);
    EXPECT_EQ(label.graphicsEffect(), effect);
    std::vector<double> scales;
    QObject::connect(effect, &PopEffect::scaleChanged, [&](double s) { scales.push_back(s); });
    effect->pop();
    effect->pop();
    EXPECT_EQ(effect->count(), 2);
    // With animations off the phase jumps to the count. Since 2 is a whole phase the scale is back
    // at 1, yet each pop still has to announce a scale, which gives two entries.
    EXPECT_EQ(effect->phase(), 2);
    EXPECT_EQ(effect->scale(), 1);
    EXPECT_EQ(scales.size(), 2u);
    label.show();
    EXPECT_FALSE(label.grab().isNull());
}

}  // namespace
}  // namespace kn::ui
