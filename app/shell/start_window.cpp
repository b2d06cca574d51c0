/*
 * Keeps one shared start window behind a guarded pointer: open() fills it when it is empty,
 * close() empties it, and both steer the flag that says whether content sizes are animated.
 * install() ties the window to the proof documents, whose change signal leads to close() when one
 * is added and to a deferred open() when the last one goes. A close by the user only hides the
 * widget and emits closedByUser, whose handler decides in a later call whether to quit. Readings
 * of the network pass through NetworkUpdateRule before the updater is asked.
 */
#include "app/shell/start_window.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include "app/preferences/app_updater.hpp"
#include "app/preferences/ui/network.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/projects/ui/plugin_manager_window.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/animations.hpp"
#include "app/shell/application.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_controller.hpp"

namespace kn::shell {

namespace {

// The guarded pointer turns null when the window is destroyed by whatever means, so testing it is
// enough before use.
QPointer<StartWindow>& sharedStartWindow() {
    static QPointer<StartWindow> window;
    return window;
}

bool& animatesStartWindowContentSize() {
    static bool animates = false;
    return animates;
}

// Empty until setServicesMaker() is called; open() tests for that and then takes the application's
// services.
StartWindow::ServicesMaker& startScreenServicesMaker() {
    static StartWindow::ServicesMaker maker;
    return maker;
}

// Whether a window other than the start window is shown (proof windows, the plug-in manager,
// preferences...).
bool otherWindowIsShown(const QWidget* startWindow) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == startWindow || !widget->isVisible()) continue;
        // windowType() leaves out the hint flags. Popups, tool tips and tool windows have other
        // types, so an open menu does not count as a window.
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Window || type == Qt::Dialog) return true;
    }
    return false;
}

}  // namespace

namespace start_window {

QRect frameForContentSize(const QRect& frame, const QSize& size) {
    // A frame at x 100 that goes from 720 to 900 wide moves to 100 + (720 - 900) / 2 = 10; y is
    // taken over unchanged.
    const int x = frame.x() + (frame.width() - size.width()) / 2;
    return {QPoint(x, frame.y()), size};
}

void followProofWindows(DocumentController& documents, std::function<bool()> mayReopen) {
    QPointer<DocumentController> guarded(&documents);
    // The signal brings no numbers, so the last count is kept here. It starts at the current
    // count, so proofs already open do not count as new.
    auto count = std::make_shared<size_t>(documents.documents().size());
    QObject::connect(&documents, &DocumentController::documentsChanged, &documents, [guarded, count, mayReopen] {
        if (!guarded) return;
        const size_t now = guarded->documents().size();
        const size_t before = *count;
        *count = now;
        // A proof window appeared.
        if (now > before) StartWindow::close();
        // The last proof window closed: the start window comes back, unless the application quits.
        if (now == 0 && before > 0 && mayReopen) {
            ui::later(guarded, [guarded, mayReopen] {
                // Asked again when the deferred call runs, since a proof may have opened or the
                // application may have quit in between.
                if (guarded && guarded->documents().empty() && mayReopen()) StartWindow::open();
            });
        }
    });
}

void install(Application& application) {
    Application::setStartWindowOpener([](Application&) { StartWindow::open(); });
    CommandSet::setOpener(CommandSet::Opener::pluginManager, [] { ui::PluginManagerWindow::show(); });
    QPointer<Application> guarded(&application);
    // Once the application object is gone the answer is no, and nothing is reopened.
    followProofWindows(application.documents(), [guarded] { return guarded && !guarded->hasQuit(); });
}

}  // namespace start_window

bool NetworkUpdateRule::changed(bool online) {
    // Without firstReadingTaken(), the changes online, offline, online give false, false, true:
    // the first is swallowed whatever its value.
    if (!firstTaken_) {
        firstTaken_ = true;
        return false;
    }
    return online;
}

StartWindow::StartWindow(StartScreenServices services) : QWidget(nullptr, Qt::Window) {
    setObjectName(QString::fromLatin1(start_window::identifier));
    setWindowTitle(QString::fromLatin1(start_window::title));
    setAccessibleName(windowTitle());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    updater_ = services.updater ? services.updater : &ui::sharedAppUpdater();
    // Written back before the services are moved into the start screen, so the screen and the
    // network rule work with the same updater.
    services.updater = updater_;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    screen_ = new StartScreen(std::move(services), this);
    layout->addWidget(screen_);
    setFixedSize(start_window::width, start_window::height);
    addShortcuts();

    network_ = new ui::Network(this);
    connect(network_, &ui::Network::isOnlineChanged, this, &StartWindow::networkChanged);
    // The monitor's first reading comes from the event loop before this.
    QTimer::singleShot(0, this, [this] { networkRule_.firstReadingTaken(); });
}

