#pragma once
// The text box slots the paginator tests build: the section's indices, and an id where one matters.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn::test {

inline TextBoxSlot slot(std::map<std::string, int64_t> indices, std::optional<Uuid> id = std::nullopt) {
    return {std::move(indices), id};
}

// Words of four units and a space, cut to n units: two words a line in a width of 100.
inline std::u16string fourUnitWords(size_t n) {
    std::u16string text;
    while (text.size() < n) text += u"xxxx ";
    return text.substr(0, n);
}

}  // namespace kn::test
