#pragma once
// A value left to automatic choice, or one explicit value (the top position of a section's
// content). Written as "auto" or as the value itself.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace auto_value_detail {
// Whether the value being read is the text "auto" in any letter case.
bool isAutoText(const Decoder& decoder);
}  // namespace auto_value_detail

template <class T>
class AutoValue {
public:
    AutoValue() = default;
    static AutoValue automatic() { return AutoValue(); }
    static AutoValue value(T payload) {
        AutoValue result;
        result.value_ = std::move(payload);
        return result;
    }

    bool isAuto() const { return !value_.has_value(); }
    // The explicit value, or none for auto; setting none makes the value auto.
    const std::optional<T>& optionalValue() const { return value_; }
    void setOptionalValue(std::optional<T> payload) { value_ = std::move(payload); }

    void encode(Encoder& encoder) const {
        if (value_) {
            encoder.encodeValue(*value_);
        } else {
            encoder.encodeValue(std::string("auto"));
        }
    }
    // "auto" in any letter case is auto; anything else is read as T.
    static AutoValue decode(const Decoder& decoder) {
        if (auto_value_detail::isAutoText(decoder)) return automatic();
        return value(decoder.decode<T>());
    }

    friend bool operator==(const AutoValue&, const AutoValue&) = default;

private:
    std::optional<T> value_;
};

}  // namespace kn

template <class T>
struct std::hash<kn::AutoValue<T>> {
    size_t operator()(const kn::AutoValue<T>& value) const noexcept {
        size_t seed = 0;
        kn::hashing::combine(seed, value.isAuto() ? 0 : 1);
        if (!value.isAuto()) kn::hashing::combineRaw(seed, std::hash<T>{}(*value.optionalValue()));
        return seed;
    }
};
