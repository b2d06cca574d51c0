#pragma once
// The small values from which a layout request's options are built: arrangements of text boxes
// and how their slots are sized, whether each slot shows the whole text or the text runs on, the
// identity of a slot, the units content is counted in, consistent endings, the separators of
// ongoing text, separate pages and the blend mode of a text box. All are immutable values with
// equality, hashing (for the request's validation token) and a stored form.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/layout/hasher.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

enum class LayoutArrangement { rows, columns, separatePages, overlap, ongoingText };
enum class ContentGranularity { character, word, line, paragraph };
enum class OngoingTextSeparator {
    none,
    lineBreakOpportunity,
    space,
    nonBreakingSpace,
    twoSpaces,
    fourSpaces,
    lineBreak,
    twoLineBreaks
};
enum class TextBlendMode { normal, multiply, screen, onlyDifference };

template <>
struct RawValues<LayoutArrangement> {
    static constexpr std::string_view typeName = "LayoutArrangement";
    static constexpr std::array table{std::pair{LayoutArrangement::rows, std::string_view("rows")},
                                      std::pair{LayoutArrangement::columns, std::string_view("columns")},
                                      std::pair{LayoutArrangement::separatePages, std::string_view("separatePages")},
                                      std::pair{LayoutArrangement::overlap, std::string_view("overlap")},
                                      std::pair{LayoutArrangement::ongoingText, std::string_view("ongoingText")}};
};

template <>
struct RawValues<ContentGranularity> {
    static constexpr std::string_view typeName = "ContentGranularity";
    static constexpr std::array table{std::pair{ContentGranularity::character, std::string_view("character")},
                                      std::pair{ContentGranularity::word, std::string_view("word")},
                                      std::pair{ContentGranularity::line, std::string_view("line")},
                                      std::pair{ContentGranularity::paragraph, std::string_view("paragraph")}};
};

template <>
struct RawValues<OngoingTextSeparator> {
    static constexpr std::string_view typeName = "OngoingTextSeparator";
    static constexpr std::array table{
        std::pair{OngoingTextSeparator::none, std::string_view("none")},
        std::pair{OngoingTextSeparator::lineBreakOpportunity, std::string_view("lineBreakOpportunity")},
        std::pair{OngoingTextSeparator::space, std::string_view("space")},
        std::pair{OngoingTextSeparator::nonBreakingSpace, std::string_view("nonBreakingSpace")},
        std::pair{OngoingTextSeparator::twoSpaces, std::string_view("twoSpaces")},
        std::pair{OngoingTextSeparator::fourSpaces, std::string_view("fourSpaces")},
        std::pair{OngoingTextSeparator::lineBreak, std::string_view("lineBreak")},
        std::pair{OngoingTextSeparator::twoLineBreaks, std::string_view("twoLineBreaks")}};
};

template <>
struct RawValues<TextBlendMode> {
    static constexpr std::string_view typeName = "TextBlendMode";
    static constexpr std::array table{std::pair{TextBlendMode::normal, std::string_view("normal")},
                                      std::pair{TextBlendMode::multiply, std::string_view("multiply")},
                                      std::pair{TextBlendMode::screen, std::string_view("screen")},
                                      std::pair{TextBlendMode::onlyDifference, std::string_view("onlyDifference")}};
};

namespace ongoing_text_separator {
// The separator's text: "", U+200B, " ", U+00A0, two spaces, four spaces, "\n" or "\n\n".
std::u16string string(OngoingTextSeparator separator);
}  // namespace ongoing_text_separator

// Feeds an enumeration with raw texts by its case name.
template <HasRawValues E>
void feedCase(Hasher& hasher, E value) {
    hasher.feed(rawValue(value));
}

enum class ContentMode { repeated, continuous };
// Stored as {"repeated": {}} or {"continuous": {}}.
void encode(Encoder& encoder, const ContentMode& mode);
void decode(const Decoder& decoder, ContentMode& mode);
void hashContentMode(Hasher& hasher, ContentMode mode);

struct FixedSlotOptions {
    int64_t slotsPerPage = 1;
    std::vector<double> explicitSizes;
    std::vector<double> gutters;

    void encode(Encoder& encoder) const;
    static FixedSlotOptions decode(const Decoder& decoder);
    friend bool operator==(const FixedSlotOptions&, const FixedSlotOptions&) = default;
};

struct FittedSlotOptions {
    int64_t maxSlotsPerPage = 0;
    std::vector<double> gutters;
    bool avoidSplittingAcrossPages = false;

