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

#include "app/controls/vertical_slider.hpp"
#include "app/gallery/gallery_window.hpp"
#include "app/gallery/toggles_sliders_gallery.hpp"

namespace kn::ui {
namespace {

TEST(TogglesAndSlidersGallery, SectionScreenshots) {
    const char* folder = std::getenv("KN_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "KN_SCREENSHOT_DIR is not set";
    for (const auto& [variant, palette] : {std::pair{"light", QApplication::style()->standardPalette()},
                                           std::pair{"dark", kn::ui::driverDarkPalette()}}) {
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
