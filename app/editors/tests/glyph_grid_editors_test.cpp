// The glyph grid rows of the design panel: the overlays menu, its summary and picture, the glyph
// name and em box switches, the column and row quantities with Auto, the Align button and its
// popover, and the line alignment with its hint.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/controls/vertical_slider.hpp"
#include "app/editors/design_editor.hpp"
#include "app/editors/glyph_display_editors.hpp"
#include "app/editors/grid_quantity_editors.hpp"
#include "app/editors/row_alignment_editor.hpp"
#include "app/editors/tests/held_section.hpp"
#include "app/runtime/popover.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;

// Makes a glyph grid section with an emptied design container, so no attribute value from the
// section's constructor reaches a test. The 72 pt font size goes in first and the caller's values
// after it, in the order given.
ProofSection gridSection(std::vector<DesignAttributeValue> values) {
    ProofSection section(LayoutType::glyphGrid, UnitSettings{});
    section.design = DesignAttributeContainer();
    section.design.set(DesignAttributeValue::gridFontSize(Measurement::points(72)));
    for (auto& value : values) section.design.set(value);
    return section;
}


// The units come from a constant binding, so they stay the same for the whole test. The held
// section is passed by reference and has to be declared before the panel, so that it is destroyed
// after it.
struct GridPanel : test::PanelWindow {
    explicit GridPanel(test::HeldSection& held)
        : PanelWindow(held, ui::Binding<UnitSettings>::constant(UnitSettings{}), QSize(360, 600)) {}
};

// Qt reads a single "&" in an action's text as a mnemonic mark, so a literal one is stored as
// "&&"; it is turned back here to compare with what the user reads. Separators become "-", which
// makes the expected list check the grouping as well as the order.
QStringList menuTexts(QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    return texts;
}

// Returns the first action with the text as the user reads it, or null when the menu has none.
// Tests rely on the null to show that an entry is left out, so a text that may be absent has to be
// checked before the result is used.
QAction* menuAction(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text) return action;
    }
    return nullptr;
}

