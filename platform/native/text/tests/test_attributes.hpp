#pragma once
// Text attributes with the layout tests' fixture font, KnTextTest.ttf (tests/fixtures/fixtures_text.py).
#include <gtest/gtest.h>

#include "platform/native/text/attributed_string.hpp"
#include "tests/support/test_support.hpp"

namespace kn::text {

inline TextAttributes attrs(double size = 10) {
    TextAttributes a;
    a.font = font_access::fontFromFile(kn::test::fixturePath("KnTextTest.ttf").string(), size);
    EXPECT_TRUE(a.font.has_value());
    return a;
}

}  // namespace kn::text
