// How each kind of design attribute value is stored in a document and hashed: one codec a kind,
// reached through a table of the value's cases.
#include "app/attributes/design_attribute_value.hpp"

#include <array>
#include <string>
#include <utility>

#include "app/coding/coding.hpp"
#include "app/units/stored_points.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace design_attribute_codec {

struct Plain {
    template <class T>
    static void encode(Encoder& encoder, const T& payload) {
        encoder.encodeValue(payload);
    }
    template <class T>
    static T decode(const Decoder& decoder) {
        return decoder.decode<T>();
    }
};

// The unit is not written, so a length made in inches or millimetres comes back as one in points.
struct Points {
    static void encode(Encoder& encoder, const Measurement& length) { encoder.encodeValue(storedPoints(length)); }
    template <class T>
    static T decode(const Decoder& decoder) {
        return Measurement::points(decoder.decode<double>());
    }
};

struct PointList {
    static void encode(Encoder& encoder, const std::vector<Measurement>& lengths) {
        std::vector<double> points;
        points.reserve(lengths.size());
        for (const auto& length : lengths) points.push_back(storedPoints(length));
        encoder.encodeValue(points);
    }
    template <class T>
    static T decode(const Decoder& decoder) {
        // Puts the points unit back on the bare numbers, as the array does not carry it.
        return array::measurements(decoder.decode<std::vector<double>>(), GraphicLengthUnit::points);
    }
};

struct PointValues {
    static void encode(Encoder& encoder, const MultipleValues<Measurement>& sizes) {
        // The arrangement goes along unchanged; only the sizes turn into numbers.
        MultipleValues<double> points{{}, sizes.arrangement};
        points.values.reserve(sizes.size());
        for (const auto& size : sizes) points.values.push_back(storedPoints(size));
        encoder.encodeValue(points);
    }
    template <class T>
    static T decode(const Decoder& decoder) {
        auto points = decoder.decode<MultipleValues<double>>();
        return {array::measurements(points.values, GraphicLengthUnit::points), std::move(points.arrangement)};
    }
};

struct AutoPoints {
    static void encode(Encoder& encoder, const AutoValue<Measurement>& position) {
        if (const auto& length = position.optionalValue()) {
            encoder.encodeValue(storedPoints(*length));
        } else {
            // Wrapped in std::string so that the argument is a string object and not a character
            // array.
            encoder.encodeValue(std::string("auto"));
        }
    }
    template <class T>
    static T decode(const Decoder& decoder) {
        const auto points = decoder.decode<AutoValue<double>>();
        // The automatic case returns first, so the optional dereferenced below holds a number.
        if (points.isAuto()) return AutoValue<Measurement>::automatic();
        return AutoValue<Measurement>::value(Measurement::points(*points.optionalValue()));
    }
};

struct FilePath {
    static void encode(Encoder& encoder, const std::optional<url::Url>& file) {
        if (file) {
            encoder.encodeValue(url::tildeAbbreviatedPath(*file));
        } else {
            // An absent file still writes a value, an explicit null, which decode answers with
            // nullopt.
            encoder.encodeValue(Json(nullptr));
        }
    }
    template <class T>
    static T decode(const Decoder& decoder) {
        const auto path = decoder.decode<std::optional<std::string>>();
        if (!path) return std::nullopt;
        return url::fromUserPath(*path);
    }
};

}  // namespace design_attribute_codec

