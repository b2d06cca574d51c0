#pragma once
// How the characters of combo glyphs (glyphs reached by two or more characters) are shown: the
// characters that stand alone and the combinations that stay together.
#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace kn {

struct SplitCharacterCombos {
    enum class SeparationPolicy {
        allowPartialCombos,     // a combination may be split in part
        togetherOrAllSeparate,  // a combination stays whole or is split into all of its characters
    };

    std::set<char32_t> separatedCharacters;
    std::set<std::vector<char32_t>> remainingCombos;
    SeparationPolicy separationPolicy = SeparationPolicy::allowPartialCombos;

    bool operator==(const SplitCharacterCombos&) const = default;
};

}  // namespace kn

template <>
struct std::hash<kn::SplitCharacterCombos> {
    std::size_t operator()(const kn::SplitCharacterCombos& value) const noexcept;
};
