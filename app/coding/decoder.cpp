/*
 * Reads typed values out of a parsed JSON document and reports failures with the path to the
 * place. Before a typed read, decode<T>() calls checkValue to sort out null and the marked strings
 * that stand for numbers, and then one of the strict readers here. Moving to a member or an
 * element makes a new Decoder that points into the same document and shares the user information.
 * Paths are put together late: a decoder keeps a finished path plus up to two pending steps, which
 * child() passes down.
 */
#include "app/coding/decoder.hpp"

#include <cmath>
#include <cstdlib>

#include "app/coding/json.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {

namespace coding_detail {
std::string describeJsonType(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return overflowingNumber(value) || inexactNumber(value) ? "a number" : "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
    }
}

namespace {
std::optional<std::string> markedNumber(const Json& value, std::string_view marker) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    // A string that consists of the marker alone carries no number, so it counts as an ordinary
    // text.
    if (text.size() <= marker.size() || text.compare(0, marker.size(), marker) != 0) return std::nullopt;
    return text.substr(marker.size());
}
}  // namespace

std::optional<std::string> overflowingNumber(const Json& value) { return markedNumber(value, overflowMarker); }

std::optional<std::string> inexactNumber(const Json& value) { return markedNumber(value, inexactMarker); }
}  // namespace coding_detail

Decoder::Decoder(const Json& value, UserInfo userInfo)
    : value_(&value), userInfo_(std::make_shared<const UserInfo>(std::move(userInfo))) {}

Decoder::Decoder(const Json& value, std::shared_ptr<const UserInfo> userInfo, CodingPath codingPath)
    : value_(&value),
      userInfo_(userInfo ? std::move(userInfo) : std::make_shared<const UserInfo>()),
      path_(std::move(codingPath)) {}

// No key means an index step; the indexed flag keeps element 0 distinct from having no step at
// all. The key is kept by address.
Decoder::Decoder(const Json& value, const std::shared_ptr<const UserInfo>& userInfo, CodingPath parentPath,
                 const std::string* key, size_t index)
    : value_(&value), userInfo_(userInfo), path_(std::move(parentPath)), step_{key, index, !key} {}

namespace {
CodingPath appendingStep(const CodingPath& path, const std::string* key, size_t index, bool indexed) {
    if (key) return path.appending(*key);
    if (indexed) return path.appending(index);
    return path;
}
}  // namespace

// Shifts the steps by one level: this value's parent step is written into the path, its own step
// becomes the child's parent step, and the new key or index comes last. From the root, "sections"
// and then 2 are only steps; going on to "design" makes the first path node, "sections", with [2]
// and design still pending.
Decoder Decoder::child(const Json& value, const std::string* key, size_t index) const {
    Decoder result(value, userInfo_, parentStep_.present()
                                         ? appendingStep(path_, parentStep_.key, parentStep_.index, parentStep_.indexed)
                                         : path_,
                   key, index);
    result.parentStep_ = step_;
    return result;
}

CodingPath Decoder::codingPath() const {
    const CodingPath parent = appendingStep(path_, parentStep_.key, parentStep_.index, parentStep_.indexed);
    return appendingStep(parent, step_.key, step_.index, step_.indexed);
}

bool Decoder::isNull() const { return value_->is_null(); }

void Decoder::checkValue(TypeNameFunction typeName, ValueKind kind) const {
    if (value_->is_null()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath(),
                            "Expected " + typeName() + " value but found null instead.");
    }
    // Marked numbers are strings (see parseJSON); no other value needs a look at its text.
    if (!value_->is_string()) return;
    if (auto number = coding_detail::overflowingNumber(*value_)) {
        // A number marked as overflowing is corrupt data for an integer or a double, which do read
        // numbers, but a type mismatch for a String, which reads none. Throwing here also keeps
        // decodeString from returning the marker text.
        if (kind != ValueKind::other) {
            throw dataCorruptedError("Parsed JSON number <" + *number + "> does not fit in " + typeName() + ".");
        }
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(),
                            "Expected to decode " + typeName() + " but found a number instead.");
    }
    if (auto number = coding_detail::inexactNumber(*value_)) {
        // A floating-point type reads such a number as its nearest double (decodeDouble).
        if (kind == ValueKind::floatingPoint) return;
        if (kind == ValueKind::integer) {
            throw dataCorruptedError("Parsed JSON number <" + *number + "> does not fit in " + typeName() + ".");
        }
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(),
                            "Expected to decode " + typeName() + " but found a number instead.");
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