void StartWindow::networkChanged(bool online) {
    if (networkRule_.changed(online)) updater_->updaterController().updater().checkForUpdateInformation();
}

void StartWindow::addShortcuts() {
    const auto add = [this](const char* name, const char* shortcut, std::function<void()> action) {
        auto* command = new QAction(this);
        command->setObjectName(QString::fromLatin1(name));
        command->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        command->setShortcutContext(Qt::WindowShortcut);
        connect(command, &QAction::triggered, this, std::move(action));
        addAction(command);
    };
    // The button is looked up by name at each press, and a missing or disabled one does nothing.
    // The lambda keeps only the pointer to the name, so pass string literals.
    const auto press = [this](const char* button) {
        return [this, button] {
            if (auto* found = screen_->findChild<QAbstractButton*>(QString::fromLatin1(button))) found->click();
        };
    };
    add("startNewCommand", "Ctrl+N", press("createProofButton"));
    add("startOpenCommand", "Ctrl+O", press("openProofButton"));
    add("startQuitCommand", "Ctrl+Q", [] {
        if (Application* application = Application::current()) application->quit();
    });
    add("startWindowShortcut", "Ctrl+Shift+0", [] { StartWindow::open(); });
    // The qualified call matters: StartWindow::close() would end the window instead of hiding it.
    add("startCloseCommand", "Ctrl+W", [this] { QWidget::close(); });
}

void StartWindow::open() {
    auto& window = sharedStartWindow();
    if (!window) {
        const auto& maker = startScreenServicesMaker();
        window = new StartWindow(maker ? maker() : StartScreenServices::application());
        window->setContentSize(QSize(start_window::width, start_window::height));
        // Closing it while no other window is open quits the application.
        connect(window, &StartWindow::closedByUser, qApp, [] {
            // closeEvent() emits the signal while the window is still visible, so the visibility
            // check has to wait for a later call. A window ended by close() meanwhile leaves a
            // null pointer, and nothing quits.
            ui::later(qApp, [] {
                Application* application = Application::current();
                StartWindow* start = sharedStartWindow();
                if (application && !application->hasQuit() && start && !start->isVisible() && !otherWindowIsShown(start)) application->quit();
            });
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window->move(available.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    // Timers of earlier opens are not cancelled: the earliest one turns the animation on.
    ui::after(qApp, start_window::animationDelay, [] {
        // If close() ended the window during the delay and none has replaced it, the flag stays
        // off.
        if (sharedStartWindow()) animatesStartWindowContentSize() = true;
    });
}

void StartWindow::close() {
    animatesStartWindowContentSize() = false;
    auto& window = sharedStartWindow();
    if (!window) return;
    StartWindow* closing = window;
    // Emptied first, so current() and open() no longer see the window that is ending.
    // closingForGood_ must be set before QWidget::close(), because closeEvent() reads it to hold
    // back closedByUser. Deletion waits for the event loop, so a handler of the window that is
    // still running can return.
    window = nullptr;
    closing->closingForGood_ = true;
    closing->QWidget::close();
    closing->deleteLater();
}

StartWindow* StartWindow::current() { return sharedStartWindow(); }

bool StartWindow::animatesContentSize() { return animatesStartWindowContentSize(); }

void StartWindow::setServicesMaker(ServicesMaker maker) { startScreenServicesMaker() = std::move(maker); }

void StartWindow::setContentSize(const QSize& size) {
    if (size == lastContentSize_) return;
    lastContentSize_ = size;
    // Worked out before setFixedSize() changes the geometry, as the old width is needed to keep
    // the centre.
    const QRect target = start_window::frameForContentSize(geometry(), size);
    // Stopping also deletes the old animation, so two of them never move the window at once.
    if (frameAnimation_) frameAnimation_->stop();
    setFixedSize(size);
    const int duration = animatesContentSize() ? ui::Animations::duration(start_window::frameAnimationMilliseconds) : 0;
    if (duration == 0) {
        setGeometry(target);
        return;
    }
    frameAnimation_ = new QVariantAnimation(this);
    frameAnimation_->setDuration(duration);
    // Read after setFixedSize(), so it already has the new size and the animation moves the window
    // to its centred place.
    frameAnimation_->setStartValue(geometry());
    frameAnimation_->setEndValue(target);
    connect(frameAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setGeometry(value.toRect()); });
    frameAnimation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void StartWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!closingForGood_) emit closedByUser();
}

void StartWindow::mousePressEvent(QMouseEvent* event) {
    // There is no native window handle before the window is first created; the press then takes
    // the default path.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace kn::shell
