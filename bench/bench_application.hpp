#pragma once
// The one Qt application of an interface benchmark: offscreen unless QT_QPA_PLATFORM says
// otherwise, with animations off as the window driver runs them.
#include <QApplication>

#include <cstdlib>

namespace kn::bench {

inline QApplication& offscreenApplication() {
    static int argc = 1;
    static char name[] = "kerniva_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KN_NO_ANIMATIONS", "1", 0);
    static QApplication app(argc, argv);
    return app;
}

}  // namespace kn::bench
