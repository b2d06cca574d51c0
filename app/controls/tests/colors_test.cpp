// Colours from hexadecimal text, luminance, contrast and the black-or-white decision, the standard
// colours, and the accent contrast detector in key and other windows, light and dark, enabled and
// disabled, with standard and increased contrast.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/accent_contrast_detector.hpp"
#include "app/controls/colors.hpp"
#include "app/foundation/console.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {
namespace {

// A grey whose relative luminance is the given one.
QColor greyOfLuminance(double luminance) {
    // The inverse of the step from an sRGB channel to linear light. With three equal channels the
    // luminance weights add up to 1, so the channel alone decides: 0.5 gives about 0.735.
    const double c = luminance <= 0.0031308 ? luminance * 12.92 : 1.055 * std::pow(luminance, 1 / 2.4) - 0.055;
    // The channels are set as fractions and not as whole steps of 255, so that luminances as close
    // as 0.56 and 0.58 come out near enough to what was asked for.
    return QColor::fromRgbF(float(c), float(c), float(c));
}

// Starts from the application's palette and sets both colours in all three groups, so that an
// inactive window or a disabled widget reads the same ones.
QPalette contrastTestPalette(QColor window, QColor highlight) {
    QPalette palette = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Highlight, highlight);
    }
    return palette;
}

