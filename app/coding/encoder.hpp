#pragma once
// Writing stored values as JSON. An Encoder stands at one place of the document being built, with
// its coding path and the user information of the whole run, which every nested encoder shares.
//
// A type becomes encodable by one of:
//   - a member function  `void encode(kn::Encoder& encoder) const;`
//   - a free function    `void encode(kn::Encoder& encoder, const T& value);` found by ADL
//   - a RawValues<T> table (raw_value.hpp) for enumerations stored as texts.
// Built in as in decoder.hpp. Members are written in the order they are encoded. Whole numbers
// held as floating point are written without ".0"; numbers that are not finite are an
// EncodingError.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/coding/decoder.hpp"

namespace kn {

class Encoder;

namespace coding_detail {
template <class T>
concept MemberEncodable = requires(const T& value, Encoder& encoder) { value.encode(encoder); };
template <class T>
concept FreeEncodable = requires(const T& value, Encoder& encoder) { encode(encoder, value); };
template <class T>
void adlEncode(Encoder& encoder, const T& value) {
    encode(encoder, value);
}
// The number as JSON writes it: a whole number within the 64-bit range as an integer, any other
// as itself. Throws EncodingError at the path for a number that is not finite.
// (Defined in encoder.cpp; callers include app/coding/json.hpp.)
Json jsonNumber(double value, const CodingPath& path);
}  // namespace coding_detail

class Encoder {
public:
    // An encoder at the root of a new, empty (null) document.
    explicit Encoder(UserInfo userInfo = {});
    explicit Encoder(std::shared_ptr<const UserInfo> userInfo);

    // The value written so far at this encoder's place.
    const Json& json() const;
    // Moves the value written so far out; this place is null after it.
    Json takeJson();
    // Made on request (errors need it; most values written never do).
    CodingPath codingPath() const;
    const UserInfo& userInfo() const { return *userInfo_; }
    const std::shared_ptr<const UserInfo>& sharedUserInfo() const { return userInfo_; }
    template <class T>
    std::optional<T> userInfoValue(const std::string& key) const {
        return kn::userInfoValue<T>(*userInfo_, key);
    }

    // --- This place becomes the value (a single-value encoding).
    template <class T>
    void encodeValue(const T& value);

    // --- This place is an object; members are added in call order.
    template <class T>
    void encode(const std::string& key, const T& value) {
        member(key).encodeValue(value);
    }
    void encode(const std::string& key, const char* value) { member(key).encodeValue(std::string(value)); }
    // Writes the member only when the value is present.
    template <class T>
    void encodeIfPresent(const std::string& key, const std::optional<T>& value) {
        if (value) encode(key, *value);
    }
    // An encoder for a member that is an object (or anything else the caller writes into it).
    Encoder nested(const std::string& key);

    // --- This place is an array; values are appended in call order.
    // Makes this place an empty array (for an array that may stay empty).
    void beginArray();
    template <class T>
    void append(const T& value) {
        element().encodeValue(value);
    }

    // --- This place becomes {"caseName": {}}; the returned encoder writes the case's payload
    // into that inner object.
    Encoder enumerationCase(const std::string& caseName);

    // An error at this place, for hand-written encoders to throw.
    EncodingError invalidValueError(const std::string& description) const;

private:
    // Where this encoder's place is: the document's root, or a member or element of a container
    // by its index. A container's storage stays where it is while members and elements are added
    // (only the Json values that hold them move), so that an encoder stays valid while its
    // siblings are written; replacing the value of a place drops the encoders made below it.
    enum class Place { root, member, element };
    Encoder(const Encoder& parent, Place place, void* container, size_t index);
    Json& node() const;
    // The path that the encoders made from this one start from: this encoder's path up to the
    // value that holds its parent, made once when the encoders two levels below need it.
    const CodingPath& pathForNested();
    Encoder member(const std::string& key);
    Encoder element();
    // This place becomes the value.
    void setJson(const Json& value);
    void setNull();
    void setBool(bool value);
    void setSigned(int64_t value);
    void setUnsigned(uint64_t value);
    void setString(std::string value);
    void encodeDouble(double value);
    // This place becomes an empty object.
    void beginObject();

    std::shared_ptr<Json> root_;
    std::shared_ptr<const UserInfo> userInfo_;
    // A place in a container: a member of an object_t's vector or an element of an array_t (Json's
    // storage for them) by its index.
    struct Step {
        Place place = Place::root;
        void* container = nullptr;
        size_t index = 0;
    };
    // This place's path is `parentPath_`, then the step to the place that holds it (`parentStep_`,
    // none at the root and below it) and its own step; the keys are read from the document only
    // when the path is made.
    static CodingPath appendingStep(const CodingPath& path, const Step& step);
    CodingPath parentPath_;
    Step parentStep_;
    std::optional<CodingPath> path_;
    Place place_ = Place::root;
    void* container_ = nullptr;  // Json's object_t or array_t holding this place
    size_t index_ = 0;
};

template <class T>
void Encoder::encodeValue(const T& value) {
    using namespace coding_detail;
    if constexpr (std::is_same_v<T, Json>) {
        setJson(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            encodeValue(*value);
        } else {
            setNull();
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        setBool(value);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            setSigned(static_cast<int64_t>(value));
        } else {
            setUnsigned(static_cast<uint64_t>(value));
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        encodeDouble(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        setString(std::string(std::string_view(value)));
    } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
        beginArray();
        for (const auto& item : value) append(item);
    } else if constexpr (IsMap<T>::value) {
        beginObject();
        for (const auto& [key, item] : value) {
            using K = typename T::key_type;
            std::string name;
            if constexpr (std::is_same_v<K, std::string>) {
                name = key;
            } else if constexpr (std::is_integral_v<K>) {
                name = std::to_string(key);
            } else if constexpr (HasRawValues<K>) {
                name = std::string(rawValue(key));
            } else {
                name = key.codingKey();
            }
            encode(name, item);
        }
    } else if constexpr (HasRawValues<T>) {
        setString(std::string(rawValue(value)));
    } else if constexpr (MemberEncodable<T>) {
        value.encode(*this);
    } else if constexpr (FreeEncodable<T>) {
        adlEncode(*this, value);
    } else {
        static_assert(MemberEncodable<T>, "T has no encode(Encoder&) of its own or by ADL");
    }
}

}  // namespace kn
