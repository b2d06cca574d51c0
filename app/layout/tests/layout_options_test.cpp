/*
 * Checks the layout options' JSON forms, equality and hashing. Options with a payload are stored
 * as an object whose single case key wraps the value, and plain choices as their name. Exact
 * strings are compared because key order and spelling are part of the stored form. Text box slots
 * serve as hash map keys, so their hash has to ignore the order in which indices were added.
 */
#include "app/layout/layout_options.hpp"

#include <gtest/gtest.h>

#include <unordered_map>

#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

template <class T>
T decoded(const std::string& text) {
    return sharedJSONDecoder().decode<T>(text);
}

template <class T>
std::string encoded(const T& value) {
    return sharedJSONEncoder().encode(value);
}

// Runs a decode that has to fail with this exact kind and message. Reaching the line after the
// body means nothing was thrown, which is recorded as a failure; another exception type is not
// caught here and fails the test itself.
void expectInvalidKeyCount(const std::function<void()>& body) {
    try {
        body();
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
    }
}

TEST(LayoutOptionsTest, StoredForms) {
    auto fixed = SlotSizing::fixed({2, {}, {12}});
    // The payload sits under "_0" inside the case key, and an empty list is written out, not left
    // out.
    EXPECT_EQ(encoded(fixed), R"({"fixed":{"_0":{"slotsPerPage":2,"explicitSizes":[],"gutters":[12]}}})");
    EXPECT_EQ(decoded<SlotSizing>(encoded(fixed)), fixed);
    auto fitted = SlotSizing::fitted({3, {4.5}, true});
    EXPECT_EQ(encoded(fitted), R"({"fitted":{"_0":{"maxSlotsPerPage":3,"gutters":[4.5],"avoidSplittingAcrossPages":true}}})");
    EXPECT_EQ(decoded<SlotSizing>(encoded(fitted) ), fitted);

    EXPECT_EQ(encoded(ContentMode::continuous), R"({"continuous":{}})");
    // A case without payload is an empty object. The extra key is no case name, so it is ignored
    // and doesn't count as a second key.
    EXPECT_EQ(decoded<ContentMode>(R"({"repeated":{},"note":1})"), ContentMode::repeated);

    // The attribute types are given as b, a and written sorted, which keeps the output the same
    // for equal sets.
    LayoutArrangementWithAttributes arrangement{LayoutArrangement::columns, fixed, {"b", "a"}, true};
    EXPECT_EQ(encoded(arrangement),
              R"({"kind":"columns","slotSizing":{"fixed":{"_0":{"slotsPerPage":2,"explicitSizes":[],"gutters":[12]}}},)"
              R"("attributeTypes":["a","b"],"consistentContentEnding":true})");
    EXPECT_EQ(decoded<LayoutArrangementWithAttributes>(encoded(arrangement)), arrangement);

    EXPECT_EQ(encoded(OngoingTextOptions{OngoingTextSeparator::twoSpaces, OngoingTextSeparator::lineBreak}),
              R"({"separator":"twoSpaces","groupSeparator":"lineBreak"})");
    EXPECT_EQ(encoded(ConsistentContentEndingOptions{}), R"({"enabled":false,"granularity":"word"})");
    EXPECT_EQ(encoded(SeparatePageOptions{true}), R"({"interleaved":true})");
    EXPECT_EQ(decoded<ContentGranularity>(R"("paragraph")"), ContentGranularity::paragraph);
    // Names are matched with their case, so a capital letter is enough to be rejected.
    EXPECT_THROW(decoded<ContentGranularity>(R"("Paragraph")"), DecodingError);
    EXPECT_THROW(decoded<TextBlendMode>(R"("overlay")"), DecodingError);
    // The list of explicit sizes is missing. It may be empty but has to be present.
    EXPECT_THROW(decoded<FixedSlotOptions>(R"({"slotsPerPage":1,"gutters":[]})"), DecodingError);
}

