#pragma once
// Preferences bound to user defaults of the standard store, as the settings window shows them:
// a read gives the stored value, or the default when nothing is stored or the stored value is
// none of the setting's values (which then stays as it is); a write stores the value at once; every
// change of the key, made anywhere, is announced through the binding's source.
#include <optional>
#include <string>

#include "app/coding/raw_value.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/user_default.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::ui {

// A stored Boolean: true or false, or a number (non-zero is true); anything else reads as none.
std::optional<bool> storedBool(const std::optional<DefaultsValue>& stored);

// A setting stored as the raw value text of an enumeration.
template <class E>
Binding<E> rawValueSetting(const std::string& key, E fallback) {
    auto source = detail::userDefaultSource(key);
    Observable* observable = source.get();
    return Binding<E>(
        [key, fallback, source] {
            const auto stored = UserDefaults::standard().object(key);
            const std::string* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
            return text ? fromRawValue<E>(*text).value_or(fallback) : fallback;
        },
        [key, source](const E& value) { UserDefaults::standard().setString(key, std::string(rawValue(value))); },
        observable);
}

// A setting stored as a Boolean.
Binding<bool> boolSetting(const std::string& key, bool fallback);

}  // namespace kn::ui
