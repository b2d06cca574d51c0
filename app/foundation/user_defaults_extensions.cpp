/*
 * Turns untyped stored settings into optional typed values. The integer, double and bool reads
 * fetch the object first, stop when it is absent, and only then convert it, so the conversion's
 * own fallback never stands for a missing setting. The forms without a store forward to the others
 * with the standard store, so both behave alike.
 */
#include "app/foundation/user_defaults_extensions.hpp"

namespace kn::user_defaults {

bool hasValue(const UserDefaults& defaults, const std::string& key) { return defaults.object(key).has_value(); }

std::optional<int64_t> optionalInteger(const UserDefaults& defaults, const std::string& key) {
    // One read, so that a concurrent removal cannot turn "absent" into 0.
    auto value = defaults.object(key);
    if (!value) return std::nullopt;
    return defaultsIntegerValue(*value);
}

std::optional<double> optionalDouble(const UserDefaults& defaults, const std::string& key) {
    auto value = defaults.object(key);
    if (!value) return std::nullopt;
    return defaultsDoubleValue(*value);
}

std::optional<bool> optionalBool(const UserDefaults& defaults, const std::string& key) {
    auto value = defaults.object(key);
    if (!value) return std::nullopt;
    return defaultsBoolValue(*value);
}

// The store's string read already gives an optional, so no presence check is needed. A value of a
// kind without a text form gives none here although hasValue is true for its key.
std::optional<std::string> optionalString(const UserDefaults& defaults, const std::string& key) {
    return defaults.string(key);
}

bool hasValue(const std::string& key) { return hasValue(UserDefaults::standard(), key); }
std::optional<int64_t> optionalInteger(const std::string& key) { return optionalInteger(UserDefaults::standard(), key); }
std::optional<double> optionalDouble(const std::string& key) { return optionalDouble(UserDefaults::standard(), key); }
std::optional<bool> optionalBool(const std::string& key) { return optionalBool(UserDefaults::standard(), key); }
std::optional<std::string> optionalString(const std::string& key) { return optionalString(UserDefaults::standard(), key); }

}  // namespace kn::user_defaults
