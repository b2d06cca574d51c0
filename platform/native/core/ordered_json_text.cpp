/*
 * The same forwards for `ordered_json`, which keeps an object's keys in insertion order instead of
 * sorting them.
 */
#include "platform/native/core/json_text.hpp"

namespace kn::json_text {

nlohmann::ordered_json parseOrdered(std::string_view text) { return nlohmann::ordered_json::parse(text); }

nlohmann::ordered_json parseOrderedOrDiscarded(std::string_view text) {
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

std::string dump(const nlohmann::ordered_json& value, int indent) { return value.dump(indent); }

// Valid non-ASCII text is written as it is, since the `false` turns escaping off.
std::string dumpReplacingInvalid(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace kn::json_text
