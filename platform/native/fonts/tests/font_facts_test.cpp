// The facts the font layer reads agree with what fontTools reads from the same files
// (fonts-expected.json, written by the fixture builder).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/native/fonts/font.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using nlohmann::json;

// Parsed on the first call and kept for the rest of the run, so references into it stay valid. If
// the file cannot be read, json::parse throws and the test that asked fails.
const json& expected() {
    static const json value = [] {
        std::ifstream in(test::fixturePath("fonts-expected.json"));
        return json::parse(in);
    }();
    return value;
}

// One face to check: its entry in the expected facts, the file to open and the face's index in
// that file.
struct Case {
    std::string key;
    std::filesystem::path path;
    long index;
};

std::vector<Case> cases() {
    std::vector<Case> result;
    for (const char* name : {"kn-static.ttf", "kn-cff.otf", "kn-variable.ttf", "kn-italic.ttf", "kn-no-os2.ttf",
                             "kn-os2-7.ttf", "kn-os2-69.ttf", "kn-os2-71.ttf", "kn-no-glyph-names.ttf",
                             "kn-no-style.ttf", "kn-zero-ascent.ttf"}) {
        result.push_back({name, test::fixturePath(name), 0});
    }
    // The three faces of the collection share one path and differ by index; their keys run from
    // "kn-collection.ttc#0" to "kn-collection.ttc#2".
    for (long i = 0; i < 3; ++i) {
        result.push_back({"kn-collection.ttc#" + std::to_string(i), test::fixturePath("kn-collection.ttc"), i});
    }
    result.push_back({"DejaVuSans.ttf", test::dejaVuPath("DejaVuSans.ttf"), 0});
    return result;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.key; }

class FontFacts : public ::testing::TestWithParam<Case> {};

// A null in the facts stands for a name the font does not have. Turned into nullopt, it compares
// directly with the optional that the font returns.
std::optional<std::string> optionalText(const json& value) {
    if (value.is_null()) return std::nullopt;
    return value.get<std::string>();
}

