/*
 * Reads typed values out of a parsed JSON tree and reports failures as DecodingError with the path
 * of the failing value. A Decoder is a light view: it points at one value, shares the user info
 * with its children and carries its own path. The calls that step into an object or array return
 * further views on the same tree, each with a longer path. Numbers that the parser could not hold
 * faithfully arrive as marked strings, which the checks here turn back into number errors or into
 * a rounded double.
 */
#include "app/foundation/coding/decoder.hpp"

#include <cmath>
#include <cstdlib>

#include "app/foundation/coding/json.hpp"

namespace kn {

namespace coding_detail {
std::string describeJsonType(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    // A marked string stands for a number in the source text, so messages must call it one.
    case Json::value_t::string: return overflowingNumber(value) || inexactNumber(value) ? "a number" : "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
    }
}

namespace {
// Returns the number's text behind the marker: the marker followed by 1e999 gives "1e999". A
// string that is only the marker holds no number and counts as plain text.
std::optional<std::string> markedNumber(const Json& value, std::string_view marker) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() <= marker.size() || text.compare(0, marker.size(), marker) != 0) return std::nullopt;
    return text.substr(marker.size());
}
}  // namespace

// Such strings come from markOverflowingNumbers, for numbers beyond the range of a double.
std::optional<std::string> overflowingNumber(const Json& value) { return markedNumber(value, overflowMarker); }

// Such strings come from JSONDocumentBuilder, for numbers whose nearest double is whole but
// differs from the written text.
std::optional<std::string> inexactNumber(const Json& value) { return markedNumber(value, inexactMarker); }
}  // namespace coding_detail

// Keeps only the address of the value, so the document must outlive this decoder and all decoders
// made from it.
Decoder::Decoder(const Json& value, UserInfo userInfo)
    : value_(&value), userInfo_(std::make_shared<const UserInfo>(std::move(userInfo))) {}

// A null user info is replaced by an empty one, so userInfo_ never holds null.
Decoder::Decoder(const Json& value, std::shared_ptr<const UserInfo> userInfo, CodingPath codingPath)
    : value_(&value),
      userInfo_(userInfo ? std::move(userInfo) : std::make_shared<const UserInfo>()),
      codingPath_(std::move(codingPath)) {}

bool Decoder::isNull() const { return value_->is_null(); }

// Rejects null and marked numbers before a value is read as typeName. Other values pass even when
// their type is wrong, since the decode methods test that themselves.
void Decoder::checkValue(const std::string& typeName, ValueKind kind) const {
    if (value_->is_null()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath_,
                            "Expected " + typeName + " value but found null instead.");
    }
    if (auto number = coding_detail::overflowingNumber(*value_)) {
        // For 1e999 a numeric target has the right type but too small a range, hence corrupt data;
        // a target such as a string is a type mismatch. decodeString tests only for a JSON string,
        // so it would return the marked text if this check had not run first.
        if (kind != ValueKind::other) {
            throw dataCorruptedError("Parsed JSON number <" + *number + "> does not fit in " + typeName + ".");
        }
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath_,
                            "Expected to decode " + typeName + " but found a number instead.");
    }
    if (auto number = coding_detail::inexactNumber(*value_)) {
        // A floating-point type reads such a number as its nearest double (decodeDouble).
        if (kind == ValueKind::floatingPoint) return;
        // 9007199254740993.0 has 9007199254740992 as its nearest double; an integer must fail here
        // and not silently take the neighbouring value.
        if (kind == ValueKind::integer) {
            throw dataCorruptedError("Parsed JSON number <" + *number + "> does not fit in " + typeName + ".");
        }
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath_,
                            "Expected to decode " + typeName + " but found a number instead.");
    }
}

bool Decoder::decodeBool() const {
    if (!value_->is_boolean()) throw typeMismatchError("Bool");
    return value_->get<bool>();
}

std::string Decoder::decodeString() const {
    if (!value_->is_string()) throw typeMismatchError("String");
    return value_->get<std::string>();
}

// Accepts the three ways the library stores a number and checks the range before narrowing. The
// caller passes the limits of the target type, with max not negative.
int64_t Decoder::decodeSigned(int64_t min, int64_t max, const std::string& typeName) const {
    const Json& value = *value_;
    auto doesNotFit = [&] {
        return dataCorruptedError("Parsed JSON number <" + value.dump() + "> does not fit in " + typeName + ".");
    };
    // This test must come first, because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as int64_t would turn into -1.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(max)) throw doesNotFit();
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        if (number < min || number > max) throw doesNotFit();
        return number;
    }
    // Whole floats such as 3.0 are accepted, 3.5 is not. For int64_t, max already rounds up to
    // 2^63 as a double and adding 1 leaves it there, so 2^63 itself is refused.
    if (value.is_number_float()) {
        double number = value.get<double>();
        // (double)max + 1 is the exact power of two above the range for every integer width.
        if (!std::isfinite(number) || number != std::trunc(number) || number < static_cast<double>(min) ||
            number >= static_cast<double>(max) + 1.0) {
            throw doesNotFit();
        }
        // The range test has to precede this cast, since converting a double outside int64_t is
        // undefined behaviour.
        return static_cast<int64_t>(number);
    }
    throw typeMismatchError(typeName);
}

