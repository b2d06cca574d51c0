/*
 * Checks how opened files become a proof, in two layers. The first fixture calls the proof and
 * section builders directly and looks at sections, fonts and printed text. The second, built on
 * it, hands files to a relay that gathers them, waits on a fake clock and passes the finished
 * proof to a document opener that records it. Time moves only through advance(), so a relay test
 * has to call it before a proof can appear.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/coding/coding.hpp"
#include "app/proof/opened_files.hpp"
#include "app/proof/opened_files_relay.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// gtest builds this object anew for each test, so the folder, the user defaults and the locale of
// one test do not carry over to the next.
class OpenedFilesTest : public testing::Test {
protected:
    // The one-letter default content is enough even for images: a .png holding just "x" still
    // becomes an image section.
    fs::path make(const std::string& name, const std::string& contents = "x") {
        const auto path = folder / name;
        test::writeFile(path, contents);
        return path;
    }
    // Builds the proof and returns what it printed.
    Proof fromURLs(const std::vector<fs::path>& paths, std::string& printed) {
        // Standard output is captured around this one call, and printed is overwritten each time,
        // so it holds the text of the latest proof only.
        testing::internal::CaptureStdout();
        auto proof = Proof::fromURLs(std::vector<url::Url>(paths.begin(), paths.end()));
        printed = testing::internal::GetCapturedStdout();
        return proof;
    }

    ScopedStandardUserDefaults defaults;
    // Pinned because a new proof takes its units and page size from the locale.
    ScopedLocaleOverride locale{"en_US"};
    test::TemporaryFolder folder;
    const fs::path sans = test::dejaVuPath("DejaVuSans.ttf");
    const fs::path serif = test::dejaVuPath("DejaVuSerif.ttf");
};

TEST_F(OpenedFilesTest, FontsAloneMakeAStyleComparisonOnlyWhenThereAreSeveral) {
    std::string printed;
    // An empty list is the plain new proof and prints nothing, unlike a list in which no file is
    // usable, which prints a message.
    const auto empty = fromURLs({}, printed);
    EXPECT_EQ(printed, "");
    // An ASSERT, because the next line indexes the list and must not run if it is empty.
    ASSERT_EQ(empty.sections.items.size(), 1u);
    EXPECT_EQ(empty.sections.items[0].name, "New Section");
    EXPECT_EQ(empty.info.newFile, true);

    const auto two = fromURLs({sans, serif}, printed);
    EXPECT_EQ(printed, "Creating a new proof from 2 fonts and 0 linked files (documents or images)...\n");
    EXPECT_EQ(two.fonts.styles().size(), 2u);
    ASSERT_EQ(two.sections.items.size(), 1u);
    const auto& comparison = two.sections.items[0];
    EXPECT_EQ(comparison.name, "New Section");
    EXPECT_EQ(comparison.layout(), LayoutType::styleComparison);
    EXPECT_EQ(*comparison.content.contentText(), "Hello");
    EXPECT_FALSE(comparison.content.missingGlyphs.removeEmptyGlyphs.has_value());

    // One font leaves nothing to compare, so the section falls back to the simple layout.
    const auto one = fromURLs({sans}, printed);
    EXPECT_EQ(one.fonts.styles().size(), 1u);
    ASSERT_EQ(one.sections.items.size(), 1u);
    EXPECT_EQ(one.sections.items[0].layout(), LayoutType::simple);
}

TEST_F(OpenedFilesTest, DocumentsTakeTheStyleComparisonWithSeveralFonts) {
    const auto text = make("Kerning Words.txt", "AVA");
    std::string printed;
    const auto single = fromURLs({sans, text}, printed);
    EXPECT_EQ(printed, "Creating a new proof from 1 fonts and 1 linked files (documents or images)...\n");
    ASSERT_EQ(single.sections.items.size(), 1u);
    const auto& section = single.sections.items[0];
    EXPECT_EQ(section.name, "Kerning Words");
    EXPECT_EQ(section.layout(), LayoutType::simple);
    EXPECT_EQ(section.content.recipe.documentFileURL(), std::optional<url::Url>(text));
    EXPECT_EQ(section.content.recipe.interpretation(), StringInterpretation::text);

    // The document stands between the two fonts, so the fonts must be counted over the whole list
    // before its section gets a layout. The fonts add no section of their own once a document is
    // there.
    const auto several = fromURLs({sans, text, serif}, printed);
    ASSERT_EQ(several.sections.items.size(), 1u);
    EXPECT_EQ(several.sections.items[0].layout(), LayoutType::styleComparison);
    EXPECT_EQ(several.fonts.styles().size(), 2u);
}

TEST_F(OpenedFilesTest, ImagesAndPDFsBecomeImageSectionsInListOrder) {
    const auto pdf = make("Specimen.pdf", "%PDF-1.4\n");
    const auto png = make("Sketch.png");
    // The font in the middle makes no section, and the two images keep their order around it.
    const auto sections = ProofSection::sectionsFromFiles({url::Url(pdf), url::Url(sans), url::Url(png)}, false,
                                                          UnitSettings{GraphicLengthUnit::millimeters, GraphicLengthUnit::points});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "Specimen");
    EXPECT_EQ(sections[1].name, "Sketch");
    for (const auto& section : sections) {
        EXPECT_EQ(section.layout(), LayoutType::image);
        EXPECT_TRUE(section.active);
        // An image section still carries a text recipe, the empty one, with the same id as a
        // freshly made empty text step.
        EXPECT_TRUE(section.content.recipe.isEmptyTextInput());
        EXPECT_EQ(section.content.recipe.id(), content::ContentStep::emptyTextInput().id());
        EXPECT_EQ(section.content.image.pages, PageSelection::allPages());
    }
    EXPECT_EQ(sections[0].content.image.file->url, url::Url(pdf));
    // A PDF fills its page: it does not avoid the header and has a margin of 0, stated in the
    // layout unit passed in.
    EXPECT_FALSE(*sections[0].design.value(DesignAttributeType::avoidHeader)->get<DesignAttributeType::avoidHeader>());
    const auto* margin = sections[0].design.value(DesignAttributeType::imageMargin)->get<DesignAttributeType::imageMargin>();
    EXPECT_EQ(margin->value, 0);
    EXPECT_EQ(margin->unit, GraphicLengthUnit::millimeters);
    EXPECT_TRUE(sections[0].design.contains(DesignAttributeType::headerLabels));
    // The zero margin is for the PDF alone. The PNG may have no stored margin at all, so null is
    // tested before the value is read.
    const auto* pngMargin = sections[1].design.value(DesignAttributeType::imageMargin);
    EXPECT_TRUE(pngMargin == nullptr || pngMargin->get<DesignAttributeType::imageMargin>()->value != 0);
}

TEST_F(OpenedFilesTest, NothingUsableGivesTheDefaultProof) {
    // The folder holds a real font, which shows that folders are not searched: it counts as
    // unusable just like the archive.
    fs::create_directories(folder / "Fonts");
    fs::copy_file(sans, folder / "Fonts" / "DejaVuSans.ttf");
    const auto zip = make("Archive.zip");
    std::string printed;
    for (const auto& paths : {std::vector<fs::path>{zip}, std::vector<fs::path>{folder / "Fonts", zip}}) {
        const auto proof = fromURLs(paths, printed);
        EXPECT_EQ(printed, "No file types to create a proof from.\n");
        EXPECT_TRUE(proof.fonts.styles().empty());
        ASSERT_EQ(proof.sections.items.size(), 1u);
        EXPECT_EQ(proof.sections.items[0].name, "New Section");
    }
}

// The relay on a fake clock, with the opened documents recorded.
class OpenedFilesRelayTest : public OpenedFilesTest {
protected:
    void SetUp() override {
        // The file is read and parsed during the call, so the tests compare the proof's content
        // and do not need the file afterwards.
        proof_document::setDocumentOpener([this](const fs::path& file, const std::string& name) {
            opened.push_back({json_text::parseOrdered(test::readFile(file)), name});
        });
    }
    // The opener holds a pointer to this fixture and is kept outside it, so it is cleared before
    // the fixture is destroyed.
    void TearDown() override { proof_document::setDocumentOpener(nullptr); }

    // Relays the files and returns what the relay printed.
    std::string relay(OpenedFilesRelay& relay, const std::vector<fs::path>& paths) {
        testing::internal::CaptureStdout();
        relay.relay(std::vector<url::Url>(paths.begin(), paths.end()));
        return testing::internal::GetCapturedStdout();
    }
    // A waiting batch runs inside this call, so its output is captured here. It is appended, which
    // lets a test look at the text of all batches so far.
    void advance(double milliseconds) {
        testing::internal::CaptureStdout();
        loop.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(milliseconds)));
        printedByBatches += testing::internal::GetCapturedStdout();
    }

    // The order matters: the loop refers to the clock and the queue to the loop, so each is built
    // after, and destroyed before, the one it uses.
    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue queue{loop};
    std::vector<std::pair<Json, std::string>> opened;
    std::string printedByBatches;
    std::vector<OpenedFilesRelay::Confirmation> questions;
    bool answer = false;
    // Records the question and gives the preset answer, which is no unless a test changes it.
    OpenedFilesRelay::Confirmer confirmer = [this](const OpenedFilesRelay::Confirmation& question) {
        questions.push_back(question);
        return answer;
    };
};

TEST_F(OpenedFilesRelayTest, RequestsCloseTogetherMakeOneProof) {
    OpenedFilesRelay relayer(confirmer);
    const auto text = make("a.txt"), png = make("b.png"), pdf = make("c.pdf", "%PDF-1.4\n");
    const auto received = relay(relayer, {sans, serif});
    // Searched for within the output, so whatever the relay prints in front of the message is not
    // checked.
    EXPECT_NE(received.find(" Received file batch... (2)\n"), std::string::npos) << received;
    advance(50);
    // The second request comes at 50 ms and restarts the wait: nothing opens at 249 ms, and the
    // proof comes at 250, which is 200 ms after the last request. A wait counted from the first
    // would have ended at 200.
    relay(relayer, {text, png, pdf});
    EXPECT_EQ(relayer.bufferOfJustOpenedFiles().size(), 5u);
    advance(199);
    EXPECT_TRUE(opened.empty());
    advance(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(relayer.bufferOfJustOpenedFiles().empty());
    EXPECT_NE(printedByBatches.find(" Creating a proof (using 5 files)\n"), std::string::npos) << printedByBatches;
    EXPECT_EQ(opened[0].second, "Untitled");
    // One section each for the text, the PNG and the PDF; the two fonts go to the proof's font
    // list instead.
    EXPECT_EQ(opened[0].first["sections"].size(), 3u);
    EXPECT_EQ(opened[0].first["fonts"]["styles"].size(), 2u) << opened[0].first["fonts"].dump();

    // 300 ms is longer than the wait, so each of these requests ends up in a proof of its own.
    relay(relayer, {sans});
    advance(300);
    relay(relayer, {make("d.zip")});
    advance(300);
    ASSERT_EQ(opened.size(), 3u);
    // Nothing usable still opens the default new proof.
    EXPECT_EQ(opened[2].first["sections"][0]["name"], "New Section");
    EXPECT_TRUE(questions.empty());
}

TEST_F(OpenedFilesRelayTest, ManyFontFilesAreOpenedOnlyWhenConfirmed) {
    fs::create_directories(folder / "many");
    std::vector<fs::path> fonts;
    for (int i = 0; i < 1000; ++i) {
        fonts.push_back(folder / "many" / ("F" + std::to_string(i) + ".otf"));
        test::writeFile(fonts.back(), "");
    }
    // 999 fonts and 20 images are 1019 files and raise no question, while 1000 fonts alone do. The
    // limit therefore counts fonts, not files.
    std::vector<fs::path> fewer(fonts.begin(), fonts.end() - 1);
    for (int i = 0; i < 20; ++i) fewer.push_back(make("I" + std::to_string(i) + ".png"));

    OpenedFilesRelay relayer(confirmer);
    relay(relayer, fewer);
    advance(200);
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first["sections"].size(), 20u);

    relay(relayer, fonts);
    advance(200);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message, "That\u2019s a lot of fonts.");
    EXPECT_EQ(questions[0].buttons, (std::vector<std::string>{"Open", "Cancel"}));
    EXPECT_EQ(questions[0].accessoryText,
              "Are you sure you want to open a new proof with 1000 fonts? The app may become slower.");
    // The answer was no: the count stays at the one proof from before, and the buffer is emptied
    // all the same, so the refused fonts do not join the next batch.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(relayer.bufferOfJustOpenedFiles().empty());
    // A single font takes the singular, a wording the limit of 1000 would not let the relay reach
    // here.
    EXPECT_EQ(OpenedFilesRelay::manyFontsConfirmation(1).accessoryText,
              "Are you sure you want to open a new proof with 1 font? The app may become slower.");
}

TEST_F(OpenedFilesRelayTest, AGoneRelayMakesNoProof) {
    {
        // The relay is destroyed while its batch is still waiting. Going well past the 200 ms must
        // then neither open a proof nor touch the destroyed object.
        OpenedFilesRelay relayer(confirmer);
        relay(relayer, {sans});
    }
    advance(500);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace kn