TEST_P(FontFacts, AgreeWithFontTools) {
    const Case& c = GetParam();
    // at() throws for an unknown key, while [] on a const json with a missing key is undefined.
    // The parts that only some fonts have, "os2" and "instances", are therefore asked for with
    // contains() first.
    const json& facts = expected().at(c.key);
    auto file = FontFile::open(c.path);
    ASSERT_TRUE(file);
    // Fonts in font units: size = units per em.
    Font font = file->font(c.index)->atUnitsPerEmSize();
    ASSERT_EQ(font.faceIndex(), static_cast<unsigned>(c.index));

    EXPECT_EQ(font.unitsPerEm(), facts["unitsPerEm"].get<unsigned>());
    EXPECT_EQ(font.glyphCount(), facts["glyphCount"].get<size_t>());
    EXPECT_DOUBLE_EQ(font.ascent(), facts["hhea"][0].get<double>());
    // The hhea table stores the descent as a negative number below the baseline, while Font gives
    // a positive distance: a stored -200 is expected as 200.
    EXPECT_DOUBLE_EQ(font.descent(), -facts["hhea"][1].get<double>());
    EXPECT_DOUBLE_EQ(font.leading(), facts["hhea"][2].get<double>());
    EXPECT_DOUBLE_EQ(font.slantAngle(), facts["italicAngle"].get<double>());

    // Cap height and x-height: OS/2 version 2 fields, else the top of 'H' and 'x'.
    const json* os2 = facts.contains("os2") ? &facts["os2"] : nullptr;
    // Bounds are listed as left, bottom, right, top, so index 3 is the top. A font without the
    // named glyph is expected to report 0. The glyph must have contours if it exists, since
    // indexing null bounds throws.
    auto glyphTop = [&](const char* name) -> double {
        for (const auto& g : facts["glyphs"]) {
            if (g["name"] == name) return g["bounds"][3].get<double>();
        }
        return 0;
    };
    // The letter is measured in two cases: the font has no OS/2 table, or it has one whose field
    // is null.
    double cap = os2 && !(*os2)["capHeight"].is_null() ? (*os2)["capHeight"].get<double>() : glyphTop("H");
    double xh = os2 && !(*os2)["xHeight"].is_null() ? (*os2)["xHeight"].get<double>() : glyphTop("x");
    EXPECT_DOUBLE_EQ(font.capHeight(), cap);
    EXPECT_DOUBLE_EQ(font.xHeight(), xh);

    // Names, English first; family and style as Core Text gives them.
    const json& names = facts["names"];
    EXPECT_EQ(font.nameRecord(1), optionalText(names["1"]));
    EXPECT_EQ(font.name(FontNameKey::subFamily), optionalText(names["2"]));
    EXPECT_EQ(font.name(FontNameKey::version), optionalText(names["5"]));
    EXPECT_EQ(font.name(FontNameKey::designer), optionalText(names["9"]));
    auto family = optionalText(names["16"]);
    // Name 16 takes precedence as the family and name 1 is used only when 16 is absent. The style
    // below follows the same pattern with 17 and 2.
    EXPECT_EQ(font.name(FontNameKey::family), family ? family : optionalText(names["1"]));
    // In a font with named instances these three names depend on the instance, so they are checked
    // for each one in the VariableFont test below.
    if (!facts.contains("instances")) {
        auto style = optionalText(names["17"]);
        EXPECT_EQ(font.name(FontNameKey::style), style ? style : optionalText(names["2"]));
        EXPECT_EQ(font.postScriptName(), optionalText(names["6"]).value_or(""));
        EXPECT_EQ(font.name(FontNameKey::full), optionalText(names["4"]));
    }

    // Tables, features and the character map.
    std::vector<std::string> tags;
    for (uint32_t tag : font.tableTags()) tags.push_back(fontTagString(tag));
    // Table tags are compared without regard to the order in which the font lists them. The
    // feature tags below are not sorted, so their order has to agree as well.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, facts["tables"].get<std::vector<std::string>>());
    EXPECT_EQ(font.featureTags(), facts["features"].get<std::vector<std::string>>());
    std::vector<char32_t> characters;
    for (const auto& entry : facts["cmap"]) {
        // Each entry is a pair of code point and glyph name.
        auto cp = entry[0].get<char32_t>();
        characters.push_back(cp);
        auto glyph = font.glyphWithName(entry[1].get<std::string>());
        // Without glyph names in the font, the expected name cannot be turned into a glyph ID, so
        // all that can be checked is that the character maps to something other than glyph 0.
        if (facts["hasGlyphNames"].get<bool>()) {
            ASSERT_TRUE(glyph) << entry[1];
            EXPECT_EQ(font.glyphForCharacter(cp), *glyph) << entry[1];
        } else {
            EXPECT_NE(font.glyphForCharacter(cp), 0);
        }
    }
    EXPECT_EQ(font.characterSet(), characters);
    EXPECT_EQ(font.hasGlyphNames(), facts["hasGlyphNames"].get<bool>());

    // Glyphs: names, advances, bounds of the outline and of the rectangle.
    for (const auto& g : facts["glyphs"]) {
        auto glyph = static_cast<GlyphID>(g["id"].get<int>());
        SCOPED_TRACE(g["name"].get<std::string>());
        if (facts["hasGlyphNames"].get<bool>()) {
            EXPECT_EQ(font.glyphName(glyph), g["name"].get<std::string>());
        } else {
            EXPECT_FALSE(font.glyphName(glyph));
        }
        EXPECT_DOUBLE_EQ(font.advance(glyph), g["advance"].get<double>());
        auto outline = font.outline(glyph);
        // Null bounds mark a glyph without contours, such as a space: it has no outline and its
        // rectangle is all zeros.
        if (g["bounds"].is_null()) {
            EXPECT_FALSE(outline);
            EXPECT_EQ(font.boundingRect(glyph), Rect{});
        } else {
            ASSERT_TRUE(outline);
            auto b = g["bounds"].get<std::vector<double>>();
            Rect tight = outline->bounds();
            EXPECT_NEAR(tight.minX(), b[0], 0.01);
            EXPECT_NEAR(tight.minY(), b[1], 0.01);
            EXPECT_NEAR(tight.maxX(), b[2], 0.01);
            EXPECT_NEAR(tight.maxY(), b[3], 0.01);
            // The rectangle may be a whole unit off where the outline may differ by only a
            // hundredth. The font's size equals its units per em, so both tolerances are in font
            // units.
            Rect rect = font.boundingRect(glyph);
            EXPECT_NEAR(rect.minX(), b[0], 1);
            EXPECT_NEAR(rect.minY(), b[1], 1);
            EXPECT_NEAR(rect.maxX(), b[2], 1);
            EXPECT_NEAR(rect.maxY(), b[3], 1);
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique. "kn-collection.ttc#1" becomes "kn_collection_ttc_1", and the final digit keeps the three
// faces apart.
INSTANTIATE_TEST_SUITE_P(Fixtures, FontFacts, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char ch : info.param.key) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(VariableFont, ListsOneEntryPerNamedInstanceWithNamesAndCoordinates) {
    const json& facts = expected().at("kn-variable.ttf");
    auto file = FontFile::open(test::fixturePath("kn-variable.ttf"));
    ASSERT_TRUE(file);
    auto descriptors = file->descriptors();
    ASSERT_EQ(descriptors.size(), facts["instances"].size());
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const json& instance = facts["instances"][i];
        // Descriptors come in the order of the instances in the facts, so the position in the list
        // is also the instance number.
        EXPECT_EQ(descriptors[i].namedInstance, i);
        EXPECT_EQ(descriptors[i].variation, instance["coordinates"].get<FontVariation>());
        Font font = descriptors[i].font();
        EXPECT_EQ(font.variation(), instance["coordinates"].get<FontVariation>());
        EXPECT_EQ(font.name(FontNameKey::style), instance["style"].get<std::string>());
        EXPECT_EQ(font.postScriptName(), instance["postScriptName"].get<std::string>());
        // The expected full name is put together from the family and the instance's style.
        EXPECT_EQ(font.name(FontNameKey::full), "Kerniva Variable " + instance["style"].get<std::string>());
        EXPECT_EQ(font.familyName(), "Kerniva Variable");
        EXPECT_EQ(font.namedInstance(), i);
    }
    auto axes = file->font(0)->variationAxes();
    ASSERT_EQ(axes.size(), facts["axes"].size());
    for (size_t i = 0; i < axes.size(); ++i) {
        EXPECT_EQ(axes[i].tag, facts["axes"][i]["tag"]);
        EXPECT_EQ(axes[i].name, facts["axes"][i]["name"].get<std::string>());
        EXPECT_EQ(axes[i].minimumValue, facts["axes"][i]["min"].get<double>());
        EXPECT_EQ(axes[i].defaultValue, facts["axes"][i]["default"].get<double>());
        EXPECT_EQ(axes[i].maximumValue, facts["axes"][i]["max"].get<double>());
        EXPECT_EQ(axes[i].hidden, facts["axes"][i]["hidden"].get<bool>());
    }
}

TEST(VariableFont, MetricsAndGlyphsFollowTheVariation) {
    const json& at = expected().at("kn-variable.ttf")["at"];
    Font base = FontFile::open(test::fixturePath("kn-variable.ttf"))->font(0)->atUnitsPerEmSize();
    struct Location {
        const char* key;
        FontVariation values;
    };
    // The second location leaves wdth out, so a variation that names only some of the axes is
    // covered too.
    for (const Location& location : {Location{"SemiBold Condensed", {{"wght", 600}, {"wdth", 75}}},
                                     Location{"wght 900", {{"wght", 900}}}}) {
        SCOPED_TRACE(location.key);
        const json& facts = at[location.key];
        Font font = base.withVariation(location.values);
        EXPECT_NEAR(font.capHeight(), facts["capHeight"].get<double>(), 0.01);  // MVAR deltas are not rounded
        EXPECT_NEAR(font.xHeight(), facts["xHeight"].get<double>(), 0.01);
        for (const auto& [name, glyph] : facts["glyphs"].items()) {
            GlyphID id = *font.glyphWithName(name);
            // Half a unit leaves room for one side having rounded to whole units: 512.4 against
            // 512 passes, 513 against 512 does not.
            EXPECT_NEAR(font.advance(id), glyph["advance"].get<double>(), 0.5) << name;
            auto b = glyph["bounds"].get<std::vector<double>>();
            Rect tight = font.outline(id)->bounds();
            EXPECT_NEAR(tight.minX(), b[0], 0.5) << name;
            EXPECT_NEAR(tight.maxX(), b[2], 0.5) << name;
            EXPECT_NEAR(tight.maxY(), b[3], 0.5) << name;
        }
    }
}

// Glyph names are read whole, however long: 'post' names up to their 255-byte limit and CFF names
// beyond it.
TEST(FontGlyphNames, AreReadWholeAtAnyLength) {
    // 127 and 128 lie on either side of what a signed byte can hold, and 255 is the most a
    // one-byte length can state. The CFF font goes past that with 256 and 1000. Each name repeats
    // its own letter, so a mix-up would show.
    const struct {
        const char* file;
        std::vector<std::string> names;
    } fonts[] = {
        {"kn-long-glyph-names.ttf", {"A", std::string(127, 'a'), std::string(128, 'b'), std::string(255, 'c')}},
        {"kn-long-glyph-names.otf", {"A", std::string(127, 'd'), std::string(256, 'e'), std::string(1000, 'f')}},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.file);
        auto file = FontFile::open(test::fixturePath(f.file));
        ASSERT_TRUE(file);
        Font font = *file->font(0);
        // Glyph 0 is .notdef and is not in the list, so names[i] belongs to glyph i + 1: four
        // names make five glyphs, 0 to 4.
        ASSERT_EQ(font.glyphCount(), f.names.size() + 1);
        EXPECT_EQ(font.glyphName(0), ".notdef");
        for (size_t i = 0; i < f.names.size(); ++i) {
            const auto glyph = static_cast<GlyphID>(i + 1);
            EXPECT_EQ(font.glyphName(glyph), f.names[i]) << "glyph " << glyph;
            EXPECT_EQ(font.glyphWithName(f.names[i]), glyph);
        }
        // This ID is one past the last glyph, 5 in a font of five, and must give no name.
        EXPECT_FALSE(font.glyphName(static_cast<GlyphID>(f.names.size() + 1)));
    }
}

}  // namespace
}  // namespace kn
