// Screenshots of the gallery's "Toggles and sliders" section in a light and a dark palette, with
// hidden and revealed editors and vertical sliders at 0, 50 and 100. They are written only when
// KN_SCREENSHOT_DIR names a folder (run under Xvfb with QT_QPA_PLATFORM=xcb for real fonts).
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/controls/toggles_sliders_gallery.hpp"
#include "app/controls/vertical_slider.hpp"

namespace kn::ui {
namespace {

QPalette togglesDarkPalette() {
    QPalette palette;
    const QColor text(0xF0, 0xF0, 0xF0);
    palette.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x2F, 0x7E, 0xD8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Light, QColor(0x45, 0x45, 0x45));
    palette.setColor(QPalette::Midlight, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    palette.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    return palette;
}

TEST(TogglesAndSlidersGallery, SectionScreenshots) {
    const char* folder = std::getenv("KN_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "KN_SCREENSHOT_DIR is not set";
    for (const auto& [variant, palette] : {std::pair{"light", QApplication::style()->standardPalette()},
                                           std::pair{"dark", togglesDarkPalette()}}) {
        QWidget window;
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        auto* section = new QGroupBox(QStringLiteral("Toggles and sliders"), &window);
        buildTogglesAndSlidersSection(section);
        column->addWidget(section);
        window.resize(560, window.sizeHint().height());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The row quantity revealed (the position stays hidden), the stepped slider at its top.
        window.findChild<QAbstractButton*>(QStringLiteral("rowQuantityAuto"))->click();
        auto* stepped = window.findChild<VerticalSlider*>(QStringLiteral("steppedSlider"));
        stepped->setFocus();
        QTest::keyClick(stepped, Qt::Key_End);
        stepped->clearFocus();
        QTest::qWait(50);
        const std::string path = std::string(folder) + "/controls-toggles-" + variant + ".png";
        ASSERT_TRUE(window.grab().save(QString::fromStdString(path)));
    }
}

}  // namespace
}  // namespace kn::ui
