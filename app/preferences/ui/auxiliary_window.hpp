#pragma once
// The application's auxiliary windows (preferences, about, terms of use, acknowledgements): each is
// made on first use and kept for the run; showing it again reuses it, centred on the screen of the
// window in front, and brings it forward. Closing one only hides it.
#include <QWidget>

#include <functional>

namespace kn::ui {

// Window flags of a fixed-size auxiliary window: a title and a close button, no minimise or
// maximise button.
Qt::WindowFlags auxiliaryWindowFlags();
// Centres the window on the screen of the active window (else the primary screen), shows it and
// brings it to the front.
void showCentred(QWidget* window);
// Adds Ctrl+W (the standard Close keys) and Escape, which hide the window, and Ctrl+Q, which quits
// as the proof windows' Quit does (each window's own shortcut, so that none is registered twice).
void addCloseShortcut(QWidget* window);
// What Ctrl+Q in an auxiliary window does (the application sets it; nothing until then).
void setQuitHandler(std::function<void()> quit);

}  // namespace kn::ui
