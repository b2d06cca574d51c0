#pragma once
// Case transformations of a section's text (lower case, upper case, capitalised words) and the
// two OpenType features that suit all-capital setting.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {

class Encoder;
class Decoder;

enum class CaseTransformationType : uint8_t { unchanged = 0, lowercase = 1, uppercase = 2, capitalized = 3 };

template <>
struct RawValues<CaseTransformationType> {
    static constexpr std::string_view typeName = "CaseTransformationType";
    static constexpr std::array table{
        std::pair{CaseTransformationType::unchanged, std::string_view("unchanged")},
        std::pair{CaseTransformationType::lowercase, std::string_view("lowercase")},
        std::pair{CaseTransformationType::uppercase, std::string_view("uppercase")},
        std::pair{CaseTransformationType::capitalized, std::string_view("capitalized")}};
};

namespace case_transformation_type {
std::string_view rawValue(CaseTransformationType type);
std::optional<CaseTransformationType> fromRawValue(std::string_view text);
const std::vector<CaseTransformationType>& allCases();
// "Unchanged", "lowercase", "UPPERCASE", "Capitalized".
std::string_view displayName(CaseTransformationType type);
inline bool isUppercase(CaseTransformationType type) { return type == CaseTransformationType::uppercase; }
}  // namespace case_transformation_type

struct CaseTransformationOptions {
    CaseTransformationType type = CaseTransformationType::unchanged;
    bool activateOTCaseSensitiveForms = true;
    bool activateOTCapitalSpacing = true;

    static const CaseTransformationOptions defaultOptions;

    bool usesOpenTypeOptions() const { return type == CaseTransformationType::uppercase; }
    // True only when both types are uppercase and both feature switches agree.
    bool hasSameUppercaseOptions(const CaseTransformationOptions& other) const;

    friend bool operator==(const CaseTransformationOptions&, const CaseTransformationOptions&) = default;
    size_t hash() const;

    // {"type": "uppercase", "activateOTCaseSensitiveForms": true, "activateOTCapitalSpacing": false};
    // the flags are written only for uppercase and read as true when absent.
    void encode(Encoder& encoder) const;
    static CaseTransformationOptions decode(const Decoder& decoder);
};

// The text transformed by the type with the locale's case mappings (without a locale, the
// locale-independent ones). The result may differ in length from the text.
std::string applyingCaseTransformation(const std::string& text, CaseTransformationType type,
                                       const std::optional<Locale>& locale = std::nullopt);

}  // namespace kn

template <>
struct std::hash<kn::CaseTransformationOptions> {
    size_t operator()(const kn::CaseTransformationOptions& options) const noexcept { return options.hash(); }
};
