// The main function of the interface tests: one offscreen QApplication for every test of the
// executable, the application's Fusion style, animations off.
#include <cstdlib>

#include <QApplication>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "app/runtime/application_style.hpp"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    kn::ui::installApplicationStyle();
    return RUN_ALL_TESTS();
}
