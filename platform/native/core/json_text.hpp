#pragma once
// JSON text in and out with the JSON library, compiled once here. The library's parser and writer
// are large templates that every unit calling `parse` or `dump` would otherwise compile for itself
// (some 7 and 3 CPU-s a unit in the sanitizer builds). The results, errors and texts are the
// library's own: `parse` throws nlohmann::json::parse_error as the library does. The functions for
// each of the two value types are compiled in a file of their own (json_text.cpp and
// ordered_json_text.cpp).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kn::json_text {

nlohmann::json parse(std::string_view text);
// With the library's callback, which decides which values are kept.
nlohmann::json parse(std::string_view text, const nlohmann::json::parser_callback_t& callback);
// A value that is_discarded() for text that is not JSON, instead of throwing.
nlohmann::json parseOrDiscarded(std::string_view text);
nlohmann::ordered_json parseOrdered(std::string_view text);
nlohmann::ordered_json parseOrderedOrDiscarded(std::string_view text);

// The library's dump: indent -1 writes one line; invalid UTF-8 throws type_error 316.
std::string dump(const nlohmann::json& value, int indent = -1);
std::string dump(const nlohmann::ordered_json& value, int indent = -1);
// The same with invalid UTF-8 replaced by U+FFFD.
std::string dumpReplacingInvalid(const nlohmann::json& value, int indent = -1);
std::string dumpReplacingInvalid(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace kn::json_text
