// The proof window as the user works in it: one popover open at a time, the first size and the
// width limits, the content under the new-proof chooser, the font list following its files, and
// the unit changes of the settings converting the whole proof in one step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <algorithm>

#include "app/editors/proof_settings_editor.hpp"
#include "app/editors/proof_settings_units_section.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/font_picker_list_item.hpp"
#include "app/foundation/application_information.hpp"
#include "app/proof/tests/point_units.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/popover.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_tracking.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/document_window_rules.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/pin_window_button.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/tests/shell_test_support.hpp"

namespace kn::shell {
namespace {

using test::pointUnits;

// Each ordered pair of the three flags gets a run of its own, six in all, so the test covers both
// which popover was open and which one replaces it.
TEST(DocumentWindow, OpeningAPopoverClosesTheOthersAndClosingOneChangesNothing) {
    DocumentsHome home;
    DocumentController controller;
    DocumentWindow& window = *controller.windowOf(controller.openDocument(home.proofFile("Alpha")));
    DocumentWindowState& state = window.state();
    ui::State<bool>* flags[] = {&state.fontPickerIsVisible, &state.sectionEditorPopoverIsOpen, &state.settingsPopoverIsVisible};
    for (auto* first : flags) {
        for (auto* second : flags) {
            if (first == second) continue;
            // A failed EXPECT does not stop the loop, so each pair resets the flags itself instead
            // of relying on the state the pair before it left.
            for (auto* flag : flags) flag->set(false);
            first->set(true);
            second->set(true);
            // The flags are read straight after set(), with no turn of the event loop between, so
            // the other flags must be cleared within the call to set().
            for (auto* flag : flags) EXPECT_EQ(flag->get(), flag == second);
            // Closing the open one leaves the others closed; "closing" a closed one changes nothing.
            first->set(false);
            EXPECT_TRUE(second->get());
            second->set(false);
            for (auto* flag : flags) EXPECT_FALSE(flag->get());
        }
    }
    // The settings button's popover follows its flag, and the flag the popover.
    state.settingsPopoverIsVisible.set(true);
    // This is an ASSERT because the steps below check that an open popover goes away, which would
    // prove nothing had it never opened.
    ASSERT_TRUE(window.proofSettingsButton()->popoverIsVisible());
    state.fontPickerIsVisible.set(true);
    EXPECT_FALSE(state.settingsPopoverIsVisible.get());
    // The flag is checked before settle() and the popover after it: the state has to be right at
    // once, while the widget may take a turn of the event loop to hide.
    settle();
    EXPECT_FALSE(window.proofSettingsButton()->popoverIsVisible());
    state.fontPickerIsVisible.set(false);
    window.proofSettingsButton()->click();
    EXPECT_TRUE(state.settingsPopoverIsVisible.get());
    // Here the change starts at the popover. If the flag stayed true after a dismissal, the state
    // would report an open popover that is no longer on screen.
    window.proofSettingsButton()->popover()->dismiss();
    EXPECT_FALSE(state.settingsPopoverIsVisible.get());
}

TEST(DocumentWindow, OpensAt320By600AndKeepsBetween320And400Wide) {
    DocumentsHome home;
    DocumentController controller;
    DocumentWindow& window = *controller.windowOf(controller.openDocument(home.proofFile("Alpha")));
    settle();
    EXPECT_EQ(window.size(), QSize(320, 600));
    // Both requests lie outside the limits, so 500 has to end at 400 and 200 at 320. The height
    // stays at 600 to leave the width as the only thing that is limited.
    window.resize(500, 600);
    EXPECT_EQ(window.width(), 400);
    window.resize(200, 600);
    EXPECT_EQ(window.width(), 320);
    // The core controls stand above the section list; the toolbar holds the pin, then the gear.
    const QRect controls(window.coreControls()->mapTo(&window, QPoint()), window.coreControls()->size());
    // Both rectangles are mapped into the window's coordinates, since positions relative to
    // different parents could not be compared.
    const QRect list(window.sectionList()->mapTo(&window, QPoint()), window.sectionList()->size());
    EXPECT_LE(controls.bottom(), list.top());
    // QRect::bottom() is top + height - 1, so touching widgets already differ by 1. With controls
    // from 0 and 40 high, bottom is 39: a list at 40 gives 1 and fails, a list at 41 gives 2 and
    // leaves one free pixel.
    EXPECT_GE(list.top() - controls.bottom(), 2);
    EXPECT_LT(window.pinButton()->x(), window.proofSettingsButton()->x());
}

TEST(DocumentWindow, ANewProofWithoutFontsOpensUnderTheChooserWhichTakesTheContentsInput) {
    DocumentsHome home;
    DocumentController controller;
    DocumentWindow& fresh = *controller.windowOf(controller.newDocument());
    settle();
    QWidget* place = fresh.newFileFontPickerPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isVisible());
    // geometry() is relative to the parent and rect() starts at 0,0, so equality asks the chooser
    // to cover the whole central area without an offset or a margin.
    EXPECT_EQ(place->geometry(), fresh.centralWidget()->rect());
    EXPECT_FALSE(fresh.coreControls()->isEnabled());
    EXPECT_FALSE(fresh.sectionList()->isEnabled());
    // The chooser blocks the content only. The buttons of the toolbar stay usable, so the settings
    // can be opened before any font is chosen.
    EXPECT_TRUE(fresh.proofSettingsButton()->isEnabled());
    EXPECT_TRUE(fresh.pinButton()->isEnabled());
    // The button is found by its object name, which therefore has to stay the same in the chooser
    // and here.
    place->findChild<QPushButton*>(QStringLiteral("chooseLaterButton"))->click();
    EXPECT_FALSE(place->isVisible());
    EXPECT_TRUE(fresh.coreControls()->isEnabled());
    EXPECT_TRUE(fresh.sectionList()->isEnabled());

