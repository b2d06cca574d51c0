#pragma once
// Enumerations with raw texts: one table per enumeration gives the case order, the raw texts and
// the stored form. Specialise RawValues in namespace kn:
//
//   template <> struct RawValues<LayoutOrientation> {
//       static constexpr std::string_view typeName = "LayoutOrientation";
//       static constexpr std::array table{
//           std::pair{LayoutOrientation::horizontal, std::string_view("horizontal")},
//           std::pair{LayoutOrientation::vertical, std::string_view("vertical")}};
//   };
//
// The coding kit then writes the case as its raw text and reads it back strictly (an unknown
// text is corrupt data, another JSON type a type mismatch).
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kn {

template <class E>
struct RawValues;

template <class E>
concept HasRawValues = requires {
    RawValues<E>::table;
    RawValues<E>::table.size();
};

namespace raw_value_detail {
// Whether an enumeration's value is a place in a table of the size.
template <class U>
constexpr bool isPlace(U value, size_t size) {
    if constexpr (std::is_signed_v<U>) {
        if (value < 0) return false;
    }
    return static_cast<std::make_unsigned_t<U>>(value) < size;
}
// Whether the table lists an enumeration's cases in the order of their values from 0, one entry
// each, so that a case's entry is found at its value.
template <HasRawValues E>
constexpr bool listedByValue() {
    if constexpr (!std::is_enum_v<E>) {
        return false;
    } else {
        for (size_t i = 0; i < RawValues<E>::table.size(); ++i) {
            const auto value = static_cast<std::underlying_type_t<E>>(RawValues<E>::table[i].first);
            if (!isPlace(value, RawValues<E>::table.size()) || static_cast<size_t>(value) != i) return false;
        }
        return true;
    }
}
}  // namespace raw_value_detail

// The raw text of a case.
template <HasRawValues E>
std::string_view rawValue(E value) {
    if constexpr (raw_value_detail::listedByValue<E>()) {
        const auto index = static_cast<std::underlying_type_t<E>>(value);
        if (!raw_value_detail::isPlace(index, RawValues<E>::table.size())) return {};
        return RawValues<E>::table[static_cast<size_t>(index)].second;
    } else {
        for (const auto& [entry, text] : RawValues<E>::table) {
            if (entry == value) return text;
        }
        return {};
    }
}

// The case of a raw text (exact, case-sensitive), or none; the first case in the table's order
// when two share a text.
template <HasRawValues E>
std::optional<E> fromRawValue(std::string_view text) {
    constexpr size_t searchedInOrderUpTo = 16;
    if constexpr (RawValues<E>::table.size() <= searchedInOrderUpTo) {
        for (const auto& [entry, raw] : RawValues<E>::table) {
            if (raw == text) return entry;
        }
        return std::nullopt;
    } else {
        // Long tables (feature tags, attribute kinds) are searched by their texts in order.
        static const std::vector<std::pair<std::string_view, E>> byText = [] {
            std::vector<std::pair<std::string_view, E>> entries;
            entries.reserve(RawValues<E>::table.size());
            for (const auto& [entry, raw] : RawValues<E>::table) entries.emplace_back(std::string_view(raw), entry);
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            return entries;
        }();
        const auto it = std::lower_bound(byText.begin(), byText.end(), text,
                                         [](const auto& entry, std::string_view key) { return entry.first < key; });
        if (it == byText.end() || it->first != text) return std::nullopt;
        return it->second;
    }
}

// All cases in the table's order.
template <HasRawValues E>
std::vector<E> allCases() {
    std::vector<E> cases;
    for (const auto& entry : RawValues<E>::table) cases.push_back(entry.first);
    return cases;
}

}  // namespace kn
