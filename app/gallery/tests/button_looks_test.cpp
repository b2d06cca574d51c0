// The painted looks of the button styles and menu buttons, compared with reference pictures within
// a tolerance, in a light and a dark palette. KN_WRITE_REFERENCES=1 writes the references anew
// (look at them before keeping them); KN_SCREENSHOT_DIR=folder also writes pictures of the
// gallery's "Buttons and menus" section, hovered and not.
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/controls/button_styles.hpp"
#include "app/controls/circle_icon_menu_button.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/menu_overlay.hpp"
#include "app/controls/remove_button_overlay.hpp"
#include "app/controls/tests/pointer_support.hpp"
#include "app/gallery/buttons_menus_gallery.hpp"
#include "app/gallery/gallery_section.hpp"

namespace kn::ui {
namespace {

// Taken from the style, not from QApplication::palette(), so an application palette set elsewhere
// does not change the pictures.
QPalette lightLooksPalette() { return QApplication::style()->standardPalette(); }

// Active and Inactive get the same colours, so the pictures do not depend on whether the window
// has the focus. Roles not set here keep the values of the light palette.
QPalette darkLooksPalette() {
    QPalette palette = lightLooksPalette();
    const QColor window(0x32, 0x32, 0x32), text(0xec, 0xec, 0xec), base(0x1e, 0x1e, 0x1e), button(0x40, 0x40, 0x40);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        // The bevel shades follow from the button grey: lighter(130) multiplies the brightness by
        // 1.3 and darker(160) divides it by 1.6, so 64 becomes about 83 and 40.
        palette.setColor(group, QPalette::Light, button.lighter(130));
        palette.setColor(group, QPalette::Midlight, button.lighter(115));
        palette.setColor(group, QPalette::Mid, button.darker(120));
        palette.setColor(group, QPalette::Dark, button.darker(160));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, QColor(0x2f, 0x6f, 0xd0));
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Button, button);
    return palette;
}

std::filesystem::path looksReferenceFolder() { return std::filesystem::path(KN_CONTROLS_REFERENCES); }

// The share of pixels whose colour differs by more than 40 in any channel, and the largest
// difference.
std::pair<double, int> looksDifference(const QImage& a, const QImage& b) {
    // Pictures of different sizes cannot be compared pixel by pixel and count as wholly different,
    // which fails the test's limit.
    if (a.size() != b.size()) return {1.0, 255};
    // The rows are read as QRgb below, which needs a 32-bit format; a picture loaded from a file
    // may come in another one.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    long differing = 0;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // The four channels are not summed; the largest gap decides. (10, 20, 30) against (10,
            // 65, 30) gives 45 and counts as differing, while a gap of exactly 40 does not.
            const int d = std::max({std::abs(qRed(p[column]) - qRed(q[column])), std::abs(qGreen(p[column]) - qGreen(q[column])),
                                    std::abs(qBlue(p[column]) - qBlue(q[column])), std::abs(qAlpha(p[column]) - qAlpha(q[column]))});
            largest = std::max(largest, d);
            if (d > 40) ++differing;
        }
    }
    // The pictures compared here come from Strip::image, which is at least 8 by 16 pixels, so the
    // divisor is not zero.
    return {double(differing) / double(x.width() * x.height()), largest};
}

// Pictures of one widget in its states, side by side on the window colour.
class Strip {
public:
    explicit Strip(const QPalette& palette) : palette_(palette) {}

    void add(const QImage& picture) { pictures_.push_back(picture); }
    // A margin of 8 on the left and 8 after each picture: widths of 23 and 60 give 8 + 31 + 68 =
    // 107. One picture more or less changes the size, and so calls for new references.
    QImage image() const {
        int width = 8, height = 0;
        for (const QImage& each : pictures_) {
            width += each.width() + 8;
            height = std::max(height, each.height());
        }
        QImage result(width, height + 16, QImage::Format_ARGB32);
        result.fill(palette_.color(QPalette::Window));
        QPainter painter(&result);
        int x = 8;
        for (const QImage& each : pictures_) {
            // Centres each picture vertically: one 24 high beside a tallest of 30 is drawn at y =
            // 8 + 3 = 11.
            painter.drawImage(x, 8 + (height - each.height()) / 2, each);
            x += each.width() + 8;
        }
        return result;
    }

private:
    QPalette palette_;
    std::vector<QImage> pictures_;
};

