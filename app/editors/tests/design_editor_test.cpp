// The design panel over a held section: its rows and their identity, one write per action, the
// row menus, the switch and the three pickers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "app/controls/circle_icon_menu_button.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/remove_button_overlay.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/editors/design_editor.hpp"
#include "app/editors/tests/held_section.hpp"
#include "app/foundation/console.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/user_default.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;

// A section written through a binding; every write is counted (each is one change of the proof).
ProofSection sectionOf(LayoutType layout, std::vector<DesignAttributeValue> values) {
    ProofSection section(layout, UnitSettings{});
    // An empty container replaces whatever design the constructor gave the section, so it holds
    // just the values a test lists.
    section.design = DesignAttributeContainer();
    for (auto& value : values) section.design.set(value);
    return section;
}

// The panel works on `held` through its binding, so `held` must outlive it; the tests declare it
// first for that reason. The panel is really shown, because `isVisible()` is false for children of
// a hidden window, and the events are processed so that positions can be compared.
std::unique_ptr<DesignEditor> panelOver(test::HeldSection& held) {
    DesignEditorInputs inputs;
    inputs.section = held.binding();
    inputs.preferredUnits = ui::Binding<UnitSettings>::constant(UnitSettings{});
    auto panel = std::make_unique<DesignEditor>(inputs);
    panel->resize(320, 400);
    panel->show();
    QApplication::processEvents();
    return panel;
}

