/*
 * Checks how a section's content is read from JSON, written for the document and for the engine,
 * switched between kinds and copied into a typed text. The helpers go through JSON strings, so the
 * tests fix the stored form as well as the values. Recipe ids are compared to tell a recipe that
 * was kept from one made anew. The alert presenter and the error reporter are global, so the test
 * that provokes failures restores the one and clears the other.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/content/content_container.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/values/coding_user_info.hpp"
#include "tests/support/test_support.hpp"

namespace kn::content {
namespace {

ContentContainer read(const std::string& json) { return sharedJSONDecoder().decode<ContentContainer>(json); }

// The flag in the user info picks the engine's form; without it the document's form is written.
// The layout decides which parts are written at all.
std::string write(const ContentContainer& content, LayoutType layout, bool forEngine = false) {
    UserInfo info;
    if (forEngine) info[coding_user_info::encodeForProofGenKey] = true;
    Encoder encoder(info);
    content.encode(encoder, layout);
    return writeJSON(encoder.json());
}

// Records the alerts shown while it lives.
struct RecordedAlerts {
    std::vector<Alert> alerts;
    RecordedAlerts() {
        // The presenter holds this object's address, so the destructor has to remove it before the
        // vector goes away.
        setAlertPresenter([this](const Alert& alert) { alerts.push_back(alert); });
    }
    ~RecordedAlerts() { setAlertPresenter(nullptr); }
};

}  // namespace

TEST(ContentContainerTest, Reading) {
    // A bare JSON string is shorthand for a typed text.
    const auto bare = read(R"("Hamburg")");
    EXPECT_EQ(bare.recipe.textInput()->text, "Hamburg");
    EXPECT_EQ(bare.recipe.interpretation(), StringInterpretation::text);

    const auto empty = read("{}");
    EXPECT_EQ(empty, ContentContainer::empty());
    // An empty object gives the shared empty text step, down to its id.
    EXPECT_EQ(empty.recipe.id(), ContentStep::emptyTextInput().id());

    const auto document = read(R"({"recipe":{"document":{}},"result":"kept","missingGlyphs":{"showEmptyGlyphs":false}})");
    EXPECT_EQ(*document.contentText(), "kept");
    // The JSON key says show and the field says remove, so reading inverts the value.
    EXPECT_EQ(document.missingGlyphs.removeEmptyGlyphs, true);
    // "result" belongs to documents only, and an unreadable one is dropped.
    EXPECT_EQ(*read(R"({"recipe":"textInput","result":"x"})").contentText(), "Hello");
    EXPECT_EQ(read(R"({"recipe":{"document":{}},"result":5})").contentText(), nullptr);

    const auto image = read(R"({"image":{"file":"/tmp/i.png","pages":"2-3"}})");
    EXPECT_EQ(image.image.pages, PageSelection::pageRange(2, 3));

    for (const char* bad : {"3", "[]", R"({"recipe":{"other":1}})", R"({"image":{"pages":true}})",
                            R"({"missingGlyphs":4})"}) {
        // The input is printed on failure, since one line checks all five.
        EXPECT_ANY_THROW(read(bad)) << bad;
    }
    EXPECT_THROW(read(R"({"recipe":{"other":1}})"), ContentStepError);
}

TEST(ContentContainerTest, WritingInBothModes) {
    struct Case {
        const char* content;
        LayoutType layout;
        const char* document;
        const char* engine;
    };
    // Each case holds the JSON read, the layout, the document form and the engine form. In the
    // second, the engine form drops the glyph toggle, which leaves a bare "A". A document's text
    // likewise replaces the document for the engine, giving "T", but without a text both forms
    // keep the file and a null result. The image layout writes the image alone, so a typed text
    // without an image leaves "{}".
    const Case cases[] = {
        {R"("A\nB")", LayoutType::simple, R"("A\nB")", R"("A\nB")"},
        {R"({"recipe":{"textInput":"A"},"missingGlyphs":{"showEmptyGlyphs":true}})", LayoutType::simple,
         R"({"recipe":{"textInput":"A"},"missingGlyphs":{"showEmptyGlyphs":true}})", R"("A")"},
        {R"({"recipe":{"textInput":{"text":"A","keepLineBreaks":false}}})", LayoutType::simple,
         R"({"recipe":{"textInput":{"text":"A","interpretation":"text","keepLineBreaks":false}}})",
         R"({"recipe":{"textInput":{"text":"A","interpretation":"text","keepLineBreaks":false}}})"},
        // Glyph names where the layout reads text only: written as text.
        {R"({"recipe":{"textInput":{"text":"A B","interpretation":"glyphNames"}}})", LayoutType::simple, R"("A B")",
         R"("A B")"},
        {R"({"recipe":{"textInput":{"text":"A B","interpretation":"glyphNames"}}})", LayoutType::glyphGrid,
         R"({"recipe":{"textInput":{"text":"A B","interpretation":"glyphNames"}}})",
         R"({"recipe":{"textInput":{"text":"A B","interpretation":"glyphNames"}}})"},
        {R"({"recipe":"allGlyphs"})", LayoutType::glyphGrid, R"({"recipe":"allGlyphs"})", R"({"recipe":"allGlyphs"})"},
        {R"({"recipe":{"document":{"file":"/nonexistent/gone.txt"}}})", LayoutType::simple,
         R"({"recipe":{"document":{"file":"/nonexistent/gone.txt","interpretation":"text"}},"result":null})",
         R"({"recipe":{"document":{"file":"/nonexistent/gone.txt","interpretation":"text"}},"result":null})"},
        {R"({"recipe":{"document":{}},"result":"T"})", LayoutType::columns,
         R"({"recipe":{"document":{"interpretation":"text"}},"result":"T"})", R"("T")"},
        {R"("A")", LayoutType::image, "{}", "{}"},
        {R"({"recipe":{"textInput":"A"},"image":{"file":"/tmp/i.png"}})", LayoutType::image, R"({"image":{"file":"/tmp/i.png"}})",
         R"({"image":{"file":"/tmp/i.png"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto content = read(c.content);
        EXPECT_EQ(write(content, c.layout), c.document);
        EXPECT_EQ(write(content, c.layout, true), c.engine);
    }
    // The container keeps its own interpretation; only the written form changes.
    const auto glyphNames = read(R"({"recipe":{"textInput":{"text":"A B","interpretation":"glyphNames"}}})");
    // The result is dropped: the call is made to show that it leaves the container unchanged.
    write(glyphNames, LayoutType::simple);
    EXPECT_EQ(glyphNames.recipe.interpretation(), StringInterpretation::glyphSet);
    // The simple layout's form no longer carries the interpretation, so glyph names come back as
    // plain text.
    EXPECT_EQ(read(write(glyphNames, LayoutType::simple)).recipe.interpretation(), StringInterpretation::text);
}

TEST(ContentContainerTest, SwitchingKinds) {
    auto content = read(R"("Typed")");
    const auto typedId = content.recipe.id();
    // Switching to the current kind changes nothing, so no recipe is put aside.
    content.switchRecipe(ContentKind::textInput);
    EXPECT_TRUE(content.unusedRecipes.empty());

    content.setContentType(ContentKind::document);
    EXPECT_EQ(content.contentType(), ContentKind::document);
    const auto documentId = content.recipe.id();
    content.switchRecipe(ContentKind::textInput);
    EXPECT_EQ(content.recipe.id(), typedId);
    EXPECT_EQ(content.unusedRecipes.at(ContentKind::document).id(), documentId);
    // The restored text keeps its entry in the map as well; switching back does not take it out.
    EXPECT_EQ(content.unusedRecipes.at(ContentKind::textInput).id(), typedId);

    content.switchRecipe(ContentKind::allGlyphs);
    EXPECT_EQ(content.contentType(), ContentKind::allGlyphs);
    // All glyphs is the current kind and has not been left yet, so it has no entry.
    EXPECT_FALSE(content.unusedRecipes.contains(ContentKind::allGlyphs));

    // Written and read back, the kinds left are forgotten.
    auto reread = read(write(content, LayoutType::glyphGrid));
    EXPECT_TRUE(reread.unusedRecipes.empty());
    reread.switchRecipe(ContentKind::textInput);
    // "Hello" is the text of a fresh input; "Typed" would mean that the old recipe had survived
    // the JSON.
    EXPECT_EQ(reread.recipe.textInput()->text, "Hello");
}

TEST(ContentContainerTest, CopyingTheContentIntoATypedText) {
    // Reports left by earlier tests would upset the count of two below.
    ErrorReporter::shared().clear();
    RecordedAlerts recorded;
    auto document = read(R"({"recipe":{"document":{"interpretation":"glyphNames"}},"result":"A B"})");
    const auto documentId = document.recipe.id();
    document.copyContentToTextInput();
    ASSERT_TRUE(document.recipe.textInput());
    EXPECT_EQ(document.recipe.textInput()->text, "A B");
    EXPECT_EQ(document.recipe.interpretation(), StringInterpretation::glyphSet);
    // The document is put aside rather than lost, so the user can switch back to it.
    EXPECT_EQ(document.unusedRecipes.at(ContentKind::document).id(), documentId);
    EXPECT_TRUE(recorded.alerts.empty());

    auto all = read(R"({"recipe":"allGlyphs"})");
    const auto before = all;
    // All glyphs have no text to copy: the container stays as it was and the first alert is
    // raised.
    all.copyContentToTextInput();
    EXPECT_EQ(all, before);
    auto gone = read(R"({"recipe":{"document":{}}})");
    // This document has neither a file nor a stored text, which gives the second alert.
    gone.copyContentToTextInput();
    // An assertion rather than an expectation, because the lines below index the vector.
    ASSERT_EQ(recorded.alerts.size(), 2u);
    EXPECT_EQ(recorded.alerts[0].message, "Cannot Copy All Glyphs Content");
    EXPECT_EQ(recorded.alerts[0].informativeText,
              "Something went wrong when copying the content into a Text\u00a0Input. ");
    EXPECT_EQ(recorded.alerts[0].style, AlertStyle::warning);
    EXPECT_EQ(recorded.alerts[1].message, "Cannot Copy Document Content");
    EXPECT_EQ(recorded.alerts[1].informativeText,
              "Something went wrong when copying the content into a Text\u00a0Input. The file might use an "
              "unsupported text format.\n\nTry opening the file in another app, then copy and paste into this section.");
    const auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].signal(), "Kerniva.ContentStep.ContentStepError 1");
    EXPECT_EQ(reports[0].level, ReportLevel::error);
    ErrorReporter::shared().clear();
}

TEST(ContentContainerTest, SharedContainers) {
    // Addresses are compared: both calls return a reference to one object, not a copy.
    EXPECT_EQ(&ContentContainer::allGlyphs(), &ContentContainer::allGlyphs());
    EXPECT_EQ(ContentContainer::allGlyphs().contentType(), ContentKind::allGlyphs);
    EXPECT_EQ(ContentContainer::allGlyphs().recipe.id(), ContentStep::allGlyphsRecipe().id());
    EXPECT_EQ(ContentContainer::empty().recipe, ContentStep::emptyTextInput());
    EXPECT_FALSE(ContentContainer::empty().image.file);
}

}  // namespace kn::content
