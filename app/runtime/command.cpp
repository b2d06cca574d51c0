/*
 * Keeps an action's enabled state, check mark and title in step with functions that compute them.
 * Setting such a function applies it at once, and every later signal leads to the same refresh().
 */
#include "app/runtime/command.hpp"

#include "app/runtime/focused_values.hpp"

namespace kn::ui {

Command::Command(const QString& title, QObject* parent) : QAction(title, parent) {
    connect(this, &QAction::triggered, this, [this] {
        // Looks the action up when triggered, so onTriggered() can be called late or again; the
        // last function given wins.
        if (action_) action_();
    });
    connect(&FocusedValues::shared(), &FocusedValues::changed, this, &Command::refresh);
}

Command& Command::onTriggered(std::function<void()> action) {
    action_ = std::move(action);
    return *this;
}

Command& Command::enabledWhen(std::function<bool()> enabled) {
    enabled_ = std::move(enabled);
    refresh();
    return *this;
}

Command& Command::checkedWhen(std::function<bool()> checked) {
    checked_ = std::move(checked);
    setCheckable(true);
    refresh();
    return *this;
}

Command& Command::titleFrom(std::function<QString()> title) {
    title_ = std::move(title);
    refresh();
    return *this;
}

Command& Command::watch(const Observable* observable) {
    if (observable) connect(observable, &Observable::changed, this, &Command::refresh);
    return *this;
}

// Parts without a function keep what was set directly. setChecked() does not emit triggered, so
// refreshing never runs the command's action.
void Command::refresh() {
    if (enabled_) setEnabled(enabled_());
    if (checked_) setChecked(checked_());
    if (title_) setText(title_());
}

}  // namespace kn::ui
