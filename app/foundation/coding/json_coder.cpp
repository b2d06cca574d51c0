#include "app/foundation/coding/json_coder.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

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

template <class J>
std::string dump(const J& value, bool prettyPrinted) {
    return value.dump(prettyPrinted ? 2 : -1, ' ', false, J::error_handler_t::replace);
}

}  // namespace

std::string writeJSON(const Json& value, const JSONOutputFormatting& formatting) {
    Json normalized = value;
    normalizeNumbers(normalized, CodingPath());
    std::string text = formatting.sortedKeys ? dump(sortedCopy(normalized), formatting.prettyPrinted)
                                             : dump(normalized, formatting.prettyPrinted);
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

namespace {

// Numbers beyond the range of a double stop the JSON reader. So that such a number fails only the
// value that holds it, each one is replaced by a marked string that the decoder reports as a
// number that does not fit.
std::string markOverflowingNumbers(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            result.append(text.substr(i, end - i));
            i = end;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i + 1;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-')) {
                ++end;
            }
            std::string token(text.substr(i, end - i));
            double value = std::strtod(token.c_str(), nullptr);
            if (std::isinf(value)) {
                // The marker begins with NUL, which JSON text writes escaped.
                result += "\"\\u0000" + std::string(coding_detail::overflowMarker.substr(1)) + token + "\"";
            } else {
                result += token;
            }
            i = end;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

}  // namespace

Json parseJSON(std::string_view text) {
    auto invalid = [](const std::exception& error) {
        return DecodingError(DecodingError::Kind::dataCorrupted, CodingPath(),
                             std::string("The given data was not valid JSON. ") + error.what());
    };
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::out_of_range& overflow) {
        try {
            return Json::parse(markOverflowingNumbers(text));
        } catch (const Json::exception& error) {
            throw invalid(error);
        }
    } catch (const Json::exception& error) {
        throw invalid(error);
    }
}

const JSONEncoder& sharedJSONEncoder() {
    static const JSONEncoder encoder{};
    return encoder;
}

const JSONDecoder& sharedJSONDecoder() {
    static const JSONDecoder decoder{};
    return decoder;
}

}  // namespace kn
