/*
 * Tests the coding kit in both directions: Encoder turns values into ordered JSON that is written
 * as text, and Decoder walks parsed JSON back into values. The sample types join in three ways: a
 * RawValues table for enumerations, member encode and decode functions on Swatch, and free
 * functions for Spacing. Decoders and encoders hand user info and a coding path down to the ones
 * nested in them, and errors use that path to name the failing place. Failures are captured with
 * decodingError so that their kind, path and wording can be compared.
 */
#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace kn {

// A small stored value and an enumeration, written the way model types use the kit.
enum class Shade { light, dark };
// These specialisations sit in kn itself because a template cannot be specialised from the unnamed
// namespace nested inside it.
template <>
struct RawValues<Shade> {
    static constexpr std::string_view typeName = "Shade";
    static constexpr std::array table{std::pair{Shade::light, std::string_view("light")},
                                      std::pair{Shade::dark, std::string_view("dark")}};
};

// An enumeration with a long table, which is searched by text; two cases share one text.
enum class Letter { a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, twinOfB };
template <>
struct RawValues<Letter> {
    // The rows are deliberately out of alphabetical order, so a lookup cannot take the table as
    // sorted. The row for b must stay ahead of twinOfB: reading "b" yields whichever comes first.
    static constexpr std::array table{
        std::pair{Letter::q, std::string_view("q")}, std::pair{Letter::b, std::string_view("b")},
        std::pair{Letter::a, std::string_view("a")}, std::pair{Letter::c, std::string_view("c")},
        std::pair{Letter::d, std::string_view("d")}, std::pair{Letter::e, std::string_view("e")},
        std::pair{Letter::f, std::string_view("f")}, std::pair{Letter::g, std::string_view("g")},
        std::pair{Letter::h, std::string_view("h")}, std::pair{Letter::i, std::string_view("i")},
        std::pair{Letter::j, std::string_view("j")}, std::pair{Letter::k, std::string_view("k")},
        std::pair{Letter::l, std::string_view("l")}, std::pair{Letter::m, std::string_view("m")},
        std::pair{Letter::n, std::string_view("n")}, std::pair{Letter::o, std::string_view("o")},
        std::pair{Letter::p, std::string_view("p")}, std::pair{Letter::twinOfB, std::string_view("b")}};
};

namespace {

// Held through a shared_ptr in the user info, so that increments made while decoding are visible
// to the test that supplied the box.
struct VersionBox {
    int version = 0;
};

struct Swatch {
    std::string name;
    std::optional<double> size;
    Shade shade = Shade::light;
    std::vector<int64_t> steps;

