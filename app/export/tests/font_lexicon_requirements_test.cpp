// The font lexicon order of glyph grid sections: modes, distilled content and requirements across
// one proof or one proof per font.
#include <gtest/gtest.h>

#include "app/export/font_lexicon_requirements.hpp"

namespace kn {
namespace {

namespace req = font_lexicon_requirements;
using Kind = DesignAttributeType;
using Mode = SideBearingMode;

// The defaults let a test name only what it varies. Designated initialisers must follow the order
// of these fields, so moving one can break the tests that use them.
struct GridSpec {
    std::string text = "Hamburg";
    double size = 36;
    bool slanted = true;
    StringInterpretation reading = StringInterpretation::text;
    std::optional<CaseTransformationType> changeCase;
    std::optional<std::string> language;  // OpenType tag
    // Replaces the typed text as the recipe, so text and reading have no effect when this is set.
    bool allGlyphsRecipe = false;
};

ProofSection gridSection(const GridSpec& spec) {
    ProofSection section(LayoutType::glyphGrid);
    content::TextInputContent typed;
    typed.text = spec.text;
    typed.interpretation = spec.reading;
    section.content.recipe = spec.allGlyphsRecipe ? content::ContentStep(content::AllGlyphsContent{})
                                                  : content::ContentStep(typed);
    section.design.set(DesignAttributeValue::make<Kind::gridFontSize>(Measurement(spec.size, GraphicLengthUnit::points)));
    section.design.set(DesignAttributeValue::make<Kind::slantedGlyphs>(SlantedGlyphOptions{spec.slanted}));
    // The case change and the language are stored only when given, so the other sections lack
    // these attributes altogether.
    if (spec.changeCase) {
        CaseTransformationOptions options;
        options.type = *spec.changeCase;
        section.design.set(DesignAttributeValue::make<Kind::changeCase>(options));
    }
    if (spec.language) section.design.set(DesignAttributeValue::make<Kind::language>(LanguageTag::tag(*spec.language)));
    return section;
}

// The tests use these fonts for their IDs alone and measure nothing, so the path need not lead to
// a real file.
ProofFont fontNamed(const std::string& name) { return ProofFont::file("/fonts/" + name + ".otf"); }

// A proof that shows the given fonts in every section.
ProofForLexicons proofShowing(std::vector<ProofSection> sections, std::vector<ProofFont> fonts, std::set<Uuid> shown,
                              std::optional<SlantedSideBearingOrigin> origin = std::nullopt) {
    // The callback keeps its own copy of the IDs, so it stays valid after this function returns,
    // and it gives the same answer for whatever section it is asked about.
    return {std::move(sections), std::move(fonts), origin, [shown](const ProofSection&) { return shown; }};
}

// As a set it drops repeats and order, so expected content can be written as plain text.
std::set<char32_t> chars(std::u32string_view text) { return {text.begin(), text.end()}; }

TEST(FontLexiconRequirementsTest, NothingToDoWithoutGridSectionsInTheFirstProof) {
    const auto font = fontNamed("A");
    EXPECT_FALSE(req::makeOrder({}));
    ProofSection simple(LayoutType::simple);
    EXPECT_FALSE(req::makeOrder({proofShowing({simple}, {font}, {font.id})}));
    // Grid sections that only a later proof has are not consulted.
    EXPECT_FALSE(req::makeOrder({proofShowing({simple}, {font}, {font.id}),
                                 proofShowing({gridSection({})}, {font}, {font.id})}));
}

TEST(FontLexiconRequirementsTest, SectionModes) {
    EXPECT_EQ(req::sectionMode(gridSection({.slanted = true})), Mode::slantedSideBearings);
    EXPECT_EQ(req::sectionMode(gridSection({.slanted = false})), Mode::verticalSideBearings);
    // A section that is not a glyph grid has no side bearing mode to choose.
    EXPECT_EQ(req::sectionMode(ProofSection(LayoutType::simple)), Mode::agnostic);
    // Without a stored value the default (slanted) holds.
    auto section = gridSection({});
    // gridSection() always stores the attribute, so it has to be removed to reach the default.
    section.design.remove(Kind::slantedGlyphs);
    EXPECT_EQ(req::sectionMode(section), Mode::slantedSideBearings);
}

TEST(FontLexiconRequirementsTest, DistilledContentOfSections) {
    struct Case {
        const char* name;
        GridSpec spec;
        // The values below start with the all-glyphs flag, followed by the characters and then the
        // glyph names.
        DistilledContent expected;
    };
    // Glyph names are split at the space into "a" and "b.sc" and stay lowercase despite the case
    // change. Typed text "ix" becomes "IX", but with the Turkish tag the i turns into the dotted
    // capital U+0130.
    const std::vector<Case> cases = {
        {"text", {.text = "Hamburg"}, {false, chars(U"Hamburg"), {}, {}}},
        {"empty text asks for all glyphs", {.text = ""}, DistilledContent::all()},
        {"all glyphs recipe", {.allGlyphsRecipe = true}, DistilledContent::all()},
        {"glyph names ignore the case change",
         {.text = "a b.sc", .reading = StringInterpretation::glyphSet, .changeCase = CaseTransformationType::uppercase},
         {false, {}, {"a", "b.sc"}, {}}},
        {"uppercase", {.text = "ix", .changeCase = CaseTransformationType::uppercase}, {false, chars(U"IX"), {}, {}}},
        {"uppercase in the language's locale",
         {.text = "ix", .changeCase = CaseTransformationType::uppercase, .language = "TRK"},
         {false, chars(U"\u0130X"), {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(req::sectionContent(gridSection(c.spec)), c.expected);
    }
}

TEST(FontLexiconRequirementsTest, OneFontSlantedAndVerticalAcrossSections) {
    const auto font = fontNamed("A");
    const auto other = fontNamed("B");  // in the collection, shown by no section
    // Four grid sections with a simple one between them, which adds nothing to the order.
    const auto order = req::makeOrder({proofShowing(
        {gridSection({.text = "Ha", .slanted = true}), ProofSection(LayoutType::simple),
         gridSection({.text = "mb", .size = 24, .slanted = false}), gridSection({.text = "", .slanted = false}),
         gridSection({.text = "ur", .slanted = true})},
        {font, other}, {font.id})});
    ASSERT_TRUE(order);
    // The proof names no origin, so the default applies.
    EXPECT_EQ(order->slantOrigin, SlantedSideBearingOrigin::halfXHeight);
    EXPECT_EQ(order->proofFontsByID.size(), 1u);
    EXPECT_TRUE(order->proofFontsByID.contains(font.id));
    EXPECT_TRUE(order->derivedSizes.empty());

    // One requirement for each grid section, with repeats kept: "Ha" and "ur" both ask for 36
    // points slanted. The section with the empty text takes its size of 36 from the defaults.
    std::vector<FontLexiconRequirements> expected = {
        {font.id, 36, true}, {font.id, 24, false}, {font.id, 36, false}, {font.id, 36, true}};
    auto actual = order->initialRequirements;
    // The order of the requirements is left open, so both lists are sorted before they are
    // compared. Size and mode are enough as a key, because all entries have the same font.
    const auto less = [](const auto& a, const auto& b) {
        return std::tie(a.fontSize, a.slantedSideBearings) < std::tie(b.fontSize, b.slantedSideBearings);
    };
    std::ranges::sort(actual, less);
    std::ranges::sort(expected, less);
    EXPECT_EQ(actual, expected);

    // Content is gathered by mode and font, not by size: the slanted sections "Ha" and "ur" share
    // one entry with the characters of both.
    ASSERT_EQ(order->distilledContentByFont.size(), 2u);
    EXPECT_EQ(order->distilledContentByFont.at({Mode::slantedSideBearings, font.id}),
              (DistilledContent{false, chars(U"Haur"), {}, {}}));
    // The empty text makes the vertical entry ask for all glyphs, whatever the other section adds.
    EXPECT_TRUE(order->distilledContentByFont.at({Mode::verticalSideBearings, font.id}).allGlyphs);
}

TEST(FontLexiconRequirementsTest, OneProofPerFontMakesRequirementsForEveryFont) {
    const std::vector<ProofFont> fonts = {fontNamed("A"), fontNamed("B"), fontNamed("C")};
    const auto section = gridSection({.text = "Hi", .size = 18});
    std::vector<ProofForLexicons> proofs;
    // Each proof has all three fonts in its collection but shows just one, so the full set appears
    // only when the proofs are taken together.
    for (const auto& font : fonts) proofs.push_back(proofShowing({section}, fonts, {font.id}, SlantedSideBearingOrigin::capHeight));
    const auto order = req::makeOrder(proofs);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->slantOrigin, SlantedSideBearingOrigin::capHeight);
    // The fonts come in the order of the proofs that show them.
    EXPECT_EQ(req::fontsOfSection(proofs, section), (std::vector<Uuid>{fonts[0].id, fonts[1].id, fonts[2].id}));
    ASSERT_EQ(order->initialRequirements.size(), 3u);
    for (const auto& font : fonts) {
        // Searched for rather than compared by position, so the test does not depend on the order
        // of the requirements.
        EXPECT_NE(std::ranges::find(order->initialRequirements, FontLexiconRequirements{font.id, 18, true}),
                  order->initialRequirements.end());
        EXPECT_EQ(order->distilledContentByFont.at({Mode::slantedSideBearings, font.id}).characters, chars(U"Hi"));
    }
}

TEST(FontLexiconRequirementsTest, FontsOutsideEveryCollectionGetNoRequirement) {
    const auto font = fontNamed("A");
    const auto stranger = fontNamed("Z");
    // The section claims to show both fonts, but the collection holds only the first, and a shown
    // ID without a font there is passed over.
    const auto order = req::makeOrder({proofShowing({gridSection({})}, {font}, {font.id, stranger.id})});
    ASSERT_TRUE(order);
    EXPECT_EQ(order->initialRequirements, (std::vector<FontLexiconRequirements>{{font.id, 36, true}}));
}

TEST(FontLexiconRequirementsTest, RequirementsAreKeysWhereMinusZeroIsZero) {
    // 0.0 and -0.0 compare equal, so their hashes have to be equal too; hashing the raw bits would
    // split them into two entries. Here the second write replaces the 1 with 2, and the vertical
    // key adds the other entry.
    const auto id = Uuid::random();
    std::unordered_map<FontLexiconRequirements, int> table;
    table[{id, 0.0, true}] = 1;
    table[{id, -0.0, true}] = 2;
    table[{id, 0.0, false}] = 3;
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ((table[{id, 0.0, true}]), 2);
}

}  // namespace
}  // namespace kn
