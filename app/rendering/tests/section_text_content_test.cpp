// The text a section displays, its processing per font and the text box styles of its slots.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/fonts/font_data_cache.hpp"
#include "app/foundation/console.hpp"
#include "app/rendering/section_text_content.hpp"
#include "app/rendering/tests/section_layout_support.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace ilr = image_layout_rendering;
using test::sectionOf;

// Apart from the type, the options keep their defaults.
DesignAttributeValue changeCase(CaseTransformationType type) {
    CaseTransformationOptions options;
    options.type = type;
    return DesignAttributeValue::changeCase(options);
}

// Only the locale identifier is filled in; the tag's other fields keep their defaults.
DesignAttributeValue language(const std::string& appleLocaleID) {
    LanguageTag tag;
    tag.appleLocaleID = appleLocaleID;
    return DesignAttributeValue::language(tag);
}

// Upper-casing follows the section's language: the Turkish i becomes the dotted capital U+0130,
// while without a language it becomes a plain I. Capitalizing also treats a letter after a digit
// as a word start, so "3rd" turns into "3Rd" and "4x4" into "4X4".
TEST(SectionDisplayText, CaseChangeInTheSectionsLanguage) {
    struct Case {
        std::string text;
        std::vector<DesignAttributeValue> values;
        std::u16string shown;
    };
    const Case cases[] = {
        {"istanbul", {changeCase(CaseTransformationType::uppercase), language("tr")}, u"\u0130STANBUL"},
        {"istanbul", {changeCase(CaseTransformationType::uppercase)}, u"ISTANBUL"},
        {"3rd place 4x4", {changeCase(CaseTransformationType::capitalized)}, u"3Rd Place 4X4"},
        {"MiXeD", {changeCase(CaseTransformationType::lowercase)}, u"mixed"},
        {"MiXeD", {}, u"MiXeD"},
    };
    for (const auto& c : cases) {
        ProofSection section = sectionOf(LayoutType::simple, c.text);
        for (const auto& value : c.values) section.design.set(value);
        EXPECT_EQ(ilr::displayText(section), c.shown) << c.text;
    }
    // A recipe showing all glyphs has no text of its own to display, so the result is empty rather
    // than missing.
    ProofSection allGlyphs = sectionOf(LayoutType::simple);
    allGlyphs.content.recipe = content::ContentStep::allGlyphsRecipe();
    EXPECT_EQ(ilr::displayText(allGlyphs), u"");
}