int64_t Decoder::decodeSigned(int64_t min, int64_t max, TypeNameFunction typeName) const {
    const Json& value = *value_;
    auto doesNotFit = [&] {
        return dataCorruptedError("Parsed JSON number <" + json_text::dump(value) + "> does not fit in " + typeName() + ".");
    };
    // This test comes first because is_number_integer() also holds for unsigned numbers, and
    // reading one above INT64_MAX as int64_t would change its value.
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
    // A whole float is accepted: 3.0 reads as 3, while 3.5 does not fit. For int8_t the upper
    // bound is 127 + 1 = 128, so 127.0 passes and 128.0 does not.
    if (value.is_number_float()) {
        double number = value.get<double>();
        // (double)max + 1 is the exact power of two above the range for every integer width.
        if (!std::isfinite(number) || number != std::trunc(number) || number < static_cast<double>(min) ||
            number >= static_cast<double>(max) + 1.0) {
            throw doesNotFit();
        }
        return static_cast<int64_t>(number);
    }
    throw typeMismatchError(typeName());
}

uint64_t Decoder::decodeUnsigned(uint64_t max, TypeNameFunction typeName) const {
    const Json& value = *value_;
    auto doesNotFit = [&] {
        return dataCorruptedError("Parsed JSON number <" + json_text::dump(value) + "> does not fit in " + typeName() + ".");
    };
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number > max) throw doesNotFit();
        return number;
    }
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        if (number < 0 || static_cast<uint64_t>(number) > max) throw doesNotFit();
        return static_cast<uint64_t>(number);
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        // For uint64_t the bound rounds to 2^64, so whatever passes is below it and the cast stays
        // in range. -0.0 is not below 0.0 and reads as 0.
        if (!std::isfinite(number) || number != std::trunc(number) || number < 0.0 ||
            number >= static_cast<double>(max) + 1.0) {
            throw doesNotFit();
        }
        return static_cast<uint64_t>(number);
    }
    throw typeMismatchError(typeName());
}

double Decoder::decodeDouble(double max, TypeNameFunction typeName) const {
    if (value_->is_string()) {
        if (auto number = coding_detail::inexactNumber(*value_)) {
            // "1e-400" becomes 0 and "1.0000000000000001" becomes 1. A second decoder reads the
            // rounded number and gets the finished path, so that an error still names this place;
            // its value is a real number, so the call does not recurse again.
            const Json rounded = std::strtod(number->c_str(), nullptr);
            return Decoder(rounded, userInfo_, codingPath()).decodeDouble(max, typeName);
        }
    }
    if (!value_->is_number()) throw typeMismatchError(typeName());
    double number = value_->get<double>();
    // For float, 1e39 is above the maximum of about 3.4e38 and is refused here, before decode<T>()
    // narrows the result.
    if (!std::isfinite(number) || std::fabs(number) > max) {
        throw dataCorruptedError("Parsed JSON number <" + json_text::dump(*value_) + "> does not fit in " + typeName() + ".");
    }
    return number;
}

size_t Decoder::arrayCount(TypeNameFunction typeName) const {
    if (!value_->is_array()) throw typeMismatchError(typeName());
    return value_->size();
}

// With a parent step, child() would append that step anew for each element, one node every time;
// making the full path once lets the siblings share it. Without one, child() has nothing to append
// and the empty path goes unused.
CodingPath Decoder::pathOfElements() const { return parentStep_.present() ? codingPath() : CodingPath(); }

