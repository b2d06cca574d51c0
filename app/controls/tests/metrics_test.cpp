// Control sizes, the metrics tables of both generations, fonts, adaptive opacity and the popover
// header's sizes.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controls/adaptive_opacity.hpp"
#include "app/controls/popover_header.hpp"
#include "app/controls/system_ui.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/popover.hpp"

namespace kn::ui {
namespace {

using G = UIGeneration;
// No named size has this value: displayName below answers "Unrecognized" for it. It drives the
// fallback of each size-dependent function under test.
const ControlSize other = static_cast<ControlSize>(7);
// The order here is the column order of every expected list in the table below, so moving an entry
// means moving a number in each row.
const std::array<ControlSize, 6> sizes{ControlSize::mini,  ControlSize::small,      ControlSize::regular,
                                       ControlSize::large, ControlSize::extraLarge, other};

// A std::function lets a row hold either a plain one-argument function or a lambda that fixes the
// generation. A list with fewer than six numbers still compiles, and the columns left out are then
// expected to be 0.
struct TableRow {
    const char* name;
    std::function<double(ControlSize)> metric;
    std::array<double, 6> expected;
};

TEST(SystemUI, TablesOfBothGenerations) {
    // The last column shows that the fallback differs by metric: an unknown size gets the height
    // of large (28) from the control rows, but that of regular from square (16) and from the fonts
    // (13). The classic offset row is the bezeled row plus the bezel offset of 1, so 7, 8, 10
    // become 8, 9, 11; in glass the offset is 0 and the inset stays 6.
    const std::vector<TableRow> rows{
        {"control classic", [](ControlSize s) { return SystemUI::Height::control(s, G::classic); }, {13, 16, 20, 28, 28, 28}},
        {"control glass", [](ControlSize s) { return SystemUI::Height::control(s, G::glass); }, {13, 20, 24, 28, 36, 28}},
        {"compact", SystemUI::Height::compact, {11, 14, 16, 16, 16, 16}},
        {"square", SystemUI::Height::square, {9, 12, 16, 24, 24, 16}},
        {"horizontal", SystemUI::Padding::Horizontal::control, {5, 6, 8, 8, 8, 8}},
        {"leading", SystemUI::Padding::Leading::control, {5, 6, 8, 8, 8, 8}},
        {"trailing", SystemUI::Padding::Trailing::control, {5, 6, 8, 8, 8, 8}},
        {"compact padding", SystemUI::Padding::compact, {4, 4, 6, 6, 6, 6}},
        {"bezeled classic", [](ControlSize s) { return SystemUI::Padding::textInset(true, s, G::classic); }, {7, 8, 10, 10, 10, 10}},
        {"unbezeled classic", [](ControlSize s) { return SystemUI::Padding::textInset(false, s, G::classic); }, {3, 3, 3, 3, 3, 3}},
        {"bezeled glass", [](ControlSize s) { return SystemUI::Padding::textInset(true, s, G::glass); }, {6, 6, 6, 6, 6, 6}},
        {"unbezeled glass", [](ControlSize s) { return SystemUI::Padding::textInset(false, s, G::glass); }, {6, 6, 6, 6, 6, 6}},
        {"offset classic", [](ControlSize s) { return SystemUI::Padding::textInsetWithOffset(true, s, G::classic); }, {8, 9, 11, 11, 11, 11}},
        {"offset glass", [](ControlSize s) { return SystemUI::Padding::textInsetWithOffset(false, s, G::glass); }, {6, 6, 6, 6, 6, 6}},
        {"font classic", [](ControlSize s) { return control_size::systemFontSize(s, G::classic); }, {9, 11, 13, 15, 15, 13}},
        {"font glass", [](ControlSize s) { return control_size::systemFontSize(s, G::glass); }, {9, 11, 13, 15, 15, 13}},
    };
    for (const auto& row : rows) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            // An expectation that fails doesn't stop the loop, so one run reports every wrong
            // cell. The column counts from zero: column 4 is extraLarge.
            EXPECT_EQ(row.metric(sizes[i]), row.expected[i]) << row.name << " at column " << i;
        }
    }
    // Unlike the rows above, these metrics take no size and are evaluated while the list is built:
    // the classic value first, then the glass one.
    const std::vector<std::tuple<const char*, double, double, double>> constants{
        {"smallControl", SystemUI::Height::smallControl(G::classic), SystemUI::Height::smallControl(G::glass), 0},
        {"regularControl", SystemUI::Height::regularControl(G::classic), SystemUI::Height::regularControl(G::glass), 0},
        {"cornerRadius", SystemUI::CornerRadius::control(G::classic), SystemUI::CornerRadius::control(G::glass), 0},
        {"bezelOffset", SystemUI::Padding::bezelOffset(G::classic), SystemUI::Padding::bezelOffset(G::glass), 0},
    };
    // Pairs are matched to the constants by position alone, as classic then glass. The loop runs
    // to the length of constants, so a new constant needs its pair here or the index runs past the
    // end.
    const std::vector<std::pair<double, double>> expected{{16, 20}, {20, 24}, {5, 12}, {1, 0}};
    for (size_t i = 0; i < constants.size(); ++i) {
        EXPECT_EQ(std::get<1>(constants[i]), expected[i].first) << std::get<0>(constants[i]);
        EXPECT_EQ(std::get<2>(constants[i]), expected[i].second) << std::get<0>(constants[i]);
    }
    EXPECT_EQ(SystemUI::TextAlignment::alertText(G::classic), Qt::AlignHCenter);
    EXPECT_EQ(SystemUI::TextAlignment::alertText(G::glass), Qt::AlignLeading);
    // The application draws the classic look.
    EXPECT_EQ(SystemUI::Height::control(ControlSize::small), 16);
    EXPECT_EQ(SystemUI::Height::indicatorSize(), QSizeF(7, 4.5));
}