TEST(SectionTextStyles, FeatureFlagsTrackingAndAttributes) {
    // With the second argument true only the requested feature is listed. With false, calt and
    // rlig are also switched off explicitly, while the requested liga stays on.
    const auto on = ilr::openTypeFeatureFlags({OpenTypeFeatureTag::liga}, true);
    EXPECT_EQ(on, (OpenTypeFeatureSwitches{{"liga", true}}));
    const auto off = ilr::openTypeFeatureFlags({OpenTypeFeatureTag::liga}, false);
    EXPECT_EQ(off, (OpenTypeFeatureSwitches{{"liga", true}, {"calt", false}, {"rlig", false}}));

    // The result is 2 × value × font size / units per em: 2 × 50 × 24 / 1000 = 2.4 and 2 × 10 × 24
    // / 2048 = 0.234375. Zero units per em are treated as 1000, which avoids a division by zero.
    EXPECT_DOUBLE_EQ(ilr::trackingInPoints(50, 1000, 24), 2.4);
    EXPECT_DOUBLE_EQ(ilr::trackingInPoints(50, 0, 24), 2.4);
    EXPECT_DOUBLE_EQ(ilr::trackingInPoints(10, 2048, 24), 0.234375);

    ProofSection section = sectionOf(LayoutType::simple, "x",
                                     {test::trackingValues({50, 10}), DesignAttributeValue::lineHeight(1.4),
                                      DesignAttributeValue::kerning(false), DesignAttributeValue::hyphenation(true),
                                      DesignAttributeValue::textAlign(KNTextAlignment::justified), language("de")});
    const auto descriptor = ilr::fontStyleDescriptor(test::textFont(), 24, {});
    ASSERT_TRUE(descriptor);
    EXPECT_TRUE(descriptor->source.isFile());
    // The design's own tracking wins over the 7 passed in: its first value, 50, gives 2.4, where 7
    // would give 0.336.
    const TextBoxStyle design = ilr::textBoxStyle(section.design, *descriptor, 1000, 7, true);
    EXPECT_DOUBLE_EQ(design.tracking, 2.4);
    EXPECT_DOUBLE_EQ(design.lineHeightMultiple, 1.4);
    EXPECT_FALSE(design.kerningEnabled);
    EXPECT_TRUE(design.hyphenationEnabled);
    EXPECT_EQ(design.alignment, CTTextAlignment::justified);
    EXPECT_EQ(design.languageTag, "de");
    // An empty design falls back to the passed tracking, 2 × 10 × 24 / 1000 = 0.48, with the zero
    // units per em again read as 1000. The other attributes take their neutral defaults, and the
    // language stays unset.
    const TextBoxStyle given = ilr::textBoxStyle(DesignAttributeContainer(), *descriptor, 0, 10, false);
    EXPECT_DOUBLE_EQ(given.tracking, 0.48);
    EXPECT_DOUBLE_EQ(given.lineHeightMultiple, 1.0);
    EXPECT_TRUE(given.kerningEnabled);
    EXPECT_EQ(given.alignment, CTTextAlignment::natural);
    EXPECT_FALSE(given.languageTag);
    // A font without a source has no descriptor, so callers must check before dereferencing.
    EXPECT_FALSE(ilr::fontStyleDescriptor(ProofFont{}, 24, {}));
}

// SetUp builds a fresh lexicon for each test, so a test may alter its metrics without affecting
// the others. If the lexicon cannot be made, the fatal check in SetUp keeps the test body from
// running, and the bodies can dereference it unchecked.
class SectionTextProcessing : public ::testing::Test {
protected:
    void SetUp() override {
        lexicon_ = test::textFont().makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline, 24);
        ASSERT_TRUE(lexicon_);
    }
    std::optional<FontLexicon> lexicon_;
};

