#pragma once
// The two orientations of a page, stored as "portrait" and "landscape".
#include <array>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"

namespace kn {

enum class PageOrientation { portrait, landscape };

template <>
struct RawValues<PageOrientation> {
    static constexpr std::string_view typeName = "PageOrientation";
    static constexpr std::array table{std::pair{PageOrientation::portrait, std::string_view("portrait")},
                                      std::pair{PageOrientation::landscape, std::string_view("landscape")}};
};

}  // namespace kn
