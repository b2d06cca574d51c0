// Attributed strings put together from ranges of others: the text and runs that copying each
// range out and appending it would give, with equal neighbouring runs merged.
#include <gtest/gtest.h>

#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/tests/test_attributes.hpp"

namespace kn::text {
namespace {

TEST(AttributedString, ConcatenatedSlicesAreTheAppendedSubstrings) {
    // Runs: "aaa" at 10 pt, "bbbb" at 12, "cc" at 10 again; and a text of one run at 12.
    AttributedString runs(u"aaa", attrs(10));
    runs.append(u"bbbb", attrs(12));
    runs.append(u"cc", attrs(10));
    const AttributedString plain(u"xyz", attrs(12));
    const struct {
        const char* why;
        std::vector<AttributedSlice> slices;
    } cases[] = {
        {"whole texts", {{&runs, {0, 9}}, {&plain, {0, 3}}}},
        {"inside one run", {{&runs, {4, 2}}}},
        {"across run boundaries", {{&runs, {2, 6}}, {&runs, {1, 1}}}},
        {"past the end, clipped", {{&runs, {7, 100}}, {&plain, {5, 2}}}},
        {"empty ranges between", {{&plain, {1, 0}}, {&runs, {3, 0}}, {&plain, {0, 1}}}},
        {"equal runs meet and merge", {{&runs, {3, 4}}, {&plain, {0, 3}}, {&runs, {4, 1}}}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        AttributedString expected;
        for (const auto& slice : c.slices) expected.append(slice.source->substring(slice.range));
        const AttributedString joined = AttributedString::concatenated(c.slices);
        EXPECT_EQ(joined, expected) << c.why;
        for (size_t i = 1; i < joined.runs().size(); ++i) {
            EXPECT_FALSE(joined.runs()[i - 1].attributes == joined.runs()[i].attributes) << c.why;
        }
    }
}

}  // namespace
}  // namespace kn::text
