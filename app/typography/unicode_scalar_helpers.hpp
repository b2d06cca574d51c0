#pragma once
// Small helpers on Unicode scalars: their "U+" text, joining them into text, and the UTF-8 form of
// lists of scalars.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::unicode_scalar {

// "U+" and the value in upper-case hexadecimal, at least four digits: U+0041, U+1F600.
std::string codePointText(char32_t scalar);

// The UTF-8 text of one scalar (surrogates and values past U+10FFFF give U+FFFD).
std::string text(char32_t scalar);

}  // namespace kn::unicode_scalar

namespace kn::unicode_scalars {

// Each scalar as a text of its own, joined with the separator.
std::string joined(const std::vector<char32_t>& scalars, std::string_view separator);

// The scalars of a UTF-8 text in order; each ill-formed sequence gives one U+FFFD.
std::u32string decode(std::string_view utf8);

// The UTF-8 text of a list of scalars.
std::string encode(std::u32string_view scalars);

}  // namespace kn::unicode_scalars

namespace kn {

// Removes and returns the first element; absent, and nothing changed, when the collection is empty.
template <typename Collection>
auto removeFirstIfPresent(Collection& collection) -> std::optional<typename Collection::value_type> {
    if (collection.empty()) return std::nullopt;
    auto first = std::move(*collection.begin());
    collection.erase(collection.begin());
    return first;
}

}  // namespace kn