// A widget without an opacity effect counts as fully opaque, so an editor may either remove its
// effect or set it to 1.
double gridDrawnOpacity(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

TEST(GlyphOverlaysEditor, SummaryMenuAndDeferredShowAndHide) {
    // The third argument is the cap height and the last one the extension of the lines, as the
    // checked menu entry and the extendMetricLines checks below show.
    GlyphOverlays capHeightOnly(false, false, true, false, false, true);
    test::HeldSection held(gridSection({DesignAttributeValue::glyphOverlays(capHeightOnly)}));
    GridPanel stage(held);
    auto* button = stage.named<ui::MenuButton>(QStringLiteral("glyphOverlaysMenu"));
    auto* editor = qobject_cast<GlyphOverlaysEditor*>(stage.panel->row(Kind::glyphOverlays)->editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(button->text(), "Metric Lines: Some");

    QMenu menu;
    // The editor fills a plain local menu, so the entries can be read and triggered without
    // opening a popup. A filled menu shows the state at the time of the call, which is why each
    // later state gets a menu of its own.
    editor->fillMenu(&menu);
    EXPECT_EQ(menuTexts(menu),
              (QStringList{"Left & Right Side Bearings", "Ascender & Descender", "Cap Height", "x-Height", "Baseline", "-",
                           "Show All Metric Lines", "Hide All Metric Lines", "-", "Extend Metric Lines",
                           "to Letterform Edges", "to Side Bearings"}));
    EXPECT_TRUE(menuAction(menu, "Cap Height")->isChecked());
    EXPECT_EQ(menuAction(menu, "Baseline")->toolTip(), "Show a line at the baseline.");

    // A toggle writes its own switch only.
    menuAction(menu, "Baseline")->trigger();
    EXPECT_TRUE(held.section.design.glyphOverlays().baseline);
    EXPECT_TRUE(held.section.design.glyphOverlays().extendMetricLines);

    // Show All writes on a later turn and leaves the extension on.
    menuAction(menu, "Show All Metric Lines")->trigger();
    // No event has been processed since the trigger, so the old value must still be in place. A
    // processEvents before this line would make the check fail.
    EXPECT_FALSE(held.section.design.glyphOverlays().allMetricLines()) << "not yet";
    QApplication::processEvents();
    EXPECT_TRUE(held.section.design.glyphOverlays().allMetricLines());
    EXPECT_TRUE(held.section.design.glyphOverlays().extendMetricLines);
    EXPECT_EQ(button->text(), "Metric Lines: All");
    QMenu all;
    editor->fillMenu(&all);
    // The entry that would change nothing is left out: no Show All with every line on, no Hide All
    // with none on. The mixed state above had both.
    EXPECT_EQ(menuAction(all, "Show All Metric Lines"), nullptr);
    ASSERT_NE(menuAction(all, "Hide All Metric Lines"), nullptr);

    // The extension off, then Hide All: it stays off; the extension alone shows as "None".
    menuAction(all, "to Side Bearings")->trigger();
    EXPECT_FALSE(held.section.design.glyphOverlays().extendMetricLines);
    menuAction(all, "Hide All Metric Lines")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(held.section.design.glyphOverlays().noMetricLines());
    EXPECT_FALSE(held.section.design.glyphOverlays().extendMetricLines);
    EXPECT_EQ(button->text(), "Metric Lines: None");
    // The two-argument form sets all the lines together with its first argument and the extension
    // with its second, so this is no lines with the extension on.
    held.section.design.set(DesignAttributeValue::glyphOverlays(GlyphOverlays(false, true)));
    // Setting a value straight on the held section goes around the binding, so the panel hears of
    // the change only through this call.
    held.notifyChanged();
    QApplication::processEvents();
    EXPECT_EQ(button->text(), "Metric Lines: None");
    QMenu none;
    editor->fillMenu(&none);
    ASSERT_NE(menuAction(none, "Show All Metric Lines"), nullptr);
    EXPECT_EQ(menuAction(none, "Hide All Metric Lines"), nullptr);
}

// The pictures of three states in both schemes, side by side at twice the scale.
QImage overlayIconStrip(bool dark) {
    // All lines, no lines and the cap height alone, the extension on in each.
    const std::vector<GlyphOverlays> states{GlyphOverlays(true, true), GlyphOverlays(false, true),
                                            GlyphOverlays(false, false, true, false, false, true)};
    // Each picture has a cell of 16 by 16 units, and the painter draws 4 pixels to the unit, so
    // three states make a strip of 192 by 64 pixels. The strip size, the scale and the stored
    // references belong together: changing one fails the size check in the comparison.
    QImage strip(int(states.size()) * 16 * 4, 16 * 4, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill has to come before the painting. It
    // also makes the strip opaque, which lets the comparison look at the colours alone.
    strip.fill(dark ? QColor(30, 30, 30) : Qt::white);
    QPainter painter(&strip);
    painter.scale(4, 4);
    for (size_t i = 0; i < states.size(); ++i) {
        // An 11 by 12 picture, the size used in the pixel check below, is centred in its cell by
        // these offsets: 2.5 + 11 + 2.5 and 2 + 12 + 2 both give 16.
        glyph_overlays_icon::paint(painter, QRectF(QPointF(16.0 * double(i) + 2.5, 2), glyph_overlays_icon::size),
                                   states[i], dark ? Qt::white : Qt::black, dark);
    }
    return strip;
}

TEST(GlyphOverlaysEditor, PictureMatchesItsReferences) {
    for (const bool dark : {false, true}) {
        const QImage image = overlayIconStrip(dark);
        const QString path = QStringLiteral(KN_EDITORS_REFERENCES "/glyph-overlays-icon-%1.png").arg(dark ? "dark" : "light");
        // With KN_WRITE_REFERENCES set, the strips are saved as the new references and not
        // compared. The pixel checks after the loop run either way.
        if (std::getenv("KN_WRITE_REFERENCES")) {
            ASSERT_TRUE(image.save(path));
            continue;
        }
        const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
        // A reference that cannot be read gives a null image, and converting it keeps it null, so
        // the failure names the path here before any pixel is read.
        ASSERT_FALSE(expected.isNull()) << path.toStdString();
        ASSERT_EQ(image.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                // A pixel differs when its worst channel is off by more than 24 of 255, so small
                // differences in smoothing do not count.
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 24) {
                    ++differing;
                }
            }
        }
        // Half a percent of the pixels may differ: 192 * 64 / 200 is 61 in whole numbers.
        EXPECT_LE(differing, image.width() * image.height() / 200) << path.toStdString();
    }
    // Only the cap height on: its line (2 below the top) in full, the baseline's (3 above the
    // bottom) dimmed to 0.28 of the ink.
    QImage one(11, 12, QImage::Format_ARGB32);
    // Drawn at 11 by 12 pixels without a scale, one unit is one pixel and rows can be read
    // directly. The transparent ground leaves the ink's strength in the alpha channel.
    one.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&one);
        glyph_overlays_icon::paint(painter, QRectF(0, 0, 11, 12), GlyphOverlays(false, false, true, false, false, true),
                                   Qt::black, false);
    }
    EXPECT_EQ(qAlpha(one.pixel(5, 2)), 255);
    // Row 8 has three rows below it in a picture 12 high. 0.28 * 255 is 71.4, so 70 to 73 pass;
    // row 6, between the two lines, has to stay empty.
    EXPECT_NEAR(qAlpha(one.pixel(5, 8)), 0.28 * 255, 2);
    EXPECT_EQ(qAlpha(one.pixel(5, 6)), 0);
}

