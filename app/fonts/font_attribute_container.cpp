/*
 * Stores up to one value per attribute kind in a map of variants and gives typed access to it,
 * along with encoding, decoding and hashing. The map key and the variant's case are separate
 * facts: setters keep them matched, decoding preserves a mismatch, and getters answer none for it.
 * The free functions turn axis values into text and back, with sortedAxisValues fixing the order
 * for both text forms.
 */
#include "app/fonts/font_attribute_container.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/typography/axis_tag.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

// The position in this list is the sort rank, so reordering it changes the texts that are
// produced.
constexpr std::string_view registeredAxes[] = {"opsz", "wght", "wdth", "slnt", "ital"};

// Gives 2 for "wdth" and 5, one past the last position, for an unlisted tag such as "XOPQ", which
// puts unlisted tags behind the listed ones.
size_t registeredRank(const std::string& tag) {
    for (size_t i = 0; i < std::size(registeredAxes); ++i) {
        if (registeredAxes[i] == tag) return i;
    }
    return std::size(registeredAxes);
}

std::string joinedAxisValues(const AxisValues& values, std::string_view separator) {
    std::string text;
    for (const auto& [tag, value] : sortedAxisValues(values)) {
        if (!text.empty()) text += separator;
        text += tag + " " + axisValueText(value);
    }
    return text;
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isSeparator(char c) { return c == ',' || c == ' ' || (c >= '\t' && c <= '\r'); }

// The name refers to the whole piece being used up, not to integers: "88.5" and "1e3" parse, while
// "12pt" fails because parsing stops before the end. from_chars does not depend on the locale but
// accepts "inf" and "nan", hence the finite check.
std::optional<double> parseWholeNumber(std::string_view piece) {
    double value = 0;
    const char* begin = piece.data();
    const char* end = begin + piece.size();
    if (!piece.empty() && piece.front() == '+') ++begin;  // the C library accepts a plus sign
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::pair<std::string, double>> sortedAxisValues(const AxisValues& values) {
    std::vector<std::pair<std::string, double>> pairs(values.begin(), values.end());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const size_t ra = registeredRank(a.first), rb = registeredRank(b.first);
        if (ra != rb) return ra < rb;
        return a.first < b.first;
    });
    return pairs;
}

