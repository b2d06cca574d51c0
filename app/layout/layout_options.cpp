/*
 * Turns the layout options into stored form and back, and feeds them to a hasher. Choices with a
 * payload are stored as an object whose key names the case, and caseOf() picks that key out on
 * reading. Hashing keeps neighbouring values apart with counts, case tags and presence flags, and
 * combines sets and maps without regard to order. A field added to an option type has to go into
 * its encode, decode and hash together.
 */
#include "app/layout/layout_options.hpp"

#include "app/coding/json.hpp"
#include "app/coding/uuid_coding.hpp"

namespace kn {

namespace ongoing_text_separator {
// The switch has no default, so a compiler can warn when a new separator lacks a case. The return
// after it covers a value outside the enumeration.
std::u16string string(OngoingTextSeparator separator) {
    switch (separator) {
        case OngoingTextSeparator::none: return u"";
        // A zero-width space: nothing is visible, but a line may break there.
        case OngoingTextSeparator::lineBreakOpportunity: return u"\u200B";
        case OngoingTextSeparator::space: return u" ";
        // Looks like a space, but a line does not break at it.
        case OngoingTextSeparator::nonBreakingSpace: return u"\u00A0";
        case OngoingTextSeparator::twoSpaces: return u"  ";
        case OngoingTextSeparator::fourSpaces: return u"    ";
        case OngoingTextSeparator::lineBreak: return u"\n";
        case OngoingTextSeparator::twoLineBreaks: return u"\n\n";
    }
    return u"";
}
}  // namespace ongoing_text_separator

namespace layout_coding {
// Exactly one of the given names must be present: an object with both "fixed" and "fitted" is
// refused, and so is one with neither. Keys outside the list are not counted, so they do no harm.
// The decoder returned stands at the value of the key found.
std::pair<std::string, Decoder> caseOf(const Decoder& decoder, std::initializer_list<std::string_view> cases) {
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    std::optional<std::string> found;
    size_t count = 0;
    for (auto name : cases) {
        if (decoder.json().contains(std::string(name))) {
            ++count;
            found = std::string(name);
        }
    }
    if (count != 1) {
        throw DecodingError(DecodingError::Kind::typeMismatch, decoder.codingPath(),
                            "Invalid number of keys found, expected one.");
    }
    return {*found, decoder.nested(*found)};
}
}  // namespace layout_coding

namespace {

void feedDoubles(Hasher& hasher, const std::vector<double>& values) {
    // The count marks where a list ends. Without it, sizes 1, 2 with no gutters would feed the
    // same numbers as size 1 with gutter 2.
    hasher.feed(static_cast<uint64_t>(values.size()));
    for (double value : values) hasher.feed(value);
}

}  // namespace

// --- ContentMode

void encode(Encoder& encoder, const ContentMode& mode) {
    encoder.enumerationCase(mode == ContentMode::repeated ? "repeated" : "continuous");
}

void decode(const Decoder& decoder, ContentMode& mode) {
    auto [name, payload] = layout_coding::caseOf(decoder, {"repeated", "continuous"});
    // The modes carry no data, yet the value under the key must still be an object: {"repeated":
    // {}} is read and {"repeated": 1} is refused.
    if (!payload.json().is_object()) throw payload.typeMismatchError("Dictionary<String, Any>");
    mode = name == "repeated" ? ContentMode::repeated : ContentMode::continuous;
}

void hashContentMode(Hasher& hasher, ContentMode mode) {
    // The name is fed rather than the enumerator's number, so reordering the enumeration leaves
    // the hash unchanged.
    hasher.feed(mode == ContentMode::repeated ? std::string_view("repeated") : std::string_view("continuous"));
}

// --- Slot sizing

void FixedSlotOptions::encode(Encoder& encoder) const {
    encoder.encode("slotsPerPage", slotsPerPage);
    encoder.encode("explicitSizes", explicitSizes);
    encoder.encode("gutters", gutters);
}

FixedSlotOptions FixedSlotOptions::decode(const Decoder& decoder) {
    // The values are matched by position. The sizes and the gutters have the same type, so
    // swapping them would still compile.
    return {decoder.decode<int64_t>("slotsPerPage"), decoder.decode<std::vector<double>>("explicitSizes"),
            decoder.decode<std::vector<double>>("gutters")};
}

void FittedSlotOptions::encode(Encoder& encoder) const {
    encoder.encode("maxSlotsPerPage", maxSlotsPerPage);
    encoder.encode("gutters", gutters);
    encoder.encode("avoidSplittingAcrossPages", avoidSplittingAcrossPages);
}

FittedSlotOptions FittedSlotOptions::decode(const Decoder& decoder) {
    return {decoder.decode<int64_t>("maxSlotsPerPage"), decoder.decode<std::vector<double>>("gutters"),
            decoder.decode<bool>("avoidSplittingAcrossPages")};
}

// The options sit under "_0" inside the case's key, as in {"fixed": {"_0": {...}}}, and decode()
// expects the same nesting.
void SlotSizing::encode(Encoder& encoder) const {
    if (auto fixed = fixedOptions()) {
        encoder.nested("fixed").encode("_0", *fixed);
    } else {
        // Whatever is not fixed is taken to be fitted, here and in hash(). A third kind would need
        // its own branch in both, and in decode().
        encoder.nested("fitted").encode("_0", *fittedOptions());
    }
}

SlotSizing SlotSizing::decode(const Decoder& decoder) {
    auto [name, payload] = layout_coding::caseOf(decoder, {"fixed", "fitted"});
    if (name == "fixed") return fixed(payload.decode<FixedSlotOptions>("_0"));
    return fitted(payload.decode<FittedSlotOptions>("_0"));
}

void SlotSizing::hash(Hasher& hasher) const {
    if (auto fixed = fixedOptions()) {
        // The leading 0 or 1 tells the two kinds apart, even when the numbers that follow are the
        // same.
        hasher.feed(0);
        hasher.feed(fixed->slotsPerPage);
        feedDoubles(hasher, fixed->explicitSizes);
        feedDoubles(hasher, fixed->gutters);
    } else {
        const auto* fitted = fittedOptions();
        hasher.feed(1);
        hasher.feed(fitted->maxSlotsPerPage);
        feedDoubles(hasher, fitted->gutters);
        hasher.feed(fitted->avoidSplittingAcrossPages);
    }
}

// --- Arrangements

void LayoutArrangementWithAttributes::encode(Encoder& encoder) const {
    encoder.encode("kind", kind);
    encoder.encode("slotSizing", slotSizing);
    encoder.encode("attributeTypes", attributeTypes);
    encoder.encode("consistentContentEnding", consistentContentEnding);
}

LayoutArrangementWithAttributes LayoutArrangementWithAttributes::decode(const Decoder& decoder) {
    return {decoder.decode<LayoutArrangement>("kind"), decoder.decode<SlotSizing>("slotSizing"),
            decoder.decode<std::set<std::string>>("attributeTypes"), decoder.decode<bool>("consistentContentEnding")};
}

void LayoutArrangementWithAttributes::hash(Hasher& hasher) const {
    feedCase(hasher, kind);
    slotSizing.hash(hasher);
    // Each type name is hashed alone and joined by XOR, so the result does not depend on the order
    // of the walk. A set holds no duplicates, so no two equal names cancel out; an empty set gives
    // 0.
    uint64_t types = 0;
    for (const auto& type : attributeTypes) {
        Hasher entry;
        entry.feed(std::string_view(type));
        types ^= static_cast<uint64_t>(entry.finalize());
    }
    hasher.feed(types);
    hasher.feed(consistentContentEnding);
}

// --- Slots

int64_t TextBoxSlot::index(std::string_view name) const {
    auto it = valueIndices.find(std::string(name));
    return it == valueIndices.end() ? 0 : it->second;
}

void TextBoxSlot::encode(Encoder& encoder) const {
    encoder.encode("valueIndices", valueIndices);
    encoder.encodeIfPresent("fontStyleID", fontStyleID);
}

TextBoxSlot TextBoxSlot::decode(const Decoder& decoder) {
    return {decoder.decode<std::map<std::string, int64_t>>("valueIndices"), decoder.decodeIfPresent<Uuid>("fontStyleID")};
}

void TextBoxSlot::hash(Hasher& hasher) const {
    feedUnordered(hasher, valueIndices, [](Hasher& entry, const std::string& name, int64_t index) {
        entry.feed(std::string_view(name));
        entry.feed(index);
    });
    // The flag records whether an id follows, so a slot without one stays distinct from a slot
    // that has one.
    hasher.feed(fontStyleID.has_value());
    if (fontStyleID) hasher.feed(*fontStyleID);
}

// Starts from a fresh hasher, so the value depends on this slot alone and not on anything hashed
// before it.
int64_t TextBoxSlot::hashValue() const {
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

// --- Options

void ConsistentContentEndingOptions::encode(Encoder& encoder) const {
    encoder.encode("enabled", enabled);
    encoder.encode("granularity", granularity);
}

ConsistentContentEndingOptions ConsistentContentEndingOptions::decode(const Decoder& decoder) {
    return {decoder.decode<bool>("enabled"), decoder.decode<ContentGranularity>("granularity")};
}

void ConsistentContentEndingOptions::hash(Hasher& hasher) const {
    hasher.feed(enabled);
    // The granularity is fed even when the option is disabled, so two disabled options with
    // different granularities still count as different input.
    feedCase(hasher, granularity);
}

void OngoingTextOptions::encode(Encoder& encoder) const {
    encoder.encode("separator", separator);
    encoder.encode("groupSeparator", groupSeparator);
}

OngoingTextOptions OngoingTextOptions::decode(const Decoder& decoder) {
    // Both values have the same type and are matched by position, so their order here decides
    // which is which.
    return {decoder.decode<OngoingTextSeparator>("separator"), decoder.decode<OngoingTextSeparator>("groupSeparator")};
}

void OngoingTextOptions::hash(Hasher& hasher) const {
    // The two are fed one after the other, not combined by XOR, so swapping the separators changes
    // what is hashed.
    feedCase(hasher, separator);
    feedCase(hasher, groupSeparator);
}

void SeparatePageOptions::encode(Encoder& encoder) const { encoder.encode("interleaved", interleaved); }

SeparatePageOptions SeparatePageOptions::decode(const Decoder& decoder) { return {decoder.decode<bool>("interleaved")}; }

void SeparatePageOptions::hash(Hasher& hasher) const { hasher.feed(interleaved); }

}  // namespace kn
