#include "app/coding/json_coder.hpp"

#include "app/coding/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <array>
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
// the text. It stops (unfinished) at what it does not write itself: a string that is not UTF-8
// (which the library writes with replacement characters), a binary value (the library writes it),
// and a floating-point number that the writing of stored values changes or refuses (a whole number,
// written as an integer, or one that is not finite), for which the value is normalized first.
class CompactJSONWriter {
public:
    enum class Outcome { written, needsNormalizing, needsLibrary };

    explicit CompactJSONWriter(std::string& text) : text_(text) {}

    Outcome write(const Json& value) {
        used_ = text_.size();
        const Outcome outcome = element(value);
        text_.resize(used_);
        return outcome;
    }

private:
    // Room for `count` more bytes at the end of what is written.
    char* room(std::size_t count) {
        if (used_ + count > text_.size()) grow(count);
        return text_.data() + used_;
    }
    [[gnu::noinline]] void grow(std::size_t count) {
        text_.resize(std::max<std::size_t>({used_ + count, 2 * text_.size(), 256}));
    }
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(const char* bytes, std::size_t count) {
        std::memcpy(room(count), bytes, count);
        used_ += count;
    }
    template <std::size_t N>
    void put(const char (&literal)[N]) {
        put(literal, N - 1);
    }

    Outcome element(const Json& value) {
        switch (value.type()) {
        case Json::value_t::null: put("null"); return Outcome::written;
        case Json::value_t::boolean:
            if (*value.get_ptr<const Json::boolean_t*>()) {
                put("true");
            } else {
                put("false");
            }
            return Outcome::written;
        case Json::value_t::number_integer: integer(*value.get_ptr<const Json::number_integer_t*>()); return Outcome::written;
        case Json::value_t::number_unsigned: integer(*value.get_ptr<const Json::number_unsigned_t*>()); return Outcome::written;
        case Json::value_t::number_float: {
            const double number = *value.get_ptr<const Json::number_float_t*>();
            if (!std::isfinite(number) || (number == std::trunc(number) && number >= -9223372036854775808.0 &&
                                           number < 9223372036854775808.0)) {
                return Outcome::needsNormalizing;
            }
            char* const start = room(64);
            used_ += static_cast<std::size_t>(nlohmann::detail::to_chars(start, start + 64, number) - start);
            return Outcome::written;
        }
        case Json::value_t::string: return string(*value.get_ptr<const Json::string_t*>());
        case Json::value_t::array: {
            put('[');
            bool first = true;
            for (const Json& each : *value.get_ptr<const Json::array_t*>()) {
                if (!first) put(',');
                first = false;
                if (const auto outcome = element(each); outcome != Outcome::written) return outcome;
            }
            put(']');
            return Outcome::written;
        }
        case Json::value_t::object: {
            put('{');
            bool first = true;
            for (const auto& [key, each] : *value.get_ptr<const Json::object_t*>()) {
                if (!first) put(',');
                first = false;
                if (const auto outcome = string(key); outcome != Outcome::written) return outcome;
                put(':');
                if (const auto outcome = element(each); outcome != Outcome::written) return outcome;
            }
            put('}');
            return Outcome::written;
        }
        default: return Outcome::needsLibrary;
        }
    }

    template <class Integer>
    void integer(Integer number) {
        char* const start = room(24);
        used_ += static_cast<std::size_t>(std::to_chars(start, start + 24, number).ptr - start);
    }

    Outcome string(const std::string& value) {
        put('"');
        const char* next = value.data();
        const char* const end = next + value.size();
        while (next != end) {
            // The bytes that stand for themselves are copied as they are looked at.
            char* out = room(static_cast<std::size_t>(end - next));
            char* const start = out;
            while (next != end && coding_detail::plainStringByte[static_cast<unsigned char>(*next)]) *out++ = *next++;
            used_ += static_cast<std::size_t>(out - start);
            if (next == end) break;
            const auto c = static_cast<unsigned char>(*next);
            if (c >= 0x80) {
                const std::size_t length = coding_detail::utf8SequenceLength(next, end);
                if (length == 0) return Outcome::needsLibrary;
                put(next, length);
                next += length;
                continue;
            }
            ++next;
            switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\t': put("\\t"); break;
            case '\n': put("\\n"); break;
            case '\f': put("\\f"); break;
            case '\r': put("\\r"); break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                put(escaped, sizeof escaped);
            }
            }
        }
        put('"');
        return Outcome::written;
    }

    std::string& text_;
    std::size_t used_ = 0;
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
    std::string text;
    // Values from an Encoder hold their numbers normalized already: only others are copied.
    std::optional<Json> normalized;
    const auto normalize = [&] {
        normalized.emplace(value);
        normalizeNumbers(*normalized, CodingPath());
    };
    if (!formatting.sortedKeys && !formatting.prettyPrinted) {
        auto outcome = CompactJSONWriter(text).write(value);
        if (outcome != CompactJSONWriter::Outcome::written) {
            if (needsNormalizing(value)) {
                normalize();
                text.clear();
                outcome = CompactJSONWriter(text).write(*normalized);
            }
            if (outcome != CompactJSONWriter::Outcome::written) text = dump(normalized ? *normalized : value, false);
        }
    } else {
        if (needsNormalizing(value)) normalize();
        const Json& source = normalized ? *normalized : value;
        text = formatting.sortedKeys ? dump(sortedCopy(source), formatting.prettyPrinted) : dump(source, formatting.prettyPrinted);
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

std::string writeEncodedJSON(Encoder& encoder, const JSONOutputFormatting& formatting) {
    Json document = encoder.takeJson();
    std::string text = writeJSON(document, formatting);
    releaseValues(document);
    return text;
}

void releaseValues(Json& value) noexcept {
    if (value.is_object()) {
        auto& members = static_cast<Json::object_t::Container&>(*value.get_ptr<Json::object_t*>());
        for (auto& member : members) {
            if (member.second.is_structured()) releaseValues(member.second);
        }
        members.clear();
    } else if (value.is_array()) {
        auto& elements = *value.get_ptr<Json::array_t*>();
        for (auto& element : elements) {
            if (element.is_structured()) releaseValues(element);
        }
        elements.clear();
    }
}

}  // namespace kn
