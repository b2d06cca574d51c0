#pragma once
// The start window ("startWindow", titled "Start Window"): a fixed 720 × 484 window without
// minimise or maximise button that shows the start screen. One window at a time: open() makes it
// when there is none and shows it centred (every time); the user's close hides it, and the next
// open() shows the same window again; close() (a proof window appeared) ends it, and the next
// open() makes a new one. Content sizes are not animated until 0.6 seconds after an open().
//
// Dragging its background moves it. It answers the application's shortcuts without a menu bar:
// Ctrl+N, Ctrl+O, Ctrl+Q, Ctrl+Shift+0, and Ctrl+W closes it. When the network comes back while it
// is open, it asks the updater for update information.
//
// In the application (install()): a launch without files and the Start Window command open it, a
// new proof window closes it, closing the last proof window shows it again, and closing it while
// no other window is open quits.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

#include "app/shell/start_screen.hpp"
#include "platform/native/tasks/clock.hpp"

class QVariantAnimation;

namespace kn::ui {
class Network;
}

namespace kn::shell {

class Application;
class DocumentController;

namespace start_window {
inline constexpr const char* identifier = "startWindow";
inline constexpr const char* title = "Start Window";
inline constexpr int width = 720;
inline constexpr int height = 484;
// After an open(), content sizes are applied without animation for this long.
inline constexpr Duration animationDelay = std::chrono::milliseconds(600);
inline constexpr int frameAnimationMilliseconds = 250;

// The frame after a content-size change: the top edge and the horizontal centre stay where they were.
QRect frameForContentSize(const QRect& frame, const QSize& size);

// The application's part: the opener of the start window, the plug-in manager, and the rules
// between the start window and the proof windows.
void install(Application& application);
// A proof window of the controller that appears closes the start window; when the last one closes,
// the start window opens again while `mayReopen` says so (never without it).
void followProofWindows(DocumentController& documents, std::function<bool()> mayReopen);
}  // namespace start_window

// When the network comes back: the first reading is the state at appearance and asks nothing;
// every later change to online asks once; a change to offline asks nothing.
class NetworkUpdateRule {
public:
    // The first reading has been taken (true or false).
    void firstReadingTaken() { firstTaken_ = true; }
    // A change of the reading; true when update information should be asked for.
    bool changed(bool online);

private:
    bool firstTaken_ = false;
};

class StartWindow : public QWidget {
    Q_OBJECT
public:
    static void open();
    // Ends the window for good (it hides QWidget::close(), which is the user's close).
    static void close();
    static StartWindow* current();
    static bool animatesContentSize();
    // The start screen's services of windows made from now on; none: the application's.
    using ServicesMaker = std::function<StartScreenServices()>;
    static void setServicesMaker(ServicesMaker maker);

    StartScreen* startScreen() const { return screen_; }
    ui::Network* network() const { return network_; }
    // The content size last applied (zero at first).
    QSize lastContentSize() const { return lastContentSize_; }
    // Applies a content size: nothing when it equals the last one; otherwise the frame keeps its top
    // edge and horizontal centre, animated once animatesContentSize() is true.
    void setContentSize(const QSize& size);

signals:
    // The user closed the window (its close button or Ctrl+W), not close().
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit StartWindow(StartScreenServices services);
    void addShortcuts();
    void networkChanged(bool online);

    StartScreen* screen_;
    ui::Network* network_;
    NetworkUpdateRule networkRule_;
    AppUpdater* updater_;
    QSize lastContentSize_;
    QPointer<QVariantAnimation> frameAnimation_;
    bool closingForGood_ = false;
};

}  // namespace kn::shell
