#pragma once
// Several values of one kind at once (the font sizes or tracking values of a section), with an
// optional text carried beside them. Written as compactly as the values allow; read from every
// form that was ever written.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace multiple_values_detail {
// The shape of the value being read.
bool isObject(const Decoder& decoder);
bool isArray(const Decoder& decoder);
}  // namespace multiple_values_detail

template <class T>
struct MultipleValues {
    std::vector<T> values;
    std::optional<std::string> arrangement;

    // A read-only collection over the values.
    size_t size() const { return values.size(); }
    bool empty() const { return values.empty(); }
    const T& operator[](size_t index) const { return values[index]; }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }

    // One value without arrangement: the value alone. Otherwise {"values": [...], "arrangement"?};
    // a plain array when the coder's user information prefers arrays.
    void encode(Encoder& encoder) const {
        if (coding_user_info::preferEncodingAsArray(encoder.userInfo())) {
            encoder.encodeValue(values);
        } else if (!arrangement && values.size() == 1) {
            encoder.encodeValue(values.front());
        } else {
            encoder.encode("values", values);
            encoder.encodeIfPresent("arrangement", arrangement);
        }
    }

    // Tries the object form, then a plain array, then a single value; only the last error is
    // reported. Once "values" was read, an "arrangement" that is no text fails the whole reading.
    static MultipleValues decode(const Decoder& decoder) {
        std::optional<std::vector<T>> objectValues;
        if (multiple_values_detail::isObject(decoder)) {
            try {
                objectValues = decoder.decode<std::vector<T>>("values");
            } catch (const DecodingError&) {
            }
        }
        if (objectValues) return {std::move(*objectValues), decoder.decodeIfPresent<std::string>("arrangement")};
        if (multiple_values_detail::isArray(decoder)) {
            try {
                return {decoder.decode<std::vector<T>>(), std::nullopt};
            } catch (const DecodingError&) {
            }
        }
        return {{decoder.decode<T>()}, std::nullopt};
    }

    friend bool operator==(const MultipleValues&, const MultipleValues&) = default;
};

}  // namespace kn

template <class T>
struct std::hash<kn::MultipleValues<T>> {
    size_t operator()(const kn::MultipleValues<T>& value) const noexcept {
        size_t seed = 0;
        for (const auto& element : value.values) kn::hashing::combineRaw(seed, std::hash<T>{}(element));
        kn::hashing::combine(seed, value.arrangement.has_value());
        if (value.arrangement) kn::hashing::combine(seed, *value.arrangement);
        return seed;
    }
};
