#pragma once
// A binding of one user default of the standard store: get() reads the stored value (or the
// default when nothing is stored), set() stores it, and every change of the key — through any
// binding, any window or any thread — is announced by the source's changed() on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "app/runtime/binding.hpp"
#include "app/runtime/model_adapter.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::ui {

namespace detail {

// The adapter that announces the changes of one key of the standard store.
std::shared_ptr<ModelAdapter> userDefaultSource(const std::string& key);

template <class T>
T readUserDefault(const std::string& key, const T& fallback) {
    auto& store = UserDefaults::standard();
    auto stored = store.object(key);
    if (!stored) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return defaultsBoolValue(*stored);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(defaultsIntegerValue(*stored));
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(defaultsDoubleValue(*stored));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return defaultsStringValue(*stored).value_or(fallback);
    } else {
        static_assert(std::is_same_v<T, bool>, "UserDefault supports bool, integers, floating point and std::string");
    }
}

template <class T>
void writeUserDefault(const std::string& key, const T& value) {
    auto& store = UserDefaults::standard();
    if constexpr (std::is_same_v<T, bool>) {
        store.setBool(key, value);
    } else if constexpr (std::is_integral_v<T>) {
        store.setInteger(key, static_cast<int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        store.setDouble(key, static_cast<double>(value));
    } else {
        store.setString(key, value);
    }
}

}  // namespace detail

template <class T>
class UserDefault : public Binding<T> {
public:
    UserDefault(std::string key, T defaultValue)
        : Binding<T>(makeBinding(key, defaultValue)), key_(std::move(key)), default_(std::move(defaultValue)) {}

    const std::string& key() const { return key_; }
    const T& defaultValue() const { return default_; }
    // Removes the stored value: reads give the default again.
    void reset() const { UserDefaults::standard().remove(key_); }

private:
    static Binding<T> makeBinding(const std::string& key, const T& fallback) {
        auto source = detail::userDefaultSource(key);
        Observable* observable = source.get();
        return Binding<T>([key, fallback, source] { return detail::readUserDefault<T>(key, fallback); },
                          [key, source](const T& value) { detail::writeUserDefault<T>(key, value); }, observable);
    }

    std::string key_;
    T default_;
};

}  // namespace kn::ui
