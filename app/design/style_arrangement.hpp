#pragma once
// Whether the styles of a section are arranged in rows or in columns.
#include <array>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"

namespace kn {

enum class StyleArrangement { rows, columns };

template <>
struct RawValues<StyleArrangement> {
    static constexpr std::string_view typeName = "StyleArrangement";
    static constexpr std::array table{std::pair{StyleArrangement::rows, std::string_view("rows")},
                                      std::pair{StyleArrangement::columns, std::string_view("columns")}};
};

}  // namespace kn
