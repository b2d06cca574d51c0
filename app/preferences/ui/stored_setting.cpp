/*
 * Reads a stored Boolean leniently and binds it to a key: the getter looks in the store afresh at
 * each read, the setter writes a plain Boolean.
 */
#include "app/preferences/ui/stored_setting.hpp"

#include <variant>

namespace kn::ui {

std::optional<bool> storedBool(const std::optional<DefaultsValue>& stored) {
    if (!stored) return std::nullopt;
    if (const auto* flag = std::get_if<bool>(&*stored)) return *flag;
    if (const auto* integer = std::get_if<int64_t>(&*stored)) return *integer != 0;
    if (const auto* number = std::get_if<double>(&*stored)) return *number != 0;
    return std::nullopt;
}

Binding<bool> boolSetting(const std::string& key, bool fallback) {
    auto source = detail::userDefaultSource(key);
    Observable* observable = source.get();
    // Both closures hold a copy of source, which keeps the observable behind the raw pointer
    // alive.
    return Binding<bool>([key, fallback, source] { return storedBool(UserDefaults::standard().object(key)).value_or(fallback); },
                         [key, source](const bool& value) { UserDefaults::standard().setBool(key, value); }, observable);
}

}  // namespace kn::ui