TEST(LayoutOptionsTest, CaseObjectsNeedExactlyOneCaseKey) {
    // Zero keys, two keys and one unknown key all give the same error, since just the known case
    // names are counted.
    expectInvalidKeyCount([] { decoded<SlotSizing>(R"({})"); });
    expectInvalidKeyCount([] {
        decoded<SlotSizing>(R"({"fixed":{"_0":{"slotsPerPage":1,"explicitSizes":[],"gutters":[]}},)"
                            R"("fitted":{"_0":{"maxSlotsPerPage":1,"gutters":[],"avoidSplittingAcrossPages":false}}})");
    });
    expectInvalidKeyCount([] { decoded<ContentMode>(R"({"repeated":{},"continuous":{}})"); });
    expectInvalidKeyCount([] { decoded<ContentMode>(R"({"other":{}})"); });
}

TEST(LayoutOptionsTest, SlotsAreKeysWhateverTheOrderOfTheirIndices) {
    TextBoxSlot a;
    a.valueIndices["rows"] = 1;
    a.valueIndices["columns"] = 2;
    TextBoxSlot b;
    b.valueIndices["columns"] = 2;
    b.valueIndices["rows"] = 1;
    EXPECT_EQ(a, b);
    // Equal slots must hash alike, or the map lookup below would miss a style stored under the
    // other order.
    EXPECT_EQ(a.hashValue(), b.hashValue());
    std::unordered_map<TextBoxSlot, int> styles{{a, 7}};
    EXPECT_EQ(styles.at(b), 7);

    auto withStyle = a;
    // The font style id is part of the key: a slot with an id doesn't find the style stored
    // without one.
    withStyle.fontStyleID = Uuid::random();
    EXPECT_NE(withStyle, a);
    EXPECT_EQ(styles.count(withStyle), 0u);

    // The absent font style id is left out of the JSON, and its absence decodes back to no id.
    EXPECT_EQ(encoded(a), R"({"valueIndices":{"columns":2,"rows":1}})");
    auto empty = decoded<TextBoxSlot>(R"({"valueIndices":{}})");
    EXPECT_TRUE(empty.valueIndices.empty());
    EXPECT_FALSE(empty.fontStyleID);
    EXPECT_EQ(a.index(LayoutArrangement::columns), 2);
    // An index that was not set reads as 0, so it can't be told from an explicit 0 this way.
    EXPECT_EQ(a.index("separatePages"), 0);
}

TEST(LayoutOptionsTest, EqualityOfListsAndSets) {
    // Sizes are a list, so a repeated value matters; the attribute types below are a set, where
    // order doesn't.
    EXPECT_NE((FixedSlotOptions{1, {1.0}, {}}), (FixedSlotOptions{1, {1.0, 1.0}, {}}));
    LayoutArrangementWithAttributes a{LayoutArrangement::rows, SlotSizing::fixed({}), {"x", "y"}, false};
    LayoutArrangementWithAttributes b{LayoutArrangement::rows, SlotSizing::fixed({}), {"y", "x"}, false};
    EXPECT_EQ(a, b);
    EXPECT_TRUE(test::hashAlike(a, b));
}

TEST(LayoutOptionsTest, SeparatorTexts) {
    EXPECT_EQ(ongoing_text_separator::string(OngoingTextSeparator::fourSpaces), u"    ");
    EXPECT_EQ(ongoing_text_separator::string(OngoingTextSeparator::none), u"");
    // U+200B is the zero width space: it adds no visible width but lets a line break there.
    EXPECT_EQ(ongoing_text_separator::string(OngoingTextSeparator::lineBreakOpportunity), u"\u200B");
    EXPECT_EQ(ongoing_text_separator::string(OngoingTextSeparator::twoLineBreaks), u"\n\n");
    // Pins the number of separators, so adding one makes this fail until it is updated.
    EXPECT_EQ(allCases<OngoingTextSeparator>().size(), 8u);
}

}  // namespace
}  // namespace kn
