// Files dropped onto a proof window: which files become sections and which fonts, where the new
// sections go and what they select, the style comparison of a dropped text, the question before
// 1000 fonts, and the fonts dropped onto a new proof or onto a proof with fonts.
#include <gtest/gtest.h>

#include <QUrl>

#include <fstream>

#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/document_drops.hpp"
#include "app/shell/document_window_state.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/tests/shell_test_support.hpp"

namespace kn::shell {
namespace {

// The parent folders come first because an output stream does not create them and would fail
// without a word. The stream is a temporary, so the file is written and closed before the path is
// returned. Since each file holds the same single byte, its content says nothing about its kind.
fs::path touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    return file;
}

// Keeps the order and any duplicates of the paths, which the tests rely on when they compare
// results in drop order.
std::vector<QUrl> localURLs(const std::vector<fs::path>& files) {
    std::vector<QUrl> urls;
    for (const auto& file : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    return urls;
}

std::vector<std::string> sectionNames(const Proof& proof) {
    std::vector<std::string> names;
    for (const auto& section : proof.sections.items) names.push_back(section.name);
    return names;
}

// A proof document and its drops; font refreshes are answered with the fonts as they were.
struct Dropping {
    DocumentsHome home;
    ProofDocument document;
    DocumentWindowState state;
    DocumentDrops drops;

    // `drops` is given `document`, `state` and the queue in `home`, so it is declared last and
    // destroyed first. Background and main work share one queue, so a single `runUntilIdle`
    // carries out both. The font refresh completes inside the call that asks for it.
    explicit Dropping(Proof proof)
        : document(std::move(proof)),
          drops(document, state, nullptr,
                {.background = &home.queue, .mainQueue = &home.queue,
                 .reloadFontInfo = [](std::vector<ProofFont> fonts, FontInfoRefreshCompletion completion) { completion(fonts); }}) {
        // Makes a drop start as one onto a proof already in use. The test of a new proof sets the
        // value back to true.
        state.showNewFileFontPicker.set(false);
    }
    const Proof& proof() const { return document.proofData(); }
};

// The section list is replaced as a whole, so whatever sections a default proof brings do not
// disturb the expected names.
Proof proofWithSections(const std::vector<std::string>& names) {
    Proof proof;
    std::vector<ProofSection> sections;
    for (const auto& name : names) {
        ProofSection section(LayoutType::simple, UnitSettings());
        section.name = name;
        sections.push_back(section);
    }
    proof.sections = ProofSectionList(std::move(sections));
    return proof;
}

// Builds one file of each kind, a folder and three links, and checks both result lists with their
// order. What belongs to neither list has to disappear without stopping the rest.
TEST(DroppedFiles, LocalFilesAreSortedByKindWithLinksResolved) {
    test::TemporaryFolder folder;
    const fs::path png = touch(folder / "a.png");
    const fs::path pdf = touch(folder / "b.pdf");
    const fs::path text = touch(folder / "c.txt");
    const fs::path word = touch(folder / "d.docx");
    const fs::path font = folder / "e.ttf";
    // A real font is copied here, while the other files hold one byte whatever their extension
    // says.
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), font);
    const fs::path fonts = folder / "Fonts";
    touch(fonts / "f.otf");
    const fs::path other = touch(folder / "g.zip");
    // The three links cover a link named like its target, a link whose name has no extension, so
    // that its kind must come from the target, and a link whose target does not exist.
    fs::create_symlink(png, folder / "link.png");
    fs::create_symlink(font, folder / "Font Link");
    fs::create_symlink(folder / "gone.png", folder / "dangling.png");

    auto urls = localURLs({png, pdf, text, word, font, fonts, other, folder / "link.png", folder / "Font Link",
                           folder / "dangling.png", folder / "missing.png"});
    // A web address and an empty URL are not local files, so neither may show up in the lists.
    urls.push_back(QUrl(QStringLiteral("https://example.com/a.png")));
    urls.push_back(QUrl());
    const auto sorted = document_drops::sortDroppedFiles(urls);
    // A link becomes the file it names.
    EXPECT_EQ(sorted.sectionFiles, (std::vector<url::Url>{png, pdf, text, word, fs::canonical(png)}));
    // The folder stays one entry, and its f.otf is not listed by itself. The font appears twice,
    // once as dropped and once through its link, so duplicates are kept. `canonical` is needed for
    // the linked entry because the temporary folder may itself lie behind a link.
    EXPECT_EQ(sorted.fontFiles, (std::vector<url::Url>{font, fonts, fs::canonical(font)}));
}

