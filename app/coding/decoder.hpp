#pragma once
// Reading stored values from JSON. A Decoder stands at one value of a parsed document, with the
// coding path that leads to it and the user information of the whole decoding run, which every
// nested decoder shares.
//
// A type becomes decodable by one of:
//   - a static member   `static T decode(const kn::Decoder& decoder);`
//   - a free function   `void decode(const kn::Decoder& decoder, T& value);` found by ADL
//   - a RawValues<T> table (raw_value.hpp) for enumerations stored as texts.
// bool, integers, floating point, std::string, Json, std::optional, std::vector, std::set and
// std::map (keys: text, integer, raw-value enumeration or a type with `codingKey()` and
// `static std::optional<K> fromCodingKey(std::string_view)`) are built in.
//
// Rules: null counts as absent; types are checked strictly (no number for a Boolean, no
// fraction or out-of-range value for an integer, no infinite or NaN number); every failure is a
// DecodingError that names the coding path.
//
// Only the JSON types are declared here: the templates below reach the document through a few
// functions of decoder.cpp, so that a unit that stores values does not compile the JSON library.
// Code that works on Json values itself includes app/coding/json.hpp.
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/coding/coding_error.hpp"
#include "app/coding/coding_key.hpp"
#include "app/coding/raw_value.hpp"
#include "app/coding/type_name.hpp"

namespace kn {

using Json = nlohmann::ordered_json;
// Values the caller hands to every coder of one run, by key (Booleans, shared boxes, ...).
using UserInfo = std::map<std::string, std::any>;

// The user information under key when it holds a T, else none.
template <class T>
std::optional<T> userInfoValue(const UserInfo& userInfo, const std::string& key) {
    auto it = userInfo.find(key);
    if (it == userInfo.end()) return std::nullopt;
    if (const T* value = std::any_cast<T>(&it->second)) return *value;
    return std::nullopt;
}

class Decoder;

namespace coding_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSet : std::false_type {};
template <class T, class C, class A>
struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
concept MemberDecodable = requires(const Decoder& decoder) {
    { T::decode(decoder) } -> std::convertible_to<T>;
};
template <class T>
concept FreeDecodable = requires(const Decoder& decoder, T& value) { decode(decoder, value); };
template <class T>
void adlDecode(const Decoder& decoder, T& value) {
    decode(decoder, value);
}
template <class K>
concept CodingKeyRepresentable = requires(const K& key, std::string_view text) {
    { key.codingKey() } -> std::convertible_to<std::string>;
    { K::fromCodingKey(text) } -> std::convertible_to<std::optional<K>>;
};

// "a string", "a number", ... for messages.
std::string describeJsonType(const Json& value);
// The start of the string that stands for a stored number beyond the range of a double
// (see parseJSON), followed by the number's text.
inline constexpr std::string_view overflowMarker{"\0kn-number-overflow:", sizeof("\0kn-number-overflow:") - 1};
// The number's text when the value stands for such a number.
std::optional<std::string> overflowingNumber(const Json& value);
// The start of the string that stands for a stored number whose nearest double is a whole number
// that the text does not spell exactly ("1e-400", "1.0000000000000001", "-9223372036854775809"), so
// that such a number is read as a double but never as an integer; followed by the number's text.
inline constexpr std::string_view inexactMarker{"\0kn-number-inexact:", sizeof("\0kn-number-inexact:") - 1};
// The number's text when the value stands for such a number.
std::optional<std::string> inexactNumber(const Json& value);
}  // namespace coding_detail

class Decoder {
public:
    // A decoder at the root of a document; the Json must outlive every decoder made from it.
    explicit Decoder(const Json& value, UserInfo userInfo = {});
    Decoder(const Json& value, std::shared_ptr<const UserInfo> userInfo, CodingPath codingPath);

