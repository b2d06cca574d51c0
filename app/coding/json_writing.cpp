#include "app/coding/json_coder.hpp"

#include "app/coding/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/coding/utf8_sequence.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {

namespace {

// Whole floating-point numbers become integers; numbers that are not finite are refused.
void normalizeNumbers(Json& value, const CodingPath& path) {
    if (value.is_number_float()) {
        value = coding_detail::jsonNumber(value.get<double>(), path);
    } else if (value.is_array()) {
        size_t index = 0;
        for (Json& element : value) normalizeNumbers(element, path.appending(index++));
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) normalizeNumbers(it.value(), path.appending(it.key()));
    }
}

nlohmann::json sortedCopy(const Json& value) {
    if (value.is_object()) {
        nlohmann::json result = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it) result[it.key()] = sortedCopy(it.value());
        return result;
    }
    if (value.is_array()) {
        nlohmann::json result = nlohmann::json::array();
        for (const Json& element : value) result.push_back(sortedCopy(element));
        return result;
    }
    // Scalars carry over with their exact number type.
    switch (value.type()) {
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<int64_t>();
    case Json::value_t::number_unsigned: return value.get<uint64_t>();
    case Json::value_t::number_float: return value.get<double>();
    case Json::value_t::string: return value.get<std::string>();
    default: return nullptr;
    }
}

// Writes a value as the JSON library writes it without indentation (its `dump()`), straight into
// the text. False, with the text unfinished, for a string that is not UTF-8 (which the library
// writes with replacement characters) and for binary values: the library then writes the value.
class CompactJSONWriter {
public:
    explicit CompactJSONWriter(std::string& text) : text_(text) {}

    bool write(const Json& value) {
        switch (value.type()) {
        case Json::value_t::null: text_ += "null"; return true;
        case Json::value_t::boolean: text_ += value.get<bool>() ? "true" : "false"; return true;
        case Json::value_t::number_integer: return integer(value.get<Json::number_integer_t>());
        case Json::value_t::number_unsigned: return integer(value.get<Json::number_unsigned_t>());
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            if (!std::isfinite(number)) {
                text_ += "null";
                return true;
            }
            char buffer[64];
            text_.append(buffer, static_cast<std::size_t>(nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number) - buffer));
            return true;
        }
        case Json::value_t::string: return string(value.get_ref<const std::string&>());
        case Json::value_t::array: {
            text_ += '[';
            bool first = true;
            for (const Json& element : value) {
                if (!first) text_ += ',';
                first = false;
                if (!write(element)) return false;
            }
            text_ += ']';
            return true;
        }
        case Json::value_t::object: {
            text_ += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) text_ += ',';
                first = false;
                if (!string(it.key())) return false;
                text_ += ':';
                if (!write(it.value())) return false;
            }
            text_ += '}';
            return true;
        }
        default: return false;
        }
    }

private:
    template <class Integer>
    bool integer(Integer number) {
        char buffer[24];
        text_.append(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, number).ptr - buffer));
        return true;
    }

    bool string(const std::string& value) {
        text_ += '"';
        const char* next = value.data();
        const char* const end = next + value.size();
        while (next != end) {
            const char* run = next;
            while (next != end && *next != '"' && *next != '\\' && static_cast<unsigned char>(*next) >= 0x20 &&
                   static_cast<unsigned char>(*next) < 0x80) {
                ++next;
            }
            text_.append(run, static_cast<std::size_t>(next - run));
            if (next == end) break;
            const auto c = static_cast<unsigned char>(*next);
            if (c >= 0x80) {
                const std::size_t length = coding_detail::utf8SequenceLength(next, end);
                if (length == 0) return false;
                text_.append(next, length);
                next += length;
                continue;
            }
            ++next;
            switch (c) {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\b': text_ += "\\b"; break;
            case '\t': text_ += "\\t"; break;
            case '\n': text_ += "\\n"; break;
            case '\f': text_ += "\\f"; break;
            case '\r': text_ += "\\r"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                text_.append(escaped, sizeof escaped);
            }
            }
        }
        text_ += '"';
        return true;
    }

    std::string& text_;
};

template <class J>
std::string dump(const J& value, bool prettyPrinted) {
    return json_text::dumpReplacingInvalid(value, prettyPrinted ? 2 : -1);
}

// Whether normalizeNumbers would change or refuse a number of the value.
bool needsNormalizing(const Json& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return !std::isfinite(number) || (number == std::trunc(number) && number >= -9223372036854775808.0 &&
                                          number < 9223372036854775808.0);
    }
    if (value.is_array() || value.is_object()) {
        for (const Json& element : value) {
            if (needsNormalizing(element)) return true;
        }
    }
    return false;
}

}  // namespace

std::string writeJSON(const Json& value, const JSONOutputFormatting& formatting) {
    // Values from an Encoder hold their numbers normalized already: only others are copied.
    std::optional<Json> normalized;
    if (needsNormalizing(value)) {
        normalized.emplace(value);
        normalizeNumbers(*normalized, CodingPath());
    }
    const Json& source = normalized ? *normalized : value;
    std::string text;
    if (formatting.sortedKeys) {
        text = dump(sortedCopy(source), formatting.prettyPrinted);
    } else if (formatting.prettyPrinted || !CompactJSONWriter(text).write(source)) {
        text = dump(source, formatting.prettyPrinted);
    }
    if (formatting.escapingSlashes) {
        // Outside strings JSON text holds no "/", so every one belongs to a string.
        std::string escaped;
        escaped.reserve(text.size());
        for (char c : text) {
            if (c == '/') escaped += '\\';
            escaped += c;
        }
        text = std::move(escaped);
    }
    return text;
}

}  // namespace kn