// Collects the console's lines for as long as it lives. The sink holds this, so the object must
// not be copied, and the destructor takes the sink away before the vector goes.
struct ConsoleLines {
    std::vector<std::string> lines;
    ConsoleLines() {
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~ConsoleLines() { console::setLineSink(nullptr); }
};

TEST(Colors, HexadecimalText) {
    struct Row {
        std::string text;
        std::optional<std::array<int, 3>> rgb;
    };
    // One leading hash is dropped, the rest is cut into pairs of characters, pairs that do not
    // read as a number are skipped, and the first three values make the colour. "10zz2030" gives
    // 10, 20 and 30; "#FFFF" gives only two values and so no colour. A single character left at
    // the end counts as a value of its own.
    const std::vector<Row> rows{
        {"#F2F2F2", std::array{242, 242, 242}},
        {"F2F2F2", std::array{242, 242, 242}},
        {"f2a0Ff", std::array{242, 160, 255}},
        {"#FFF", std::nullopt},                          // "FF" and "F": two values
        {"#FFFF", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"zz102030", std::array{16, 32, 48}},            // the unreadable first pair is skipped
        {"10zz2030", std::array{16, 32, 48}},
        {"1020304050", std::array{16, 32, 48}},          // later pairs are ignored
        {"##102030", std::array{2, 3, 0}},               // only one hash goes: "#1" "02" "03" "0"
        {"+F-0FF", std::array{15, 0, 255}},              // signs as the integer reader takes them
        {"-1FFFF", std::nullopt},
        {"10 2030", std::array{16, 3, 0}},               // "10" " 2" "03" "0"
        {"\u00E91F2F3F", std::array{0xF2, 0xF3, 0x0F}},  // "é1" does not read
        {"e\u03011F2F3F", std::array{0xF2, 0xF3, 0x0F}}, // one character with its combining accent
        {"\r\nF2F2F2F", std::array{0x2F, 0x2F, 0x2F}},   // a line break pair is one character
    };
    for (const auto& [text, rgb] : rows) {
        const auto color = colorFromHex(text, 1);
        // This must be an ASSERT: the lines below dereference the colour, which is there only if
        // both sides agree.
        ASSERT_EQ(color.has_value(), rgb.has_value()) << text;
        if (!rgb) continue;
        EXPECT_EQ((std::array{color->red(), color->green(), color->blue()}), *rgb) << text;
        EXPECT_FLOAT_EQ(color->alphaF(), 1) << text;
    }
    // The opacity is always the one passed in, also for eight digits.
    EXPECT_NEAR(colorFromHex("#10203040", 0.5)->alphaF(), 0.5, 1e-3);
    EXPECT_EQ(colorFromHex("#F2F2F2", 1), colorFromHex("F2F2F2", 1));
}

TEST(Colors, LuminanceContrastAndTextColour) {
    EXPECT_NEAR(*relativeLuminance(Qt::white), 1, 1e-9);
    EXPECT_NEAR(*relativeLuminance(Qt::black), 0, 1e-9);
    EXPECT_NEAR(*relativeLuminance(QColor(0xF2, 0xF2, 0xF2)), 0.8879, 1e-3);
    EXPECT_NEAR(*relativeLuminance(QColor(255, 0, 0)), 0.2126, 1e-9);
    // 10 / 255 is about 0.039, where the curve is still a straight line, so the luminance is just
    // the channel divided by 12.92.
    EXPECT_NEAR(*relativeLuminance(QColor(10, 10, 10)), 10 / 255.0 / 12.92, 1e-9);  // below 0.04045
    // (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is. The next line swaps the colours:
    // the order must not matter.
    EXPECT_NEAR(*contrastRatio(Qt::white, Qt::black), 21, 1e-9);
    EXPECT_NEAR(*contrastRatio(Qt::black, Qt::white), 21, 1e-9);
    // (0.5 + 0.05) / 0.05 = 11. The tolerance is wider here because the grey is itself rounded
    // when it is stored.
    EXPECT_NEAR(*contrastRatio(greyOfLuminance(0.5), Qt::black), 11, 1e-3);

    // Black is chosen only when its contrast beats that of white by more than 10.7. At 0.56 black
    // has 12.2 and white 1.72, and 12.2 is less than 12.42; at 0.58 black has 12.6 and white 1.67,
    // and 12.6 is more than 12.37. The two greys therefore enclose the turning point.
    const std::vector<std::pair<QColor, bool>> rows{
        {Qt::white, true},
        {Qt::black, false},
        {QColor(0xF2, 0xF2, 0xF2), true},
        {greyOfLuminance(0.5), false},   // 11 is not more than 1.909 + 10.7
        {greyOfLuminance(0.56), false},
        {greyOfLuminance(0.58), true},
        {QColor(0, 122, 255), false},
        {QColor(255, 204, 0), true},
    };
    // The result is an optional, and an empty one equals neither true nor false, so a colour
    // without a decision fails its row as well.
    for (const auto& [color, black] : rows) EXPECT_EQ(prefersBlackText(color), black) << color.name().toStdString();

    // Installed only now, so that the lines it holds come from the invalid colours below.
    ConsoleLines console;
    EXPECT_FALSE(relativeLuminance(QColor()).has_value());
    EXPECT_FALSE(contrastRatio(Qt::white, QColor()).has_value());
    EXPECT_FALSE(prefersBlackText(QColor()).has_value());
    ASSERT_FALSE(console.lines.empty());
    // rfind with position 0 can match only at the very start, so this tests how the line begins;
    // what follows is left open.
    EXPECT_EQ(console.lines.front().rfind("Could not convert color to RGB ", 0), 0u) << console.lines.front();
}

TEST(Colors, WindowGreysFadedAccentAndStandardColours) {
    EXPECT_EQ(windowBackground(ColorScheme::light), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(windowBackground(ColorScheme::dark), QColor(0x1F, 0x1F, 0x1F));
    const QPalette palette = contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor(0, 122, 255));
    EXPECT_EQ(windowBackground(palette), QColor(0xEE, 0xEE, 0xEE));
    // The faded accent is the mean of the window grey and the accent. With a scheme the grey is
    // that scheme's fixed one, here 242, and not the palette's 0xEE, so green is (242 + 122) / 2 =
    // 182.
    const QColor faded = *fadedAccentColor(ColorScheme::light, palette);
    EXPECT_NEAR(faded.redF(), (242 + 0) / 2.0 / 255, 1e-3);
    EXPECT_NEAR(faded.greenF(), (242 + 122) / 2.0 / 255, 1e-3);
    EXPECT_NEAR(faded.blueF(), (242 + 255) / 2.0 / 255, 1e-3);
    // Without a scheme the palette's own window colour takes part instead: red is (0xEE + 0) / 2 =
    // 119.
    EXPECT_NEAR(fadedAccentColor(std::nullopt, palette)->redF(), 0xEE / 2.0 / 255, 1e-3);
    EXPECT_NEAR(fadedAccentColor(ColorScheme::dark, palette)->greenF(), (0x1F + 122) / 2.0 / 255, 1e-3);
    EXPECT_FALSE(fadedAccentColor(ColorScheme::light, contrastTestPalette(Qt::white, QColor())).has_value());

    EXPECT_EQ(standardColor(StandardColor::red, ColorScheme::light, palette), QColor(255, 59, 48));
    EXPECT_EQ(standardColor(StandardColor::red, ColorScheme::dark, palette), QColor(255, 69, 58));
    // The accent is the palette's highlight in either scheme, unlike red above, which has a value
    // for each.
    EXPECT_EQ(standardColor(StandardColor::accent, ColorScheme::dark, palette), QColor(0, 122, 255));
    EXPECT_EQ(standardColor(StandardColor::clear, ColorScheme::light, palette).alpha(), 0);
    // Every standard colour has to come back from its own name, so two colours sharing a name
    // would fail here.
    for (StandardColor color : system_colors::allStandardColors) {
        EXPECT_EQ(system_colors::standardColorNamed(system_colors::name(color)), color);
    }
    EXPECT_EQ(DynamicColor(StandardColor::red).standard(), StandardColor::red);
    // A dynamic colour knows its standard colour only if it was made from one; a plain red is not
    // matched against the list.
    EXPECT_FALSE(DynamicColor(QColor(Qt::red)).standard().has_value());
    EXPECT_EQ(DynamicColor(NamedColor::redText).resolved(palette, ColorScheme::dark),
              NamedColors::color(NamedColor::redText, ColorScheme::dark));
}

TEST(ColorContrastContext, Table) {
    using C = ColorSchemeContrast;
    const auto L = ColorScheme::light;
    const auto D = ColorScheme::dark;
    struct Row {
        // The first four fields, the scheme and the contrast are the input of make(); the rest is
        // what the context must hold.
        bool storedOpaque, storedFaded, key, enabled;
        ColorScheme scheme;
        C contrast;
        bool opaque, faded, onControl;
        QColor text;
    };
    const QColor black(0, 0, 0), white(255, 255, 255);
    const auto at = [](QColor c, double alpha) {
        c.setAlphaF(float(alpha));
        return c;
    };
    // The text on a control follows the opaque decision when enabled and the faded one when
    // disabled. Disabled text has an opacity of 0.65, or 0.8 with increased contrast; the
    // exception is white text in the light scheme of the key window, which stays opaque.
    const std::vector<Row> rows{
        // In the key window the stored decisions apply.
        {true, false, true, true, L, C::standard, true, false, true, black},
        {false, true, true, true, D, C::standard, false, true, false, white},
        {false, true, true, false, L, C::standard, false, true, true, at(black, 0.65)},
        {false, true, true, false, D, C::increased, false, true, true, at(black, 0.8)},
        {true, false, true, false, L, C::standard, true, false, false, white},  // light: opaque white
        {true, false, true, false, D, C::standard, true, false, false, at(white, 0.65)},
        {true, false, true, false, D, C::increased, true, false, false, at(white, 0.8)},
        // Elsewhere: black exactly in the light scheme, whatever was stored.
        {false, false, false, true, L, C::standard, true, true, true, black},
        {true, true, false, true, D, C::standard, false, false, false, white},
        {true, true, false, false, D, C::standard, false, false, false, at(white, 0.65)},
        {false, false, false, false, L, C::increased, true, true, true, at(black, 0.8)},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const auto context = ColorContrastContext::make(row.storedOpaque, row.storedFaded, row.key, row.enabled, row.scheme, row.contrast);
        EXPECT_EQ(context.useBlackTextWhenOpaque, row.opaque) << "row " << i;
        EXPECT_EQ(context.useBlackTextWhenFaded, row.faded) << "row " << i;
        EXPECT_EQ(context.useBlackTextOnAControl, row.onControl) << "row " << i;
        // Compared as packed 8-bit values, so the small differences from storing an opacity such
        // as 0.65 do not count.
        EXPECT_EQ(context.controlTextColor.rgba(), row.text.rgba()) << "row " << i;
        EXPECT_EQ(context.isEnabled, row.enabled) << "row " << i;
        EXPECT_EQ(context.preferedContrast, row.contrast) << "row " << i;
    }
}

class AccentContrastDetectorTest : public testing::Test {
protected:
    // The palette belongs to the whole application. It is kept here and put back in TearDown,
    // which also runs when an ASSERT ends a test early, so no test hands its colours to the next.
    void SetUp() override { original_ = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(original_); }