// Uses EXPECT because the fatal ASSERT macros only work in functions returning void. A missing
// widget is therefore reported by name and the null pointer goes back to the caller.
template <class T>
T* named(QWidget* root, const QString& name) {
    auto* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Opens a row's context menu and returns its entries' texts.
QStringList contextMenuTexts(DesignAttributeRow* row) {
    // Sends the event straight to the row, so no real mouse is needed. A row that opens no menu
    // gives an empty list, and separators appear as "-".
    QContextMenuEvent event(QContextMenuEvent::Mouse, row->rect().center(), row->mapToGlobal(row->rect().center()));
    QApplication::sendEvent(row, &event);
    QStringList texts;
    if (auto* menu = row->findChild<QMenu*>()) {
        for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
    }
    return texts;
}

class DesignEditorTest : public testing::Test {
protected:
    // Gives each test its own standard defaults, so a preference set in one test, such as the
    // glyph sizing option, does not reach the next.
    ScopedStandardUserDefaults defaults;
};

TEST_F(DesignEditorTest, RowsFollowTheSectionAndKeepTheirWidgets) {
    test::HeldSection held(sectionOf(LayoutType::columns,
                               {DesignAttributeValue::columnQuantity(0), DesignAttributeValue::fontSize({}),
                                DesignAttributeValue::continuousContent(false),
                                DesignAttributeValue::textAlign(KNTextAlignment::left)}));
    auto panel = panelOver(held);
    EXPECT_EQ(panel->rowKinds(),
              (std::vector{Kind::columnQuantity, Kind::fontSize, Kind::continuousContent, Kind::textAlign}));
    auto* divider = named<QWidget>(panel.get(), QStringLiteral("designDivider"));
    EXPECT_TRUE(divider->isVisible());
    EXPECT_FALSE(named<QWidget>(panel.get(), QStringLiteral("designEmptyHint"))->isVisible());
    EXPECT_EQ(named<ui::PluvoFormLabel>(panel.get(), QStringLiteral("designLabel:columnQuantity"))->labelString(),
              QStringLiteral("Columns"));
    // The divider stands between the areas.
    EXPECT_LT(panel->row(Kind::continuousContent)->y(), divider->y());
    EXPECT_LT(divider->y(), panel->row(Kind::textAlign)->y());

    // Keeps the address of the row's widget. If it is the same after the change, the panel reused
    // the row.
    DesignAttributeRow* fontSizeRow = panel->row(Kind::fontSize);
    // Kerning is not in the section yet, so toggling adds it, in one write and with the value
    // true.
    panel->toggleAttribute(Kind::kerning, false);
    QApplication::processEvents();
    EXPECT_EQ(held.writes, 1);
    EXPECT_EQ(panel->row(Kind::fontSize), fontSizeRow) << "kept, not rebuilt";
    EXPECT_EQ(panel->rowKinds(), (std::vector{Kind::columnQuantity, Kind::fontSize, Kind::continuousContent,
                                              Kind::textAlign, Kind::kerning}))
        << "lexicon order, not the order of adding";
    EXPECT_TRUE(held.section.design.kerning());

    // The last optional row takes the divider with it.
    panel->removeAttribute(Kind::kerning);
    panel->removeAttribute(Kind::textAlign);
    QApplication::processEvents();
    // One write from the toggle and one from each removal make three.
    EXPECT_EQ(held.writes, 3);
    EXPECT_FALSE(divider->isVisible());
    // A removed attribute is not lost: the section sets it aside in `unusedDesign`.
    EXPECT_TRUE(held.section.unusedDesign.contains(Kind::textAlign));

    // Changes the section behind the binding's back, which does not count as a write. The panel
    // learns of it only through `notifyChanged()`.
    held.section.design = DesignAttributeContainer();
    held.notifyChanged();
    QApplication::processEvents();
    EXPECT_TRUE(panel->rowKinds().empty());
    EXPECT_TRUE(named<QWidget>(panel.get(), QStringLiteral("designEmptyHint"))->isVisible());
}

// Starts with 3 rows at small spacing, switches to columns and back. Row attributes must leave the
// design while columns are shown and return with their old values afterwards.
TEST_F(DesignEditorTest, TheArrangementPickerSwitchesRowsAndColumnsInOneWrite) {
    test::HeldSection held(sectionOf(LayoutType::styleComparison,
                               {DesignAttributeValue::styleArrangement(StyleArrangement::rows),
                                DesignAttributeValue::fontSize({}), DesignAttributeValue::rowQuantity(3),
                                DesignAttributeValue::rowSpacing(RowSpacingPreset::small)}));
    auto panel = panelOver(held);
    EXPECT_EQ(panel->rowKinds(),
              (std::vector{Kind::styleArrangement, Kind::fontSize, Kind::rowQuantity, Kind::rowSpacing}));
    auto* picker = named<QComboBox>(panel.get(), QStringLiteral("styleArrangementPicker"));
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Rows"));

    picker->setCurrentIndex(1);
    // Qt sends `activated` only when a user picks an entry, not from `setCurrentIndex()`, so the
    // test emits it after moving the index.
    emit picker->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(held.writes, 1) << "the arrangement and the moved attributes in one change";
    EXPECT_EQ(held.section.design.styleArrangement(), StyleArrangement::columns);
    // The 3 rows do not turn into 3 columns: the column quantity comes in with its own value of 2.
    EXPECT_EQ(held.section.design.columnQuantity(), 2);
    EXPECT_FALSE(held.section.design.contains(Kind::rowQuantity));
    EXPECT_EQ(panel->rowKinds(), (std::vector{Kind::styleArrangement, Kind::columnQuantity, Kind::fontSize}));

    picker->setCurrentIndex(0);
    emit picker->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(held.writes, 2);
    // Neither value was in the design while columns were shown, so the switch must have set them
    // aside and brought them back.
    EXPECT_EQ(held.section.design.rowQuantity(), 3);
    EXPECT_EQ(held.section.design.rowSpacing(), RowSpacingPreset::small);
    EXPECT_FALSE(held.section.design.contains(Kind::columnQuantity));
}

TEST_F(DesignEditorTest, RowMenusRemoveAndCleanUpOnlyOptionalRows) {
    test::HeldSection held(sectionOf(LayoutType::simple, {DesignAttributeValue::fontSize({}),
                                                    DesignAttributeValue::kerning(true),
                                                    DesignAttributeValue::textAlign(KNTextAlignment::center)}));
    auto panel = panelOver(held);
    // Font size is not an optional row here, so its menu has nothing to offer and no texts come
    // back.
    EXPECT_TRUE(contextMenuTexts(panel->row(Kind::fontSize)).isEmpty());
    EXPECT_EQ(contextMenuTexts(panel->row(Kind::textAlign)),
              (QStringList{QStringLiteral("Remove"), QStringLiteral("-"), QStringLiteral("Clean Up Design Attributes")}))
        << "kerning holds its default";
    // With kerning off, no attribute is left for a clean-up to drop, and the entry disappears from
    // the text alignment row. The entry thus depends on the whole section, not on the row whose
    // menu is opened.
    held.section.design.set(DesignAttributeValue::kerning(false));
    held.notifyChanged();
    QApplication::processEvents();
    EXPECT_EQ(contextMenuTexts(panel->row(Kind::textAlign)), QStringList{QStringLiteral("Remove")});

    // The remove action of an optional row names the kind and writes the console line.
    const auto action = ui::Environment::get(panel->row(Kind::textAlign), ui::keys::removeAction);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->tooltip, QStringLiteral("Remove Text Alignment"));
    EXPECT_FALSE(ui::Environment::get(panel->row(Kind::fontSize), ui::keys::removeAction).has_value());
    // The labels' remove overlays follow, with the row's help as the label's own.
    auto overlayOf = [&](const char* kind) {
        return ui::RemoveButtonOverlay::of(named<QWidget>(panel.get(), QStringLiteral("designLabel:") + QLatin1String(kind)));
    };
    ASSERT_NE(overlayOf("textAlign"), nullptr);
    EXPECT_TRUE(overlayOf("textAlign")->hasRemoveAction());
    // The font size label has an overlay as well, but one without an action.
    EXPECT_FALSE(overlayOf("fontSize")->hasRemoveAction());
    EXPECT_EQ(named<QWidget>(panel.get(), QStringLiteral("designLabel:kerning"))->toolTip(),
              QStringLiteral("Choose whether to activate kerning."));
    std::vector<std::string> lines;
    // The sink writes into the local `lines`, so it is taken out again right after the action,
    // before that vector goes out of scope.
    console::setLineSink([&lines](std::string_view line) { lines.emplace_back(line); });
    action->action();
    console::setLineSink(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(lines, std::vector<std::string>{"Removing Text Alignment..."});
    // The earlier change to kerning went straight into the section, so the removal is the only
    // write counted.
    EXPECT_EQ(held.writes, 1);
    // `row()` gives null for a kind that has no row.
    EXPECT_EQ(panel->row(Kind::textAlign), nullptr);
}

TEST_F(DesignEditorTest, TheAddMenuMarksHeldKindsAndReadsTheGlyphSizingDefaultWhenBuilt) {
    test::HeldSection held(sectionOf(LayoutType::glyphGrid, {DesignAttributeValue::gridFontSize({})}));
    auto panel = panelOver(held);
    auto entries = panel->addMenuEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().title, "Font Size");
    EXPECT_TRUE(entries.front().isHeld);
    // A kind already in the section stays listed but can't be chosen a second time.
    EXPECT_FALSE(entries.front().canChoose);
    // Asks for the entries anew on each call. That lets the same panel answer differently once the
    // default below changes, without being rebuilt.
    auto offersSizing = [&] {
        for (const auto& entry : panel->addMenuEntries()) {
            if (entry.kind == Kind::glyphSizing) return true;
        }
        return false;
    };
    EXPECT_FALSE(offersSizing());
    // The false passed here is the value used while the key is unset; the stored true replaces it.
    ui::UserDefault<bool>(DesignEditor::showGlyphSizingOptionsKey, false).set(true);
    EXPECT_TRUE(offersSizing());
    EXPECT_EQ(panel->addMenu()->toolTip(), QString::fromUtf8("Add another design attribute\u2026"));
}

