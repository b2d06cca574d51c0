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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

template <class E>
struct RawValues;

template <class E>
concept HasRawValues = requires {
    RawValues<E>::table;
    RawValues<E>::table.size();
};

// The raw text of a case.
template <HasRawValues E>
std::string_view rawValue(E value) {
    for (const auto& [entry, text] : RawValues<E>::table) {
        if (entry == value) return text;
    }
    return {};
}

// The case of a raw text (exact, case-sensitive), or none.
template <HasRawValues E>
std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& [entry, raw] : RawValues<E>::table) {
        if (raw == text) return entry;
    }
    return std::nullopt;
}

// All cases in the table's order.
template <HasRawValues E>
std::vector<E> allCases() {
    std::vector<E> cases;
    for (const auto& entry : RawValues<E>::table) cases.push_back(entry.first);
    return cases;
}

}  // namespace kn
