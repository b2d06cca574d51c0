#pragma once
// Typed reads of user defaults that tell an absent setting from a stored 0, false or empty value:
// each gives no value when nothing is stored under the key, and otherwise the store's own typed
// read (so a stored value of another kind gives its conversion, never no value). Each exists for a
// given store and for the standard store.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/native/settings/user_defaults.hpp"

namespace kn::user_defaults {

bool hasValue(const UserDefaults& defaults, const std::string& key);
std::optional<int64_t> optionalInteger(const UserDefaults& defaults, const std::string& key);
std::optional<double> optionalDouble(const UserDefaults& defaults, const std::string& key);
std::optional<bool> optionalBool(const UserDefaults& defaults, const std::string& key);
// The stored text, or a stored number as its text; no value otherwise.
std::optional<std::string> optionalString(const UserDefaults& defaults, const std::string& key);

// The same, on UserDefaults::standard().
bool hasValue(const std::string& key);
std::optional<int64_t> optionalInteger(const std::string& key);
std::optional<double> optionalDouble(const std::string& key);
std::optional<bool> optionalBool(const std::string& key);
std::optional<std::string> optionalString(const std::string& key);

}  // namespace kn::user_defaults
