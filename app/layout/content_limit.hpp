#pragma once
// How far a layout goes through its content by lines (rows or columns).
#include <array>
#include <string_view>
#include <utility>

#include "app/foundation/coding/raw_value.hpp"

namespace kn {

struct ContentLimit {
    // absolute: lay out the first lines, then stop; atATime: that many lines at a time until the
    // content is finished.
    enum class Mode { absolute, atATime };
};

template <>
struct RawValues<ContentLimit::Mode> {
    static constexpr std::string_view typeName = "ContentLimit.Mode";
    static constexpr std::array table{std::pair{ContentLimit::Mode::absolute, std::string_view("absolute")},
                                      std::pair{ContentLimit::Mode::atATime, std::string_view("atATime")}};
};

}  // namespace kn
