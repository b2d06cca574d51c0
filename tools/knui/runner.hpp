#pragma once
// Plays a script: opens the window, then runs each step from a timer. A step that enters a nested
// event loop (a modal alert, a menu, a chooser) does not hold up the script: the next action runs
// inside that loop. The steps are made in runner_*.cpp by subject (pointer, keys, controls, alerts and
// choosers, output).
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "tools/knui/script.hpp"
#include "tools/knui/session.hpp"

class QFileDialog;

namespace kn::knui {

class Runner : public QObject {
public:
    Runner(Script script, Session& session);

    // Opens the window and starts the steps; the application exits with 0 after the output is
    // printed, or with 1 after a step failed.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Action = std::function<void()>;

    void open();
    void runStep(size_t index);
    void finish();
    [[noreturn]] void fail(const Step& step, const std::string& message);
    void failLater(const Step& step, const std::string& message);

    // Finds the target, waiting up to a second for it to show.
    void awaitTarget(const Step& step, const TargetSpec& spec, std::function<void(const Hit&)> then, int attempt = 0);
    // Runs `then` once the window in front holds the focus, as it does for a user who types into
    // it; a window the desktop has not activated yet drops the keys sent to it. Gives up waiting
    // after a while and runs `then` all the same.
    void awaitFocus(const Step& step, Action then, int attempt = 0);
    // Runs the actions one after another, each from the event loop; an action that blocks in a
    // nested loop lets the next one run there. `then` follows the last.
    void sequence(const Step& step, std::vector<Action> actions, Action then);
    // Runs the step of that index from the event loop (what follows a step's last action).
    Action resumeAt(size_t index);

    void runClick(const Step& step);
    void runType(const Step& step);
    void runKey(const Step& step);
    void runSelect(const Step& step);
    void runCheck(const Step& step);
    void runDrop(const Step& step);
    void runDrag(const Step& step);
    void runAnswer(const Step& step, int attempt = 0);
    void runChooseFiles(const Step& step);
    void runMenu(const Step& step, int attempt = 0);
    void runScreenshot(const Step& step);
    void runDump(const Step& step);
    void runSave(const Step& step);

    // Answers the file dialog as its user would: goes to the folder of the paths, selects their
    // rows once the list shows them (or types the name into a save dialog) and presses the
    // confirming button; no paths press Cancel. `then` follows.
    void answerFileDialog(const Step& step, QPointer<QFileDialog> dialog, std::vector<std::string> paths, Action then,
                          int attempt = 0);

    Script script_;
    Session& session_;
    bool stopped_ = false;
    // A chooseFiles answer for the next file dialog that opens, with its step.
    struct PendingChooser {
        Step step;
        std::vector<std::string> paths;
    };
    std::optional<PendingChooser> chooserAnswer_;
};

}  // namespace kn::knui