    // A shown, active window holding a detector whose builder counts its calls.
    AccentContrastDetector* makeDetector(QWidget& window, std::optional<bool> enabled = std::nullopt) {
        auto* detector = new AccentContrastDetector(
            [this](const ColorContrastContext&, QWidget* current) {
                ++builds_;
                // The first call has no widget yet and makes the label; later calls give back the
                // one they got, which lets the tests check that the content stays the same object.
                return current ? current : new QLabel(QStringLiteral("Export"));
            },
            enabled, &window);
        window.resize(120, 40);
        window.show();
        window.activateWindow();
        // The decisions differ between the key window and others, so the window must really be
        // active before a test reads them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return detector;
    }

    QPalette original_;
    // Starts at 0 for each test, because every test gets a fixture of its own.
    int builds_ = 0;
};

TEST_F(AccentContrastDetectorTest, DecidesForTheAccentColourAndKeepsTheContentWidget) {
    QApplication::setPalette(contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor(255, 204, 0)));  // yellow accent
    QWidget window;
    auto* detector = makeDetector(window);
    QWidget* content = detector->content();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(detector->useBlackTextColorAgainstAccentColor());
    EXPECT_TRUE(detector->context().useBlackTextWhenOpaque);
    EXPECT_EQ(detector->context().controlTextColor, QColor(Qt::black));

