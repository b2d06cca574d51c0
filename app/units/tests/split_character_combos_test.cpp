/*
 * Checks that equality and hashing ignore the order in which characters and combinations are
 * added, while the policy and the order inside a combination still count. Equal values must hash
 * alike, or lookups in hashed containers would miss them.
 */
#include "app/units/split_character_combos.hpp"

#include <gtest/gtest.h>

namespace kn {
namespace {

using Policy = SplitCharacterCombos::SeparationPolicy;

TEST(SplitCharacterCombosTest, SetsCompareWhateverTheirBuildingOrder) {
    SplitCharacterCombos a;
    a.separatedCharacters = {U'f', U'i'};
    a.remainingCombos = {{U'f', U'f', U'l'}, {U'A', U'\u030A'}};
    a.separationPolicy = Policy::togetherOrAllSeparate;

    SplitCharacterCombos b;
    b.separatedCharacters.insert(U'i');
    b.separatedCharacters.insert(U'f');
    b.remainingCombos.insert({U'A', U'\u030A'});
    b.remainingCombos.insert({U'f', U'f', U'l'});
    b.separationPolicy = Policy::togetherOrAllSeparate;

    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<SplitCharacterCombos>{}(a), std::hash<SplitCharacterCombos>{}(b));

    // Only the policy differs from a now, so it alone must break the equality.
    b.separationPolicy = Policy::allowPartialCombos;
    EXPECT_NE(a, b);

    // Each combination is an ordered list.
    SplitCharacterCombos c = a;
    c.remainingCombos = {{U'l', U'f', U'f'}, {U'A', U'\u030A'}};
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace kn