    // A saved proof, and a new proof that came with fonts, open without it.
    DocumentWindow& saved = *controller.windowOf(controller.openDocument(home.proofFile("Alpha")));
    EXPECT_FALSE(saved.state().showNewFileFontPicker.get());
    EXPECT_TRUE(saved.sectionList()->isEnabled());
    Proof withFonts = Proof::fromURLs({url::Url(test::dejaVuPath("DejaVuSans.ttf"))});
    // Without this check a font file that failed to load would leave the proof without fonts, and
    // the chooser would then appear for a reason this test is not about.
    ASSERT_FALSE(withFonts.fonts.styles().empty());
    DocumentWindow& fonts = *controller.windowOf(controller.newDocument(withFonts));
    EXPECT_FALSE(fonts.state().showNewFileFontPicker.get());
    EXPECT_TRUE(fonts.sectionList()->isEnabled());
}

// The font list of the window follows its files as the file monitor reports them: a file that goes
// is flagged at once, and the row shows the font again when the file comes back, without the list
// being opened again.
TEST(DocumentWindow, TheFontListFollowsItsFilesAsTheFileMonitorReportsThem) {
    DocumentsHome home;
    const fs::path font = home.home / "F.ttf";
    // The test deletes and overwrites the font, so it works on a copy in its own folder and leaves
    // the shared test font alone.
    fs::copy_file(test::dejaVuPath("DejaVuSans.ttf"), font);
    Proof proof;
    proof.fonts.addFonts({font});
    const fs::path file = home.home / "Fonts.knproof";
    proof_document::write(proof, file);
    DocumentController controller;
    DocumentWindow& window = *controller.windowOf(controller.openDocument(file));
    window.show();
    window.state().fontPickerIsVisible.set(true);
    FontPicker* picker = nullptr;
    // The list fills while events run, so the condition is polled. A picker that is found but has
    // no first row yet counts as not ready, and the next poll searches again from the top-level
    // widgets.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if ((picker = top->findChild<FontPicker*>())) return picker->row(0) != nullptr;
        }
        return false;
    }));
    // The row is fetched anew on each call, so a list that rebuilds its rows after an event does
    // not leave this lambda with a pointer to a deleted one.
    const auto state = [&] { return picker->row(0)->row().state; };
    ASSERT_EQ(state(), font_list_row::RowState::details);
    // The event is published by hand in place of the file monitor, which makes the moment of the
    // report certain. The file on disk is always changed first, so that whoever reads it on the
    // event finds the new content.
    const auto announce = [&](ExternalFileChangeType::Case change) {
        DocumentTrackingEvents::shared().publishExternalFileEvent({font, WatchedFileKind::fontBinary, {change, {}}});
    };

    const std::string saved = test::readFile(font);
    fs::remove(font);
    announce(ExternalFileChangeType::Case::deleted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == font_list_row::RowState::missingFile; }));
    test::writeFile(font, saved);
    // The return of the file is announced as a modification, so the row has to leave the missing
    // state on that kind of event too.
    announce(ExternalFileChangeType::Case::modified);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == font_list_row::RowState::details; }));
    // The path exists again but holds no font, which must show as unusable and not as missing.
    test::writeFile(font, "not a font any more");
    announce(ExternalFileChangeType::Case::modified);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == font_list_row::RowState::unusableFile; }));
    window.state().fontPickerIsVisible.set(false);
}

