#include "app/foundation/coding/json_coder.hpp"

#include "app/foundation/coding/json.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    std::string text = formatting.sortedKeys ? dump(sortedCopy(source), formatting.prettyPrinted)
                                             : dump(source, formatting.prettyPrinted);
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

namespace {

// The integer a number's text spells exactly, in plain decimal digits with a leading "-" when
// negative; none when the text spells no whole number.
std::optional<std::string> exactInteger(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::string digits;
    long long exponent = 0;
    size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, --exponent) digits += text[i];
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const long long written = std::strtoll(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
        exponent += std::clamp(written, -100000LL, 100000LL);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return "0";
    while (exponent < 0 && digits.back() == '0') digits.pop_back(), ++exponent;
    if (exponent < 0 || exponent > 400) return std::nullopt;
    digits.append(static_cast<size_t>(exponent), '0');
    return (negative ? "-" : "") + digits;
}

// Whether a number's nearest double is a whole number within the 64-bit integers that its text
// does not spell exactly: read as an integer, it would silently become another number.
bool wholeButInexact(double value, std::string_view text) {
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 18446744073709551616.0) return false;
    const std::string exact = value < 0 ? (value <= -9223372036854775808.0 ? "-9223372036854775808"
                                                                          : std::to_string(static_cast<int64_t>(value)))
                                        : std::to_string(static_cast<uint64_t>(value));
    const auto written = exactInteger(text);
    return !written || (*written != exact && !(exact == "0" && *written == "-0"));
}

// Builds the document value from the JSON library's parse events, in time linear in the text:
// object members are appended and found through an index of their keys, not by a search of all
// earlier members. A key that appears again replaces the earlier value in the earlier place, as
// the library's own reader does. Numbers that an integer would read wrongly are marked; nesting
// deeper than the limit stops the parse.
class JSONDocumentBuilder {
public:
    JSONDocumentBuilder(Json& root, std::size_t maxNesting) : root_(root), maxNesting_(maxNesting) {}

    bool tooDeep() const { return tooDeep_; }

    bool null() { return place(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return place(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string& text) {
        if (wholeButInexact(value, text)) return place(Json(std::string(coding_detail::inexactMarker) + text)) != nullptr;
        return place(Json(value)) != nullptr;
    }
    bool string(std::string& value) { return place(Json(std::move(value))) != nullptr; }
    bool binary(Json::binary_t& value) { return place(Json(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(std::string& name) {
        Frame& frame = open_.back();
        auto& members = static_cast<Json::object_t::Container&>(*frame.value->get_ptr<Json::object_t*>());
        std::size_t index = members.size();
        if (frame.keys) {
            index = frame.keys->try_emplace(name, members.size()).first->second;
        } else {
            while (index > 0 && members[index - 1].first != name) --index;
            index = index > 0 ? index - 1 : members.size();
            if (index == members.size() && members.size() >= indexedFrom) {
                frame.keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                for (std::size_t i = 0; i < members.size(); ++i) frame.keys->emplace(members[i].first, i);
                frame.keys->emplace(name, index);
            }
        }
        if (index == members.size()) members.emplace_back(std::move(name), nullptr);
        member_ = &members[index].second;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // Objects with this many members find their keys through an index.
    static constexpr std::size_t indexedFrom = 16;

    struct Frame {
        Json* value;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> keys;
    };

    Json* place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back().value;
        if (container.is_array()) {
            auto& elements = *container.get_ptr<Json::array_t*>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool open(Json&& empty) {
        if (open_.size() >= maxNesting_) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(Frame{place(std::move(empty)), nullptr});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::size_t maxNesting_;
    std::vector<Frame> open_;
    Json* member_ = nullptr;
    bool tooDeep_ = false;
};

// Thrown by parseExactly for text nested deeper than the limit.
struct NestedTooDeeply {};

Json parseExactly(std::string_view text, std::size_t maxNesting) {
    Json result;
    JSONDocumentBuilder builder(result, maxNesting);
    Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep()) throw NestedTooDeeply{};
    return result;
}

}  // namespace

Json parseJSON(std::string_view text, std::size_t maxNesting) {
    auto invalid = [](const std::exception& error) {
        return DecodingError(DecodingError::Kind::dataCorrupted, CodingPath(),
                             std::string("The given data was not valid JSON. ") + error.what());
    };
    try {
        try {
            return parseExactly(text, maxNesting);
        } catch (const Json::out_of_range&) {
            return parseExactly(markOverflowingNumbers(text), maxNesting);
        }
    } catch (const Json::exception& error) {
        throw invalid(error);
    } catch (const NestedTooDeeply&) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, CodingPath(),
                            "The given data was not valid JSON. Arrays and objects nest deeper than " +
                                std::to_string(maxNesting) + " levels.");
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

ParsedJSON::ParsedJSON(std::string_view text, std::size_t maxNesting)
    : json_(std::make_unique<Json>(parseJSON(text, maxNesting))) {}
ParsedJSON::~ParsedJSON() = default;
ParsedJSON::ParsedJSON(ParsedJSON&&) noexcept = default;
ParsedJSON& ParsedJSON::operator=(ParsedJSON&&) noexcept = default;

}  // namespace kn
