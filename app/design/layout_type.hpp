#pragma once
// The layout of a section. Everything a layout decides (the attributes it offers and requires, the
// values a new section starts with, the content it accepts) is in its lexicon
// (app/attributes/layout_lexicon.hpp); this is only the enumeration, its coding and the
// layout chosen for new sections.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"

namespace kn {

// Declaration order is the order of the list of all cases; stored as its raw value.
enum class LayoutType { simple, waterfall, columns, image, glyphGrid, styleComparison };

template <>
struct RawValues<LayoutType> {
    static constexpr std::string_view typeName = "LayoutType";
    static constexpr std::array table{std::pair{LayoutType::simple, std::string_view("simple")},
                                      std::pair{LayoutType::waterfall, std::string_view("waterfall")},
                                      std::pair{LayoutType::columns, std::string_view("columns")},
                                      std::pair{LayoutType::image, std::string_view("image")},
                                      std::pair{LayoutType::glyphGrid, std::string_view("glyphGrid")},
                                      std::pair{LayoutType::styleComparison, std::string_view("styleComparison")}};
};

namespace layout_type {

// The user default that names the layout of new sections.
inline constexpr const char* layoutForNewSectionsKey = "layoutForNewSections";

// The order of the layout pickers: simple, waterfall, columns, styleComparison, image, glyphGrid.
const std::vector<LayoutType>& menuOrder();
// The layout named by the user default "layoutForNewSections", read at every call; simple when the
// key is missing or names no layout.
LayoutType layoutForNewSections();

}  // namespace layout_type

}  // namespace kn