// A proof in points with an active and an inactive section.
Proof pointProof() {
    ProofSection first(LayoutType::columns, pointUnits);
    ProofSection second(LayoutType::waterfall, pointUnits);
    // The inactive section is there to show that a unit change also reaches sections that are
    // switched off.
    second.active = false;
    ProofSettings settings;
    settings.units = pointUnits;
    // The page size is a layout value and the label size below a typographic one, so each kind of
    // unit change finds one value to convert and one to leave alone.
    settings.pageSize = SizeMeasurement(612, 792, GraphicLengthUnit::points);
    settings.labels.fontSize = Measurement::points(10);
    return Proof(ProofSectionList({first, second}), settings);
}

TEST(DocumentWindow, AUnitChangeInTheSettingsConvertsTheWholeProofAsOneStep) {
    DocumentsHome home;
    DocumentController controller;
    ProofDocument* document = controller.newDocument(pointProof());
    DocumentWindow& window = *controller.windowOf(document);
    // This proof has no fonts, so its window would open under the chooser. The flag is cleared to
    // take the chooser away first.
    window.state().showNewFileFontPicker.set(false);
    window.proofSettingsButton()->showPopover();
    auto* editor = window.proofSettingsButton()->popover()->findChild<ProofSettingsEditor*>();
    ASSERT_NE(editor, nullptr);

    struct Case {
        QComboBox* picker;
        GraphicLengthUnit unit;
        bool layout;
    };
    // The cases run on the same document one after the other: the typographic change starts from a
    // proof whose layout is already in millimeters.
    const Case cases[] = {{editor->units()->layoutPicker(), GraphicLengthUnit::millimeters, true},
                          {editor->units()->typographyPicker(), GraphicLengthUnit::quarterMillimeters, false}};
    for (const auto& each : cases) {
        // This has to be a copy, since the document's proof changes below and the old values are
        // still needed for comparison.
        const Proof before = document->proofData();
        const int steps = document->undoStack()->count();
        // The expected result comes from the proof's own unit change. The test thus checks that
        // the editor applies that change completely, not the arithmetic of the conversion.
        Proof expected = before;
        if (each.layout) {
            expected.changeLayoutUnit(each.unit);
        } else {
            expected.changeTypographyUnit(each.unit);
        }
        std::vector<GraphicLengthUnit> choices(GraphicLengthUnit::typographyUnits.begin(), GraphicLengthUnit::typographyUnits.end());
        if (each.layout) choices.assign(GraphicLengthUnit::layoutUnits.begin(), GraphicLengthUnit::layoutUnits.end());
        // The position in the unit list is used as the index in the picker, so both must keep the
        // same order. A unit that is not in the list gives the list's size, which the check below
        // rejects for a picker of that length.
        const int index = int(std::find(choices.begin(), choices.end(), each.unit) - choices.begin());
        ASSERT_LT(index, each.picker->count());
        // QComboBox reports a change only when the index differs from the current one, so each
        // case has to name a unit the proof does not use yet.
        each.picker->setCurrentIndex(index);
        settle();
        const Proof& after = document->proofData();
        // Settings, labels and two sections change together, yet the undo stack may grow by one
        // entry only.
        EXPECT_EQ(document->undoStack()->count(), steps + 1);
        EXPECT_EQ(after.settings.units, expected.settings.units);
        EXPECT_EQ(after.settings.pageSize, expected.settings.pageSize);
        EXPECT_EQ(after.settings.labels.fontSize, expected.settings.labels.fontSize);
        for (size_t section = 0; section < 2; ++section) {
            EXPECT_EQ(after.sections.items[section].design, expected.sections.items[section].design) << section;
        }
        // Comparing with the old proof shows which values belong to which kind of unit: a layout
        // change moves the page size and keeps font sizes, a typographic change does the reverse.
        if (each.layout) {
            EXPECT_EQ(after.settings.labels.fontSize, before.settings.labels.fontSize);
            EXPECT_EQ(after.sections.items[1].fontSizeValues(), before.sections.items[1].fontSizeValues());
            EXPECT_NE(after.settings.pageSize, before.settings.pageSize);
        } else {
            EXPECT_EQ(after.settings.pageSize, before.settings.pageSize);
            EXPECT_NE(after.sections.items[1].design, before.sections.items[1].design);
        }
    }
    // One undo takes the typographic change back whole.
    document->undoStack()->undo();
    EXPECT_EQ(document->proofData().settings.units.typography, GraphicLengthUnit::points);
    // The undo must restore exactly 10 points. The layout stays in millimeters because that change
    // was the earlier step.
    EXPECT_EQ(document->proofData().settings.labels.fontSize, Measurement::points(10));
    EXPECT_EQ(document->proofData().settings.units.layout, GraphicLengthUnit::millimeters);
}

}  // namespace
}  // namespace kn::shell