    void encode(Encoder& encoder) const;
    static FittedSlotOptions decode(const Decoder& decoder);
    friend bool operator==(const FittedSlotOptions&, const FittedSlotOptions&) = default;
};

// Slots of fixed size, or sized to their content.
class SlotSizing {
public:
    static SlotSizing fixed(FixedSlotOptions options) { return SlotSizing(std::move(options)); }
    static SlotSizing fitted(FittedSlotOptions options) { return SlotSizing(std::move(options)); }

    bool isFixed() const { return std::holds_alternative<FixedSlotOptions>(value_); }
    bool isFitted() const { return !isFixed(); }
    const FixedSlotOptions* fixedOptions() const { return std::get_if<FixedSlotOptions>(&value_); }
    const FittedSlotOptions* fittedOptions() const { return std::get_if<FittedSlotOptions>(&value_); }

    void encode(Encoder& encoder) const;
    static SlotSizing decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const SlotSizing&, const SlotSizing&) = default;

private:
    explicit SlotSizing(std::variant<FixedSlotOptions, FittedSlotOptions> value) : value_(std::move(value)) {}
    std::variant<FixedSlotOptions, FittedSlotOptions> value_;
};

struct LayoutArrangementWithAttributes {
    LayoutArrangement kind = LayoutArrangement::rows;
    SlotSizing slotSizing = SlotSizing::fixed({});
    std::set<std::string> attributeTypes;
    bool consistentContentEnding = false;

    void encode(Encoder& encoder) const;
    static LayoutArrangementWithAttributes decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const LayoutArrangementWithAttributes&, const LayoutArrangementWithAttributes&) = default;
};

// The identity of one text box of a section: its index along each dimension ("rows", "columns",
// ...) and the font style it shows.
struct TextBoxSlot {
    std::map<std::string, int64_t> valueIndices;
    std::optional<Uuid> fontStyleID;

    // The index under a name; 0 when the name is missing.
    int64_t index(std::string_view name) const;
    int64_t index(LayoutArrangement arrangement) const { return index(rawValue(arrangement)); }

    void encode(Encoder& encoder) const;
    static TextBoxSlot decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    int64_t hashValue() const;
    friend bool operator==(const TextBoxSlot&, const TextBoxSlot&) = default;
};

struct ConsistentContentEndingOptions {
    bool enabled = false;
    ContentGranularity granularity = ContentGranularity::word;

    void encode(Encoder& encoder) const;
    static ConsistentContentEndingOptions decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const ConsistentContentEndingOptions&, const ConsistentContentEndingOptions&) = default;
};

struct OngoingTextOptions {
    OngoingTextSeparator separator = OngoingTextSeparator::space;
    OngoingTextSeparator groupSeparator = OngoingTextSeparator::lineBreak;

    void encode(Encoder& encoder) const;
    static OngoingTextOptions decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const OngoingTextOptions&, const OngoingTextOptions&) = default;
};

struct SeparatePageOptions {
    bool interleaved = false;

    void encode(Encoder& encoder) const;
    static SeparatePageOptions decode(const Decoder& decoder);
    void hash(Hasher& hasher) const;
    friend bool operator==(const SeparatePageOptions&, const SeparatePageOptions&) = default;
};

namespace layout_coding {
// The case of a value stored as an object with one case key among `cases` (other keys are
// ignored); fails with "Invalid number of keys found, expected one." unless exactly one is there.
std::pair<std::string, Decoder> caseOf(const Decoder& decoder, std::initializer_list<std::string_view> cases);

// A map stored as an array alternating key and value.
template <class Pairs>
void encodePairs(Encoder& encoder, const std::string& key, const Pairs& pairs) {
    Encoder list = encoder.nested(key);
    list.beginArray();
    for (const auto& [first, second] : pairs) {
        list.append(first);
        list.append(second);
    }
}
// Reads such an array two elements at a time (an odd length is corrupt data): add(key, value).
template <class K, class V, class Add>
void decodePairs(const Decoder& decoder, const std::string& key, Add add) {
    const Decoder list = decoder.nested(key);
    const auto elements = list.elements();
    if (elements.size() % 2 != 0) throw list.dataCorruptedError("Expected an even number of elements, keys and values.");
    for (size_t i = 0; i < elements.size(); i += 2) add(elements[i].template decode<K>(), elements[i + 1].template decode<V>());
}
}  // namespace layout_coding

}  // namespace kn

template <>
struct std::hash<kn::TextBoxSlot> {
    size_t operator()(const kn::TextBoxSlot& slot) const { return static_cast<size_t>(slot.hashValue()); }
};