// Both switches start from default values that are off. The em box switch is read after the name
// is clicked and before its own click, which shows that the first write did not reach the second
// attribute.
TEST(GlyphSwitches, WriteOnlyTheirField) {
    test::HeldSection held(gridSection({DesignAttributeValue::glyphInfoLabels(GlyphInfoLabels{}),
                               DesignAttributeValue::glyphSizing(GlyphSizing{})}));
    GridPanel stage(held);
    auto* name = stage.named<QCheckBox>(QStringLiteral("glyphNameToggle"));
    auto* emBox = stage.named<QCheckBox>(QStringLiteral("ignoreEmBoxToggle"));
    EXPECT_EQ(name->text(), "Glyph Name");
    EXPECT_TRUE(emBox->toolTip().contains(QStringLiteral("em box.\n\nConsider hiding metric line overlays.")));
    name->click();
    EXPECT_TRUE(held.section.design.glyphInfoLabels().glyphName);
    EXPECT_FALSE(held.section.design.glyphSizing().ignoreEmBox);
    emBox->click();
    EXPECT_TRUE(held.section.design.glyphSizing().ignoreEmBox);
}

TEST(GridQuantityEditors, AutoRemembersAndTypedNumbersAreClamped) {
    // A stored quantity of 0 stands for Auto, for columns and rows alike. The 65 is the vertical
    // alignment that shares a value with the row count and has to survive each edit of that count.
    test::HeldSection held(gridSection({DesignAttributeValue::gridColumnQuantity(0),
                               DesignAttributeValue::gridRowQuantity(GridRowQuantity{0, 65})}));
    GridPanel stage(held);
    auto* columnsAuto = stage.named<QAbstractButton>(QStringLiteral("gridColumnQuantityAuto"));
    auto* columns = stage.named<QLineEdit>(QStringLiteral("gridColumnQuantityField"));
    EXPECT_TRUE(columnsAuto->isChecked());
    EXPECT_FALSE(columns->isVisible());
    // Nothing but Auto has been stored so far, so there is no number to return to and turning it
    // off writes 8 columns; the rows below start from 4. The field is shown and takes the focus,
    // which is checked after the events have run.
    columnsAuto->click();
    QApplication::processEvents();
    EXPECT_EQ(held.section.design.gridColumnQuantity(), 8);
    EXPECT_EQ(columns->text(), "8");
    EXPECT_TRUE(columns->hasFocus());
    columnsAuto->click();
    EXPECT_EQ(held.section.design.gridColumnQuantity(), 0);

    auto* rowsAuto = stage.named<QAbstractButton>(QStringLiteral("gridRowQuantityAuto"));
    auto* rows = stage.named<QLineEdit>(QStringLiteral("gridRowQuantityField"));
    rowsAuto->click();
    QApplication::processEvents();
    EXPECT_EQ(held.section.design.gridRowQuantity().quantity, 4);
    // Typed numbers are brought into 1 to 100 instead of being refused: "-3" gives 1 and "250"
    // gives 100. The value is read after the focus has moved to the other field, so both typing
    // and leaving have had their effect.
    for (const auto& [typed, stored] : std::vector<std::pair<QString, int64_t>>{{"0", 1}, {"-3", 1}, {"250", 100}, {"100", 100}}) {
        rows->setFocus(Qt::TabFocusReason);
        rows->selectAll();
        QTest::keyClicks(rows, typed);
        stage.elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(held.section.design.gridRowQuantity().quantity, stored) << typed.toStdString();
    }
    // The row editor writes the whole GridRowQuantity, so it has to carry the offset along with
    // every new count.
    EXPECT_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 65);

    // A stored 12 shows Auto off and 12.
    held.section.design.set(DesignAttributeValue::gridColumnQuantity(12));
    held.notifyChanged();
    QApplication::processEvents();
    EXPECT_FALSE(columnsAuto->isChecked());
    EXPECT_EQ(columns->text(), "12");
}

