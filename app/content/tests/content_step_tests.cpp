/*
 * Checks how a ContentStep is read from JSON and written back, and what text, character set and
 * glyph items it yields. Most tests build a step from a JSON literal through readStep, so a fault
 * in decoding shows up in them too. Writing is compared as exact text, and glyph items are
 * flattened to a string by describe, so a table row can hold its whole expectation. The tests
 * share no state: each decoded step gets an identity of its own, and the font lexicon is built
 * inside the one test that needs it.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/content/content_step.hpp"
#include "app/foundation/console.hpp"
#include "app/typography/font_lexicon.hpp"
#include "platform/native/text/text_font.hpp"
#include "tests/support/test_support.hpp"

namespace kn::content {
namespace {

// Errors pass through to the caller, which the failure tests rely on. Two calls with the same JSON
// give steps that compare unequal.
ContentStep readStep(const std::string& json) { return sharedJSONDecoder().decode<ContentStep>(json); }
std::string writeStep(const ContentStep& step) { return sharedJSONEncoder().encode(step); }

// The lexicon gets a random id on each call, so no expectation may depend on it.
FontLexicon fixtureLexicon() {
    const auto path = test::fixturePath("KnContent.ttf");
    const auto font = text::font_access::fontFromFile(path, 12);
    return *FontLexicon::build(*font, Uuid::random(), path);
}

// The items as text: glyph names (unencoded ones marked "?"), "|" for a line break.
std::string describe(const std::vector<GridLayout::ContentItem>& items, const FontLexicon& lexicon) {
    std::string text;
    for (const auto& item : items) {
        // The separator goes in before an item, not after it, so the result has no trailing space.
        // A line break is spaced like a glyph: "A | B".
        if (!text.empty()) text += ' ';
        if (item.isLineBreak()) {
            text += '|';
        } else if (auto unencoded = item.glyphCharacter()->as<GlyphCharacter::UnencodedGlyph>()) {
            text += "?" + unencoded->glyphName;
        } else {
            text += lexicon.characterMap.glyphNameForGlyphCharacter(*item.glyphCharacter()).value_or("<none>");
        }
    }
    return text;
}

}  // namespace

// Reading is lenient and writing is canonical, so the stored and the written form often differ.
// Each row pins both directions.
TEST(ContentStepTest, StoredFormsReadAndWriteBack) {
    // Stored form read -> kind, text or "-", interpretation, keepLineBreaks, form written back.
    struct Case {
        const char* stored;
        ContentKind type;
        // The "-" rows expect no typed text. It is compared only if textInput() returns something,
        // and then the row would fail.
        const char* text;
        std::optional<StringInterpretation> interpretation;
        // Unset and true are told apart after reading, although both are written the same way. It
        // is compared for typed text and documents, not for allGlyphs.
        std::optional<bool> keepLineBreaks;
        const char* written;
    };
    using enum StringInterpretation;
    // Keeping line breaks is the default, so true is dropped and "A" is written in the short form.
    // False needs the long form, which then spells out the interpretation as well. The name
    // glyphSet is accepted on reading but written as glyphNames. Unreadable members such as
    // "keepLineBreaks":7 or "file":5 are ignored, whereas an unknown interpretation makes a
    // textInput fail, so the last row falls through to its document. A document with an unknown
    // interpretation is still read, as text.
    const Case cases[] = {
        {R"({"textInput":"Ab"})", ContentKind::textInput, "Ab", text, std::nullopt, R"({"textInput":"Ab"})"},
        {R"({"textInput":{"text":"A","keepLineBreaks":true}})", ContentKind::textInput, "A", text, true,
         R"({"textInput":"A"})"},
        {R"({"textInput":{"text":"A","keepLineBreaks":false}})", ContentKind::textInput, "A", text, false,
         R"({"textInput":{"text":"A","interpretation":"text","keepLineBreaks":false}})"},
        {R"({"textInput":{"text":"A B","interpretation":"glyphSet"}})", ContentKind::textInput, "A B", glyphSet,
         std::nullopt, R"({"textInput":{"text":"A B","interpretation":"glyphNames"}})"},
        {R"({"textInput":{"keepLineBreaks":7}})", ContentKind::textInput, "", text, std::nullopt,
         R"({"textInput":""})"},
        {R"("textInput")", ContentKind::textInput, "Hello", text, std::nullopt, R"({"textInput":"Hello"})"},
        {R"("allGlyphs")", ContentKind::allGlyphs, "-", std::nullopt, std::nullopt, R"("allGlyphs")"},
        {R"({"allGlyphs":12})", ContentKind::allGlyphs, "-", std::nullopt, std::nullopt, R"("allGlyphs")"},
        {R"({"allGlyphs":{"x":1}})", ContentKind::allGlyphs, "-", std::nullopt, std::nullopt, R"("allGlyphs")"},
        {R"("document")", ContentKind::document, "-", text, std::nullopt, R"({"document":{"interpretation":"text"}})"},
        {R"({"document":{}})", ContentKind::document, "-", text, std::nullopt,
         R"({"document":{"interpretation":"text"}})"},
        {R"({"document":{"file":5,"interpretation":"nonsense","keepLineBreaks":false}})", ContentKind::document, "-",
         text, false, R"({"document":{"interpretation":"text","keepLineBreaks":false}})"},
        {R"({"document":{"file":"/tmp/a.txt","interpretation":"glyphSet"}})", ContentKind::document, "-", glyphSet,
         std::nullopt, R"({"document":{"file":"/tmp/a.txt","interpretation":"glyphNames"}})"},
        // The first kind that reads wins.
        {R"({"textInput":"T","document":{}})", ContentKind::textInput, "T", text, std::nullopt,
         R"({"textInput":"T"})"},
        {R"({"textInput":{"interpretation":"glyphs"},"document":{}})", ContentKind::document, "-", text, std::nullopt,
         R"({"document":{"interpretation":"text"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto step = readStep(c.stored);
        EXPECT_EQ(step.contentType(), c.type);
        EXPECT_EQ(step.interpretation(), c.interpretation);
        // This local hides the enumerator text that the using declaration above brings in.
        if (auto text = step.textInput()) {
            EXPECT_EQ(text->text, c.text);
            EXPECT_EQ(text->keepLineBreaks, c.keepLineBreaks);
        }
        if (auto doc = step.document()) {
            EXPECT_EQ(doc->keepLineBreaks, c.keepLineBreaks);
        }
        // Compared as a string, so the order of the keys matters too: text or file, then
        // interpretation, then keepLineBreaks.
        EXPECT_EQ(writeStep(step), c.written);
    }
}

// Two kinds of failure are kept apart. An object in which no kind can be read gives a
// ContentStepError, while an unknown bare string, a number or an array gives a DecodingError.
TEST(ContentStepTest, UnreadableRecipesFail) {
    for (const char* stored : {R"({"textInput":{"interpretation":"glyphs"}})", R"({"textInput":{"text":3}})",
                               R"({"other":1})", R"({})"}) {
        SCOPED_TRACE(stored);
        try {
            readStep(stored);
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining inputs are still tried.
            ADD_FAILURE() << "read";
        } catch (const ContentStepError& error) {
            EXPECT_EQ(error.errorCode(), ContentStepError::Code::cannotDecode);
            // Pinned as literal text, so a change to the type name or to the number of the code
            // shows up here.
            EXPECT_EQ(error.signalIdentifier(), "ContentStep.ContentStepError 0");
        }
    }
    for (const char* stored : {R"("Hello")", "3", "[1]"}) {
        EXPECT_THROW(readStep(stored), DecodingError) << stored;
    }
}

// Equality takes identity into account: equal JSON read twice gives different steps, while a copy
// stays equal to its source.
TEST(ContentStepTest, IdentityAndSharedRecipes) {
    const auto first = readStep(R"({"textInput":"A"})");
    const auto second = readStep(R"({"textInput":"A"})");
    EXPECT_NE(first, second);
    const auto copy = first;
    EXPECT_EQ(copy, first);
    // The shared empty recipe keeps one id across calls, so callers can recognise it.
    EXPECT_EQ(ContentStep::emptyTextInput().id(), ContentStep::emptyTextInput().id());
    EXPECT_TRUE(ContentStep::emptyTextInput().isEmptyTextInput());
    EXPECT_EQ(ContentStep::allGlyphsRecipe().contentType(), ContentKind::allGlyphs);
    // A default recipe has the same kind as the shared one but not its id.
    EXPECT_NE(ContentStep::defaultRecipe(ContentKind::allGlyphs).id(), ContentStep::allGlyphsRecipe().id());
}

// Setting another file keeps the step's id and archived text but resets keepLineBreaks. That is
// why the step starts with false: an unset value could not show the reset.
TEST(ContentStepTest, ChangingTheDocumentFile) {
    auto doc = readStep(R"({"document":{"file":"/tmp/a.txt","keepLineBreaks":false}})");
    doc.setArchivedText("archived");
    const auto id = doc.id();
    doc.setDocumentFileURL(url::Url("/tmp/b.txt"));
    EXPECT_EQ(doc.id(), id);
    EXPECT_EQ(doc.documentFileURL(), url::Url("/tmp/b.txt"));
    EXPECT_EQ(doc.document()->keepLineBreaks, std::nullopt);
    EXPECT_EQ(doc.document()->archivedText, "archived");
    doc.setDocumentFileURL(std::nullopt);
    EXPECT_EQ(doc.documentFileURL(), std::nullopt);

    // Setters that do not fit the kind are ignored. A text step takes neither a file nor archived
    // text, and an allGlyphs step takes no interpretation.
    auto typed = ContentStep::defaultRecipe(ContentKind::textInput);
    const auto before = typed;
    typed.setDocumentFileURL(url::Url("/tmp/b.txt"));
    typed.setArchivedText("x");
    EXPECT_EQ(typed, before);
    auto all = ContentStep::defaultRecipe(ContentKind::allGlyphs);
    const auto allBefore = all;
    all.setInterpretation(StringInterpretation::glyphSet);
    EXPECT_EQ(all, allBefore);
}

// A plain string is possible only while nothing beyond the text has to be stored. An explicit true
// for keepLineBreaks still qualifies, false or glyphNames does not, and a document does not even
// when it was read from a bare string.
TEST(ContentStepTest, PlainStringFormAndText) {
    EXPECT_TRUE(readStep(R"({"textInput":{"text":"A","keepLineBreaks":true}})").encodesAsPlainString());
    EXPECT_FALSE(readStep(R"({"textInput":{"text":"A","keepLineBreaks":false}})").encodesAsPlainString());
    EXPECT_FALSE(readStep(R"({"textInput":{"text":"A","interpretation":"glyphNames"}})").encodesAsPlainString());
    EXPECT_TRUE(readStep(R"("allGlyphs")").encodesAsPlainString());
    EXPECT_FALSE(readStep(R"("document")").encodesAsPlainString());

    // Empty typed text and a kind without text both count as having no text.
    EXPECT_TRUE(readStep(R"({"textInput":""})").hasNoText());
    EXPECT_FALSE(readStep(R"({"textInput":"A"})").hasNoText());
    EXPECT_TRUE(readStep(R"("allGlyphs")").hasNoText());
    EXPECT_EQ(readStep(R"("allGlyphs")").contentText(), nullptr);

    // A default document has neither a file nor archived text, so its text is null until
    // setArchivedText supplies some.
    auto doc = ContentStep::defaultRecipe(ContentKind::document);
    EXPECT_EQ(doc.contentText(), nullptr);
    EXPECT_TRUE(doc.hasNoText());
    doc.setArchivedText("kept");
    EXPECT_EQ(*doc.contentText(), "kept");
    EXPECT_FALSE(doc.hasNoText());
    // A file that cannot be read falls back to the archived text.
    doc.setDocumentFileURL(url::Url("/nonexistent/folder/gone.txt"));
    EXPECT_EQ(*doc.contentText(), "kept");
}

// Distilling reduces a step to the set of characters or glyph names it needs, so order is lost:
// "bA" in upper case becomes {A, B}.
TEST(ContentStepTest, DistilledContent) {
    const auto typed = readStep(R"({"textInput":"bA"})");
    const auto upper = typed.distilledContent(CaseTransformationType::uppercase, std::nullopt);
    EXPECT_EQ(upper.characters, (std::set<char32_t>{U'A', U'B'}));
    EXPECT_FALSE(upper.allGlyphs);
    // The locale changes the mapping: Turkish upper-cases i to the dotted capital U+0130, not to a
    // plain I.
    const auto turkish = readStep(R"({"textInput":"i"})").distilledContent(CaseTransformationType::uppercase, Locale("tr"));
    EXPECT_EQ(turkish.characters, (std::set<char32_t>{U'\u0130'}));
    EXPECT_EQ(caseMappingLocale(LanguageTag{"TRK", "Turkish", "Tr"})->identifier(), "tr");
    EXPECT_EQ(caseMappingLocale(std::nullopt), std::nullopt);
    // Names are split at the space and a leading slash is dropped. The case change must not touch
    // them, or A.ss02 would turn into A.SS02 and name another glyph.
    const auto names = readStep(R"({"textInput":{"text":"A.ss02 /B","interpretation":"glyphNames"}})")
                           .distilledContent(CaseTransformationType::uppercase, std::nullopt);
    EXPECT_EQ(names.glyphNames, (std::set<std::string>{"A.ss02", "B"}));
    EXPECT_TRUE(names.characters.empty());
    EXPECT_EQ(readStep(R"("allGlyphs")").distilledContent(CaseTransformationType::unchanged, std::nullopt),
              DistilledContent::all());
    // A document without text distils to the empty value, unlike allGlyphs, which gives the
    // special value for everything.
    EXPECT_EQ(readStep(R"("document")").distilledContent(CaseTransformationType::unchanged, std::nullopt),
              DistilledContent());
}

// Runs one fixture font through typed text, glyph names and allGlyphs, with the two removal flags
// in different combinations.
TEST(ContentStepTest, ContentLines) {
    const auto lexicon = fixtureLexicon();
    struct Case {
        const char* recipe;
        bool removeEmpty;
        bool removeMissing;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"textInput":"AB"})", false, false, "A B"},
        {R"({"textInput":"A\nB"})", false, true, "A | B"},
        // Without kept line breaks the line feed is a character of the line (missing here).
        {R"({"textInput":{"text":"A\nB","keepLineBreaks":false}})", false, false, "A ?uni000A B"},
        {R"({"textInput":{"text":"A\nB","keepLineBreaks":false}})", false, true, "A B"},
        // A space stays (expected to be empty); the empty letter E goes.
        {R"({"textInput":"A E B"})", true, true, "A space space B"},
        {R"({"textInput":"A E B"})", false, true, "A space E space B"},
        {R"({"textInput":"A\u00e9"})", false, false, "A ?uni00E9"},
        {R"({"textInput":"A\u00e9"})", false, true, "A"},
        {R"({"textInput":{"text":"A B","interpretation":"glyphNames"}})", false, false, "A B"},
        {R"({"textInput":{"text":"A zzz B A.ss02","interpretation":"glyphNames"}})", false, true, "A B A.ss02"},
        {R"({"textInput":{"text":"A zzz B","interpretation":"glyphNames"}})", false, false, "A ?zzz B"},
        {R"({"textInput":{"text":"A space E","interpretation":"glyphNames"}})", true, false, "A space"},
        {R"({"textInput":{"text":"A\n\nB","interpretation":"glyphNames"}})", false, false, "A | B"},
        {R"("allGlyphs")", false, false, "?.notdef space A B H o E A.ss02"},
        {R"("allGlyphs")", true, true, "?.notdef space A B H o A.ss02"},
        {R"({"textInput":""})", true, true, ""},
        {R"("document")", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        // The same lexicon must make the items and name them, since describe looks the glyph
        // characters up in its map.
        EXPECT_EQ(describe(readStep(c.recipe).contentLines(c.removeEmpty, c.removeMissing, lexicon), lexicon),
                  c.expected);
    }
}

}  // namespace kn::content
