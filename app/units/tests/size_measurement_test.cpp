/*
 * Checks sizes made of two measurements, which may differ in unit, along with page orientation,
 * the unit settings and their JSON forms. Turning, converting and comparing work on the lengths,
 * and most checks look at the units as well because equality ignores them. Writing goes through
 * points, and reading accepts a list, an object or a text, with the object form's error reported
 * when none fits. The shared encoder and decoder are used throughout the coding tests.
 */
#include "app/coding/json.hpp"
#include "app/units/size_measurement.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/units/page_size_preset.hpp"
#include "app/units/unit_settings.hpp"

namespace kn {
namespace {

using Unit = GraphicLengthUnit;
using M = Measurement;

// Short builders for sizes with one unit on both sides, to keep the tables below readable.
SizeMeasurement mm(double width, double height) { return {width, height, Unit::millimeters}; }
SizeMeasurement pt(double width, double height) { return {width, height, Unit::points}; }

// Checks units and exact numbers side by side. A plain == would pass 1 inch for 72 points.
void expectSides(const SizeMeasurement& size, const M& width, const M& height) {
    EXPECT_EQ(size.width.unit, width.unit);
    EXPECT_EQ(size.width.value, width.value);
    EXPECT_EQ(size.height.unit, height.unit);
    EXPECT_EQ(size.height.value, height.value);
}

TEST(SizeMeasurementTest, Construction) {
    // With false as third argument the height is brought into the width's unit, 36 / 72 = 0.5
    // inch. With true, or with no argument, each side keeps its own.
    expectSides(SizeMeasurement(M::inches(1), M::points(36), false), M::inches(1), M::inches(0.5));
    expectSides(SizeMeasurement(M::inches(1), M::points(36), true), M::inches(1), M::points(36));
    expectSides(SizeMeasurement(M::inches(1), M::points(36)), M::inches(1), M::points(36));
    expectSides(mm(210, 297), M::millimeters(210), M::millimeters(297));
}

TEST(SizeMeasurementTest, EqualityAcrossUnits) {
    EXPECT_EQ(SizeMeasurement(M::inches(1), M::inches(2)), pt(72, 144));
    // Equality respects the order of the sides, unlike preset matching, which accepts a turned
    // page.
    EXPECT_NE(pt(72, 144), pt(144, 72));
    EXPECT_EQ(std::hash<SizeMeasurement>{}(SizeMeasurement(M::inches(1), M::inches(2))), std::hash<SizeMeasurement>{}(pt(72, 144)));
}

TEST(SizeMeasurementTest, OrientationAndSquareness) {
    EXPECT_EQ(mm(210, 297).orientation(), PageOrientation::portrait);
    EXPECT_EQ(mm(297, 210).orientation(), PageOrientation::landscape);
    // Equal sides count as landscape, so there is no third answer to handle.
    EXPECT_EQ(mm(200, 200).orientation(), PageOrientation::landscape);
    // The lengths decide: one inch is 72 points, less than the height of 73.
    EXPECT_EQ(SizeMeasurement(M::inches(1), M::points(73)).orientation(), PageOrientation::portrait);

    // The numbers are rounded to two decimals and then compared. 100.004 and 100.001 both become
    // 100.00, while 100.006 becomes 100.01, although it lies closer to 100.004.
    EXPECT_TRUE(mm(100.004, 100.001).isSquare());
    EXPECT_FALSE(mm(100.004, 100.006).isSquare());
    // Only the numbers count here, not the units: 1 and 72 differ even though the lengths are
    // equal, and 72 inches by 72 points passes.
    EXPECT_FALSE(SizeMeasurement(M::inches(1), M::points(72)).isSquare());
    EXPECT_TRUE(SizeMeasurement(M::inches(72), M::points(72)).isSquare());
}

TEST(SizeMeasurementTest, Orienting) {
    // No orientation means "turn it", whatever the current one is, so doing it twice restores the
    // size.
    expectSides(mm(210, 297).oriented(std::nullopt), M::millimeters(297), M::millimeters(210));
    EXPECT_EQ(mm(210, 297).oriented(std::nullopt).oriented(std::nullopt), mm(210, 297));
    expectSides(mm(297, 210).oriented(PageOrientation::portrait), M::millimeters(210), M::millimeters(297));
    expectSides(mm(297, 210).oriented(PageOrientation::landscape), M::millimeters(297), M::millimeters(210));
    expectSides(mm(210, 297).oriented(PageOrientation::landscape), M::millimeters(297), M::millimeters(210));
    for (auto orientation : {std::optional<PageOrientation>{}, std::optional{PageOrientation::portrait},
                             std::optional{PageOrientation::landscape}}) {
        expectSides(mm(50, 50).oriented(orientation), M::millimeters(50), M::millimeters(50));
        // Equal lengths in different units count as square too and stay as they are.
        expectSides(SizeMeasurement(M::inches(1), M::points(72)).oriented(orientation), M::inches(1), M::points(72));
    }

    // Swapping converts the old width into the old height's unit; oriented sides keep their units.
    expectSides(SizeMeasurement(M::inches(1), M::points(36)).oriented(std::nullopt), M::points(36), M::points(72));
    // One inch is wider than 36 points, so the page is landscape and has to turn. The inch stays
    // an inch here, where the plain swap above makes it 72 points.
    expectSides(SizeMeasurement(M::inches(1), M::points(36)).oriented(PageOrientation::portrait), M::points(36),
                M::inches(1));

    // The in-place form must give the same result as the one that returns a copy.
    SizeMeasurement size = mm(297, 210);
    size.orient(PageOrientation::portrait);
    EXPECT_EQ(size, mm(210, 297));
}

TEST(SizeMeasurementTest, ConversionsWithAndWithoutNudge) {
    const SizeMeasurement a4 = mm(210, 297);
    // The sides are already in millimeters, so the numbers must come back bit for bit, with no
    // nudge.
    expectSides(a4.converted(Unit::millimeters), M::millimeters(210), M::millimeters(297));

    const SizeMeasurement letter = pt(612, 792);
    const SizeMeasurement nudged = letter.converted(Unit::millimeters);
    const SizeMeasurement plain = letter.convertedWithoutEpsilon(Unit::millimeters);
    // The nudge is defined as a length and has to be brought into the target unit before it can be
    // compared with the sides.
    const double nudge = M::conversionEpsilon.converted(Unit::millimeters).value;
    EXPECT_EQ(nudged.width.unit, Unit::millimeters);
    EXPECT_EQ(plain.height.unit, Unit::millimeters);
    EXPECT_GT(nudged.width.value, plain.width.value);
    // Exact equality holds because the nudge is added after the conversion, once for each side.
    EXPECT_EQ(nudged.width.value, plain.width.value + nudge);
    EXPECT_EQ(nudged.height.value, plain.height.value + nudge);

    SizeMeasurement size = SizeMeasurement(M::millimeters(25.4), M::inches(1));
    size.convert(Unit::inches);
    EXPECT_EQ(size.width.value, 1.0000000000000002);
    // The height is in inches already and gets no nudge, while the width beside it does.
    EXPECT_EQ(size.height.value, 1);
    size = SizeMeasurement(M::millimeters(25.4), M::inches(1));
    size.convertWithoutEpsilon(Unit::inches);
    EXPECT_EQ(size.width.value, 0.9999999999999862);
}

TEST(SizeMeasurementTest, PointValues) {
    const SizeMeasurement global{M::millimeters(210), M::inches(11)};
    // 210 × 2.8346456692913 = 595.275590551173, and 11 × 72 = 792. The plain conversion is used,
    // without a nudge.
    EXPECT_EQ(global.sizeInPoints(), (SizeMeasurement::Points{595.275590551173, 792}));
    EXPECT_EQ(global.pointValues(), (std::array{595.275590551173, 792.0}));
}

TEST(SizeMeasurementCodingTest, WritesPointsAndReadsThemBack) {
    const SizeMeasurement a4 = mm(210, 297);
    const Json json = sharedJSONEncoder().encodeToJson(a4);
    // The text itself is pinned: width before height, plain points, no unit, and no digits beyond
    // those needed to read the number back.
    EXPECT_EQ(json.dump(), R"({"width":595.275590551173,"height":841.889763779516})");
    EXPECT_EQ(json["width"].get<double>(), 595.275590551173);
    EXPECT_EQ(json["height"].get<double>(), 841.889763779516);
    const auto back = sharedJSONDecoder().decodeJson<SizeMeasurement>(json);
    // The millimeters are not stored, so the size comes back in points. It still equals the
    // original, because equality works across units.
    EXPECT_EQ(back.width.unit, Unit::points);
    EXPECT_EQ(back.height.unit, Unit::points);
    EXPECT_EQ(back, a4);
    // Whole numbers are written without a decimal point.
    EXPECT_EQ(sharedJSONEncoder().encode(pt(612, 792)), R"({"width":612,"height":792})");
}

TEST(SizeMeasurementCodingTest, ReadsListsAndObjectsInPoints) {
    const auto decode = [](const std::string& text) { return sharedJSONDecoder().decode<SizeMeasurement>(text); };
    expectSides(decode("[612, 792]"), M::points(612), M::points(792));
    // Elements after the second are ignored.
    expectSides(decode("[612, 792, 5]"), M::points(612), M::points(792));
    expectSides(decode(R"({"width": 100.5, "height": 20})"), M::points(100.5), M::points(20));
    // Key order doesn't matter, and an extra "unit" key has no effect: the numbers are still taken
    // as points.
    expectSides(decode(R"({"height": 20, "width": 100.5, "unit": "mm"})"), M::points(100.5), M::points(20));
}

TEST(SizeMeasurementCodingTest, BadFormsFailWithTheObjectFormsError) {
    struct Case {
        std::string json;
        DecodingError::Kind kind;
    };
    // A list that is too short or holds a string fails as typeMismatch, since a list is not an
    // object. A text that names no preset fails the same way. Inside an object the kinds differ: a
    // missing key, a null and a wrong type are told apart.
    const std::vector<Case> cases = {
        {"[612]", DecodingError::Kind::typeMismatch},
        {R"([612, "792"])", DecodingError::Kind::typeMismatch},
        {"612", DecodingError::Kind::typeMismatch},
        {"null", DecodingError::Kind::valueNotFound},
        {R"("210 297")", DecodingError::Kind::typeMismatch},
        {R"("")", DecodingError::Kind::typeMismatch},
        {R"("   ")", DecodingError::Kind::typeMismatch},
        {R"({"width": 612})", DecodingError::Kind::keyNotFound},
        {R"({"width": 612, "height": "792"})", DecodingError::Kind::typeMismatch},
        {R"({"width": 612, "height": null})", DecodingError::Kind::valueNotFound},
    };
    for (const auto& c : cases) {
        try {
            sharedJSONDecoder().decode<SizeMeasurement>(c.json);
            // Without this line an input that decodes would slip through, as the checks sit in the
            // catch block.
            ADD_FAILURE() << c.json << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json << ": " << error.what();
        }
    }
}

TEST(PageOrientationTest, Coding) {
    // The order of the cases is checked too.
    EXPECT_EQ(allCases<PageOrientation>(), (std::vector{PageOrientation::portrait, PageOrientation::landscape}));
    EXPECT_EQ(sharedJSONEncoder().encode(PageOrientation::landscape), R"("landscape")");
    EXPECT_EQ(sharedJSONDecoder().decode<PageOrientation>(R"("portrait")"), PageOrientation::portrait);
    // The stored word must match in case; a capital P is refused.
    EXPECT_THROW(sharedJSONDecoder().decode<PageOrientation>(R"("Portrait")"), DecodingError);
}

TEST(UnitSettingsTest, Coding) {
    const UnitSettings japanese{Unit::millimeters, Unit::quarterMillimeters};
    // Units are stored by symbol, "qHa" and not "Q", with typography first. The next check reads
    // the keys in the opposite order.
    EXPECT_EQ(sharedJSONEncoder().encode(japanese), R"({"typography":"qHa","layout":"mm"})");
    EXPECT_EQ(sharedJSONDecoder().decode<UnitSettings>(R"({"layout":"in","typography":"pt"})"),
              (UnitSettings{Unit::inches, Unit::points}));

    struct Case {
        std::string json;
        DecodingError::Kind kind;
        // An empty description means that only the kind of error is checked.
        std::string description;
    };
    // An unknown symbol is corrupted data and is quoted in the message, which names the setting it
    // belongs to. With "x" and "y" both unknown, the typographic one is reported, so that setting
    // is checked first. A missing key or a number fails earlier, as an ordinary decoding error.
    const std::vector<Case> cases = {
        {R"({"typography":"Q","layout":"mm"})", DecodingError::Kind::dataCorrupted,
         "'Q' isn\u2019t a recognized typographic unit."},
        {R"({"typography":"pt","layout":"cm"})", DecodingError::Kind::dataCorrupted,
         "'cm' isn\u2019t a recognized layout unit."},
        {R"({"typography":"x","layout":"y"})", DecodingError::Kind::dataCorrupted,
         "'x' isn\u2019t a recognized typographic unit."},
        {R"({"typography":"pt"})", DecodingError::Kind::keyNotFound, ""},
        {R"({"typography":"pt","layout":2})", DecodingError::Kind::typeMismatch, ""},
        {R"("pt")", DecodingError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        try {
            sharedJSONDecoder().decode<UnitSettings>(c.json);
            ADD_FAILURE() << c.json << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
            if (!c.description.empty()) {
                EXPECT_EQ(error.debugDescription(), c.description) << c.json;
            }
        }
    }
}

TEST(UnitSettingsTest, DebugDescription) {
    EXPECT_EQ((UnitSettings{Unit::millimeters, Unit::points}).debugDescription(),
              "layout: \t\tmillimeters\ntypography: \tpoints");
    // Typography is described with the font size text, hence Q; the general text of the same unit
    // would be Ha.
    EXPECT_EQ((UnitSettings{Unit::millimeters, Unit::quarterMillimeters}).debugDescription(),
              "layout: \t\tmillimeters\ntypography: \tQ");
}

}  // namespace
}  // namespace kn