    const Json& json() const { return *value_; }
    // Made on request: a nested decoder keeps only its parent's path and its own key or index,
    // which errors and callers that ask need, but most values decoded never do.
    CodingPath codingPath() const;
    const UserInfo& userInfo() const { return *userInfo_; }
    const std::shared_ptr<const UserInfo>& sharedUserInfo() const { return userInfo_; }
    // The user information under key when it holds a T, else none.
    template <class T>
    std::optional<T> userInfoValue(const std::string& key) const {
        return kn::userInfoValue<T>(*userInfo_, key);
    }

    // --- This value.
    bool isNull() const;
    template <class T>
    T decode() const;

    // --- Members of this value, which must be an object (else a type mismatch).
    // True when the member is present and not null.
    bool contains(const std::string& key) const;
    // The member names in document order.
    std::vector<std::string> keys() const;
    // The member as T: keyNotFound when missing, valueNotFound when null.
    template <class T>
    T decode(const std::string& key) const {
        return nested(key).template decode<T>();
    }
    // The member as T, or none when it is missing or null.
    template <class T>
    std::optional<T> decodeIfPresent(const std::string& key) const {
        auto member = nestedIfPresent(key);
        if (!member) return std::nullopt;
        return member->template decode<T>();
    }
    // The decoder of a member: keyNotFound when missing, valueNotFound when null.
    Decoder nested(const std::string& key) const;
    // The decoder of a member, or none when it is missing or null.
    std::optional<Decoder> nestedIfPresent(const std::string& key) const;
    // The decoder of a member that the caller found in this value's object itself: both the key
    // and the value belong to the document.
    Decoder member(const std::string& key, const Json& value) const;

    // --- Elements of this value, which must be an array (else a type mismatch).
    std::vector<Decoder> elements() const;

    // --- A value stored as an object with exactly one member, the case name, whose value holds
    // the case's payload ({"fixed": {"_0": 12}}). Other member counts fail with
    // "Invalid number of keys found, expected one.".
    std::pair<std::string, Decoder> enumerationCase() const;

    // --- Errors at this place, for hand-written decoders to throw.
    DecodingError dataCorruptedError(const std::string& description) const;
    DecodingError dataCorruptedError(const std::string& key, const std::string& description) const;
    // "Expected to decode <expected> but found <this value's type> instead."
    DecodingError typeMismatchError(const std::string& expected) const;

private:
    // The name of the type being decoded, made only for a message.
    using TypeNameFunction = std::string (*)();
    // What a stored value is read as, for the checks that every value passes first.
    enum class ValueKind { other, integer, floatingPoint };
    // A member (key into the document) or an element (index) of the value at parentPath.
    Decoder(const Json& value, const std::shared_ptr<const UserInfo>& userInfo, CodingPath parentPath,
            const std::string* key, size_t index);
    const Json& object(const std::string& expected) const;
    // Throws for null and for a number that does not fit the type (a marked number, see parseJSON).
    void checkValue(TypeNameFunction typeName, ValueKind kind) const;
    bool decodeBool() const;
    std::string decodeString() const;
    int64_t decodeSigned(int64_t min, int64_t max, TypeNameFunction typeName) const;
    uint64_t decodeUnsigned(uint64_t max, TypeNameFunction typeName) const;
    double decodeDouble(double max, TypeNameFunction typeName) const;
    // The number of elements of an array (else a type mismatch naming typeName) and one of them,
    // given pathOfElements().
    size_t arrayCount(TypeNameFunction typeName) const;
    Decoder element(size_t index, const CodingPath& here) const;
    // What the decoders of this value's elements or members start their paths from: this value's
    // path when they would otherwise make it one by one, else none (they keep this one's steps).
    CodingPath pathOfElements() const;
    // Every member of an object (else a type mismatch naming typeName) in document order.
    void forEachMember(TypeNameFunction typeName,
                       const std::function<void(const std::string&, const Decoder&)>& body) const;
    template <class K>
    K decodeKey(const std::string& name) const;

