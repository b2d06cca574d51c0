// The list fields, the OpenType, tracking and vertical position rows in the design panel, and the
// "Empty Glyphs" button: typing, leaving the field, outside changes, and what each writes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

#include "app/controls/pluvo_toggle_element.hpp"
#include "app/editors/design_editor.hpp"
#include "app/editors/missing_glyph_options_editor.hpp"
#include "app/editors/tests/held_section.hpp"
#include "app/editors/typed_attribute_editors.hpp"
#include "app/editors/typed_list_fields.hpp"
#include "app/runtime/state.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;
using Tag = OpenTypeFeatureTag;
using Ints = std::vector<int64_t>;
// The list fields show this character where a space is typed, so expected texts are built with it;
// an ordinary space in a comparison would not match.
const QString typedFigureSpace = QString(QChar(0x2007));

// The section's design is replaced by an empty container before the given values go in, so a test
// starts from exactly the attributes it names. The layout matters as well: the tracking tests find
// a single-value field under simple and a list field under waterfall.
ProofSection typedSection(LayoutType layout, std::vector<DesignAttributeValue> values) {
    ProofSection section(layout, UnitSettings{});
    section.design = DesignAttributeContainer();
    for (auto& value : values) section.design.set(value);
    return section;
}

// A panel over the section in a window with a second field to move the focus to, in units the
// test can change.
struct TypedUnits {
    ui::State<UnitSettings> units;
    explicit TypedUnits(UnitSettings settings) : units(settings) {}
};
// Base classes are constructed in the order they are listed, so TypedUnits has to stay first:
// PanelWindow's constructor argument calls units.binding(), which needs a live State. As a member
// of TypedPanel, units would be constructed after both bases, too late for that call.
struct TypedPanel : TypedUnits, test::PanelWindow {
    explicit TypedPanel(test::HeldSection& held, UnitSettings settings = {})
        : TypedUnits(settings), PanelWindow(held, units.binding(), QSize(360, 500)) {}
};

// Replaces the whole text of a field the way a user would, leaving the focus in it so the test can
// look at the state before the edit ends. A failed ASSERT returns from this helper alone, not from
// the calling test, and ASSERT macros need a void function.
void typedFocusAndType(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    // keyClicks with an empty string sends no key at all, so clearing the field takes a real
    // Backspace on the selection. Other text arrives one key at a time, so a field that writes
    // while typing also sees the prefixes: "12" passes through "1".
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(field, text);
    }
}