namespace {

using design_attribute_cases::Storage;

// The payload's part of the hash, with the sameness of equality.
template <class T>
void hashPayload(size_t& seed, const T& payload) {
    // Serves the payload types without an overload of their own below, through their std::hash.
    // For an exact match the plain overloads win over this template.
    hashing::combineRaw(seed, std::hash<T>{}(payload));
}
void hashPayload(size_t& seed, const bool& payload) { hashing::combine(seed, payload); }
void hashPayload(size_t& seed, const double& payload) { hashing::combine(seed, payload); }
void hashPayload(size_t& seed, const Measurement& payload) { hashing::combine(seed, payload.valueInPoints()); }
// Has to stand after the Measurement overload: the call in the loop sees only what is declared
// above it and would otherwise pick the generic template.
void hashPayload(size_t& seed, const std::vector<Measurement>& payload) {
    // The size goes in ahead of the elements, so an empty list contributes to the seed too.
    hashing::combineRaw(seed, payload.size());
    for (const auto& length : payload) hashPayload(seed, length);
}
void hashPayload(size_t& seed, const MultipleValues<Measurement>& payload) {
    hashPayload(seed, payload.values);
    // Whether there is an arrangement is hashed before the arrangement itself, so an absent one
    // also leaves its mark.
    hashing::combine(seed, payload.arrangement.has_value());
    if (payload.arrangement) hashing::combine(seed, *payload.arrangement);
}
void hashPayload(size_t& seed, const AutoValue<Measurement>& payload) {
    hashing::combine(seed, !payload.isAuto());
    if (!payload.isAuto()) hashPayload(seed, *payload.optionalValue());
}
void hashPayload(size_t& seed, const url::Url& payload) { hashing::combineRaw(seed, std::filesystem::hash_value(payload)); }
// Declared after the URL overload so that an optional URL reaches it; an optional language tag
// goes on to the generic template.
template <class T>
void hashPayload(size_t& seed, const std::optional<T>& payload) {
    hashing::combine(seed, payload.has_value());
    if (payload) hashPayload(seed, *payload);
}

template <size_t I>
using CasePayload = DesignAttributePayload<design_attribute_cases::kindOfCase(I)>;

// The three operations of one case as plain function pointers, so that an index known only at run
// time can reach code instantiated for a fixed one.
struct CaseFunctions {
    void (*encode)(const Storage&, Encoder&);
    Storage (*decode)(const Decoder&);
    void (*hash)(const Storage&, size_t&);
};

template <size_t I>
constexpr CaseFunctions caseFunctions() {
    using Payload = typename CasePayload<I>::type;
    using Codec = typename CasePayload<I>::Codec;
    // The lambdas capture nothing and so convert to function pointers. std::get throws when the
    // storage holds another case, so encode and hash must be looked up by the storage's own index.
    return {[](const Storage& storage, Encoder& encoder) { Codec::encode(encoder, std::get<I>(storage)); },
            [](const Decoder& decoder) { return Storage(std::in_place_index<I>, Codec::template decode<Payload>(decoder)); },
            [](const Storage& storage, size_t& seed) { hashPayload(seed, std::get<I>(storage)); }};
}

template <size_t... I>
constexpr std::array<CaseFunctions, sizeof...(I)> makeCaseTable(std::index_sequence<I...>) {
    return {caseFunctions<I>()...};
}

const std::array<CaseFunctions, design_attribute_cases::count>& caseTable() {
    // Built at compile time, so the table needs no set-up on the first call.
    static constexpr auto table = makeCaseTable(std::make_index_sequence<design_attribute_cases::count>());
    return table;
}

}  // namespace

void DesignAttributeValue::encode(Encoder& encoder) const { caseTable()[storage_.index()].encode(storage_, encoder); }

DesignAttributeValue DesignAttributeValue::decode(DesignAttributeType kind, const Decoder& decoder) {
    // If gridItemsPerLine has the enum value n, then n and n + 1 both map to case n, whose kind is
    // n + 1; that is how the old kind reads as gridColumnQuantity. The array access is unchecked,
    // so kind has to be a declared enumerator.
    return DesignAttributeValue(caseTable()[design_attribute_cases::caseIndex(kind)].decode(decoder));
}

size_t DesignAttributeValue::hash() const {
    size_t seed = 0;
    // The case goes in first, so kerning(true) and hyphenation(true) feed different input although
    // their payloads are the same.
    hashing::combineRaw(seed, storage_.index());
    caseTable()[storage_.index()].hash(storage_, seed);
    return seed;
}

}  // namespace kn