std::string axisValueText(double value) {
    if (value == 0) return "0";
    // The bound is 2 to the power of 63, beyond which the cast to int64_t would be undefined.
    // 700.0 takes this branch and gives "700"; 88.5 goes on to to_chars, which gives "88.5".
    if (std::isfinite(value) && value == std::round(value) && std::fabs(value) < 9.2233720368547758e18) {
        return std::to_string(static_cast<int64_t>(value));
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string axisValuesText(const AxisValues& values) { return joinedAxisValues(values, " "); }

// This form is for reading only: with two or more pairs the dot becomes a piece of its own, and
// parseAxisValues rejects the text.
std::string axisValuesDisplayText(const AxisValues& values) { return joinedAxisValues(values, " \u00B7 "); }

std::optional<AxisValues> parseAxisValues(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // The loop runs one step past the last character so that the final piece is closed too. In
    // "opsz 12, wght 700" the comma and the space after it enclose an empty piece, which is
    // dropped, leaving four pieces and two pairs.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isSeparator(text[i])) {
            if (i > start) pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (pieces.empty() || pieces.size() % 2 != 0) return std::nullopt;
    AxisValues values;
    for (size_t i = 0; i < pieces.size(); i += 2) {
        auto tag = validatedTag(pieces[i]);
        auto value = parseWholeNumber(pieces[i + 1]);
        // One bad pair rejects the whole text, so a caller never gets a partial set.
        if (!tag || !value) return std::nullopt;
        // When a tag occurs twice, the later value replaces the earlier one.
        values[*tag] = *value;
    }
    return values;
}

const FontAttributeContainer& FontAttributeContainer::empty() {
    // Built on first use, which the language makes thread-safe, and shared by all callers, so the
    // returned reference stays valid until the program's statics are destroyed.
    static const FontAttributeContainer container;
    return container;
}

std::optional<int64_t> FontAttributeContainer::collectionIndex() const {
    auto it = attributes.find(FontAttributeType::collectionIndex);
    if (it == attributes.end()) return std::nullopt;
    // The stored case is checked because decode can file another kind of payload under this key;
    // such an entry reads as none and no exception is thrown.
    if (const auto* index = std::get_if<int64_t>(&it->second)) return *index;
    return std::nullopt;
}

std::optional<AxisValues> FontAttributeContainer::variableAxisValues() const {
    auto it = attributes.find(FontAttributeType::variableAxisValues);
    if (it == attributes.end()) return std::nullopt;
    // The setter does not store an empty map, but decode can, so emptiness is tested here as well.
    if (const auto* values = std::get_if<AxisValues>(&it->second); values && !values->empty()) return *values;
    return std::nullopt;
}

std::optional<SlantedSideBearingOrigin> FontAttributeContainer::slantedSideBearingOrigin() const {
    auto it = attributes.find(FontAttributeType::slantedSideBearingOrigin);
    if (it == attributes.end()) return std::nullopt;
    if (const auto* origin = std::get_if<SlantedSideBearingOrigin>(&it->second)) return *origin;
    return std::nullopt;
}

void FontAttributeContainer::setCollectionIndex(std::optional<int64_t> index) {
    if (index) {
        attributes[FontAttributeType::collectionIndex] = *index;
    } else {
        attributes.erase(FontAttributeType::collectionIndex);
    }
}

void FontAttributeContainer::setVariableAxisValues(const std::optional<AxisValues>& values) {
    // Storing an empty map would make this container unequal to one without the entry, although
    // both read as none.
    if (values && !values->empty()) {
        attributes[FontAttributeType::variableAxisValues] = *values;
    } else {
        attributes.erase(FontAttributeType::variableAxisValues);
    }
}

void FontAttributeContainer::setSlantedSideBearingOrigin(std::optional<SlantedSideBearingOrigin> origin) {
    if (origin) {
        attributes[FontAttributeType::slantedSideBearingOrigin] = *origin;
    } else {
        attributes.erase(FontAttributeType::slantedSideBearingOrigin);
    }
}

void FontAttributeContainer::encode(Encoder& encoder) const {
    Encoder members = encoder.nested("attributes");
    members.encodeValue(Json::object());
    for (const auto& [type, value] : attributes) {
        // The outer key comes from the map and the inner one from the variant's index, cast to the
        // enum. The variant's alternatives must therefore stay in the order of the enumerators, or
        // payloads are written under the wrong case name. A collection index of 2 becomes
        // {"collectionIndex": {"collectionIndex": {"_0": 2}}} inside "attributes".
        Encoder payload = members.nested(std::string(rawValue(type))).enumerationCase(std::string(rawValue(
            static_cast<FontAttributeType>(value.index()))));
        std::visit([&](const auto& v) { payload.encode("_0", v); }, value);
    }
}

FontAttributeContainer FontAttributeContainer::decode(const Decoder& decoder) {
    FontAttributeContainer container;
    const Decoder members = decoder.nested("attributes");
    for (const auto& key : members.keys()) {
        auto type = fromRawValue<FontAttributeType>(key);
        if (!type) throw members.dataCorruptedError(key, "Unknown font attribute " + key);
        const Decoder entry = members.nested(key);
        // Keys that name no case are not counted.
        std::optional<std::string> caseName;
        int cases = 0;
        for (const auto& name : entry.keys()) {
            if (fromRawValue<FontAttributeType>(name)) {
                caseName = name;
                ++cases;
            }
        }
        if (cases != 1) {
            throw DecodingError(DecodingError::Kind::typeMismatch, entry.codingPath(),
                                "Invalid number of keys found, expected one.");
        }
        const Decoder payload = entry.nested(*caseName).nested("_0");
        // The inner case name picks the payload's type, while the value is stored under the outer
        // key. A mismatched pair therefore survives decoding and encodes again as it was.
        switch (*fromRawValue<FontAttributeType>(*caseName)) {
            case FontAttributeType::collectionIndex:
                container.attributes[*type] = payload.decode<int64_t>();
                break;
            case FontAttributeType::variableAxisValues:
                container.attributes[*type] = payload.decode<AxisValues>();
                break;
            case FontAttributeType::slantedSideBearingOrigin:
                container.attributes[*type] = payload.decode<SlantedSideBearingOrigin>();
                break;
        }
    }
    return container;
}

// Each entry is hashed from its own zero seed and then merged with XOR, so the order of entries
// does not matter. Distinct keys go into each entry's hash, and the variant's index goes in too,
// so a mismatched payload is told apart from a matching one.
size_t FontAttributeContainer::hash() const {
    size_t seed = 0;
    for (const auto& [type, value] : attributes) {
        size_t entry = 0;
        hashing::combine(entry, static_cast<int>(type));
        hashing::combine(entry, static_cast<int>(value.index()));
        if (const auto* index = std::get_if<int64_t>(&value)) {
            hashing::combine(entry, static_cast<long long>(*index));
        } else if (const auto* values = std::get_if<AxisValues>(&value)) {
            size_t axes = 0;
            for (const auto& [tag, number] : *values) {
                size_t pair = 0;
                hashing::combine(pair, tag);
                hashing::combine(pair, number);
                // Tag and number are combined before the XOR so that they stay bound together:
                // swapping the values of two axes changes the pair hashes.
                axes ^= pair;
            }
            hashing::combineRaw(entry, axes);
        } else {
            hashing::combine(entry, std::string(rawValue(std::get<SlantedSideBearingOrigin>(value))));
        }
        seed ^= entry;
    }
    return seed;
}

FontAttributeContainer::FontAttributeContainer() = default;
FontAttributeContainer::FontAttributeContainer(const FontAttributeContainer& other) = default;
FontAttributeContainer::FontAttributeContainer(FontAttributeContainer&& other) noexcept = default;
FontAttributeContainer& FontAttributeContainer::operator=(const FontAttributeContainer& other) = default;
FontAttributeContainer& FontAttributeContainer::operator=(FontAttributeContainer&& other) noexcept = default;
FontAttributeContainer::~FontAttributeContainer() = default;

// Compares keys, variant cases and payloads, so two containers can differ even when their getters
// give the same answers, as with a mismatched entry and no entry.
bool operator==(const FontAttributeContainer& a, const FontAttributeContainer& b) { return a.attributes == b.attributes; }

}  // namespace kn
