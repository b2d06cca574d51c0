/*
 * Hashes a split of combo characters from the same fields that its equality compares.
 */
#include "app/units/split_character_combos.hpp"

#include "platform/native/core/hashing.hpp"

std::size_t std::hash<kn::SplitCharacterCombos>::operator()(const kn::SplitCharacterCombos& value) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](std::size_t item) { kn::hashing::combineRaw(seed, item); };
    combine(value.separatedCharacters.size());
    for (char32_t character : value.separatedCharacters) combine(std::hash<char32_t>{}(character));
    combine(value.remainingCombos.size());
    for (const auto& combo : value.remainingCombos) {
        // The length marks where a combination ends: {ab, c} and {a, bc} would otherwise feed in
        // the same characters in the same order.
        combine(combo.size());
        for (char32_t character : combo) combine(std::hash<char32_t>{}(character));
    }
    combine(static_cast<std::size_t>(value.separationPolicy));
    return seed;
}
