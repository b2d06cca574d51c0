/*
 * Builds a JSON document in place through lightweight cursors that share one root and one set of
 * user information. A cursor keeps a container and an index instead of a pointer to its value, and
 * looks the value up again at each read or write. Descending by key or by appending turns a null
 * place into an object or array and returns a cursor one level down. Coding paths are put together
 * from the recorded steps only when they are needed.
 */
#include "app/coding/encoder.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/coding/json.hpp"
#include "app/coding/utf8_sequence.hpp"

namespace kn {

Encoder::Encoder(UserInfo userInfo) : Encoder(std::make_shared<const UserInfo>(std::move(userInfo))) {}

// A null pointer is replaced by empty user information, so userInfo() can always dereference it.
Encoder::Encoder(std::shared_ptr<const UserInfo> userInfo)
    : root_(std::make_shared<Json>()),
      userInfo_(userInfo ? std::move(userInfo) : std::make_shared<const UserInfo>()) {}

// Takes over the parent's own step as parentStep_. Once the parent has a non-root parentStep_, its
// path_ must already be set, so member() and element() call pathForNested() first. For a.b.c, the
// encoder of c gets parentPath_ "a", parentStep_ b and its own step c.
Encoder::Encoder(const Encoder& parent, Place place, void* container, size_t index)
    : root_(parent.root_),
      userInfo_(parent.userInfo_),
      parentPath_(parent.parentStep_.place == Place::root ? parent.parentPath_ : *parent.path_),
      parentStep_{parent.place_, parent.container_, parent.index_},
      place_(place),
      container_(container),
      index_(index) {}

namespace {
using Members = Json::object_t::Container;
using Elements = Json::array_t;
}  // namespace

Json& Encoder::node() const {
    switch (place_) {
        case Place::member: return (*static_cast<Members*>(container_))[index_].second;
        case Place::element: return (*static_cast<Elements*>(container_))[index_];
        case Place::root: break;
    }
    return *root_;
}

const Json& Encoder::json() const { return node(); }

Json Encoder::takeJson() {
    Json& here = node();
    Json value = std::move(here);
    // The place itself stays: a member keeps its key and an element its index, now with null.
    here = nullptr;
    return value;
}

CodingPath Encoder::appendingStep(const CodingPath& path, const Step& step) {
    switch (step.place) {
        case Place::member: return path.appending((*static_cast<Members*>(step.container))[step.index].first);
        case Place::element: return path.appending(step.index);
        case Place::root: break;
    }
    return path;
}

CodingPath Encoder::codingPath() const {
    return appendingStep(appendingStep(parentPath_, parentStep_), Step{place_, container_, index_});
}

const CodingPath& Encoder::pathForNested() {
    if (!path_) path_ = appendingStep(parentPath_, parentStep_);
    return *path_;
}

Encoder Encoder::member(const std::string& key) {
    Json& here = node();
    if (here.is_null()) here = Json::object();
    if (!here.is_object()) {
        throw std::logic_error("Encoder: adding member \"" + key + "\" to a value that is not an object at " +
                               codingPath().text());
    }
    // A key written again keeps its place, as the document's own members do.
    auto& members = static_cast<Members&>(*here.get_ptr<Json::object_t*>());
    size_t index = 0;
    while (index < members.size() && !coding_detail::sameKey(members[index].first, key)) ++index;
    if (index == members.size()) {
        // Room for a few members at once. The members' keys are constant, so the vector would copy
        // each member, and with it every value nested in it, into new storage: the keys are copied
        // and the values moved instead.
        if (members.size() == members.capacity()) {
            // Swapping contents leaves the vector object at its address, so the container_ and
            // index_ of existing encoders still find their members. Capacity goes 4, 8, 16 as
            // members are added.
            Members grown;
            grown.reserve(std::max<size_t>(4, 2 * members.size()));
            for (auto& [name, value] : members) grown.emplace_back(name, std::move(value));
            members.swap(grown);
        }
        members.emplace_back(key, nullptr);
    }
    // Must precede the constructor call below, which dereferences path_.
    if (parentStep_.place != Place::root) pathForNested();
    return Encoder(*this, Place::member, &members, index);
}

Encoder Encoder::nested(const std::string& key) {
    Encoder child = member(key);
    Json& value = child.node();
    // Makes the member {} rather than null even if nothing is written into it. A value already
    // there is kept, so nesting twice under one key adds to the same object.
    if (value.is_null()) value = Json::object();
    return child;
}

Encoder Encoder::element() {
    Json& here = node();
    if (here.is_null()) here = Json::array();
    if (!here.is_array()) {
        throw std::logic_error("Encoder: appending to a value that is not an array at " + codingPath().text());
    }
    auto& elements = *here.get_ptr<Json::array_t*>();
    elements.push_back(nullptr);
    if (parentStep_.place != Place::root) pathForNested();
    // The index stays right when a later push_back moves the elements to new storage.
    return Encoder(*this, Place::element, &elements, elements.size() - 1);
}

Encoder Encoder::enumerationCase(const std::string& caseName) {
    // Discards whatever the place held, so the case name is its only member.
    node() = Json::object();
    return nested(caseName);
}

EncodingError Encoder::invalidValueError(const std::string& description) const {
    return EncodingError(codingPath(), description);
}

// The path is made only for the error of a number that is not finite.
void Encoder::encodeDouble(double value) {
    node() = coding_detail::jsonNumber(value, std::isfinite(value) ? CodingPath() : codingPath());
}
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
    if (!std::isfinite(value)) {
        throw EncodingError(path, "Unable to encode the number " + std::to_string(value) + " directly in JSON.");
    }
    // Whole numbers are written as integers ("2", not "2.0").
    if (value == std::trunc(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
        // The upper bound is exclusive because 2^63 does not fit int64_t. So 2.0 becomes 2, while
        // 2.5 and 1e19 stay floating point.
        return static_cast<int64_t>(value);
    }
    return value;
}
}  // namespace coding_detail

}  // namespace kn