// Ends an edit by moving the focus to another widget, then runs the pending events so that updates
// posted for the next turn are done before the test looks.
void typedLeave(QLineEdit* elsewhere) {
    elsewhere->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

TEST(ValidatedIntegerListEditor, KeepsTheTypedTextWhileFocused) {
    // The validator here accepts every list unchanged, so both passes must give the same results.
    for (const bool withValidator : {true, false}) {
        SCOPED_TRACE(withValidator ? "validator" : "no validator");
        // Declared before the window so that it is destroyed after it: the editor, a child of the
        // window, holds a binding to this state.
        ui::State<Ints> numbers(Ints{4});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ValidatedIntegerListEditor::Options options;
        options.title = QStringLiteral("Tracking");
        if (withValidator) options.validator = [](const Ints& list) -> std::optional<Ints> { return list; };
        auto* editor = new ValidatedIntegerListEditor(numbers.binding(), options, &window);
        auto* elsewhere = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(elsewhere);
        window.show();
        // A widget reports hasFocus() only in the active window, which the check in
        // typedFocusAndType depends on.
        window.activateWindow();
        EXPECT_EQ(editor->field()->text(), "4");

        typedFocusAndType(editor->field(), QStringLiteral("1  2 3"));
        // The list is written during typing, before the field is left, and the double space adds
        // no extra entry.
        EXPECT_EQ(numbers.get(), (Ints{1, 2, 3}));
        // As typed (the field puts a figure space for each typed space).
        const QString typed = QString(QStringLiteral("1  2 3")).replace(QLatin1Char(' '), typedFigureSpace);
        EXPECT_EQ(editor->field()->text(), typed) << "as typed while focused";
        // A change made elsewhere leaves the text; leaving writes the list read from the text over it.
        numbers.set(Ints{9});
        QApplication::processEvents();
        EXPECT_EQ(editor->field()->text(), typed);
        typedLeave(elsewhere);
        // The outside value 9 is lost: the text still reads as 1, 2, 3 and that list wins on
        // leaving. Because it differs from the bound {9}, the text is rewritten too, and the
        // double space becomes a single one.
        EXPECT_EQ(numbers.get(), (Ints{1, 2, 3}));
        EXPECT_EQ(editor->field()->text(), "1" + typedFigureSpace + "2" + typedFigureSpace + "3");
        // Unfocused, a change made elsewhere shows at once.
        numbers.set(Ints{5, 6});
        QApplication::processEvents();
        EXPECT_EQ(editor->field()->text(), "5" + typedFigureSpace + "6");
    }
}

TEST(ValidatedIntegerListEditor, TextOfAnUnchangedListOrARefusedOne) {
    ui::State<Ints> numbers(Ints{5});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new ValidatedIntegerListEditor(numbers.binding(), {QStringLiteral("Plain")}, &window);
    ValidatedIntegerListEditor::Options refusing{QStringLiteral("Refusing")};
    refusing.validator = [](const Ints& list) -> std::optional<Ints> {
        // An empty list passes, since any_of is false for it. For "7 8" the first key already
        // gives a refused list, so no prefix of the text reaches the state either.
        if (std::any_of(list.begin(), list.end(), [](int64_t n) { return n > 5; })) return std::nullopt;
        return list;
    };
    // Both editors are bound to the same state, so the 5 that the first edit leaves in place is
    // also the value the refusing field returns to.
    auto* strict = new ValidatedIntegerListEditor(numbers.binding(), refusing, &window);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(plain);
    layout->addWidget(strict);
    layout->addWidget(elsewhere);
    window.show();
    window.activateWindow();

    // Without a validator, leaving with the bound list unchanged keeps the text as typed.
    typedFocusAndType(plain->field(), QStringLiteral("5 "));
    typedLeave(elsewhere);
    // "5 " reads as {5}, equal to the bound list, so the trailing space survives as a figure
    // space.
    EXPECT_EQ(plain->field()->text(), "5" + typedFigureSpace);
    // A refused list restores the bound list's text and writes nothing.
    typedFocusAndType(strict->field(), QStringLiteral("7 8"));
    EXPECT_EQ(numbers.get(), Ints{5});
    typedLeave(elsewhere);
    EXPECT_EQ(numbers.get(), Ints{5});
    EXPECT_EQ(strict->field()->text(), "5");
}

TEST(OpenTypeEditor, TagsTypedAsWordsAndTheDefaultsSwitch) {
    OpenTypeFeatureConfiguration configuration;
    // Cleared explicitly so that the test does not depend on what a new configuration turns on.
    configuration.explicitlyTurnedOn = {};
    configuration.defaults = true;
    test::HeldSection held(typedSection(LayoutType::simple, {DesignAttributeValue::openType(configuration)}));
    TypedPanel stage(held);
    auto* field = stage.named<QLineEdit>(QStringLiteral("featureTagsField"));
    EXPECT_EQ(field->placeholderText(), "ss01 tnum swsh");

    typedFocusAndType(field, QStringLiteral("smcp, SS01 xyzw"));
    // Commas and spaces both separate words, case is ignored, and the tags keep the typed order.
    // The unknown word is left out of the list without blocking the other two.
    EXPECT_EQ(held.section.design.openType().explicitlyTurnedOn, (std::vector{Tag::smcp, Tag::ss01}));
    EXPECT_EQ(field->text(), "smcp, SS01 xyzw");
    typedLeave(stage.elsewhere);
    // The word that names no feature stays as typed, and the field says why.
    EXPECT_EQ(field->text(), "smcp, SS01 xyzw");
    QApplication::processEvents();
    EXPECT_EQ(field->toolTip(), "\u201cxyzw\u201d is not an OpenType feature.");
    EXPECT_EQ(field->accessibleDescription(), field->toolTip());
    EXPECT_TRUE(held.section.design.openType().defaults);

    // Unknown words alone: the empty list, the text kept while typing.
    typedFocusAndType(field, QStringLiteral("xyzw"));
    EXPECT_TRUE(held.section.design.openType().explicitlyTurnedOn.empty());
    EXPECT_EQ(field->text(), "xyzw");
    // Another view changes the tags while the field has the focus: the text does not follow, and
    // leaving writes the tags read from the text over them.
    OpenTypeFeatureConfiguration elsewhere = held.section.design.openType();
    // A copy of the current configuration with one change, so the defaults flag goes back as it
    // was. This local is a configuration; stage.elsewhere is the widget that takes the focus.
    elsewhere.explicitlyTurnedOn = {Tag::tnum};
    stage.panel->attributeBinding<Kind::openType>().set(elsewhere);
    QApplication::processEvents();
    EXPECT_EQ(field->text(), "xyzw");
    typedLeave(stage.elsewhere);
    EXPECT_TRUE(held.section.design.openType().explicitlyTurnedOn.empty());
    // Unlike the number list, the text is not rebuilt from the stored value here, although leaving
    // replaced tnum with an empty list; rebuilding would have blanked the field.
    EXPECT_EQ(field->text(), "xyzw");

    // The switch writes only the defaults flag.
    stage.panel->attributeBinding<Kind::openType>().set(OpenTypeFeatureConfiguration{{Tag::liga}, true});
    QApplication::processEvents();
    // The field has no focus now, so it follows the binding, and the message about the unknown
    // word goes away with the old text.
    EXPECT_EQ(field->text(), "liga");
    EXPECT_EQ(field->toolTip(), "");
    stage.named<QCheckBox>(QStringLiteral("defaultFeaturesToggle"))->click();
    EXPECT_EQ(held.section.design.openType().explicitlyTurnedOn, std::vector{Tag::liga});
    EXPECT_FALSE(held.section.design.openType().defaults);
    EXPECT_EQ(stage.named<QLabel>(QStringLiteral("featureTagsLink"))->accessibleName(), "feature tags");
}

// "List the feature tags to turn on": every word at 0.75 of the text colour and the whole caption
// at 0.8, so both runs of words alike; the link in the accent colour at 0.8.
TEST(OpenTypeEditor, TheCaptionWordsShareOneFaintColour) {
    OpenTypeFeatureConfiguration configuration;
    configuration.defaults = true;
    test::HeldSection held(typedSection(LayoutType::simple, {DesignAttributeValue::openType(configuration)}));
    TypedPanel stage(held);
    auto* link = stage.named<QLabel>(QStringLiteral("featureTagsLink"));
    QWidget* caption = link->parentWidget();
    // Taken from outside the caption, so the expected colours do not come from a palette the
    // caption may have changed for itself.
    const QPalette surroundings = caption->parentWidget()->palette();
    QStringList words;
    for (auto* label : caption->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label == link) continue;
        words << label->text();
        // The two factors multiply: 0.75 * 0.8 = 0.6 of the surrounding text's own alpha, which
        // need not be 1. The tolerance absorbs rounding in the stored colour.
        EXPECT_NEAR(label->palette().color(QPalette::WindowText).alphaF(),
                    surroundings.color(QPalette::WindowText).alphaF() * 0.6, 0.01)
            << label->text().toStdString();
    }
    // Also proves that the loop met both labels; with none found, the alpha checks would pass
    // without testing anything.
    EXPECT_EQ(words, (QStringList{"List the ", " to turn on"}));
    const QColor accent = surroundings.color(QPalette::Highlight);
    const QColor linkColor = link->palette().color(QPalette::WindowText);
    // rgb() leaves the alpha out, so the hue is compared here and the opacity separately below.
    EXPECT_EQ(linkColor.rgb(), accent.rgb());
    EXPECT_NEAR(linkColor.alphaF(), accent.alphaF() * 0.8, 0.01);
}