TEST_F(DesignEditorTest, SwitchesAndPickersWriteTheirAttribute) {
    test::HeldSection held(sectionOf(LayoutType::simple, {DesignAttributeValue::fontSize({}),
                                                    DesignAttributeValue::kerning(true),
                                                    DesignAttributeValue::textAlign(KNTextAlignment::scriptBased)}));
    auto panel = panelOver(held);
    auto* kerning = named<ui::Switch>(panel.get(), QStringLiteral("kerningSwitch"));
    EXPECT_EQ(kerning->accessibleName(), QStringLiteral("Toggle Kerning"));
    EXPECT_TRUE(kerning->isChecked());
    // Clicking turns the stored true into false, which is one write.
    kerning->click();
    QApplication::processEvents();
    EXPECT_FALSE(held.section.design.kerning());
    EXPECT_EQ(held.writes, 1);

    auto* script = named<QToolButton>(panel.get(), QStringLiteral("textAlign:scriptBased"));
    EXPECT_TRUE(script->isChecked());
    named<QToolButton>(panel.get(), QStringLiteral("textAlign:justified"))->click();
    QApplication::processEvents();
    EXPECT_EQ(held.section.design.textAlign(), KNTextAlignment::justified);
    // The segments exclude each other: picking justified must release the script-based one, and
    // the pair of changes still counts as a single write.
    EXPECT_FALSE(script->isChecked());
    EXPECT_EQ(held.writes, 2);
}

