#pragma once
// The vocabulary of sorting a proof's fonts: the attributes a font can be sorted by, the format
// classes, where fonts without a value go, the direction, and the criterion record with its file
// form; with every text the font list shows for them.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

class Encoder;
class Decoder;

// A run of a styled label; the interface renders the style tags.
struct StyledTextRun {
    enum class Style { plain, monospacedDimmed, secondary };
    std::string text;
    Style style = Style::plain;
    friend bool operator==(const StyledTextRun&, const StyledTextRun&) = default;
};
using StyledText = std::vector<StyledTextRun>;
// The runs' texts joined.
std::string plainText(const StyledText& text);

enum class FontStyleSortFormat { fontBinary, fontCollection, variableFont, otf, ttf, sourceProject, instance, source };

template <>
struct RawValues<FontStyleSortFormat> {
    static constexpr std::string_view typeName = "FontStyleSortFormat";
    static constexpr std::array table{
        std::pair{FontStyleSortFormat::fontBinary, std::string_view("fontBinary")},
        std::pair{FontStyleSortFormat::fontCollection, std::string_view("fontCollection")},
        std::pair{FontStyleSortFormat::variableFont, std::string_view("variableFont")},
        std::pair{FontStyleSortFormat::otf, std::string_view("otf")},
        std::pair{FontStyleSortFormat::ttf, std::string_view("ttf")},
        std::pair{FontStyleSortFormat::sourceProject, std::string_view("sourceProject")},
        std::pair{FontStyleSortFormat::instance, std::string_view("instance")},
        std::pair{FontStyleSortFormat::source, std::string_view("source")}};
};

namespace font_style_sort_format {
// "Exported Font", "Font Collection", ...
std::string_view formatName(FontStyleSortFormat format);
// "Format: " and the format name.
std::string formatLabel(FontStyleSortFormat format);
// "is an Exported Font Binary" with a secondary "(OTF, TTF, TTC)", ...
StyledText descriptionText(FontStyleSortFormat format);
}  // namespace font_style_sort_format

class SortAttributeError : public Error {
public:
    enum class Code { unrecognizedAttribute, invalidCustomAxis, invalidFormat };
    explicit SortAttributeError(Code code);
    Code errorCode() const { return static_cast<Code>(code()); }
    // "unrecognizedAttribute", "invalidCustomAxis" or "invalidFormat".
    std::string caseName() const;
};

class SortAttribute {
public:
    enum class Kind {
        familyName, styleName, designerName, version, upm, weight, width, slant,
        opszAxis, wdthAxis, wghtAxis, slntAxis, italAxis, customAxis, fileName, sourceProject, format
    };

    SortAttribute(Kind kind = Kind::familyName) : kind_(kind) {}  // NOLINT: the payload-free cases
    static SortAttribute customAxis(std::string tag);
    static SortAttribute format(FontStyleSortFormat format);

    Kind kind() const { return kind_; }
    // The tag of a custom axis.
    const std::string& tag() const { return tag_; }
    FontStyleSortFormat formatValue() const { return format_; }

    // "familyName", "customAxis XOPQ", "format otf".
    std::string stringValue() const;
    // Throws SortAttributeError.
    static SortAttribute fromStringValue(std::string_view text);
    // The string form, but "customAxis " and "format " for every custom axis and format.
    std::string kindIdentifier() const;
    std::string kindName() const;
    std::string displayName() const;
    std::string valuePhrase() const;
    // opsz, wdth, wght, slnt, ital, or a custom axis's tag; none otherwise.
    std::optional<std::string> axisTag() const;
    StyledText menuLabel() const;
    static const std::vector<std::vector<SortAttribute>>& menuGroups();

    void encode(Encoder& encoder) const;
    static SortAttribute decode(const Decoder& decoder);

    size_t hash() const;
    friend bool operator==(const SortAttribute& a, const SortAttribute& b);

private:
    Kind kind_;
    std::string tag_;
    FontStyleSortFormat format_ = FontStyleSortFormat::fontBinary;
};

enum class SortMissingValuesOrder { before, after };

template <>
struct RawValues<SortMissingValuesOrder> {
    static constexpr std::string_view typeName = "SortMissingValuesOrder";
    static constexpr std::array table{std::pair{SortMissingValuesOrder::before, std::string_view("before")},
                                      std::pair{SortMissingValuesOrder::after, std::string_view("after")}};
};

enum class SortOrder { forward, reverse };

class SortOrderDecodeError : public Error {
public:
    enum class Code { invalidStringValue };
    SortOrderDecodeError();
};

namespace sort_order {
// "ascending" or "descending".
std::string_view description(SortOrder order);
}  // namespace sort_order

struct SortCriterion {
    Uuid id = Uuid::random();
    SortAttribute attribute;
    SortOrder order = SortOrder::forward;
    SortMissingValuesOrder missingValuesOrder = SortMissingValuesOrder::before;

    // {"attribute", "order": "ascending"|"descending", "missingValuesOrder"}; reading makes a new id.
    void encode(Encoder& encoder) const;
    static SortCriterion decode(const Decoder& decoder);
    friend bool operator==(const SortCriterion&, const SortCriterion&) = default;
};

}  // namespace kn

template <>
struct std::hash<kn::SortAttribute> {
    size_t operator()(const kn::SortAttribute& attribute) const noexcept { return attribute.hash(); }
};