TEST(TrackingEditor, OneValueLayouts) {
    test::HeldSection held(typedSection(LayoutType::simple, {DesignAttributeValue::tracking({})}));
    TypedPanel stage(held);
    auto* field = stage.named<QLineEdit>(QStringLiteral("trackingField"));
    EXPECT_EQ(field->text(), "") << "no values: an empty field";
    EXPECT_EQ(field->placeholderText(), "4");
    typedFocusAndType(field, QStringLiteral("12"));
    typedLeave(stage.elsewhere);
    // With no stored values, the typed number becomes a list of one.
    EXPECT_EQ(held.section.design.tracking().values, Ints{12});

    stage.panel->attributeBinding<Kind::tracking>().set({{5, 10, 15}, std::nullopt});
    QApplication::processEvents();
    // A one-value layout shows the first of the stored values.
    EXPECT_EQ(field->text(), "5");
    typedFocusAndType(field, QStringLiteral("7"));
    typedLeave(stage.elsewhere);
    // Typing replaces the first value and keeps the rest, so 10 and 15 are still there for a
    // layout that shows the whole list.
    EXPECT_EQ(held.section.design.tracking().values, (Ints{7, 10, 15}));
    // Letters commit as 0, as in every whole-number field.
    typedFocusAndType(field, QStringLiteral("ab"));
    typedLeave(stage.elsewhere);
    EXPECT_EQ(held.section.design.tracking().values, (Ints{0, 10, 15}));
}