TEST(ControlSize, OrderConversionsNamesAndSteps) {
    EXPECT_LT(ControlSize::mini, ControlSize::small);
    EXPECT_GT(ControlSize::extraLarge, ControlSize::large);
    // The place in the order isn't the raw enum value: the unknown size has raw value 7 but is
    // ranked 3.
    EXPECT_EQ(control_size::order(other), 3);
    EXPECT_EQ(control_size::displayName(ControlSize::extraLarge), "Extra Large");
    EXPECT_EQ(control_size::displayName(other), "Unrecognized");

    // Classic has no number of its own for extraLarge, so it shares 3, and the raw 4 reads back as
    // large under classic. Only glass carries extraLarge through both directions unchanged.
    EXPECT_EQ(control_size::nsControlSize(ControlSize::extraLarge, G::classic), 3);
    EXPECT_EQ(control_size::nsControlSize(ControlSize::extraLarge, G::glass), 4);
    // The unknown size becomes 0, which reads back as regular on the next line, so a round trip
    // doesn't preserve it.
    EXPECT_EQ(control_size::nsControlSize(other), 0);
    for (int raw : {0, -1, 5, 99}) EXPECT_EQ(control_size::fromNSControlSize(raw), ControlSize::regular) << raw;
    EXPECT_EQ(control_size::fromNSControlSize(2), ControlSize::mini);
    EXPECT_EQ(control_size::fromNSControlSize(4, G::classic), ControlSize::large);
    EXPECT_EQ(control_size::fromNSControlSize(4, G::glass), ControlSize::extraLarge);

    using D = IncrementDirection;
    // Each entry is the start, the result of increase and the result of decrease. Steps stop at
    // the ends instead of wrapping. Increase stops at large, so extraLarge can be left downwards
    // but not reached by stepping up, and the unknown size stays put both ways.
    const std::vector<std::tuple<ControlSize, ControlSize, ControlSize>> steps{
        {ControlSize::mini, ControlSize::small, ControlSize::mini},
        {ControlSize::small, ControlSize::regular, ControlSize::mini},
        {ControlSize::regular, ControlSize::large, ControlSize::small},
        {ControlSize::large, ControlSize::large, ControlSize::regular},
        {ControlSize::extraLarge, ControlSize::extraLarge, ControlSize::large},
        {other, other, other},
    };
    for (const auto& [from, up, down] : steps) {
        EXPECT_EQ(control_size::adjusted(from, D::increase), up) << control_size::caseName(from);
        EXPECT_EQ(control_size::adjusted(from, D::decrease), down) << control_size::caseName(from);
    }
}

