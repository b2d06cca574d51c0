// Reading JSON text from outside: nesting is limited, objects with many members read in linear
// time, and a key that appears twice keeps its first place with its last value.
#include <gtest/gtest.h>

#include <string>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/json_text.hpp"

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

// The types of a value and of everything in it, in document order.
std::string shape(const Json& value) {
    std::string text(value.type_name());
    if (value.is_number_unsigned()) text += "/unsigned";
    if (value.is_number_integer() && !value.is_number_unsigned()) text += "/signed";
    if (value.is_structured()) {
        text += "(";
        for (auto it = value.begin(); it != value.end(); ++it) text += (value.is_object() ? it.key() + ":" : "") + shape(*it) + " ";
        text += ")";
    }
    return text;
}

TEST(CodingJSONReading, TextReadsAsTheJSONLibraryReadsIt) {
    const std::string valid[] = {
        R"({"a":[1,-2,0,-0,1.5,-2.25e3,1E-2,0.1,4.9e-324,2.2250738585072014e-308],"b":{},"c":[]})",
        R"([18446744073709551615,18446744073709551616,-9223372036854775808,-1.5e300,1e308])",
        R"(["\u00e9\ud83d\ude00 \" \\ \/ \b\f\n\r\t \u0000 \uFFFF", "é😀€ࠀ", ")" "\x7f" R"("])",
        " \t\r\n {\"k\" : \"v\" , \"\\u006b\" :[ true ,false, null ] } \n",
        "12", "\"s\"", "true", "null", "\xEF\xBB\xBF[1]", std::string("[1]\0 x", 6),
        "[[[[{\"a\":[{\"b\":[]}]}]]]]",
    };
    for (const std::string& text : valid) {
        const Json ours = parseJSON(text);
        const Json library = json_text::parseOrdered(text);
        EXPECT_EQ(ours.dump(), library.dump()) << text;
        EXPECT_EQ(shape(ours), shape(library)) << text;
    }

    // Text that is not JSON fails with the library's own account of it.
    const std::string invalid[] = {
        "", " ", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "[01]", "[1.]", "[.5]", "[+1]", "[-]", "[1e]", "[1 2]", "[1] x",
        "nul", "tru", "\"abc", "\"\x01\"", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"", "\xEF\xBB[1]", "{1:2}",
    };
    for (const std::string& text : invalid) {
        std::string expected;
        try {
            const Json value = json_text::parseOrdered(text);
            ADD_FAILURE() << "the library reads " << value.dump();
        } catch (const Json::parse_error& error) {
            expected = std::string("The given data was not valid JSON. ") + error.what();
        }
        try {
            (void)parseJSON(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.debugDescription(), expected);
        }
    }
}

}  // namespace
}  // namespace kn
