/*
 * Plain forwards to the library's sorted-key `json` type; nothing is kept between calls.
 */
#include "platform/native/core/json_text.hpp"

namespace kn::json_text {

nlohmann::json parse(std::string_view text) { return nlohmann::json::parse(text); }

nlohmann::json parse(std::string_view text, const nlohmann::json::parser_callback_t& callback) {
    return nlohmann::json::parse(text, callback);
}

// The null callback filters nothing; it only fills the place before the flag that turns exceptions
// off.
nlohmann::json parseOrDiscarded(std::string_view text) { return nlohmann::json::parse(text, nullptr, false); }

std::string dump(const nlohmann::json& value, int indent) { return value.dump(indent); }

std::string dumpReplacingInvalid(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kn::json_text