TEST(FontStyle, SizesWeightsAndFamilies) {
    const QFont fixed = font_style::font(FontStyle::monospaced, 12);
    // QFontInfo describes the font that was actually matched, which on a machine without a
    // fixed-pitch font may not be one. Asking for the system's fixed family is then enough.
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch() || fixed.family() == QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // QFont reports a pixel size of -1 when its size was set in points, so this also pins the
    // unit.
    EXPECT_EQ(fixed.pixelSize(), 12);
    // QFont equality includes the weight, so this shows that the control style ignores the bold it
    // is asked for, while the system style below keeps its medium.
    EXPECT_EQ(font_style::font(FontStyle::control, 11, QFont::Bold), font_style::font(FontStyle::control, 11));
    EXPECT_EQ(font_style::font(FontStyle::highlyLegible, 13, QFont::Medium).family(), QApplication::font().family());
    EXPECT_EQ(font_style::font(FontStyle::system, 13, QFont::Medium).weight(), QFont::Medium);

    // With a text style in place of a number, the size and the weight both come from that style:
    // headline gives 13 and bold.
    const QFont headline = font_style::font(FontStyle::system, TextStyle::headline);
    EXPECT_EQ(headline.pixelSize(), 13);
    EXPECT_EQ(headline.weight(), QFont::Bold);
    EXPECT_EQ(font_style::font(FontStyle::highlyLegibleMonoDigit, TextStyle::title3).pixelSize(), 15);
    EXPECT_EQ(font_style::font(FontStyle::control, TextStyle::caption2).pixelSize(), 10);
}

TEST(AdaptiveOpacity, ResolvesAndClamps) {
    const auto& leading = AdaptiveOpacity::leadingAccessory();
    const auto& trailing = AdaptiveOpacity::trailingAccessory();
    using S = ColorScheme;
    using C = ColorSchemeContrast;
    EXPECT_DOUBLE_EQ(leading.opacity(true, S::light, C::standard), 1.0);
    EXPECT_DOUBLE_EQ(leading.opacity(false, S::light, C::standard), 0.7);
    EXPECT_DOUBLE_EQ(trailing.opacity(true, S::dark, C::increased), 0.4);
    EXPECT_DOUBLE_EQ(trailing.opacity(false, S::light, C::standard), 0.2);
    // The four numbers after the level are a base and what is added when disabled, in the dark
    // scheme and with increased contrast. All three apply on the next line: 0.5 - 0.2 + 0.3 + 0.4
    // = 1.0.
    const AdaptiveOpacity all{ForegroundLevel::primary, 0.5, -0.2, 0.3, 0.4};
    EXPECT_DOUBLE_EQ(all.opacity(false, S::dark, C::increased), 1.0);
    // The sum is 0.1 - 0.5 = -0.4, which is raised to 0. The parentheses around the value keep the
    // macro from splitting it at the commas inside the braces.
    EXPECT_DOUBLE_EQ((AdaptiveOpacity{ForegroundLevel::primary, 0.1, -0.5, 0, 0}).opacity(false, S::light, C::standard), 0.0);
    EXPECT_NE(leading, trailing);
    // Equal values must hash alike, or a hash container would fail to find them.
    EXPECT_EQ(qHash(leading), qHash(AdaptiveOpacity::leadingAccessory()));

    QWidget widget;
    Environment::set(&widget, keys::colorSchemeContrast, ColorSchemeContrast::increased);
    // The widget overload takes its inputs from the widget itself: enabled, light and with
    // increased contrast, which adds 0.5 + 0.4.
    EXPECT_DOUBLE_EQ(all.opacity(&widget), 0.9);
    widget.setEnabled(false);
    EXPECT_DOUBLE_EQ(leading.opacity(&widget), 0.7);
    // The secondary level carries its own 0.55 beneath the adaptive opacity.
    QPalette palette;
    // An opaque colour makes the alpha of the result come from the two opacities alone: 0.55 * 0.7
    // = 0.385.
    palette.setColor(QPalette::WindowText, Qt::black);
    EXPECT_NEAR(leading.resolved(palette, false, S::light, C::standard).alphaF(), 0.55 * 0.7, 0.01);
}