// Runs the same two-file drop against three selections and checks the position, the new selection
// and the undo history after each.
TEST(DroppedFiles, ImagesGoAfterTheLastSelectedSectionAndBecomeTheSelection) {
    test::TemporaryFolder folder;
    const std::vector<fs::path> images{touch(folder / "First.png"), touch(folder / "Second.pdf")};
    struct Case {
        std::vector<size_t> selected;
        std::vector<std::string> names;
    };
    // With B selected (index 1) the new sections land at 2 and 3, before C. Selecting A and B
    // gives the same places, since the last selected one counts. With nothing selected they go to
    // the end, at 3 and 4.
    const Case cases[] = {
        {{1}, {"A", "B", "First", "Second", "C"}},
        {{0, 1}, {"A", "B", "First", "Second", "C"}},
        {{}, {"A", "B", "C", "First", "Second"}},
    };
    for (const auto& each : cases) {
        Dropping dropping(proofWithSections({"A", "B", "C"}));
        SectionListUIState ui;
        // The selection holds section IDs, so each index of the case is first turned into the ID
        // of this proof's section.
        for (size_t index : each.selected) ui.selectedSectionIDs.insert(dropping.proof().sections.items[index].id);
        ui.selectedSectionIDs.insert(Uuid::random());  // a section no longer in the list counts for nothing
        dropping.state.sectionUIState.set(ui);
        dropping.drops.handleDrop(localURLs(images));
        dropping.home.queue.runUntilIdle();
        const auto& sections = dropping.proof().sections.items;
        EXPECT_EQ(sectionNames(dropping.proof()), each.names);
        const auto first = std::find_if(sections.begin(), sections.end(), [](const auto& s) { return s.name == "First"; });
        // Stops the test here if the section was not found, as the lines below read through the
        // iterator.
        ASSERT_NE(first, sections.end());
        EXPECT_EQ(first->layout(), LayoutType::image);
        // The section right after First is Second, so the old selection and the unknown ID must
        // both be gone. A set is compared, so the order of the IDs does not matter.
        EXPECT_EQ(dropping.state.sectionUIState.get().selectedSectionIDs, (std::set<Uuid>{first->id, (first + 1)->id}));
        // Two files dropped together are undone in one step.
        EXPECT_EQ(dropping.document.undoStack()->count(), 1);
    }
}

// The same text is dropped twice, and only the export setting differs between the runs.
TEST(DroppedFiles, ATextComparesStylesWithTwoAvailableFontsInOnePDF) {
    test::TemporaryFolder folder;
    const fs::path text = touch(folder / "Story.txt");
    for (const bool multiplePDFs : {false, true}) {
        Proof proof = proofWithSections({"A"});
        proof.fonts.addFonts({test::dejaVuPath("DejaVuSans.ttf"), test::dejaVuPath("DejaVuSans-Bold.ttf")});
        // The comparison depends on how many fonts are available, so the test makes sure that both
        // font files were accepted before it draws conclusions from the layout.
        ASSERT_EQ(ProofFontCollection::activeAvailableFonts(proof.fonts.styles()).size(), 2u);
        proof.settings.exportedFiles.multiplePDFs = multiplePDFs;
        Dropping dropping(std::move(proof));
        dropping.drops.handleDrop(localURLs({text}));
        dropping.home.queue.runUntilIdle();
        ASSERT_EQ(dropping.proof().sections.items.size(), 2u);
        // Nothing is selected, so the new section is the last one.
        const ProofSection& story = dropping.proof().sections.items.back();
        EXPECT_EQ(story.name, "Story");
        // Two available fonts and one PDF give a style comparison. With several PDFs the section
        // gets the usual layout for new sections.
        EXPECT_EQ(story.layout(), multiplePDFs ? layout_type::layoutForNewSections() : LayoutType::styleComparison);
        EXPECT_EQ(story.content.recipe.documentFileURL(), url::Url(text));
    }
    // One available font (the other's file is gone) compares nothing.
    Proof proof = proofWithSections({"A"});
    proof.fonts.setStyles({ProofFont::file(test::dejaVuPath("DejaVuSans.ttf")), ProofFont::file(folder / "Gone.ttf")});
    EXPECT_FALSE(document_drops::comparesStyles(proof));
}

TEST(DroppedFiles, FontsAloneLeaveTheSectionsAndTheSelectionAndOpenTheFontList) {
    Dropping dropping(proofWithSections({"A", "B"}));
    SectionListUIState ui;
    ui.selectedSectionIDs = {dropping.proof().sections.items[1].id};
    dropping.state.sectionUIState.set(ui);
    // A copy and not a reference, so that it still shows the state before the drop.
    const auto sectionsBefore = dropping.proof().sections.items;
    dropping.drops.handleDrop(localURLs({test::dejaVuPath("DejaVuSans.ttf")}));
    dropping.home.queue.runUntilIdle();
    ASSERT_EQ(dropping.proof().fonts.styles().size(), 1u);
    EXPECT_EQ(sectionNames(dropping.proof()), (std::vector<std::string>{"A", "B"}));
    // Comparing the ID as well catches a section that was replaced by another of the same name.
    EXPECT_EQ(dropping.proof().sections.items[1].id, sectionsBefore[1].id);
    EXPECT_EQ(dropping.state.sectionUIState.get(), ui);
    EXPECT_TRUE(dropping.state.fontPickerIsVisible.get());
    EXPECT_EQ(dropping.document.undoStack()->count(), 1);
}

