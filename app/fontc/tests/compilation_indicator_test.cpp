/*
 * Checks the indicator's kind, tooltip and symbol against a table of availability values.
 */
#include <gtest/gtest.h>

#include "app/fontc/compilation_indicator.hpp"

namespace kn {
namespace {

TEST(CompilationIndicator, StatesInOrder) {
    using Kind = CompilationIndicatorState::Kind;
    using A = FontProjectStyleBinaryAvailability;
    struct Case {
        std::optional<A> availability;
        Kind kind;
        std::optional<std::string> tooltip;
    };
    // The rows show which value wins: a running compile hides both binary and error, a binary
    // hides the error, and the error shows when neither is there. A missing availability and an
    // empty one look the same.
    const std::vector<Case> cases{
        {std::nullopt, Kind::none, std::nullopt},
        {A{"/x/current.ttf", true, "boom"}, Kind::compiling, "Exporting font\u2026"},
        {A{"/x/current.ttf", false, "boom"}, Kind::available, "Ready to proof"},
        {A{std::nullopt, false, "boom"}, Kind::failed, "Font export error: \n\nboom"},
        {A{}, Kind::none, std::nullopt},
    };
    for (const auto& test : cases) {
        const auto state = compilationIndicatorState(test.availability);
        EXPECT_EQ(state.kind, test.kind);
        EXPECT_EQ(state.tooltip, test.tooltip);
        EXPECT_EQ(state.symbol.empty(), test.kind == Kind::none);
    }
}

}  // namespace
}  // namespace kn