    // The system colours change: decided anew, the same content widget updated.
    QApplication::setPalette(contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor(0, 60, 160)));
    // Lets the palette change reach the detector before its new decision is read.
    QApplication::processEvents();
    EXPECT_FALSE(detector->useBlackTextColorAgainstAccentColor());
    EXPECT_FALSE(detector->context().useBlackTextWhenOpaque);
    EXPECT_EQ(detector->content(), content);
    // At least one build for the first content and one for the new colours; more are allowed, as
    // the number of updates is not fixed.
    EXPECT_GE(builds_, 2);

    // Disabled: the faded decision and the disabled text colour.
    detector->setExplicitEnabledStatus(false);
    EXPECT_FALSE(detector->context().isEnabled);
    // In the key window a disabled control takes the faded decision. It is compared with the
    // detector's own value, so this holds whichever way that decision fell.
    EXPECT_EQ(detector->context().useBlackTextOnAControl, detector->useBlackTextColorAgainstFadedAccentColor());
}

TEST_F(AccentContrastDetectorTest, OtherWindowsAndTheKeyWindowDoNotRedecide) {
    QApplication::setPalette(contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor(0, 60, 160)));
    QWidget window;
    auto* detector = makeDetector(window);
    // The dark blue accent asks for white text. The checks below depend on this start, since black
    // text can then come only from the window losing its key state.
    EXPECT_FALSE(detector->context().useBlackTextWhenOpaque);

    // Another window becomes key: light scheme, so black text whatever the accent colour.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(detector->context().useBlackTextWhenOpaque);
    EXPECT_TRUE(detector->context().useBlackTextWhenFaded);

    // A local change of the accent colour is no trigger: the stored decision stays when the window
    // becomes key again.
    window.setPalette(contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor(255, 204, 0)));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The yellow now in the window's palette would give black, as the test above shows, so false
    // proves that the old decision was kept and not worked out again.
    EXPECT_FALSE(detector->useBlackTextColorAgainstAccentColor());
    EXPECT_FALSE(detector->context().useBlackTextWhenOpaque);

    // A change of scheme decides anew, the faded colour on the dark window grey.
    window.setPalette(contrastTestPalette(QColor(0x20, 0x20, 0x20), QColor(255, 204, 0)));
    QApplication::processEvents();
    // The dark window grey changes the scheme, and the new decision also picks up the yellow
    // accent set earlier without effect.
    EXPECT_TRUE(detector->useBlackTextColorAgainstAccentColor());
    const auto faded = fadedAccentColor(ColorScheme::dark, detector->palette());
    // The expected value is worked out from the dark scheme's grey, so it checks which grey was
    // mixed in and not one fixed outcome.
    EXPECT_EQ(detector->useBlackTextColorAgainstFadedAccentColor(), *prefersBlackText(*faded));
    EXPECT_EQ(detector->context().controlTextColor, QColor(Qt::black));

    // Increased contrast reaches the context through the environment.
    Environment::set(&window, keys::colorSchemeContrast, ColorSchemeContrast::increased);
    EXPECT_EQ(detector->context().preferedContrast, ColorSchemeContrast::increased);

    // In a window that is not key, dark: white text.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The stored decision is still black for the yellow accent, but outside the key window only
    // the scheme counts, and dark means white text.
    EXPECT_FALSE(detector->context().useBlackTextWhenOpaque);
}

TEST_F(AccentContrastDetectorTest, AnUndecidableColourKeepsTheLastDecision) {
    QApplication::setPalette(contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor(255, 204, 0)));
    QWidget window;
    auto* detector = makeDetector(window);
    // Starting from true matters: if the invalid colour below reset the decision to false, the
    // last checks would show it.
    ASSERT_TRUE(detector->useBlackTextColorAgainstAccentColor());
    ConsoleLines console;
    QApplication::setPalette(contrastTestPalette(QColor(0xEE, 0xEE, 0xEE), QColor()));
    QApplication::processEvents();
    EXPECT_TRUE(detector->useBlackTextColorAgainstAccentColor());
    // The failed decision is not silent: at least one line reaches the console while the old value
    // stays in use.
    EXPECT_FALSE(console.lines.empty());
}

}  // namespace
}  // namespace kn::ui