TEST(DroppedFiles, FontsOntoANewProofCloseItsChooserAndSeveralCompareStyles) {
    for (const size_t count : {1u, 2u}) {
        Dropping dropping(proofWithSections({"A", "B"}));
        // Set after construction, because the constructor of `Dropping` turns it off.
        dropping.state.showNewFileFontPicker.set(true);
        std::vector<url::Url> fonts{test::dejaVuPath("DejaVuSans.ttf"), test::dejaVuPath("DejaVuSans-Bold.ttf")};
        // Shortens the list to the fonts of this run: with a count of 1 only the regular style is
        // left.
        fonts.resize(count);
        // The fonts are handed over directly and the queue is not run, so the checks below expect
        // the result as soon as the call returns.
        dropping.drops.addDroppedFonts(fonts);
        EXPECT_FALSE(dropping.state.showNewFileFontPicker.get());
        EXPECT_FALSE(dropping.state.fontPickerIsVisible.get());
        EXPECT_EQ(dropping.proof().fonts.styles().size(), count);
        if (count == 1) {
            EXPECT_EQ(sectionNames(dropping.proof()), (std::vector<std::string>{"A", "B"}));
            continue;
        }
        // With two fonts, A and B give way to a single new section that compares the styles.
        ASSERT_EQ(dropping.proof().sections.items.size(), 1u);
        const ProofSection& section = dropping.proof().sections.items.front();
        EXPECT_EQ(section.name, "New Section");
        EXPECT_EQ(section.layout(), LayoutType::styleComparison);
        ASSERT_TRUE(section.content.recipe.textInput());
        EXPECT_EQ(section.content.recipe.textInput()->text, "Hello");
        EXPECT_TRUE(section.active);
    }
}

// Checks both sides of the limit, 999 and 1000, then each answer to the question, and last the
// wording for one and for zero fonts.
TEST(DroppedFiles, AThousandFontsOrMoreAskFirst) {
    test::TemporaryFolder folder;
    auto fontFiles = [&](size_t count) {
        std::vector<url::Url> files;
        // These paths are not created on disk. The fonts still count as added, so adding them must
        // not depend on the files being there.
        for (size_t i = 0; i < count; ++i) files.push_back(folder / ("Font " + std::to_string(i) + ".ttf"));
        return files;
    };
    {
        Dropping dropping(proofWithSections({"A"}));
        dropping.drops.handleDroppedFontFiles(fontFiles(999));
        EXPECT_TRUE(dropping.home.alerts.empty());
        EXPECT_EQ(dropping.proof().fonts.styles().size(), 999u);
    }
    for (const std::string answer : {document_drops::cancelButton, document_drops::addFontsButton}) {
        Dropping dropping(proofWithSections({"A"}));
        // The answer has to be in place before the drop, since the outcome is checked right after
        // the call returns.
        dropping.home.answers = {answer};
        dropping.drops.handleDroppedFontFiles(fontFiles(1000));
        ASSERT_EQ(dropping.home.alerts.size(), 1u);
        const Alert& alert = dropping.home.alerts.front();
        EXPECT_EQ(alert.message, "That\u2019s a lot of fonts.");
        EXPECT_EQ(alert.informativeText,
                  "Are you sure you want to add 1000 fonts to your proof? The app may become\u00A0slower.");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Add Fonts", "Cancel"}));
        // Cancel adds none of the fonts, not the first 999.
        EXPECT_EQ(dropping.proof().fonts.styles().size(), answer == document_drops::addFontsButton ? 1000u : 0u) << answer;
        // The flag must be down again after either answer, also when nothing was added.
        EXPECT_FALSE(dropping.state.fontsCurrentlyBeingAdded.get()) << answer;
    }
    // One font takes the singular, and a count of zero is worded without a number. The no-break
    // space keeps the last two words on one line.
    EXPECT_EQ(document_drops::confirmationMessage(1),
              "Are you sure you want to add 1 font to your proof? The app may become\u00A0slower.");
    EXPECT_EQ(document_drops::confirmationMessage(0),
              "Are you sure you want to add this many fonts to your proof? The app may become\u00A0slower.");
}

}  // namespace
}  // namespace kn::shell
