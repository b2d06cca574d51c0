// Reading JSON text from outside: nesting is limited, objects with many members read in linear
// time, and a key that appears twice keeps its first place with its last value.
#include <gtest/gtest.h>

#include <string>

#include "app/foundation/coding/coding.hpp"
#include "app/foundation/coding/json.hpp"

namespace kn {
namespace {

std::string nestedText(int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(CodingJSONReading, NestingBeyondTheLimitIsRefusedWithoutRecursion) {
    EXPECT_NO_THROW(parseJSON(nestedText(256, "[", "]")));
    EXPECT_NO_THROW(parseJSON(nestedText(256, "{\"a\":", "}")));
    for (const int depth : {257, 10000, 1000000}) {
        for (const auto& [open, close] : {std::pair<std::string, std::string>{"[", "]"}, {"{\"a\":", "}"}}) {
            try {
                parseJSON(nestedText(depth, open, close));
                ADD_FAILURE() << depth << " levels read";
            } catch (const DecodingError& error) {
                EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
                EXPECT_NE(std::string(error.what()).find("nest deeper than 256 levels"), std::string::npos)
                    << error.what();
            }
        }
    }
    // A reader of untrusted text asks for less; the message names its limit.
    EXPECT_NO_THROW(parseJSON(nestedText(64, "[", "]"), 64));
    try {
        parseJSON(nestedText(1000000, "[", "]"), 64);
        ADD_FAILURE() << "65 levels read under a limit of 64";
    } catch (const DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("nest deeper than 64 levels"), std::string::npos) << error.what();
    }
    EXPECT_THROW(ParsedJSON(nestedText(65, "{\"a\":", "}"), 64), DecodingError);
    // A number beyond the doubles is read on the second pass under the same limit.
    EXPECT_THROW(parseJSON(nestedText(300, "[", "]") + "1e999"), DecodingError);
    EXPECT_THROW(parseJSON("[1e999, " + nestedText(300, "[", "]") + "]"), DecodingError);
}

TEST(CodingJSONReading, ManyMembersKeepTheirOrderAndRepeatedKeysTheirFirstPlace) {
    std::string text = "{";
    const int count = 200000;
    for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k7\":\"again\",\"k150000\":null}";
    const Json value = parseJSON(text);
    ASSERT_EQ(value.size(), static_cast<size_t>(count));
    auto it = value.begin();
    for (int i = 0; i < count; ++i, ++it) ASSERT_EQ(it.key(), "k" + std::to_string(i));
    EXPECT_EQ(value["k7"], "again");
    EXPECT_TRUE(value["k150000"].is_null());
    EXPECT_EQ(value["k199999"], 199999);

    // Small objects (members found by search) follow the same rule, nested or not.
    EXPECT_EQ(parseJSON(R"({"b":1,"a":{"x":[1,{"y":2,"y":3}],"x":4},"b":5})").dump(), R"({"b":5,"a":{"x":4}})");
    EXPECT_EQ(parseJSON(R"([{"a":1,"a":2}, [], {}, "s", 1.5, -2, 18446744073709551615, true, null])").dump(),
              R"([{"a":2},[],{},"s",1.5,-2,18446744073709551615,true,null])");
}

}  // namespace
}  // namespace kn