TEST_F(SectionTextProcessing, DropsWhatTheFontCannotShowWithItsUtf16Mapping) {
    struct Case {
        std::u16string text;
        bool remove;
        std::u16string processed;
        // One entry for each UTF-16 unit kept, holding its offset in the original text. In the
        // first case the dropped emoji takes up two units, so y, at 1 in the result, maps back to
        // 3.
        std::vector<int64_t> mapping;
    };
    const Case cases[] = {
        {u"x\U0001F600y", false, u"xy", {0, 3}},                  // emoji missing from the font
        {u"a\u00A0b", true, u"a\u00A0b", {0, 1, 2}},              // an empty no-break space is whitespace
        {u"a\tb", true, u"a\tb", {0, 1, 2}},                      // a tab always stays
        {u"a\u4E00b", false, u"ab", {0, 2}},                       // missing whether removing or not
        {u"a\u4E00b", true, u"ab", {0, 2}},
        {u"a\u200Db", false, u"a\u200Db", {0, 1, 2}},             // invisible characters stay
        {u"", true, u"", {}},
        // Repeated characters decided once each, common and rare ones, kept and dropped, with the
        // first drop at the start, after several kept characters and after a surrogate pair.
        {u"\u4E00ab", false, u"ab", {1, 2}},
        {u"abcabc\U0001F600abc", false, u"abcabcabc", {0, 1, 2, 3, 4, 5, 8, 9, 10}},
        {u"\u05D0a\u05D0\u4E00\u05D0\u4E00a", true, u"\u05D0a\u05D0\u05D0a", {0, 1, 2, 4, 6}},
        {u"\u03FF\u0301\u03FF\u0400a\u0400", false, u"\u0301a", {1, 4}},
    };
    for (const auto& c : cases) {
        const auto processed = ilr::processText(c.text, &*lexicon_, c.remove);
        EXPECT_EQ(processed.text, c.processed);
        EXPECT_EQ(processed.mapping, c.mapping);
    }
    // Without a lexicon nothing can be judged missing or empty, so the text passes through
    // unchanged with an identity mapping, even though removal is asked for.
    const auto plain = ilr::processText(u"abc", nullptr, true);
    EXPECT_EQ(plain.text, u"abc");
    EXPECT_EQ(plain.mapping, (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(SectionTextProcessing, EmptyGlyphsGoOnlyWhenAskedAndNotForNullGlyphsOrWhitespace) {
    // The hyphen's glyph made empty: removed when asked; the space and the no-break space stay.
    const auto hyphen = lexicon_->characterMap.glyphNamed(*lexicon_->characterMap.glyphNameFor(U'-'));
    ASSERT_TRUE(hyphen);
    // The call to at() throws if the glyph has no metrics, so this step only works before the
    // entry is erased further down.
    lexicon_->glyphMetrics.at(*hyphen).sideBearings = PossibleSideBearings::emptyGlyph();
    EXPECT_EQ(ilr::processText(u"a-b c", &*lexicon_, true).text, u"ab c");
    // The hyphen at offset 1 is gone, and b, the space and c keep their original offsets 2, 3 and
    // 4.
    EXPECT_EQ(ilr::processText(u"a-b c", &*lexicon_, true).mapping, (std::vector<int64_t>{0, 2, 3, 4}));
    EXPECT_EQ(ilr::processText(u"a-b c", &*lexicon_, false).text, u"a-b c");

    // Without metrics the glyph counts as empty, with a warning per character.
    lexicon_->glyphMetrics.erase(*hyphen);
    std::FILE* captured = std::tmpfile();
    // The console output is shared state, so the redirection has to end before the temporary file
    // is closed; otherwise later messages would go to a closed file.
    console::setOutput(captured);
    EXPECT_EQ(ilr::processText(u"a--b", &*lexicon_, true).text, u"ab");
    console::setOutput(nullptr);
    // The C library requires repositioning between writing to a stream and reading from it, and
    // the warnings have to be read from the start.
    std::rewind(captured);
    // Two warnings take 132 bytes in UTF-8, 66 each, so the buffer has room for a third one and an
    // extra warning would make the comparison fail.
    std::string output(256, '\0');
    output.resize(std::fread(output.data(), 1, output.size(), captured));
    std::fclose(captured);
    // Two hyphens give two lines: the warning is repeated for a character that occurs again.
    EXPECT_EQ(output, "\u26A0\uFE0F Cannot determine if glyph is empty. Missing glyph metrics.\n"
                      "\u26A0\uFE0F Cannot determine if glyph is empty. Missing glyph metrics.\n");
}

TEST(SectionContent, RepeatedContentIsProcessedOncePerFontAndContinuousOnDemand) {
    const ProofFont font = test::textFont();
    auto descriptor = *ilr::fontStyleDescriptor(font, 24, {});
    TextBoxStyle a = ilr::textBoxStyle(DesignAttributeContainer(), descriptor, 1000, 0, false);
    TextBoxStyle b = a;
    // The two styles differ in tracking alone and share one font, so both must receive the same
    // processed text.
    b.tracking = 3;
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    const std::vector<ilr::ContentEntry> entries{{first, a, font}, {second, b, font}};

    const LayoutContent repeated = ilr::repeatedContent(u"A\u4E00B", entries, true, 24);
    ASSERT_TRUE(repeated.isRepeated());
    EXPECT_EQ(repeated.originalText(), u"A\u4E00B");
    ASSERT_EQ(repeated.processed().size(), 2u);
    // Results are looked up by style ID, and each style has its own entry even though the font is
    // shared. The dropped character sat at offset 1, hence the mapping 0, 2.
    for (const Uuid& id : {first, second}) {
        const ProcessedContent* processed = repeated.processed(id);
        ASSERT_TRUE(processed);
        EXPECT_EQ(processed->attributedString->string(), u"AB");
        EXPECT_EQ(processed->textPositionMapping.processedToOriginal(), (std::vector<int64_t>{0, 2}));
        EXPECT_EQ(processed->fontStyleID, id);
    }

    // Continuous content holds a processor function instead of finished texts; it is called with a
    // style ID, case options and one piece of text.
    const LayoutContent continuous = ilr::continuousContent(u"A\u4E00B", entries, true, 24);
    ASSERT_TRUE(continuous.isContinuous());
    const auto piece = (*continuous.processor())(second, CaseTransformationOptions{}, u"\u4E00BA");
    EXPECT_EQ(piece.attributedString->string(), u"BA");
    // The offsets are relative to the piece handed in, not to the text the content was created
    // with.
    EXPECT_EQ(piece.textPositionMapping.processedToOriginal(), (std::vector<int64_t>{1, 2}));
    const auto unknown = (*continuous.processor())(Uuid::random(), CaseTransformationOptions{}, u"\u4E00B");
    EXPECT_EQ(unknown.attributedString->string(), u"\u4E00B");  // no style, no lexicon: unprocessed
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// Lexicons kept for an export answer for their own font and characters only.
TEST(SectionContent, LexiconsKeptByAScopeAnswerForTheirFontAndCharacters) {
    const ProofFont fixture = test::textFont();
    const ProofFont dejaVu = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    const std::u16string texts[] = {u"A\u4E00B\u00E9\u2192", u"\u2192x\u0416"};
    using Answer = std::pair<std::u32string, size_t>;  // the characters dropped, how often
    // Eight answers come back, ordered by font, then text, then size. Index 2 is therefore the
    // second text in the first font, and index 4 the first text in the second font.
    const auto answers = [&] {
        std::vector<Answer> all;
        for (const auto* font : {&fixture, &dejaVu}) {
            for (const auto& text : texts) {
                for (const double size : {24.0, 9.0}) {
                    const auto dropped = ilr::droppedCharacters(text, *font, true, size);
                    all.push_back({dropped.characters, dropped.occurrences});
                }
            }
        }
        return all;
    };
    // Taken before the scope exists, as the baseline. The two inequalities below make sure that a
    // mix-up of fonts or texts would show in the comparison.
    const auto alone = answers();
    EXPECT_NE(alone[0], alone[4]);  // the fonts differ in what they show
    EXPECT_NE(alone[0], alone[2]);  // and so do the texts
    // The scope needs a name: an unnamed temporary would be destroyed at the end of the statement,
    // and the calls below would run without it.
    const ilr::TextLexiconScope scope;
    EXPECT_EQ(answers(), alone);
    // The second round repeats the same questions while the scope is still alive, so answers drawn
    // from kept lexicons are compared as well.
    EXPECT_EQ(answers(), alone);
}

// What a section's layout and its check of what it leaves out make of one text in one font.
struct ProcessingAnswer {
    std::u16string shown;
    std::vector<int64_t> mapping;
    std::u32string dropped;
    size_t occurrences = 0;
    // The defaulted comparison covers all members, including ones added later, and also supplies
    // the inequality used by the tests.
    friend bool operator==(const ProcessingAnswer&, const ProcessingAnswer&) = default;
};

// Inside a scope a section's layout and its check of what it leaves out process a text once: the
// processed texts are those of processing alone, for each font, text and choice of empty glyphs.
TEST(SectionContent, TextsProcessedWithinAScopeAreThoseProcessedAlone) {
    const ProofFont fixture = test::textFont();
    const ProofFont dejaVu = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    const std::u16string texts[] = {u"A\u4E00B\u00E9\u2192", u"\u2192x\u0416", u"plain"};
    // Twelve answers, ordered by font, text and removal. Index 6 is the first one of the second
    // font, and index 4 is "plain" in the first font with removal on.
    const auto answers = [&] {
        std::vector<ProcessingAnswer> all;
        for (const auto* font : {&fixture, &dejaVu}) {
            const auto descriptor = *ilr::fontStyleDescriptor(*font, 24, {});
            const TextBoxStyle style = ilr::textBoxStyle(DesignAttributeContainer(), descriptor, 1000, 0, false);
            // The ID is new on each call but is not part of ProcessingAnswer, so rounds with
            // different IDs can still compare equal.
            const Uuid id = Uuid::random();
            for (const auto& text : texts) {
                for (const bool remove : {true, false}) {
                    const LayoutContent content = ilr::repeatedContent(text, {{id, style, *font}}, remove, 24);
                    const ProcessedContent* processed = content.processed(id);
                    // Same text, font, removal choice and size as in the layout above, so within a
                    // scope this is the second request for one processing.
                    const auto dropped = ilr::droppedCharacters(text, *font, remove, 24);
                    all.push_back({processed->attributedString->string(),
                                   processed->textPositionMapping.processedToOriginal(), dropped.characters,
                                   dropped.occurrences});
                }
            }
        }
        return all;
    };
    const auto alone = answers();
    EXPECT_NE(alone[0], alone[6]);  // the fonts differ in what they show
    EXPECT_EQ(alone[4].dropped, U"");  // a text the font shows whole drops nothing
    const ilr::TextLexiconScope scope;
    EXPECT_EQ(answers(), alone);
    EXPECT_EQ(answers(), alone);
}

// A later scope finds the lexicons of an earlier one only while their font file is as it was: a
// file written anew between two exports is read again.
TEST(SectionContent, ALaterScopeReadsAFontFileChangedSinceTheEarlierOne) {
    namespace fs = std::filesystem;
    const test::TemporaryFolder folder;
    const fs::path file = folder / "Proofed.ttf";
    // The test works on a copy because it later overwrites the file; the fixture itself stays
    // untouched for other tests.
    fs::copy_file(test::fixturePath("KnTextTest.ttf"), file);
    const ProofFont font = ProofFont::file(file);
    const std::u16string text = u"A\u4E00B\u00E9\u2192\u0416";
    const auto answer = [&](const ProofFont& proofed) {
        const auto descriptor = *ilr::fontStyleDescriptor(proofed, 24, {});
        const TextBoxStyle style = ilr::textBoxStyle(DesignAttributeContainer(), descriptor, 1000, 0, false);
        const Uuid id = Uuid::random();
        const LayoutContent content = ilr::repeatedContent(text, {{id, style, proofed}}, true, 24);
        const ProcessedContent* processed = content.processed(id);
        const auto dropped = ilr::droppedCharacters(text, proofed, true, 24);
        return ProcessingAnswer{processed->attributedString->string(),
                                processed->textPositionMapping.processedToOriginal(), dropped.characters,
                                dropped.occurrences};
    };
    const auto fixtureAlone = answer(font);
    const auto dejaVuAlone = answer(ProofFont::file(test::dejaVuPath("DejaVuSans.ttf")));
    // Fatal, because the final check proves nothing unless the two fonts answer differently for
    // this text.
    ASSERT_NE(fixtureAlone, dejaVuAlone);
    {
        // The block ends this scope before the next one starts, so the second scope meets lexicons
        // left by a finished one.
        const ilr::TextLexiconScope first;
        EXPECT_EQ(answer(font), fixtureAlone);
    }
    {
        const ilr::TextLexiconScope unchanged;
        EXPECT_EQ(answer(font), fixtureAlone);
    }
    // The font manager lets go of what it read of a file that changed.
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), file, fs::copy_options::overwrite_existing);
    // Both the source data and the variant data are removed; data left in the shared cache could
    // still describe the old file.
    FontDataCache::shared().removeSourceData(*font.sourceIdentity());
    FontDataCache::shared().removeVariantData(*font.variantIdentity());
    const ilr::TextLexiconScope afterTheChange;
    // The same ProofFont with the same path now has to answer like the font copied over it.
    // Lexicons reused on the strength of the path alone would still give the first answer.
    EXPECT_EQ(answer(font), dejaVuAlone);
}

}  // namespace
}  // namespace kn