TEST_F(DesignEditorTest, TheAlignmentSegmentsRunLeftToRightUnderARightToLeftLanguage) {
    // The direction belongs to the whole application and is set before the panel is built, so the
    // panel is laid out under it from the start.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    test::HeldSection held(sectionOf(LayoutType::simple, {DesignAttributeValue::textAlign(KNTextAlignment::left)}));
    auto panel = panelOver(held);
    // Starts below zero, so a first segment lying at x = 0 still passes the comparison.
    int previous = -1;
    for (const char* name : {"scriptBased", "left", "center", "right", "justified"}) {
        auto* segment = named<QToolButton>(panel.get(), QStringLiteral("textAlign:") + QLatin1String(name));
        // Mapped to the panel, because a widget's own x counts from its parent and the segments
        // are to be compared in one coordinate system.
        const int x = segment->mapTo(panel.get(), QPoint()).x();
        EXPECT_GT(x, previous) << name;
        previous = x;
    }
    // Later tests run in the same application and expect the usual direction.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(DesignEditorTest, TheAvoidHeaderPickerDimsWithANoteWhileTheHeaderIsHidden) {
    HeaderLabelsOptions hidden;
    // With the header off, avoiding it changes nothing on the page, which is the state the note
    // explains.
    hidden.header = false;
    test::HeldSection held(sectionOf(LayoutType::image, {DesignAttributeValue::avoidHeader(true),
                                                   DesignAttributeValue::headerLabels(hidden)}));
    auto panel = panelOver(held);
    auto* note = named<QLabel>(panel.get(), QStringLiteral("avoidHeaderNote"));
    auto* picker = named<QComboBox>(panel.get(), QStringLiteral("avoidHeaderPicker"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("No effect when header is hidden."));
    // The dimming is a graphics effect on the picker, so the test reads the presence of an effect
    // as dimmed and its absence as normal.
    EXPECT_NE(picker->graphicsEffect(), nullptr);
    // Index 1 is the choice that does not avoid the header, so the stored true becomes false even
    // while the picker is dimmed.
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    QApplication::processEvents();
    EXPECT_FALSE(held.section.design.avoidHeader()) << "still works";

    // Default label options have the header on, so both the note and the effect must go. The
    // effect is removed altogether, not merely set to full opacity.
    panel->edit([](ProofSection& section) { section.design.set(DesignAttributeValue::headerLabels({})); });
    QApplication::processEvents();
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(picker->graphicsEffect(), nullptr);
}

TEST_F(DesignEditorTest, TheWritingDirectionMenuShowsTheShortNameClosedAndTitlesOpen) {
    test::HeldSection held(sectionOf(LayoutType::glyphGrid, {DesignAttributeValue::gridFontSize({}),
                                                       DesignAttributeValue::gridWritingDirection(
                                                           WritingDirection::verticalRTL)}));
    auto panel = panelOver(held);
    auto* menu = named<ui::MenuButton>(panel.get(), QStringLiteral("writingDirectionMenu"));
    EXPECT_EQ(menu->text(), QStringLiteral("Vertical: RTL"));
    // The help sits on the menu button, so the row itself carries none.
    EXPECT_EQ(panel->row(Kind::gridWritingDirection)->toolTip().isEmpty(), true);
    EXPECT_EQ(menu->toolTip(),
              QStringLiteral("Choose the writing direction of glyphs in a line and lines on a page."));
    QMenu* open = menu->menu();
    ASSERT_NE(open, nullptr);
    // The entries are filled in when the menu is about to show. Emitting the signal does that
    // without opening a popup.
    emit open->aboutToShow();
    QStringList titles;
    for (QAction* action : open->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Horizontal: Left to Right, Top to Bottom"),
                                   QStringLiteral("Horizontal: Right to Left, Top to Bottom"),
                                   QStringLiteral("Vertical: Top to Bottom, Right to Left"),
                                   QStringLiteral("Vertical: Top to Bottom, Left to Right")}));
    // Index 2 is "Vertical: Top to Bottom, Right to Left", the long title of the held value that
    // the closed button shortens to "Vertical: RTL".
    EXPECT_TRUE(open->actions()[2]->isChecked());
    open->actions()[0]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(held.section.design.gridWritingDirection(), WritingDirection::horizontalLTR);
    EXPECT_EQ(menu->text(), QStringLiteral("Horizontal: LTR"));
}

