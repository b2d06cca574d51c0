/*
 * Reads a page selection from a number or loosely typed text and writes it back as a number or a
 * short string. Parsing first strips the text to a few characters, then tries all pages, a range
 * and a single page in that order. The written forms parse back through the same path, with "-7"
 * and "3-" keeping their open ends.
 */
#include "app/values/page_selection.hpp"

#include <cstdint>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

const std::string advice = "\n\t Valid values are: an integer, \"all\", or a range formatted like \"2-20\".";

std::string optionalNumberText(const std::optional<int64_t>& number) {
    return number ? std::to_string(*number) : std::string();
}

// The digits of the text read as one integer; none without digits or when it does not fit.
std::optional<int64_t> digitsNumber(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.empty()) return std::nullopt;
    return parseDecimalInteger(digits);
}

}  // namespace

std::string PageSelection::stringForm() const {
    if (const auto* single = asSinglePage()) return std::to_string(single->pageNumber);
    if (const auto* range = asPageRange()) return optionalNumberText(range->start) + "-" + optionalNumberText(range->end);
    return "all";
}

void PageSelection::encode(Encoder& encoder) const {
    if (const auto* single = asSinglePage()) {
        // Written as a number, which the parser takes by its integer branch instead of the text
        // rules.
        encoder.encodeValue(single->pageNumber);
    } else {
        encoder.encodeValue(stringForm());
    }
}

PageSelection PageSelection::decode(const Decoder& decoder) { return parsePageSelection(decoder); }

size_t PageSelection::hash() const {
    size_t seed = 0;
    // The kind goes in first, so that a range open at both ends is told apart from all pages.
    hashing::combine(seed, static_cast<int>(value_.index()));
    if (const auto* single = asSinglePage()) {
        hashing::combine(seed, static_cast<long long>(single->pageNumber));
    } else if (const auto* range = asPageRange()) {
        for (const auto& end : {range->start, range->end}) {
            // Records whether each end is present before its number; without this "3-" and "-3"
            // would feed the same values to the hash.
            hashing::combine(seed, end.has_value());
            if (end) hashing::combine(seed, static_cast<long long>(*end));
        }
    }
    return seed;
}

PageSelection parsePageSelection(const Decoder& decoder) {
    const Json& value = decoder.json();
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Checked before decoding as a signed number, whose largest value is INT64_MAX.
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)) {
            throw decoder.dataCorruptedError("Invalid page selection value. " + advice);
        }
        const auto number = decoder.decode<int64_t>();
        return PageSelection::singlePage(number < 1 ? 1 : number);
    }
    if (!value.is_string() || coding_detail::overflowingNumber(value)) {
        throw decoder.dataCorruptedError("Invalid page selection value. " + advice);
    }
    // The first 20 scalars, of which only the letters of "all", the hyphen and digits are kept.
    std::string cleaned;
    size_t count = 0;
    for (char32_t c : unicode::codePoints(value.get_ref<const std::string&>())) {
        // Counts every scalar, dropped ones included, so leading spaces use up the 20.
        if (count++ == 20) break;
        if (c == U'a' || c == U'l' || c == U'-' || (c >= U'0' && c <= U'9')) cleaned += static_cast<char>(c);
    }
    // Text with no kept character, such as an empty string or "xyz", also means all pages.
    if (cleaned.empty() || cleaned == "all") return PageSelection::allPages();
    if (const size_t hyphen = cleaned.find('-'); hyphen != std::string::npos) {
        const std::string before = cleaned.substr(0, hyphen), after = cleaned.substr(hyphen + 1);
        std::optional<int64_t> start, end;
        // A start of exactly 1 is stored as open: "1-5" becomes a range with no start and end 5,
        // written as "-5". "10-20" doesn't begin with "1-" and keeps its start of 10.
        if (cleaned.rfind("1-", 0) != 0 && cleaned.front() != '-') start = digitsNumber(before);
        if (cleaned.back() != '-') end = digitsNumber(after);
        if (start) {
            // The swap comes before the clamp so that the smaller number is the one raised to 1:
            // "5-0" becomes 0 to 5, then 1 to 5.
            if (end && *end < *start) std::swap(*start, *end);
            if (*start < 1) start = 1;
        }
        return PageSelection::pageRange(start, end);
    }
    auto number = parseDecimalInteger(cleaned);
    // Letters can still be present here, as in "al" or "12a", and such text is refused rather than
    // read in part.
    if (!number || cleaned.find_first_not_of("0123456789") != std::string::npos) {
        throw decoder.dataCorruptedError("Invalid page selection string: " + cleaned + advice);
    }
    return PageSelection::singlePage(*number < 1 ? 1 : *number);
}

}  // namespace kn