TEST(TrackingEditor, ListLayouts) {
    test::HeldSection held(typedSection(LayoutType::waterfall, {DesignAttributeValue::tracking({{5}, std::nullopt})}));
    TypedPanel stage(held);
    auto* field = stage.named<QLineEdit>(QStringLiteral("trackingListField"));
    EXPECT_EQ(field->placeholderText(), "0" + typedFigureSpace + "10" + typedFigureSpace + "20");
    typedFocusAndType(field, QString());
    typedLeave(stage.elsewhere);
    EXPECT_EQ(held.section.design.tracking().values, Ints{0}) << "cleared: [0]";
    EXPECT_EQ(field->text(), "0");
    QStringList many;
    // One number more than the list holds: of 1 to 21 the first twenty are kept and 21 is dropped,
    // which the last value of 20 confirms.
    for (int i = 1; i <= 21; ++i) many << QString::number(i);
    typedFocusAndType(field, many.join(QLatin1Char(' ')));
    typedLeave(stage.elsewhere);
    // ASSERT rather than EXPECT, because back() on an empty vector is undefined.
    ASSERT_EQ(held.section.design.tracking().values.size(), 20u);
    EXPECT_EQ(held.section.design.tracking().values.back(), 20);
}

TEST(YPositionEditor, AutoAndTheFallbackThatFollowsTheUnit) {
    const UnitSettings inches{GraphicLengthUnit::inches, GraphicLengthUnit::points};
    test::HeldSection held(typedSection(LayoutType::simple, {DesignAttributeValue::yPosition(AutoValue<Measurement>())}));
    TypedPanel stage(held, inches);
    auto* toggle = stage.named<QAbstractButton>(QStringLiteral("yPositionAuto"));
    auto* field = stage.named<QLineEdit>(QStringLiteral("yPositionField"));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(field->height(), 19) << "small controls";
    // Measured with the field hidden, then compared after a round trip to a fixed value and back
    // to auto.
    const int rowHeight = stage.panel->row(Kind::yPosition)->height();

    toggle->click();
    QApplication::processEvents();
    ASSERT_TRUE(held.section.design.yPosition().optionalValue());
    // Turning auto off stores the fallback for the current layout unit, here 2 inches.
    EXPECT_EQ(*held.section.design.yPosition().optionalValue(), Measurement::inches(2));
    EXPECT_TRUE(field->isVisible());
    toggle->click();
    QApplication::processEvents();
    EXPECT_TRUE(held.section.design.yPosition().isAuto());
    EXPECT_EQ(stage.panel->row(Kind::yPosition)->height(), rowHeight) << "the row keeps its height";

    // The layout unit becomes millimetres: the fallback follows, a turn later for the hidden field.
    stage.units.set(UnitSettings{GraphicLengthUnit::millimeters, GraphicLengthUnit::points});
    QApplication::processEvents();
    QApplication::processEvents();
    // The fallback is a separate round number for the unit, not a conversion: 2 inches would be
    // 50.8 mm.
    EXPECT_EQ(field->placeholderText(), "50");
    auto* editor = qobject_cast<YPositionEditor*>(stage.panel->row(Kind::yPosition)->editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->element()->toolTip().contains(QStringLiteral("in millimeters.")));
    // Auto was switched back on above, so this click turns it off again and stores the new
    // fallback.
    toggle->click();
    QApplication::processEvents();
    ASSERT_TRUE(held.section.design.yPosition().optionalValue());
    EXPECT_EQ(*held.section.design.yPosition().optionalValue(), Measurement::millimeters(50));
}