    const Json* value_;
    std::shared_ptr<const UserInfo> userInfo_;
    // One step of a path: a key of the document, or an index when `indexed`, or neither.
    struct Step {
        const std::string* key = nullptr;
        size_t index = 0;
        bool indexed = false;
        bool present() const { return key || indexed; }
    };
    // The decoder of a member (key) or an element (no key, index) of this value. Its path is made
    // of this one's steps only when a decoder two levels below asks for it.
    Decoder child(const Json& value, const std::string* key, size_t index) const;

    // This value's path is `path_`, then `parentStep_` (the step to the value that holds this one)
    // and `step_` (this value's step in that one), each of which may be missing.
    CodingPath path_;
    Step parentStep_;
    Step step_;
};

template <class T>
T Decoder::decode() const {
    using namespace coding_detail;
    if constexpr (IsOptional<T>::value) {
        if (isNull()) return std::nullopt;
        return decode<typename T::value_type>();
    } else if constexpr (std::is_same_v<T, Json>) {
        return json();
    } else {
        if constexpr (std::is_floating_point_v<T>) {
            checkValue(&TypeName<T>::get, ValueKind::floatingPoint);
        } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            checkValue(&TypeName<T>::get, ValueKind::integer);
        } else {
            checkValue(&TypeName<T>::get, ValueKind::other);
        }
        if constexpr (std::is_same_v<T, bool>) {
            return decodeBool();
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            return static_cast<T>(decodeSigned(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &TypeName<T>::get));
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(decodeUnsigned(std::numeric_limits<T>::max(), &TypeName<T>::get));
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(decodeDouble(static_cast<double>(std::numeric_limits<T>::max()), &TypeName<T>::get));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return decodeString();
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            const size_t count = arrayCount(&TypeName<T>::get);
            T result;
            if constexpr (IsVector<T>::value) result.reserve(count);
            const CodingPath here = count > 0 ? pathOfElements() : CodingPath();
            for (size_t index = 0; index < count; ++index) {
                auto item = element(index, here).template decode<typename T::value_type>();
                if constexpr (IsVector<T>::value) {
                    result.push_back(std::move(item));
                } else {
                    result.insert(std::move(item));
                }
            }
            return result;
        } else if constexpr (IsMap<T>::value) {
            T result;
            forEachMember(&TypeName<T>::get, [&](const std::string& name, const Decoder& member) {
                auto key = decodeKey<typename T::key_type>(name);
                result.insert_or_assign(std::move(key), member.template decode<typename T::mapped_type>());
            });
            return result;
        } else if constexpr (HasRawValues<T>) {
            const std::string text = decodeString();
            if (auto value = fromRawValue<T>(text)) return *value;
            throw dataCorruptedError("Cannot initialize " + typeName<T>() + " from invalid String value " + text);
        } else if constexpr (MemberDecodable<T>) {
            return T::decode(*this);
        } else if constexpr (FreeDecodable<T>) {
            T value{};
            adlDecode(*this, value);
            return value;
        } else {
            static_assert(MemberDecodable<T>, "T has no decode(const Decoder&) of its own or by ADL");
        }
    }
}

template <class K>
K Decoder::decodeKey(const std::string& name) const {
    if constexpr (std::is_same_v<K, std::string>) {
        return name;
    } else {
        std::optional<K> key;
        if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
            auto number = parseDecimalInteger(name);
            if (number && *number >= static_cast<int64_t>(std::numeric_limits<K>::min()) &&
                (*number < 0 || static_cast<uint64_t>(*number) <= static_cast<uint64_t>(std::numeric_limits<K>::max()))) {
                key = static_cast<K>(*number);
            }
        } else if constexpr (HasRawValues<K>) {
            key = fromRawValue<K>(name);
        } else if constexpr (coding_detail::CodingKeyRepresentable<K>) {
            key = K::fromCodingKey(name);
        } else {
            static_assert(coding_detail::CodingKeyRepresentable<K>, "map keys must have a text form");
        }
        if (!key) throw dataCorruptedError(name, "Cannot read the key \"" + name + "\" as " + typeName<K>() + ".");
        return *key;
    }
}

}  // namespace kn