uint64_t Decoder::decodeUnsigned(uint64_t max, const std::string& typeName) const {
    const Json& value = *value_;
    auto doesNotFit = [&] {
        return dataCorruptedError("Parsed JSON number <" + value.dump() + "> does not fit in " + typeName + ".");
    };
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number > max) throw doesNotFit();
        return number;
    }
    // Only signed storage reaches this branch. The sign is tested before the cast, as -1 would
    // otherwise become 2^64 - 1 and pass for a 64-bit target.
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        if (number < 0 || static_cast<uint64_t>(number) > max) throw doesNotFit();
        return static_cast<uint64_t>(number);
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (!std::isfinite(number) || number != std::trunc(number) || number < 0.0 ||
            number >= static_cast<double>(max) + 1.0) {
            throw doesNotFit();
        }
        return static_cast<uint64_t>(number);
    }
    throw typeMismatchError(typeName);
}

// Takes integers as well as floats. Only the magnitude is checked against max, so digits lost in a
// narrower type are not an error.
double Decoder::decodeDouble(double max, const std::string& typeName) const {
    if (auto number = coding_detail::inexactNumber(*value_)) {
        const Json rounded = std::strtod(number->c_str(), nullptr);
        // Runs the same checks on the rounded number under the same path. The recursion ends after
        // one step because the new value is a real number, and the temporary decoder does not
        // outlive rounded.
        return Decoder(rounded, userInfo_, codingPath_).decodeDouble(max, typeName);
    }
    if (!value_->is_number()) throw typeMismatchError(typeName);
    double number = value_->get<double>();
    if (!std::isfinite(number) || std::fabs(number) > max) {
        throw dataCorruptedError("Parsed JSON number <" + value_->dump() + "> does not fit in " + typeName + ".");
    }
    return number;
}

size_t Decoder::arrayCount(const std::string& typeName) const {
    if (!value_->is_array()) throw typeMismatchError(typeName);
    return value_->size();
}

// Checks neither type nor bounds: call arrayCount first and keep index below its result.
Decoder Decoder::element(size_t index) const {
    return Decoder((*value_)[index], userInfo_, codingPath_.appending(index));
}

// Visits members in stored order and passes null members too, unlike nestedIfPresent.
void Decoder::forEachMember(const std::string& typeName,
                            const std::function<void(const std::string&, const Decoder&)>& body) const {
    const Json& members = object(typeName);
    for (auto it = members.begin(); it != members.end(); ++it) {
        body(it.key(), Decoder(it.value(), userInfo_, codingPath_.appending(it.key())));
    }
}

const Json& Decoder::object(const std::string& expected) const {
    if (!value_->is_object()) throw typeMismatchError(expected);
    return *value_;
}

// A member that is null counts as absent, in line with nestedIfPresent, although keys still lists
// it.
bool Decoder::contains(const std::string& key) const {
    const Json& members = object("Dictionary<String, Any>");
    auto it = members.find(key);
    return it != members.end() && !it->is_null();
}

std::vector<std::string> Decoder::keys() const {
    const Json& members = object("Dictionary<String, Any>");
    std::vector<std::string> result;
    result.reserve(members.size());
    for (auto it = members.begin(); it != members.end(); ++it) result.push_back(it.key());
    return result;
}

// A missing key is reported at the path of this object, a null one at the path including the key.
Decoder Decoder::nested(const std::string& key) const {
    const Json& members = object("Dictionary<String, Any>");
    auto it = members.find(key);
    if (it == members.end()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, codingPath_,
                            "No value associated with key \"" + key + "\".");
    }
    if (it->is_null()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath_.appending(key),
                            "Expected a value for key \"" + key + "\" but found null instead.");
    }
    return Decoder(*it, userInfo_, codingPath_.appending(key));
}

// Missing and null both give none, but a value that is not an object still throws.
std::optional<Decoder> Decoder::nestedIfPresent(const std::string& key) const {
    const Json& members = object("Dictionary<String, Any>");
    auto it = members.find(key);
    if (it == members.end() || it->is_null()) return std::nullopt;
    return Decoder(*it, userInfo_, codingPath_.appending(key));
}

std::vector<Decoder> Decoder::elements() const {
    if (!value_->is_array()) throw typeMismatchError("Array<Any>");
    std::vector<Decoder> result;
    result.reserve(value_->size());
    size_t index = 0;
    // Null elements are kept, so positions in the result match the indices in the paths.
    for (const Json& element : *value_) result.emplace_back(element, userInfo_, codingPath_.appending(index++));
    return result;
}

// Expects an object with exactly one member, whose key names the case: {"circle": {"r": 1}} gives
// "circle" and a decoder for {"r": 1}. An empty object or a second key is a type mismatch.
std::pair<std::string, Decoder> Decoder::enumerationCase() const {
    const Json& members = object("Dictionary<String, Any>");
    if (members.size() != 1) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath_, "Invalid number of keys found, expected one.");
    }
    auto it = members.begin();
    return {it.key(), Decoder(it.value(), userInfo_, codingPath_.appending(it.key()))};
}

DecodingError Decoder::dataCorruptedError(const std::string& description) const {
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath_, description);
}

// Places the error at a member of this value; the key need not exist.
DecodingError Decoder::dataCorruptedError(const std::string& key, const std::string& description) const {
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath_.appending(key), description);
}

DecodingError Decoder::typeMismatchError(const std::string& expected) const {
    return DecodingError(DecodingError::Kind::typeMismatch, codingPath_,
                         "Expected to decode " + expected + " but found " + coding_detail::describeJsonType(*value_) +
                             " instead.");
}

}  // namespace kn