TEST_F(DesignEditorTest, LengthBindingsMakeDefaultsInThePreferredUnitAndKeepStoredUnits) {
    // The section holds no attributes, so the first reads below can only return defaults.
    test::HeldSection held(sectionOf(LayoutType::simple, {}));
    DesignEditorInputs inputs;
    inputs.section = held.binding();
    inputs.preferredUnits = ui::Binding<UnitSettings>::constant(
        UnitSettings{GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters});
    // The panel is not shown here: the bindings work without visible rows.
    DesignEditor panel(inputs);
    // The binding is kept and read again after the write below, where it must give the new value
    // and not a snapshot from this moment.
    auto sizes = panel.attributeBinding<Kind::fontSize>();
    ASSERT_FALSE(sizes.get().empty());
    // The font size default is made in the preferred millimeters, while the image margin keeps
    // points whatever the preference says.
    EXPECT_EQ(sizes.get()[0].unit, GraphicLengthUnit::millimeters);
    EXPECT_EQ(panel.attributeBinding<Kind::imageMargin>().get().unit, GraphicLengthUnit::points) << "plain default";
    // Setting a value back to its default keeps it in the section.
    panel.attributeBinding<Kind::kerning>().set(true);
    EXPECT_TRUE(held.section.design.contains(Kind::kerning));
    sizes.set(MultipleValues<Measurement>{{Measurement(1, GraphicLengthUnit::inches)}, std::nullopt});
    // A stored value comes back in the unit it was written in: one inch is not turned into
    // millimeters.
    EXPECT_EQ(sizes.get()[0].unit, GraphicLengthUnit::inches);
    // Setting kerning and setting the sizes make two writes; reading defaults writes nothing into
    // the section.
    EXPECT_EQ(held.writes, 2);
}

}  // namespace
}  // namespace kn
