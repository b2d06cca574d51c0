/*
 * Stores type-erased values by top-level window and name, and emits changed() so that listeners
 * read again. Publishing and lookup both reduce a widget to its window first, so any widget inside
 * it reaches the same values.
 */
#include "app/runtime/focused_values.hpp"

#include <QApplication>
#include <QWindow>

namespace kn::ui {

FocusedValues& FocusedValues::shared() {
    // Not deleted, so it outlives static destruction; the first call needs a QApplication, because
    // the constructor connects to qApp.
    static FocusedValues* instance = new FocusedValues;
    return *instance;
}

FocusedValues::FocusedValues() {
    auto follow = [this] {
        QWidget* active = activeWindow();
        // Both signals can report one switch, and focus also moves within a window: neither
        // repeats changed().
        if (active != lastActive_) {
            lastActive_ = active;
            emit changed();
        }
    };
    QObject::connect(qApp, &QApplication::focusChanged, this, follow);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, follow);
}

QWidget* FocusedValues::activeWindow() const {
    if (activeOverride_) return activeOverride_.data();
    return QApplication::activeWindow();
}

void FocusedValues::setActiveWindow(QWidget* window) {
    activeOverride_ = window ? window->window() : nullptr;
    lastActive_ = activeWindow();
    emit changed();
}

void FocusedValues::publishAny(QWidget* window, const char* name, std::any value) {
    if (!window) return;
    QWidget* top = window->window();
    auto it = values_.find(top);
    if (it == values_.end()) {
        if (!value.has_value()) return;
        it = values_.emplace(top, std::map<std::string, std::any>{}).first;
        // Connected once per window, since the entry stays when its last value is withdrawn; top
        // serves merely as a key here.
        QObject::connect(top, &QObject::destroyed, this, [this, top] {
            values_.erase(top);
            emit changed();
        });
    }
    if (value.has_value()) {
        it->second[name] = std::move(value);
    } else if (it->second.erase(name) == 0) {
        return;
    }
    emit changed();
}

const std::any* FocusedValues::findAny(QWidget* window, const char* name) const {
    if (!window) return nullptr;
    auto it = values_.find(window->window());
    if (it == values_.end()) return nullptr;
    auto found = it->second.find(name);
    return found == it->second.end() ? nullptr : &found->second;
}

}  // namespace kn::ui
