#pragma once
// Values that a container sets for the whole subtree below it. A widget reads the value set on
// itself or its nearest ancestor, else the key's default. Popovers and other windows opened for a
// widget continue its chain through setLogicalParent.
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <any>
#include <functional>
#include <string>
#include <type_traits>

namespace kn::ui {

template <class T>
struct EnvironmentKey {
    // Identifies the key; two keys with the same name are the same key.
    const char* name;
    T defaultValue{};
};

class Environment {
public:
    template <class T>
    static void set(QWidget* widget, const EnvironmentKey<T>& key, T value) {
        setAny(widget, key.name, std::any(std::move(value)));
    }
    // Removes the value set on the widget itself (ancestors' values show through again).
    template <class T>
    static void reset(QWidget* widget, const EnvironmentKey<T>& key) {
        resetAny(widget, key.name);
    }
    // The value for the widget: its own, its nearest ancestor's, or the default.
    template <class T>
    static T get(const QWidget* widget, const EnvironmentKey<T>& key) {
        if (const std::any* found = findAny(widget, key.name)) {
            if (const T* value = std::any_cast<T>(found)) return *value;
        }
        return key.defaultValue;
    }
    // Whether the widget or an ancestor sets the key.
    template <class T>
    static bool isSet(const QWidget* widget, const EnvironmentKey<T>& key) {
        return findAny(widget, key.name) != nullptr;
    }
    // Calls fn (in the context's thread) with the widget's value whenever the key is set or reset
    // on the widget or on one of its (logical) ancestors. The listener ends with the widget, with
    // the context, or when the returned connection is disconnected, whichever comes first; the
    // context is usually the object whose members fn uses.
    template <class T>
    static QMetaObject::Connection onChange(QWidget* widget, const EnvironmentKey<T>& key, QObject* context,
                                            std::type_identity_t<std::function<void(const T&)>> fn) {
        EnvironmentKey<T> copy = key;
        return onChangeAny(widget, key.name, context, [widget, copy, fn = std::move(fn)] { fn(get(widget, copy)); });
    }

    // Makes `anchor` the environment parent of a window (a popover): its chain continues there.
    static void setLogicalParent(QWidget* window, QWidget* anchor);
    // The widget's environment parent: the logical parent when set, else the parent widget.
    static QWidget* parentOf(const QWidget* widget);

    // How many widgets the change announcements have looked at so far, looking for the listeners
    // of a change (a measure of their work, for diagnostics).
    static quint64 listenerStepCount();

    // The untyped store behind the templates.
    static void setAny(QWidget* widget, const char* name, std::any value);
    static void resetAny(QWidget* widget, const char* name);
    static const std::any* findAny(const QWidget* widget, const char* name);
    static QMetaObject::Connection onChangeAny(QWidget* widget, const char* name, QObject* context,
                                               std::function<void()> fn);
};

}  // namespace kn::ui
