#include "app/foundation/coding/decoder.hpp"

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
      codingPath_(std::move(codingPath)) {}

const Json& Decoder::object(const std::string& expected) const {
    if (!value_->is_object()) throw typeMismatchError(expected);
    return *value_;
}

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
    for (const Json& element : *value_) result.emplace_back(element, userInfo_, codingPath_.appending(index++));
    return result;
}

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

DecodingError Decoder::dataCorruptedError(const std::string& key, const std::string& description) const {
    return DecodingError(DecodingError::Kind::dataCorrupted, codingPath_.appending(key), description);
}

DecodingError Decoder::typeMismatchError(const std::string& expected) const {
    return DecodingError(DecodingError::Kind::typeMismatch, codingPath_,
                         "Expected to decode " + expected + " but found " + coding_detail::describeJsonType(*value_) +
                             " instead.");
}

}  // namespace kn
