#include "app/preferences/ui/auxiliary_window.hpp"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QShortcut>

#include "app/runtime/popover.hpp"

namespace kn::ui {

Qt::WindowFlags auxiliaryWindowFlags() {
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void showCentred(QWidget* window) {
    if (!window) return;
    window->ensurePolished();
    // The size the window's layout gives it (the windows set their first size themselves).
    if (window->layout()) window->layout()->activate();
    QScreen* screen = nullptr;
    if (QWidget* active = QApplication::activeWindow(); active && active != window) screen = active->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

std::function<void()>& quitHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void setQuitHandler(std::function<void()> quit) { quitHandler() = std::move(quit); }

void addCloseShortcut(QWidget* window) {
    auto* close = new QShortcut(QKeySequence::Close, window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
    auto* quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), window);
    quit->setObjectName(QStringLiteral("quitShortcut"));
    QObject::connect(quit, &QShortcut::activated, window, [] {
        if (const auto& handler = quitHandler()) handler();
    }, Qt::QueuedConnection);
    // Escape too, as a dialog closes (an open drop-down takes its own Escape first, also when the
    // press reaches the window after its list has closed).
    escapeClosedChildPopup(window);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, [window] {
        if (!escapeClosedChildPopup(window)) window->close();
    });
}

}  // namespace kn::ui
