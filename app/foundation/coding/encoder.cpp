/*
 * Builds one JSON document through many small encoders that share its root. Each encoder holds the
 * steps from the root to its own value, and member, nested and element hand out children with one
 * step more. The setters replace whatever stands at that place, while containers come into being
 * when a first child is asked for.
 */
#include "app/foundation/coding/encoder.hpp"

#include <cmath>
#include <stdexcept>

#include "app/foundation/coding/json.hpp"

namespace kn {

Encoder::Encoder(UserInfo userInfo) : Encoder(std::make_shared<const UserInfo>(std::move(userInfo))) {}

Encoder::Encoder(std::shared_ptr<const UserInfo> userInfo)
    : root_(std::make_shared<Json>()),
      userInfo_(userInfo ? std::move(userInfo) : std::make_shared<const UserInfo>()) {}

Encoder::Encoder(std::shared_ptr<Json> root, std::vector<Step> steps, std::shared_ptr<const UserInfo> userInfo,
                 CodingPath codingPath)
    : root_(std::move(root)), steps_(std::move(steps)), userInfo_(std::move(userInfo)), codingPath_(std::move(codingPath)) {}

// Values are found again from the root on each use: adding a member or an element may move the
// storage of its siblings, so no encoder keeps a reference into the document.
Json& Encoder::node() {
    Json* current = root_.get();
    for (const Step& step : steps_) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            // Indexing inserts a missing key as null, so looking up a member also creates it.
            current = &(*current)[*key];
        } else {
            current = &(*current)[std::get<size_t>(step)];
        }
    }
    return *current;
}

// The cast is needed because the lookup can insert: reading a member that was never written leaves
// a null in the document.
const Json& Encoder::json() const { return const_cast<Encoder*>(this)->node(); }

Encoder Encoder::member(const std::string& key) {
    Json& here = node();
    // Turns a fresh value into an object on demand and keeps existing members, so several encoders
    // may add to the same object. The new key itself appears only when the child is first used.
    if (here.is_null()) here = Json::object();
    if (!here.is_object()) {
        throw std::logic_error("Encoder: adding member \"" + key + "\" to a value that is not an object at " +
                               codingPath_.text());
    }
    auto steps = steps_;
    steps.emplace_back(key);
    return Encoder(root_, std::move(steps), userInfo_, codingPath_.appending(key));
}

// Creates the member as an object at once, so it is written as {} even if nothing is added to it.
Encoder Encoder::nested(const std::string& key) {
    Encoder child = member(key);
    Json& value = child.node();
    if (value.is_null()) value = Json::object();
    return child;
}

Encoder Encoder::element() {
    Json& here = node();
    if (here.is_null()) here = Json::array();
    if (!here.is_array()) {
        throw std::logic_error("Encoder: appending to a value that is not an array at " + codingPath_.text());
    }
    size_t index = here.size();
    // The null holds the slot, so two calls in a row get indices 0 and 1 even if neither child has
    // been written yet.
    here.push_back(nullptr);
    auto steps = steps_;
    steps.emplace_back(index);
    return Encoder(root_, std::move(steps), userInfo_, codingPath_.appending(index));
}

Encoder Encoder::enumerationCase(const std::string& caseName) {
    // Clears earlier content so that the case name is the only key, which Decoder::enumerationCase
    // requires.
    node() = Json::object();
    return nested(caseName);
}

EncodingError Encoder::invalidValueError(const std::string& description) const {
    return EncodingError(codingPath_, description);
}

void Encoder::encodeDouble(double value) { node() = coding_detail::jsonNumber(value, codingPath_); }
void Encoder::setJson(const Json& value) { node() = value; }
void Encoder::setNull() { node() = nullptr; }
void Encoder::setBool(bool value) { node() = value; }
void Encoder::setSigned(int64_t value) { node() = value; }
void Encoder::setUnsigned(uint64_t value) { node() = value; }
void Encoder::setString(std::string value) { node() = std::move(value); }
void Encoder::beginArray() { node() = Json::array(); }
void Encoder::beginObject() { node() = Json::object(); }

namespace coding_detail {
Json jsonNumber(double value, const CodingPath& path) {
    // JSON has no text for infinity or NaN, and the library would write null in their place.
    if (!std::isfinite(value)) {
        throw EncodingError(path, "Unable to encode the number " + std::to_string(value) + " directly in JSON.");
    }
    // Whole numbers are written as integers ("2", not "2.0").
    if (value == std::trunc(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
        // The upper bound is exclusive because 2^63 does not fit in int64_t; 1e19 therefore stays
        // a double. Negative zero also passes the test and becomes plain 0.
        return static_cast<int64_t>(value);
    }
    return value;
}
}  // namespace coding_detail

}  // namespace kn