Decoder Decoder::element(size_t index, const CodingPath& here) const {
    // The index must be below arrayCount(), because operator[] on a const Json does not check it.
    if (!parentStep_.present()) return child((*value_)[index], nullptr, index);
    return Decoder((*value_)[index], userInfo_, here, nullptr, index);
}

void Decoder::forEachMember(TypeNameFunction typeName,
                            const std::function<void(const std::string&, const Decoder&)>& body) const {
    const Json& members = object(typeName());
    const CodingPath here = pathOfElements();
    // Null members are passed on as well, so a map of plain numbers fails on one with
    // valueNotFound rather than leaving it out.
    for (auto it = members.begin(); it != members.end(); ++it) {
        body(it.key(), parentStep_.present() ? Decoder(it.value(), userInfo_, here, &it.key(), 0)
                                             : child(it.value(), &it.key(), 0));
    }
}

const Json& Decoder::object(const std::string& expected) const {
    if (!value_->is_object()) throw typeMismatchError(expected);
    return *value_;
}

bool Decoder::contains(const std::string& key) const {
    const Json& members = object("Dictionary<String, Any>");
    auto it = members.find(key);
    return it != members.end() && !it->is_null();
}

// Names of null members are listed too, so contains() can be false for one of them.
std::vector<std::string> Decoder::keys() const {
    const Json& members = object("Dictionary<String, Any>");
    std::vector<std::string> result;
    result.reserve(members.size());
    for (auto it = members.begin(); it != members.end(); ++it) result.push_back(it.key());
    return result;
}

Decoder Decoder::nested(const std::string& key) const {
    const Json& members = object("Dictionary<String, Any>");
    auto it = members.find(key);
    // The two failures name different places: in settings, a missing "left" gives the path
    // settings, and a null one gives settings.left.
    if (it == members.end()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, codingPath(),
                            "No value associated with key \"" + key + "\".");
    }
    if (it->is_null()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, codingPath().appending(key),
                            "Expected a value for key \"" + key + "\" but found null instead.");
    }
    // Passes the document's own key, not the parameter, whose text may be gone before the path is
    // made.
    return child(*it, &it.key(), 0);
}

// Only a missing or null member gives none; one of the wrong type comes back as a decoder and
// fails when it is read.
std::optional<Decoder> Decoder::nestedIfPresent(const std::string& key) const {
    const Json& members = object("Dictionary<String, Any>");
    auto it = members.find(key);
    if (it == members.end() || it->is_null()) return std::nullopt;
    return child(*it, &it.key(), 0);
}

Decoder Decoder::member(const std::string& key, const Json& value) const {
    return child(value, &key, 0);
}

std::vector<Decoder> Decoder::elements() const {
    if (!value_->is_array()) throw typeMismatchError("Array<Any>");
    std::vector<Decoder> result;
    result.reserve(value_->size());
    const CodingPath here = pathOfElements();
    for (size_t index = 0; index < value_->size(); ++index) result.push_back(element(index, here));
    return result;
}

std::pair<std::string, Decoder> Decoder::enumerationCase() const {
    const Json& members = object("Dictionary<String, Any>");
    if (members.size() != 1) {
        throw DecodingError(DecodingError::Kind::typeMismatch, codingPath(), "Invalid number of keys found, expected one.");
    }
    auto it = members.begin();
    // {"fixed": {"_0": 12}} gives "fixed" and a decoder at {"_0": 12}. A null payload is not
    // refused here.
    return {it.key(), child(it.value(), &it.key(), 0)};
}

DecodingError Decoder::dataCorruptedError(const std::string& description) const {
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath(), description);
}

// The key need not exist in this value; its text is only added to the path.
DecodingError Decoder::dataCorruptedError(const std::string& key, const std::string& description) const {
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath().appending(key), description);
}

DecodingError Decoder::typeMismatchError(const std::string& expected) const {
    return DecodingError(DecodingError::Kind::typeMismatch, codingPath(),
                         "Expected to decode " + expected + " but found " + coding_detail::describeJsonType(*value_) +
                             " instead.");
}

}  // namespace kn