TEST(YPositionEditor, FieldHeightFollowsTheControlSize) {
    ui::State<AutoValue<Measurement>> position(AutoValue<Measurement>::value(Measurement::points(72)));
    ui::State<GraphicLengthUnit> unit(GraphicLengthUnit::points);
    YPositionEditor regular(position.binding(), unit.binding());
    // The same field is 19 high inside the panel; here the editor stands alone, without a panel
    // around it.
    EXPECT_EQ(regular.field()->height(), 21) << "outside the panel's small controls";
    EXPECT_EQ(regular.field()->text(), "72");
}

TEST(MissingGlyphOptionsEditor, ShowsTheDefaultAndStoresAChoice) {
    ui::State<MissingGlyphOptions> options;
    // Both editors share one state with no choice stored, so each falls back to the default of its
    // own layout: the glyph grid shows empty glyphs, the simple text layout does not.
    MissingGlyphOptionsEditor grid(options.binding(), LayoutType::glyphGrid, std::nullopt, 22);
    MissingGlyphOptionsEditor text(options.binding(), LayoutType::simple, StringInterpretation::text, 22);
    EXPECT_TRUE(grid.showsEmptyGlyphs());
    EXPECT_FALSE(text.showsEmptyGlyphs());
    EXPECT_EQ(grid.sizeHint().height(), 22);
    EXPECT_EQ(grid.objectName(), "missingGlyphsButton");
    EXPECT_FALSE(options.get().removeEmptyGlyphs.has_value()) << "looking writes nothing";
    // The menu's toggle shows the state and flips it.
    QMenu* menu = grid.menu();
    // Emitting the signal runs what is connected to it without opening a popup, which would put a
    // real menu on the screen during the test.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions().front()->isChecked());
    EXPECT_EQ(menu->actions().front()->text(), "Show Empty (Undesigned) Glyphs");
    menu->actions().front()->trigger();
    // The stored flag is the reverse of what the menu shows: unticking "Show" stores
    // removeEmptyGlyphs as true.
    EXPECT_EQ(options.get().removeEmptyGlyphs, true);
    EXPECT_FALSE(grid.showsEmptyGlyphs());
    // The stored true now overrides both defaults, so the text editor also hides empty glyphs, and
    // its flip stores false rather than clearing the choice.
    text.flip();
    EXPECT_EQ(options.get().removeEmptyGlyphs, false);
    QApplication::processEvents();
    // The change came from the other editor, so this checks that the grid's published menu state
    // follows the shared value: false stored means the item is checked.
    const auto knItems = grid.property("knValue").toMap()[QStringLiteral("items")].toList();
    ASSERT_EQ(knItems.size(), 1);
    EXPECT_TRUE(knItems.front().toMap()[QStringLiteral("checked")].toBool());
}

}  // namespace
}  // namespace kn
