#pragma once
// Values that a window publishes for the application's commands (menu items, shortcuts): the
// commands read the values of the active window, and re-run when the active window or one of its
// values changes.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <any>
#include <map>
#include <optional>
#include <string>

namespace kn::ui {

template <class T>
struct FocusedKey {
    // Identifies the key; two keys with the same name are the same key.
    const char* name;
};

class FocusedValues : public QObject {
    Q_OBJECT
public:
    static FocusedValues& shared();

    // Publishes a value of the window (any widget: its window is used); none withdraws it.
    template <class T>
    void publish(QWidget* window, const FocusedKey<T>& key, std::optional<T> value) {
        if (value) {
            publishAny(window, key.name, std::any(std::move(*value)));
        } else {
            publishAny(window, key.name, std::any());
        }
    }
    template <class T>
    void publish(QWidget* window, const FocusedKey<T>& key, T value) {
        publishAny(window, key.name, std::any(std::move(value)));
    }
    // The value that the active window publishes; none when it publishes none or no window is active.
    template <class T>
    std::optional<T> value(const FocusedKey<T>& key) const {
        return valueIn<T>(activeWindow(), key);
    }
    // The value that a given window publishes.
    template <class T>
    std::optional<T> valueIn(QWidget* window, const FocusedKey<T>& key) const {
        if (const std::any* found = findAny(window, key.name)) {
            if (const T* typed = std::any_cast<T>(found)) return *typed;
        }
        return std::nullopt;
    }

    // The window whose values commands read: the one set with setActiveWindow, else the
    // application's active window.
    QWidget* activeWindow() const;
    // Sets the active window for commands (a driver without window manager); nullptr goes back
    // to the application's active window.
    void setActiveWindow(QWidget* window);

    void publishAny(QWidget* window, const char* name, std::any value);
    const std::any* findAny(QWidget* window, const char* name) const;

signals:
    // The active window changed, or a value of some window was published or withdrawn.
    void changed();

private:
    FocusedValues();
    std::map<const QWidget*, std::map<std::string, std::any>> values_;
    QPointer<QWidget> activeOverride_;
    QPointer<QWidget> lastActive_;
};

}  // namespace kn::ui