// A window in the palette that shows the widget, so that the pointer can hover and press it.
struct LookStage {
    // Declared before pointer, which takes its address: members are initialised in this order. The
    // constructor makes the window the parent of the shown widget, so the stage deletes that
    // widget when it ends.
    QWidget window;
    QWidget* widget;
    test::Pointer pointer{&window};

    LookStage(QWidget* shown, const QPalette& palette) : widget(shown) {
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(20, 20, 20, 20);
        shown->setParent(&window);
        row->addWidget(shown);
        row->addStretch(1);
        window.resize(260, 80);
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // This point lies in the margin of 20, off the widget, so the first picture shows it at
        // rest.
        pointer.moveTo(QPoint(2, 2));
    }
    QImage grab() const { return widget->grab().toImage(); }
    // At rest, hovered, pressed.
    void addStates(Strip& strip, QPointF at) {
        strip.add(grab());
        pointer.moveTo(widget, at);
        strip.add(grab());
        // Pressing a tool button that has a menu can open the menu, so such a button adds two
        // pictures instead of three.
        if (qobject_cast<QToolButton*>(widget) && static_cast<QToolButton*>(widget)->menu()) return;
        pointer.press(pointer.in(widget, at));
        strip.add(grab());
        pointer.release(pointer.in(widget, at));
        pointer.pause();
        pointer.moveTo(QPoint(2, 2));
    }
};

// The order and number of the pictures are part of the references. Each widget has a stage of its
// own that ends with its block, so one window is gone before the next opens.
QImage buttonLooks(const QPalette& palette) {
    Strip strip(palette);
    {
        auto* button = new StyledButton(std::make_shared<PlainBouncyButtonStyle>());
        button->setLabelPainter(QSizeF(23, 23), [](QPainter& painter, const QRectF& rect, const StyledButton& b) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(b.palette().color(QPalette::Highlight));
            painter.drawEllipse(rect.adjusted(3, 3, -3, -3));
        });
        LookStage stage(button, palette);
        stage.addStates(strip, {11, 11});
    }
    {
        auto* button = new StyledButton(std::make_shared<SubtleHoverButtonStyle>());
        button->setText(QStringLiteral("Hover"));
        LookStage stage(button, palette);
        stage.addStates(strip, {10, 10});
    }
    {
        auto* button = new StyledButton(std::make_shared<GlassToolbarButtonStyle>());
        button->setText(QStringLiteral("Pin Window"));
        // The colour comes from the palette argument, because the button is not yet in the stage's
        // window and does not have its colours.
        button->setIcon(Icons::icon("pin.fill", palette.color(QPalette::WindowText)));
        LookStage stage(button, palette);
        stage.addStates(strip, {8, 8});
    }
    for (MyMenuButtonStyle style : {MyMenuButtonStyle::defaultStyle, MyMenuButtonStyle::subtleHover, MyMenuButtonStyle::borderless}) {
        auto* button = new MenuButton(style, Qt::AlignLeft, false, {});
        button->setLabel(QStringLiteral("Order"));
        LookStage stage(button, palette);
        stage.addStates(strip, {10, 10});
    }
    for (bool rectangle : {false, true}) {
        auto* button = new CircleIconMenuButton(QStringLiteral("Add"), {}, Icons::icon("plus", palette.color(QPalette::WindowText)),
                                                rectangle, circleButtonBackground(), 5);
        LookStage stage(button, palette);
        // These buttons and the overlays below are compared at rest only, so addStates is not
        // used.
        strip.add(stage.grab());
    }
    for (CustomMenuButtonStyle style : {CustomMenuButtonStyle::standard, CustomMenuButtonStyle::hidden, CustomMenuButtonStyle::groupBox}) {
        auto* label = new QWidget;
        label->setFixedSize(40, 30);
        auto* overlay = new MenuOverlay(label, style, true, {});
        LookStage stage(overlay, palette);
        strip.add(stage.grab());
    }
    {
        auto* item = new QFrame;
        item->setObjectName(QStringLiteral("lookRow"));
        item->setFrameShape(QFrame::StyledPanel);
        item->setFixedSize(120, 24);
        Environment::set(item, keys::removeAction, std::optional<RemoveAction>(RemoveAction{QStringLiteral("Remove"), [] {}}));
        RemoveButtonOverlay::install(item);
        LookStage stage(item, palette);
        stage.pointer.moveTo(item, {60, 12});
        // Taken from the window, not from the row, to include its surroundings: the row spans x 20
        // to 139 and the picture 10 to 159, so whatever is painted over the row's edges is seen
        // too.
        strip.add(stage.window.grab(QRect(10, 20, 150, 40)).toImage());
    }
    return strip.image();
}