TEST(Appearance, SchemeFromTheWindowColour) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_EQ(Appearance::colorScheme(palette), ColorScheme::dark);
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    EXPECT_EQ(Appearance::colorScheme(palette), ColorScheme::light);
    // The index is cast to a level, so this list follows the declaration order of ForegroundLevel.
    const std::array<double, 5> levels{1, 0.55, 0.25, 0.18, 0.1};
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_DOUBLE_EQ(Appearance::foregroundOpacity(static_cast<ForegroundLevel>(i)), levels[i]);
    }
}

TEST(PopoverHeader, MetricsFollowTheControlSize) {
    using M = PopoverHeader::Metrics;
    // The two smallest sizes get a control one step larger than themselves, mini to small and
    // small to regular; regular and large keep their own.
    EXPECT_EQ(PopoverHeader::metrics(ControlSize::mini, false), (M{10, 10, ControlSize::small, 0}));
    EXPECT_EQ(PopoverHeader::metrics(ControlSize::small, false), (M{12, 12, ControlSize::regular, 0}));
    // Of the sizes checked, only regular has a nonzero last number, and the flag in the next line
    // turns that 3 into 0 while the rest stays the same.
    EXPECT_EQ(PopoverHeader::metrics(ControlSize::regular, false), (M{14, 13, ControlSize::regular, 3}));
    EXPECT_EQ(PopoverHeader::metrics(ControlSize::regular, true), (M{14, 13, ControlSize::regular, 0}));
    EXPECT_EQ(PopoverHeader::metrics(ControlSize::large, false), (M{16, 15, ControlSize::large, 0}));
}

TEST(PopoverHeader, DoneAndEscapeCloseThePopover) {
    QWidget window;
    auto* anchor = new QPushButton("Open", &window);
    window.show();
    // The size is set on the window, not on the header, which is created without a parent. The
    // 12-pixel fonts checked below are those of small, where regular would give 14 and 13, so the
    // setting has to reach the header through the popover's anchor.
    Environment::set(&window, keys::controlSize, ControlSize::small);
    for (int way = 0; way < 3; ++way) {
        auto* header = new PopoverHeader("Alignment");
        Popover popover(anchor, header);
        EXPECT_EQ(header->titleLabel()->font().pixelSize(), 12);
        EXPECT_EQ(header->doneButton()->font().pixelSize(), 12);
        popover.present();
        // A popover that never opened would satisfy the last check of the round, so the test stops
        // here instead.
        ASSERT_TRUE(popover.isVisible());
        if (way == 0) header->doneButton()->click();
        // keyClick sends the key to the given widget whatever has focus. The header and the
        // popover are tried separately, so Escape has to work from both.
        if (way == 1) QTest::keyClick(header, Qt::Key_Escape);
        if (way == 2) QTest::keyClick(&popover, Qt::Key_Escape);
        EXPECT_FALSE(popover.isVisible()) << way;
    }
}

TEST(Popover, SitsAtTheEdgeOfItsAnchor) {
    const QRect anchor(100, 100, 40, 20);
    const QSize size(200, 80);
    // The popover is centred on the anchor along the edge and kept 6 pixels away from it: x = 100
    // + 40/2 - 200/2 = 20, y = 100 + 20 + 6 = 126. For the top, y = 100 - 6 - 80 = 14.
    EXPECT_EQ(Popover::placement(anchor, size, Popover::Edge::bottom), QPoint(20, 126));
    EXPECT_EQ(Popover::placement(anchor, size, Popover::Edge::top), QPoint(20, 14));
    EXPECT_EQ(Popover::placement(anchor, size, Popover::Edge::trailing), QPoint(146, 70));
    // 100 - 6 - 200 = -106: the placement is pure geometry and isn't pulled back to a visible
    // position.
    EXPECT_EQ(Popover::placement(anchor, size, Popover::Edge::leading), QPoint(-106, 70));
    // The last argument mirrors the sides, so leading lands where trailing does without it.
    EXPECT_EQ(Popover::placement(anchor, size, Popover::Edge::leading, true), QPoint(146, 70));
}

}  // namespace
}  // namespace kn::ui
