/*
 * Checks the one-line debug text of a typeset value: string, size and value, parted by double
 * tabs. The rows vary text and size, and the later checks vary the value's type.
 */
#include "app/typography/typeset_value_size.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

// Has description() but no stream operator, so it reaches the description branch.
struct Described {
    std::string description() const { return "described"; }
};

TEST(TypesetValueSize, DebugDescription) {
    const ScopedLocaleOverride locale("en_US");
    // Halves round away from zero, as 2.125 and -2.125 show, and trailing zeros are dropped, so
    // 0.004 becomes 0.
    const std::vector<std::pair<TypesetValueSize<int>, std::string>> rows{
        {{3, "3 pt", {10, 20}}, "3 pt\t\t10 \u00D7 20\t\t3"},
        {{3, "", {10, 20}}, "\t\t10 \u00D7 20\t\t3"},
        {{-1, "a", {2.125, -2.125}}, "a\t\t2.13 \u00D7 -2.13\t\t-1"},
        {{0, "a", {2.1, 0.004}}, "a\t\t2.1 \u00D7 0\t\t0"},
        {{7, "tab\tand\nline", {1, 1}}, "tab\tand\nline\t\t1 \u00D7 1\t\t7"},
    };
    for (const auto& [value, expected] : rows) EXPECT_EQ(value.debugDescription(), expected);

    EXPECT_EQ((TypesetValueSize<std::string>{"Text \"as is\"", "s", {1, 2}}).debugDescription(), "s\t\t1 \u00D7 2\t\tText \"as is\"");
    EXPECT_EQ((TypesetValueSize<double>{2.5, "s", {1, 2}}).debugDescription(), "s\t\t1 \u00D7 2\t\t2.5");
    EXPECT_EQ((TypesetValueSize<bool>{true, "s", {1, 2}}).debugDescription(), "s\t\t1 \u00D7 2\t\ttrue");
    EXPECT_EQ((TypesetValueSize<Described>{{}, "s", {1, 2}}).debugDescription(), "s\t\t1 \u00D7 2\t\tdescribed");

    // Takes over from the English override while both are alive; decimal and grouping marks swap.
    const ScopedLocaleOverride german("de_DE");
    EXPECT_EQ((TypesetValueSize<int>{1, "s", {2.125, 1000}}).debugDescription(), "s\t\t2,13 \u00D7 1.000\t\t1");
}

}  // namespace
}  // namespace kn
