/*
 * Names, compares, hashes and stores the case options, and applies a case change to UTF-8 text
 * through ICU. The two OpenType switches matter to comparison and storage only under uppercase,
 * and the text transformation takes just the type and a locale, never the switches.
 */
#include "app/typography/case_transformation_options.hpp"

#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace case_transformation_type {

// The kn:: qualifier reaches the outer function; an unqualified call would also find this one.
std::string_view rawValue(CaseTransformationType type) { return kn::rawValue(type); }

std::optional<CaseTransformationType> fromRawValue(std::string_view text) {
    return kn::fromRawValue<CaseTransformationType>(text);
}

// Built once, on the first call, so the returned reference stays valid for later callers.
const std::vector<CaseTransformationType>& allCases() {
    static const std::vector<CaseTransformationType> cases = kn::allCases<CaseTransformationType>();
    return cases;
}

std::string_view displayName(CaseTransformationType type) {
    switch (type) {
        case CaseTransformationType::unchanged: return "Unchanged";
        case CaseTransformationType::lowercase: return "lowercase";
        case CaseTransformationType::uppercase: return "UPPERCASE";
        case CaseTransformationType::capitalized: return "Capitalized";
    }
    return {};
}

}  // namespace case_transformation_type

const CaseTransformationOptions CaseTransformationOptions::defaultOptions{CaseTransformationType::unchanged, true, true};

// Not a general equality: two identical lowercase options give false, since both sides must be
// uppercase before the switches are compared.
bool CaseTransformationOptions::hasSameUppercaseOptions(const CaseTransformationOptions& other) const {
    return type == other.type && other.type == CaseTransformationType::uppercase &&
           activateOTCaseSensitiveForms == other.activateOTCaseSensitiveForms &&
           activateOTCapitalSpacing == other.activateOTCapitalSpacing;
}

// Mixes in the switches for every type, so lowercase options that differ in one switch are hashed
// from different values.
size_t CaseTransformationOptions::hash() const {
    size_t seed = 0;
    hashing::combine(seed, std::string(case_transformation_type::rawValue(type)));
    hashing::combine(seed, activateOTCaseSensitiveForms);
    hashing::combine(seed, activateOTCapitalSpacing);
    return seed;
}

// The switches are written for uppercase only. Lowercase options with a switch off therefore come
// back from decode with it on.
void CaseTransformationOptions::encode(Encoder& encoder) const {
    encoder.encode("type", type);
    if (type == CaseTransformationType::uppercase) {
        encoder.encode("activateOTCaseSensitiveForms", activateOTCaseSensitiveForms);
        encoder.encode("activateOTCapitalSpacing", activateOTCapitalSpacing);
    }
}

CaseTransformationOptions CaseTransformationOptions::decode(const Decoder& decoder) {
    CaseTransformationOptions options;
    options.type = decoder.decode<CaseTransformationType>("type");
    // An absent switch reads as true, matching defaultOptions; the type has no such fallback.
    options.activateOTCaseSensitiveForms = decoder.decodeIfPresent<bool>("activateOTCaseSensitiveForms").value_or(true);
    options.activateOTCapitalSpacing = decoder.decodeIfPresent<bool>("activateOTCapitalSpacing").value_or(true);
    return options;
}

std::string applyingCaseTransformation(const std::string& text, CaseTransformationType type,
                                       const std::optional<Locale>& locale) {
    // Returns before any conversion, so the bytes stay exactly as given; the UTF-16 round trip
    // below would replace malformed UTF-8.
    if (type == CaseTransformationType::unchanged) return text;
    // Without a locale the root rules apply: "i" becomes "I" in uppercase, where a Turkish locale
    // gives "İ". The length can change too, as "ß" becomes "SS".
    const icu::Locale& icuLocale = locale ? locale->icuLocale() : icu::Locale::getRoot();
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    switch (type) {
        case CaseTransformationType::lowercase: unicode.toLower(icuLocale); break;
        case CaseTransformationType::uppercase: unicode.toUpper(icuLocale); break;
        // Each word's first letter in upper case, the rest in lower case, also in a word that
        // starts with a digit ("3rd" gives "3Rd").
        case CaseTransformationType::capitalized: unicode.toTitle(nullptr, icuLocale, U_TITLECASE_ADJUST_TO_CASED); break;
        case CaseTransformationType::unchanged: break;
    }
    // Must start empty, because toUTF8String appends to its target.
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}  // namespace kn