    bool operator==(const Swatch&) const = default;
    // The order of these calls is the order of the members in the text. A size of none writes no
    // key at all, while empty steps still write [].
    void encode(Encoder& e) const {
        e.encode("name", name);
        e.encodeIfPresent("size", size);
        e.encode("shade", shade);
        e.encode("steps", steps);
    }
    // The braced list is evaluated from left to right, so a missing name is reported before a
    // problem in any later member. Steps that are absent or null become an empty list.
    static Swatch decode(const Decoder& d) {
        // A version handed down by whoever started the decoding.
        if (auto box = d.userInfoValue<std::shared_ptr<VersionBox>>("version")) (*box)->version += 1;
        return {d.decode<std::string>("name"), d.decodeIfPresent<double>("size"), d.decode<Shade>("shade"),
                d.decodeIfPresent<std::vector<int64_t>>("steps").value_or(std::vector<int64_t>{})};
    }
};

// An enumeration with payloads, stored as a single-key object.
struct Spacing {
    std::optional<double> fixed;  // none: automatic
    bool operator==(const Spacing&) const = default;
};
// Free functions serve a type that has no coding members of its own; Swatch uses member functions
// instead.
void encode(Encoder& e, const Spacing& spacing) {
    if (spacing.fixed) {
        e.enumerationCase("fixed").encode("_0", *spacing.fixed);
    } else {
        // The returned payload encoder is not used, but the call itself writes the case with an
        // empty object: {"automatic":{}}.
        e.enumerationCase("automatic");
    }
}
void decode(const Decoder& d, Spacing& spacing) {
    // enumerationCase() insists on exactly one key and returns its name with a decoder for the
    // payload, so only the name is left to check here.
    auto [name, payload] = d.enumerationCase();
    if (name == "fixed") {
        // The automatic case assigns nothing, so `fixed` then keeps whatever the passed Spacing
        // already held.
        spacing.fixed = payload.decode<double>("_0");
    } else if (name != "automatic") {
        throw d.dataCorruptedError("Unknown case " + name);
    }
}

// Returns a copy of the error so that a test can check several of its properties.
DecodingError decodingError(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const DecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a DecodingError";
    return DecodingError(DecodingError::Kind::dataCorrupted, CodingPath(), "none");
}

TEST(Coding, RoundTripsAStructWithMembersInOrder) {
    Swatch swatch{"a/b", 12.0, Shade::dark, {1, 2}};
    std::string text = sharedJSONEncoder().encode(swatch);
    EXPECT_EQ(text, R"({"name":"a/b","size":12,"shade":"dark","steps":[1,2]})");
    EXPECT_EQ(sharedJSONDecoder().decode<Swatch>(text), swatch);
}

TEST(Coding, NullCountsAsAbsent) {
    auto swatch = sharedJSONDecoder().decode<Swatch>(R"({"name":"x","size":null,"shade":"light","steps":null})");
    EXPECT_EQ(swatch.size, std::nullopt);
    EXPECT_TRUE(swatch.steps.empty());
    Json json = parseJSON(R"({"a":null,"b":1})");
    Decoder d(json);
    EXPECT_FALSE(d.contains("a"));
    EXPECT_TRUE(d.contains("b"));
    EXPECT_FALSE(d.contains("c"));
    // contains() treats null like an absent key, but the errors keep them apart: a null member
    // gives valueNotFound, a missing one keyNotFound.
    EXPECT_EQ(decodingError([&] { d.decode<int>("a"); }).kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodingError([&] { d.decode<int>("c"); }).kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(sharedJSONEncoder().encode(Swatch{"x", std::nullopt, Shade::light, {}}),
              R"({"name":"x","shade":"light","steps":[]})");
}

TEST(Coding, UserInfoReachesNestedDecodersAndSharedBoxesAreSeenByAll) {
    auto box = std::make_shared<VersionBox>();
    JSONDecoder decoder;
    decoder.userInfo["version"] = box;
    decoder.userInfo["flag"] = true;
    auto list = decoder.decode<std::map<std::string, std::vector<Swatch>>>(
        R"({"x":[{"name":"a","shade":"light"},{"name":"b","shade":"dark"}]})");
    EXPECT_EQ(list.at("x").size(), 2u);
    // Each of the two swatches in the list adds one to the shared box.
    EXPECT_EQ(box->version, 2);

    Json json = parseJSON(R"({"inner":{"deeper":[1]}})");
    Decoder root(json, decoder.userInfo);
    // Each step extends the path and passes the user info on, so a decoder three levels down still
    // finds the flag given to the root.
    Decoder deep = root.nested("inner").nested("deeper").elements().at(0);
    EXPECT_EQ(deep.userInfoValue<bool>("flag"), true);
    EXPECT_EQ(deep.userInfoValue<int>("flag"), std::nullopt);  // another type counts as absent
    EXPECT_EQ(deep.userInfoValue<bool>("missing"), std::nullopt);
    EXPECT_EQ(deep.codingPath().text(), "inner.deeper[0]");

    Encoder encoder(UserInfo{{"forEngine", true}});
    Encoder nested = encoder.nested("a");
    EXPECT_EQ(nested.userInfoValue<bool>("forEngine"), true);
}

TEST(Coding, TypesAreCheckedStrictly) {
    struct Case {
        const char* json;
        std::function<void(const Decoder&)> decode;
        DecodingError::Kind kind;
    };
    // The kind depends on what is wrong. A JSON value of the wrong type is a typeMismatch; one of
    // the right type with an unusable value is dataCorrupted, such as 70000 for an int16_t that
    // ends at 32767, or "Dark" for a table that holds "dark". A null where a value is required is
    // valueNotFound.
    const std::vector<Case> cases = {
        {"1", [](const Decoder& d) { d.decode<bool>(); }, DecodingError::Kind::typeMismatch},
        {"true", [](const Decoder& d) { d.decode<int64_t>(); }, DecodingError::Kind::typeMismatch},
        {"\"1\"", [](const Decoder& d) { d.decode<double>(); }, DecodingError::Kind::typeMismatch},
        {"1", [](const Decoder& d) { d.decode<std::string>(); }, DecodingError::Kind::typeMismatch},
        {"1.5", [](const Decoder& d) { d.decode<int64_t>(); }, DecodingError::Kind::dataCorrupted},
        {"-1", [](const Decoder& d) { d.decode<uint32_t>(); }, DecodingError::Kind::dataCorrupted},
        {"70000", [](const Decoder& d) { d.decode<int16_t>(); }, DecodingError::Kind::dataCorrupted},
        {"99999999999999999999", [](const Decoder& d) { d.decode<int64_t>(); }, DecodingError::Kind::dataCorrupted},
        {"9223372036854775808", [](const Decoder& d) { d.decode<int64_t>(); }, DecodingError::Kind::dataCorrupted},
        {"9.3e18", [](const Decoder& d) { d.decode<int64_t>(); }, DecodingError::Kind::dataCorrupted},
        {"1e400", [](const Decoder& d) { d.decode<double>(); }, DecodingError::Kind::dataCorrupted},
        {"-1e400", [](const Decoder& d) { d.decode<int64_t>(); }, DecodingError::Kind::dataCorrupted},
        {"1e300", [](const Decoder& d) { d.decode<float>(); }, DecodingError::Kind::dataCorrupted},
        {"{}", [](const Decoder& d) { d.decode<std::vector<int>>(); }, DecodingError::Kind::typeMismatch},
        {"[]", [](const Decoder& d) { d.decode<Swatch>(); }, DecodingError::Kind::typeMismatch},
        {"\"Dark\"", [](const Decoder& d) { d.decode<Shade>(); }, DecodingError::Kind::dataCorrupted},
        {"0", [](const Decoder& d) { d.decode<Shade>(); }, DecodingError::Kind::typeMismatch},
        {"null", [](const Decoder& d) { d.decode<std::string>(); }, DecodingError::Kind::valueNotFound},
    };
    for (const auto& c : cases) {
        Json json = parseJSON(c.json);
        EXPECT_EQ(decodingError([&] { c.decode(Decoder(json)); }).kind(), c.kind) << c.json;
    }
    // What strictness still accepts.
    EXPECT_EQ(sharedJSONDecoder().decode<int64_t>("2.0"), 2);
    // The extremes of both 64-bit types must survive. Neither INT64_MAX nor UINT64_MAX has an
    // exact double, so range checks cannot go through one.
    EXPECT_EQ(sharedJSONDecoder().decode<int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(sharedJSONDecoder().decode<uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(sharedJSONDecoder().decode<double>("7"), 7.0);
    EXPECT_EQ(sharedJSONDecoder().decode<std::optional<int>>("null"), std::nullopt);
}

TEST(Coding, ErrorsNameTheCodingPathAndTheProblem) {
    auto error = decodingError(
        [] { sharedJSONDecoder().decode<std::vector<Swatch>>(R"([{"name":"a","shade":"light"},{"name":3}])"); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(error.codingPath().text(), "[1].name");
    EXPECT_STREQ(error.what(), "Expected to decode String but found a number instead. (coding path: [1].name)");
    EXPECT_EQ(error.domain(), "DecodingError");
    // Fatal on purpose: the next line indexes the keys, which would be out of bounds in an empty
    // path.
    ASSERT_EQ(error.codingPath().keys().size(), 2u);
    EXPECT_EQ(error.codingPath().keys()[0].intValue, 1);

    auto missing = decodingError([] { sharedJSONDecoder().decode<Swatch>(R"({"shade":"light"})"); });
    // The failing container is the root, whose path is empty, so the message has no coding path
    // suffix.
    EXPECT_STREQ(missing.what(), "No value associated with key \"name\".");

    // Paths of members several levels down, asked of the decoders or named by their errors.
    const Json deep = parseJSON(R"({"a":{"b":[{"c":{"d":"x"}}]}})");
    const Decoder root(deep);
    const Decoder c = root.nested("a").nested("b").elements().at(0).nested("c");
    EXPECT_EQ(c.codingPath().text(), "a.b[0].c");
    EXPECT_EQ(decodingError([&] { c.decode<int>("d"); }).codingPath().text(), "a.b[0].c.d");
    // A missing key is reported at the object that lacks it, so the path stops at c. The mismatch
    // above names the member itself, d.
    EXPECT_EQ(decodingError([&] { c.decode<int>("e"); }).codingPath().text(), "a.b[0].c");
    EXPECT_EQ(decodingError([&] { root.nested("a").nested("b").decode<int>(); }).codingPath().text(), "a.b");
    using Table = std::map<std::string, std::map<std::string, std::vector<int>>>;
    // Map keys and array indices join into one path: key a, key b, then index 1 for the "x" among
    // the integers.
    EXPECT_EQ(decodingError([] { sharedJSONDecoder().decode<Table>(R"({"a":{"b":[1,"x"]}})"); }).codingPath().text(),
              "a.b[1]");
    EXPECT_EQ(decodingError([] { sharedJSONDecoder().decode<std::vector<std::vector<Table>>>(R"([[{"a":{"b":["x"]}}]])"); })
                  .codingPath()
                  .text(),
              "[0][0].a.b[0]");

    auto invalid = decodingError([] { sharedJSONDecoder().decode<int>("{"); });
    EXPECT_EQ(invalid.kind(), DecodingError::Kind::dataCorrupted);
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // parser's own details open.
    EXPECT_EQ(invalid.debugDescription().rfind("The given data was not valid JSON.", 0), 0u);
}

TEST(Coding, SingleKeyEnumerationObjects) {
    EXPECT_EQ(sharedJSONEncoder().encode(Spacing{2.5}), R"({"fixed":{"_0":2.5}})");
    EXPECT_EQ(sharedJSONEncoder().encode(Spacing{}), R"({"automatic":{}})");
    EXPECT_EQ(sharedJSONDecoder().decode<Spacing>(R"({"fixed":{"_0":3}})"), Spacing{3.0});
    EXPECT_EQ(sharedJSONDecoder().decode<Spacing>(R"({"automatic":{}})"), Spacing{});
    // No key and two keys are both refused, even though each name in the second text is a valid
    // case.
    for (const char* text : {R"({})", R"({"fixed":{"_0":3},"automatic":{}})"}) {
        auto error = decodingError([&] { sharedJSONDecoder().decode<Spacing>(text); });
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
    }
}

TEST(Coding, WritesNumbersSlashesAndFileLayout) {
    Json value = Json::object();
    value["b"] = 2.0;
    value["a"] = std::vector<double>{1.0, -0.5, 1e20, 0.1};
    value["path"] = "/home/x/Font.otf";
    // Members keep the order in which they were added, b before a. Whole doubles lose their
    // fraction, so 2.0 is written as 2, while 1e20 keeps its exponent.
    EXPECT_EQ(writeJSON(value), R"({"b":2,"a":[1,-0.5,1e+20,0.1],"path":"/home/x/Font.otf"})");
    EXPECT_EQ(writeJSON(value, {.sortedKeys = true}),
              R"({"a":[1,-0.5,1e+20,0.1],"b":2,"path":"/home/x/Font.otf"})");
    // Sorting applies inside nested objects too, putting x before y. An empty array stays on one
    // line when pretty printed.
    EXPECT_EQ(writeJSON(parseJSON(R"({"z":{"y":1,"x":[]},"a":"/"})"), {.sortedKeys = true, .prettyPrinted = true}),
              "{\n  \"a\": \"/\",\n  \"z\": {\n    \"x\": [],\n    \"y\": 1\n  }\n}");
    EXPECT_EQ(writeJSON(Json("a/b"), {.escapingSlashes = true}), R"("a\/b")");
    EXPECT_EQ(writeJSON(Json(3.25)), "3.25");
}

TEST(Coding, WritesTextAsTheJSONLibraryDoes) {
    // Values whose numbers need no normalising, so that the library's own text is the expectation.
    Json value = Json::object();
    // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 does not
    // fit the signed type before the minus is applied. A value such as 2.0 would not suit this
    // list, since writeJSON gives 2 where the library gives 2.0.
    value["numbers"] = Json::array({0, -1, 18446744073709551615u, -9223372036854775807 - 1, 0.5, -2.5, 1e300,
                                    5e-324, 0.1, 123456.789e-12, Json(nullptr), true, false});
    // Both string constructors take a length or count, so a zero byte becomes part of the text
    // instead of ending it.
    value["text"] = std::string("\"quoted\" \\ / \b\f\n\r\t \x01\x1f\x7f é😀 ", 31) + std::string(1, '\0');
    value["nested"] = Json::array({Json::object(), Json::array(), Json::object({{"k\n", Json::array({1})}})});
    value[""] = "";
    EXPECT_EQ(writeJSON(value), value.dump());
    // Text that is not UTF-8 is written with replacement characters.
    for (const char* broken : {"a\xff" "b", "\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "ok\xF4\x90\x80\x80"}) {
        // The broken text serves as a value and as a key, since both must be repaired.
        const Json strings = Json::array({broken, Json::object({{broken, 1}})});
        // The replace handler has to be named because the library's default one throws on invalid
        // UTF-8.
        EXPECT_EQ(writeJSON(strings), strings.dump(-1, ' ', false, Json::error_handler_t::replace)) << broken;
    }
    // Such text before a whole number: the number is still written as an integer.
    EXPECT_EQ(writeJSON(Json::array({"a\xff", 2.0, 0.5})), "[\"a\xEF\xBF\xBD\",2,0.5]");
}

TEST(Coding, NumbersBeyondDoubleFailOnlyTheirOwnValue) {
    // Parsing succeeds despite the two numbers beyond double. The error waits until one of those
    // elements is decoded, so the 1 and the 3 around them still read.
    Json json = parseJSON(R"([1, 1e400, -2E+999, "1e400", 3])");
    Decoder d(json);
    auto elements = d.elements();
    EXPECT_EQ(elements[0].decode<int>(), 1);
    for (size_t i : {1u, 2u}) {
        auto error = decodingError([&] { elements[i].decode<double>(); });
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_NE(error.debugDescription().find("does not fit in Double"), std::string::npos);
        // An oversized number does not pass for text, whereas the quoted "1e400" at index 3 is an
        // ordinary string.
        EXPECT_EQ(decodingError([&] { elements[i].decode<std::string>(); }).kind(), DecodingError::Kind::typeMismatch);
    }
    EXPECT_EQ(elements[3].decode<std::string>(), "1e400");
    EXPECT_EQ(elements[4].decode<int>(), 3);
}

TEST(Coding, NumbersThatAreNotFiniteAreNotWritten) {
    EXPECT_THROW(sharedJSONEncoder().encode(std::vector<double>{1, std::nan("")}), EncodingError);
    EXPECT_THROW(sharedJSONEncoder().encode(HUGE_VAL), EncodingError);
    // A bare Json value is checked by the writer as well, not only values that go through the
    // encoder.
    EXPECT_THROW(writeJSON(Json(-HUGE_VAL)), EncodingError);
    // The error names the place of the number, however deep.
    const std::map<std::string, std::vector<std::vector<double>>> nested{{"a", {{0.5}, {1, 2, HUGE_VAL}}}};
    try {
        sharedJSONEncoder().encode(nested);
        ADD_FAILURE() << "no error";
    } catch (const EncodingError& error) {
        // Under key a, the infinity is the third number of the second row, hence [1][2].
        EXPECT_EQ(error.codingPath().text(), "a[1][2]");
    }
    const std::map<std::string, std::map<std::string, std::map<std::string, std::vector<double>>>> keyed{
        {"a", {{"b", {{"c", {0.5}}, {"d", {HUGE_VAL}}}}}}};
    try {
        sharedJSONEncoder().encode(keyed);
        ADD_FAILURE() << "no error";
    } catch (const EncodingError& error) {
        // The sibling c is finished before d fails, so its key must be gone from the path by then.
        EXPECT_EQ(error.codingPath().text(), "a.b.d[0]");
    }
}

TEST(Coding, MapsWithTextualKeys) {
    std::map<int64_t, std::string> byNumber{{2, "two"}, {-1, "minus"}};
    std::string text = sharedJSONEncoder().encode(byNumber);
    // The map's own order is kept, so -1 comes before 2, and each numeric key is written as a JSON
    // string.
    EXPECT_EQ(text, R"({"-1":"minus","2":"two"})");
    EXPECT_EQ((sharedJSONDecoder().decode<std::map<int64_t, std::string>>(text)), byNumber);
    std::map<Shade, int> byShade{{Shade::dark, 1}};
    EXPECT_EQ(sharedJSONEncoder().encode(byShade), R"({"dark":1})");
    auto error = decodingError([] { sharedJSONDecoder().decode<std::map<Shade, int>>(R"({"grey":1})"); });
    // A key that matches no case fails under its own name, as if it were a member.
    EXPECT_EQ(error.codingPath().text(), "grey");
}

TEST(Coding, LongRawValueTablesReadEveryTextExactly) {
    for (const auto& [letter, text] : RawValues<Letter>::table) {
        // Its text "b" reads back as Letter::b, so the round trip cannot hold for this case.
        if (letter == Letter::twinOfB) continue;
        EXPECT_EQ(fromRawValue<Letter>(text), letter) << text;
    }
    // The first case of the table's order wins a shared text.
    EXPECT_EQ(fromRawValue<Letter>("b"), Letter::b);
    // Near misses for a search by text: "A", " a" and "0" sort before "a", "bb" falls between "b"
    // and "c", and "r" lies past the last entry, "q".
    for (std::string_view text : {"", "A", "bb", "r", " a", "0"}) EXPECT_FALSE(fromRawValue<Letter>(text)) << text;
    EXPECT_EQ(sharedJSONDecoder().decode<std::vector<Letter>>(R"(["q","p","a"])"),
              (std::vector<Letter>{Letter::q, Letter::p, Letter::a}));
}

TEST(Coding, NestedEncodersStayValidWhileSiblingsAreAdded) {
    Encoder root;
    // Taken before the siblings are added. If the parent's storage moves as it grows to 51
    // members, a plain pointer to this child would dangle, yet the late write must still arrive
    // under "first".
    Encoder first = root.nested("first");
    for (int i = 0; i < 50; ++i) root.encode("k" + std::to_string(i), i);
    first.encode("late", true);
    EXPECT_EQ(root.json()["first"], Json({{"late", true}}));
    EXPECT_EQ(root.json().size(), 51u);

    Encoder list;
    // Appending turns a fresh encoder into an array, which can mix plain values with raw-value
    // enumerations.
    list.append(1.5);
    list.append(Shade::dark);
    EXPECT_EQ(writeJSON(list.json()), R"([1.5,"dark"])");
}

}  // namespace
}  // namespace kn