TEST(ButtonLooks, PaintedStylesMatchTheirReferences) {
    for (const auto& [name, palette] : {std::pair{"button-looks-light.png", lightLooksPalette()},
                                        std::pair{"button-looks-dark.png", darkLooksPalette()}}) {
        const QImage image = buttonLooks(palette);
        const std::filesystem::path reference = looksReferenceFolder() / name;
        // It is enough that the variable exists; even the value 0 turns writing on. Nothing is
        // compared then, and the test fails only if a picture cannot be saved.
        if (std::getenv("KN_WRITE_REFERENCES")) {
            std::filesystem::create_directories(looksReferenceFolder());
            ASSERT_TRUE(image.save(QString::fromStdString(reference.string())));
            continue;
        }
        const QImage expected(QString::fromStdString(reference.string()));
        // A missing or unreadable file loads as a null image. The test stops here, so a missing
        // light reference also keeps the dark look from being checked.
        ASSERT_FALSE(expected.isNull()) << reference;
        const auto [share, largest] = looksDifference(image, expected);
        // In a strip of 20000 pixels, 199 may differ and 200 fail. The largest difference is only
        // reported; it does not decide the result.
        EXPECT_LT(share, 0.01) << name << ": " << share * 100 << " % of the pixels differ, by up to " << largest;
    }
}

TEST(ButtonLooks, GallerySectionScreenshots) {
    const char* folder = std::getenv("KN_SCREENSHOT_DIR");
    // Without a folder there is nothing to write, so the test is skipped. A folder that is named
    // must already exist, since saving does not create it and the assertions below would fail.
    if (!folder) GTEST_SKIP() << "KN_SCREENSHOT_DIR is not set";
    for (const auto& [variant, palette] : {std::pair{"light", lightLooksPalette()}, std::pair{"dark", darkLooksPalette()}}) {
        QWidget window;
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        auto* section = new QGroupBox(QStringLiteral("Buttons and menus"), &window);
        buildButtonsAndMenusSection(section);
        column->addWidget(section);
        column->addStretch(1);
        // The hint is read after the section has been filled, so the height fits its contents.
        window.resize(620, window.sizeHint().height());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        test::Pointer pointer(&window);
        pointer.moveTo(QPoint(1, 1));
        const std::string base = std::string(folder) + "/buttons-menus-" + variant;
        ASSERT_TRUE(window.grab().save(QString::fromStdString(base + ".png")));
        // Hovered: the removable row with its button, and the hover look of a menu button as it
        // showed a moment before, in its place.
        auto* row = window.findChild<QWidget*>(QStringLiteral("removableRow"));
        auto* subtle = window.findChild<QWidget*>(QStringLiteral("menuButtonSubtle"));
        // Both widgets are found by object name; a renamed one stops the test here, before its
        // null pointer is used.
        ASSERT_TRUE(row && subtle);
        // The pointer can hover only one widget at a time, so the button is pictured first, and
        // its picture is painted over the later one of the window with the row hovered.
        pointer.moveTo(subtle, {5, 5});
        const QImage subtleHovered = subtle->grab().toImage();
        pointer.moveTo(row, {30, 10});
        QImage hovered = window.grab().toImage();
        QPainter painter(&hovered);
        painter.drawImage(subtle->mapTo(&window, QPoint(0, 0)), subtleHovered);
        // Painting has to be finished before the image is read for saving.
        painter.end();
        ASSERT_TRUE(hovered.save(QString::fromStdString(base + "-hovered.png")));
    }
}

}  // namespace
}  // namespace kn::ui