TEST(GridRowQuantityEditor, AlignButtonAndItsPopover) {
    // The locale is fixed because the percentage is compared as text. It is declared first and
    // therefore outlives the widgets.
    ScopedLocaleOverride english("en_US");
    test::HeldSection held(gridSection({DesignAttributeValue::gridRowQuantity(GridRowQuantity{0, 65.4})}));
    GridPanel stage(held);
    auto* align = stage.named<QToolButton>(QStringLiteral("rowAlignButton"));
    EXPECT_FALSE(align->isVisible()) << "Auto rows: no Align button";
    // Writing through the panel's binding needs no notifyChanged by hand, unlike a value set
    // directly on the held section. One row gives the button's help the singular "row", three rows
    // the plural.
    stage.panel->attributeBinding<Kind::gridRowQuantity>().set(GridRowQuantity{1, 65.4});
    QApplication::processEvents();
    EXPECT_TRUE(align->isVisible());
    EXPECT_TRUE(align->toolTip().startsWith(QStringLiteral("Choose where to align glyphs within the fixed row. ")));
    stage.panel->attributeBinding<Kind::gridRowQuantity>().set(GridRowQuantity{3, 65.4});
    QApplication::processEvents();
    EXPECT_TRUE(align->toolTip().contains(QStringLiteral("within the fixed rows.")));

    // The cast checks that the row really holds this editor type; the alignment state and the
    // popover are reached through it.
    auto* editor = qobject_cast<GridRowQuantityEditor*>(stage.panel->row(Kind::gridRowQuantity)->editor());
    ASSERT_NE(editor, nullptr);
    align->click();
    QApplication::processEvents();
    ASSERT_TRUE(editor->alignmentEditorIsVisible());
    ui::Popover* popover = editor->popover();
    EXPECT_EQ(popover->objectName(), "rowAlignment");
    auto* content = qobject_cast<RowAlignmentEditor*>(popover->content());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->percent()->text(), "65%") << "0.654 rounded to 0.65";
    // The slider runs the other way round from the stored offset, which counts from the top of the
    // row: offset 65.4 stands at 34.6, and offset 0 at 100, the upper end.
    EXPECT_DOUBLE_EQ(content->slider()->value(), 100 - 65.4);
    // Opening the popover must not write. The percentage is rounded for display only, and the
    // fraction stays in the section.
    EXPECT_DOUBLE_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 65.4) << "shown, not rounded";

    // The stepper steps by 1 within 0 and 100; the percentage and the slider follow.
    content->stepper()->stepBy(1);
    EXPECT_DOUBLE_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 66.4);
    // From 100 a further step up must leave the value at the limit, and the same holds for a step
    // down from 0 below.
    content->stepper()->setValue(100);
    content->stepper()->stepBy(1);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 100);
    EXPECT_EQ(content->percent()->text(), "100%");
    EXPECT_DOUBLE_EQ(content->slider()->value(), 0) << "the puck at the bottom";
    content->stepper()->setValue(0);
    content->stepper()->stepBy(-1);
    EXPECT_DOUBLE_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 0);
    // The slider writes whole numbers, its top the row's top.
    stage.panel->attributeBinding<Kind::gridRowQuantity>().set(GridRowQuantity{3, 65.4});
    QApplication::processEvents();
    content->slider()->setFocus();
    // The slider starts at 34.6; one step up gives 35.6, which is rounded to 36 and stored as 100
    // - 36 = 64. The stepper above kept the fraction, the slider does not.
    QTest::keyClick(content->slider(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 64) << "100 - round(34.6 + 1)";
    QTest::keyClick(content->slider(), Qt::Key_End);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(held.section.design.gridRowQuantity().verticalAlignmentOffset, 0) << "the top end: the row's top";
    EXPECT_EQ(content->percent()->text(), "0%");
    // The quantity set before the slider was used is still 3, so writing the offset leaves the row
    // count alone.
    EXPECT_EQ(held.section.design.gridRowQuantity().quantity, 3);

    popover->dismiss();
    QApplication::processEvents();
    EXPECT_FALSE(editor->alignmentEditorIsVisible());
    // Once the popover is gone the button has to take the mouse again, or a click could not open
    // it a second time.
    EXPECT_FALSE(align->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(GridLineAlignEditor, DimmedWithAHintWhileColumnsAreFixed) {
    // Five columns are a fixed count, which is what brings up the hint and the dimming. The
    // vertical "top" is there to show that a click on a horizontal alignment keeps it.
    test::HeldSection held(gridSection({DesignAttributeValue::gridColumnQuantity(5),
                               DesignAttributeValue::gridLineAlign(GridLineAlignmentPair(GridLineAlignment::justified, "top")),
                               DesignAttributeValue::gridWritingDirection(WritingDirection::horizontalLTR)}));
    GridPanel stage(held);
    auto* hint = stage.named<QLabel>(QStringLiteral("alignLinesHint"));
    auto* picker = stage.named<QWidget>(QStringLiteral("alignLinesPicker"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Line Alignment has no effect unless Columns is set to Auto.");
    // Picker and label are each drawn at half strength, but the picker is not disabled: the click
    // below still has to store.
    EXPECT_DOUBLE_EQ(gridDrawnOpacity(picker), 0.5);
    EXPECT_DOUBLE_EQ(gridDrawnOpacity(stage.panel->row(Kind::gridLineAlign)->findChild<QLabel*>(QStringLiteral("designLabel:gridLineAlign"))), 0.5);
    // Choosing still stores, and only the horizontal alignment.
    stage.named<QToolButton>(QStringLiteral("alignLines:center"))->click();
    EXPECT_EQ(held.section.design.gridLineAlign().horizontal, GridLineAlignment::center);
    EXPECT_EQ(held.section.design.gridLineAlign().vertical(), std::optional<std::string>("top"));
    // The help of the same button depends on the writing direction, so its ending is compared here
    // for horizontal text and again after the change to vertical.
    EXPECT_TRUE(stage.named<QToolButton>(QStringLiteral("alignLines:left"))->toolTip().endsWith(
        QStringLiteral(", similar to lines of text.")));

    // Columns Auto and vertical writing: opaque, no hint, the vertical wording.
    stage.panel->attributeBinding<Kind::gridColumnQuantity>().set(0);
    stage.panel->attributeBinding<Kind::gridWritingDirection>().set(WritingDirection::verticalRTL);
    // The column count and the direction are written one after the other, and a single round of
    // events brings the hint, the opacity and the wording up to date.
    QApplication::processEvents();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_DOUBLE_EQ(gridDrawnOpacity(picker), 1.0);
    EXPECT_TRUE(stage.named<QToolButton>(QStringLiteral("alignLines:left"))->toolTip().endsWith(
        QStringLiteral(" across the page.")));
    // The picker publishes its content in the knValue property as a map with a list of items, each
    // a map with a text. The lambda runs at once and leaves the texts in their order.
    const QStringList items = [&] {
        QStringList texts;
        for (const QVariant& item : picker->property("knValue").toMap()[QStringLiteral("items")].toList()) {
            texts << item.toMap()[QStringLiteral("text")].toString();
        }
        return texts;
    }();
    EXPECT_EQ(items, (QStringList{"Left", "Center", "Right", "Justified"}));
}

}  // namespace
}  // namespace kn
