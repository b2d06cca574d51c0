#pragma once
// A menu or toolbar command: a QAction whose enabled, checked and title functions are run again
// whenever the focused values change, a watched observable changes, or refresh() is called.
#include <QAction>

#include <functional>

#include "app/runtime/observable.hpp"

namespace kn::ui {

class Command : public QAction {
    Q_OBJECT
public:
    explicit Command(const QString& title, QObject* parent = nullptr);

    // What the command does when triggered.
    Command& onTriggered(std::function<void()> action);
    // Whether the command can run now; always, when not set.
    Command& enabledWhen(std::function<bool()> enabled);
    // Makes the command checkable, checked as the function says.
    Command& checkedWhen(std::function<bool()> checked);
    // The title as the function says; the fixed title, when not set.
    Command& titleFrom(std::function<QString()> title);
    // Also refreshes when the observable changes.
    Command& watch(const Observable* observable);

    // Runs the enabled, checked and title functions again and applies their results.
    void refresh();

private:
    std::function<void()> action_;
    std::function<bool()> enabled_;
    std::function<bool()> checked_;
    std::function<QString()> title_;
};

}  // namespace kn::ui
