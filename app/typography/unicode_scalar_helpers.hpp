#pragma once
// Small helpers on Unicode scalars: their "U+" text and joining them into text. (UTF-8 reading and
// writing of scalars is kn::unicode::codePoints and kn::unicode::utf8.)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::unicode_scalar {

// "U+" and the value in upper-case hexadecimal, at least four digits: U+0041, U+1F600.
std::string codePointText(char32_t scalar);

}  // namespace kn::unicode_scalar

namespace kn::unicode_scalars {

// Each scalar as a text of its own, joined with the separator.
std::string joined(const std::vector<char32_t>& scalars, std::string_view separator);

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
