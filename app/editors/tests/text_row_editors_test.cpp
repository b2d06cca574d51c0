// The design panel's text rows over a held proof: case, overflow, continuous content, line and page
// limits, header and labels, language and slanted glyphs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/content_flow_editors.hpp"
#include "app/editors/design_editor.hpp"
#include "app/editors/header_language_editors.hpp"
#include "app/editors/slanted_glyph_options_editor.hpp"
#include "app/headers/ui/label_content_editors.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/observable.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;
using design_editor::ContentFlowContext;
using Visibility = ConsistentContentEndingVisibility;

// One section and the proof's slant origin (absent: half the x-height), written through bindings;
// each write counts.
struct HeldProof : ui::Observable {
    // Panels read a copy of this through the binding and hand back a whole edited section, not
    // single attributes.
    ProofSection section;
    std::optional<SlantedSideBearingOrigin> slantOrigin;
    // Counts writes through either binding. A test that assigns to section directly and calls
    // notifyChanged() leaves it unchanged.
    int writes = 0;
    explicit HeldProof(ProofSection held) : section(std::move(held)) {}

    // The bindings capture this object and name it as the source of change notices, so it has to
    // outlive the panels built on it. The tests declare the held proof before its panels for that
    // reason.
    DesignEditorInputs inputs() {
        DesignEditorInputs inputs;
        inputs.section = ui::Binding<std::optional<ProofSection>>(
            [this]() -> std::optional<ProofSection> { return section; },
            [this](const std::optional<ProofSection>& edited) {
                // The value is stored before notifyChanged(), so a listener that reads back during
                // the notice gets the new section.
                section = *edited;
                ++writes;
                notifyChanged();
            },
            this);
        inputs.preferredUnits = ui::Binding<UnitSettings>::constant(UnitSettings{});
        inputs.slantOrigin = ui::Binding<SlantedSideBearingOrigin>(
            [this] { return slantOrigin.value_or(SlantedSideBearingOrigin::halfXHeight); },
            [this](const SlantedSideBearingOrigin& origin) {
                slantOrigin = origin;
                ++writes;
                notifyChanged();
            },
            this);
        return inputs;
    }
};

// Builds a section whose design holds just the given attributes. The empty container replaces the
// design made by the constructor, so the rows in a test's panel do not depend on the defaults of
// the layout.
ProofSection sectionWith(LayoutType layout, std::vector<DesignAttributeValue> values) {
    ProofSection section(layout, UnitSettings{});
    section.design = DesignAttributeContainer();
    for (auto& value : values) section.design.set(value);
    return section;
}

// Returns the panel shown and with pending events processed, because the tests query visibility
// and rows right away. The panel refers to the held proof, which must stay alive as long as the
// panel does.
std::unique_ptr<DesignEditor> panelOver(HeldProof& held) {
    auto panel = std::make_unique<DesignEditor>(held.inputs());
    panel->resize(340, 600);
    panel->show();
    QApplication::processEvents();
    return panel;
}

// Finds a descendant by type and object name. A missing widget is recorded as a failure and comes
// back as null, since the ASSERT macros can only be used in functions that return void.
template <class T>
T* named(QWidget* root, const QString& name) {
    auto* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Whether the widget would be shown with its window (its own flags up to the root).
bool shown(const QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

// Opens a menu button's menu and returns it.
QMenu* openedMenu(ui::MenuButton* button) {
    QMenu* menu = button->menu();
    // The entries are filled in by whatever listens to aboutToShow, so emitting it builds the menu
    // without a popup. Clearing first keeps entries of an earlier opening from being listed twice;
    // it also deletes the actions the menu owns, so pointers from before must not be used
    // afterwards.
    menu->clear();
    emit menu->aboutToShow();
    return menu;
}

// Separators become "-" so that their position can be compared along with the texts.
QStringList actionTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Compares the exact text of the menu's own entries, without descending into submenus, and returns
// the first match. No match adds a failure and yields null.
QAction* actionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

// Chooses an entry the way a user would. setCurrentIndex() does not emit activated, which Qt
// reserves for user interaction, so the signal is sent by hand, even when the entry is already
// current. findText() returns the first match, so a language listed under Recent and again in the
// full list is picked from Recent. A missing text ends this helper but not the calling test.
void choose(QComboBox* picker, const QString& text) {
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    emit picker->activated(index);
    QApplication::processEvents();
}

// Keeps the order of the remembered list, which the tests expect to run from the newest to the
// oldest.
QStringList recentTags() {
    QStringList tags;
    for (const auto& tag : LanguageTag::recentTags()) tags << QString::fromStdString(tag.otTag);
    return tags;
}

// A widget without an opacity effect is drawn fully opaque and counts as 1. This is separate from
// isEnabled(), so a dimmed control may still be usable.
double drawnOpacity(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

class TextRowEditorsTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
};

TEST_F(TextRowEditorsTest, TheCasePickerHasFourCasesAndKeepsTheUppercaseFlagsWhileHidden) {
    CaseTransformationOptions stored;
    // One flag is stored as off and the other keeps its default, so a mix-up of the two toggles or
    // a fallback to defaults would show.
    stored.activateOTCapitalSpacing = false;
    HeldProof held(sectionWith(LayoutType::simple, {DesignAttributeValue::fontSize({}),
                                                    DesignAttributeValue::changeCase(stored)}));
    auto panel = panelOver(held);
    auto* picker = named<QComboBox>(panel.get(), QStringLiteral("changeCasePicker"));
    QStringList rows;
    for (int i = 0; i < picker->count(); ++i) {
        // QComboBox marks a separator through this role and counts it as an item, so it takes up
        // an index between "Unchanged" and "lowercase".
        rows << (picker->itemData(i, Qt::AccessibleDescriptionRole) == QStringLiteral("separator") ? QStringLiteral("-")
                                                                                                   : picker->itemText(i));
    }
    EXPECT_EQ(rows, (QStringList{"Unchanged", "-", "lowercase", "UPPERCASE", "Capitalized"}));
    auto* forms = named<QCheckBox>(panel.get(), QStringLiteral("caseSensitiveFormsToggle"));
    auto* spacing = named<QCheckBox>(panel.get(), QStringLiteral("capitalSpacingToggle"));
    for (const QString& type : {QStringLiteral("lowercase"), QStringLiteral("Capitalized"), QStringLiteral("Unchanged")}) {
        choose(picker, type);
        EXPECT_FALSE(shown(forms)) << type.toStdString();
        EXPECT_FALSE(shown(spacing)) << type.toStdString();
    }
    choose(picker, QStringLiteral("UPPERCASE"));
    EXPECT_EQ(held.section.design.changeCase().type, CaseTransformationType::uppercase);
    EXPECT_TRUE(shown(forms));
    EXPECT_TRUE(shown(spacing));
    EXPECT_TRUE(forms->isChecked());
    EXPECT_FALSE(spacing->isChecked());
    // Turns off the second flag as well, then hides and shows the toggles by changing the case.
    // Both flags must come back as false, so leaving uppercase may not reset them.
    forms->click();
    choose(picker, QStringLiteral("lowercase"));
    choose(picker, QStringLiteral("UPPERCASE"));
    const CaseTransformationOptions back = held.section.design.changeCase();
    EXPECT_FALSE(back.activateOTCaseSensitiveForms);
    EXPECT_FALSE(back.activateOTCapitalSpacing);
    EXPECT_FALSE(forms->isChecked());
}

TEST_F(TextRowEditorsTest, TheOverflowRowShowsTheTogglesOfItsArrangementAndTheEndingAsVisibilitySays) {
    // With no arrangement set, both toggles are expected; with rows or columns, just the one that
    // belongs to it.
    struct Case {
        std::optional<StyleArrangement> arrangement;
        Visibility ending;
        bool columnsToggle, rowsToggle;
    };
    const Case cases[] = {
        {StyleArrangement::rows, Visibility::hidden, false, true},
        {StyleArrangement::columns, Visibility::visible, true, false},
        {std::nullopt, Visibility::visibleAndAlwaysEnabled, true, true},
    };
    for (const Case& c : cases) {
        ui::State<ContentOverflowOptions> value(ContentOverflowOptions{});
        ui::State<bool> ending(false);
        ContentFlowContext context;
        context.arrangement = c.arrangement;
        context.overflowEnding = c.ending;
        ContentOverflowEditor editor(value.binding(), ending.binding(),
                                     ui::Binding<ContentFlowContext>::constant(context), QStringLiteral("Help."));
        editor.show();
        EXPECT_EQ(shown(editor.overflowColumns()), c.columnsToggle);
        EXPECT_EQ(shown(editor.avoidSplitRows()), c.rowsToggle);
        EXPECT_EQ(shown(editor.ending()), c.ending != Visibility::hidden);
        if (c.columnsToggle && c.rowsToggle) {
            // When both toggles are present, the one for columns sits above the one for rows.
            EXPECT_LT(editor.overflowColumns()->y(), editor.avoidSplitRows()->y());
        }
        if (c.ending == Visibility::visibleAndAlwaysEnabled) {
            // Forced on whatever the value holds; it cannot be changed.
            EXPECT_TRUE(editor.ending()->box()->isChecked());
            EXPECT_FALSE(editor.ending()->box()->isEnabled());
            EXPECT_EQ(editor.ending()->toolTip(),
                      QStringLiteral("Choose whether all text on a page should have the same content, ending at the "
                                     "same word/character. This can make text easier to compare."));
        }
        if (c.ending == Visibility::visible) {
            editor.ending()->box()->click();
            // The ending has a binding of its own, so its click is checked there and not in the
            // overflow options.
            EXPECT_TRUE(ending.get());
        }
        if (c.rowsToggle) {
            editor.avoidSplitRows()->box()->click();
            // Comparing the whole struct also shows that clicking the rows toggle left the other
            // option at false.
            EXPECT_EQ(value.get(), (ContentOverflowOptions{false, true}));
        }
    }
}

TEST_F(TextRowEditorsTest, ContinuousContentHintsAtALineLimitOnlyForFlowingRowsWithoutOne) {
    struct Case {
        bool continuous;
        std::optional<StyleArrangement> arrangement;
        bool lineLimitActive;
        bool hint;
    };
    // The hint needs three things at once: continuous content, an arrangement in rows and no
    // active line limit. The first case meets all three, and each later one breaks a single
    // condition.
    const Case cases[] = {
        {true, StyleArrangement::rows, false, true},
        {true, StyleArrangement::rows, true, false},
        {true, StyleArrangement::columns, false, false},
        {true, std::nullopt, false, false},  // speaks of columns
        {false, StyleArrangement::rows, false, false},
    };
    for (const Case& c : cases) {
        ui::State<bool> value(c.continuous);
        ContentFlowContext context;
        context.arrangement = c.arrangement;
        context.lineLimitIsActive = c.lineLimitActive;
        int applied = 0;
        ContinuousContentEditor editor(value.binding(), ui::Binding<ContentFlowContext>::constant(context),
                                       [&applied] { ++applied; });
        editor.show();
        EXPECT_EQ(shown(editor.hint()), c.hint);
        if (c.hint) {
            editor.applyButton()->click();
            // The button just calls the callback it was given. Here that is a counter, so no limit
            // is stored; the next test covers the effect in a full panel.
            EXPECT_EQ(applied, 1);
        }
        // An empty optional compares unequal to rows, so the case without an arrangement is
        // checked for the column wording as well.
        if (c.arrangement != StyleArrangement::rows) {
            EXPECT_EQ(editor.picker()->itemText(0), QStringLiteral("Repeats in every column"));
            EXPECT_EQ(editor.picker()->itemText(1), QStringLiteral("Flows across columns"));
            EXPECT_EQ(editor.picker()->toolTip(),
                      QStringLiteral("Choose whether every column should use the same content, or whether the "
                                     "content should flow continuously from column to column."));
        }
    }
}

TEST_F(TextRowEditorsTest, ApplyingTheHintGivesTheSectionALineLimitInOneWrite) {
    HeldProof held(sectionWith(LayoutType::waterfall, {DesignAttributeValue::fontSize({}),
                                                       DesignAttributeValue::continuousContent(true)}));
    auto panel = panelOver(held);
    auto* apply = named<QPushButton>(panel.get(), QStringLiteral("applyLineLimitButton"));
    EXPECT_TRUE(shown(named<QWidget>(panel.get(), QStringLiteral("lineLimitHint"))));
    apply->click();
    QApplication::processEvents();
    // Exactly one write means that the new limit reaches the proof as a single change, with no
    // intermediate state for listeners to see.
    EXPECT_EQ(held.writes, 1);
    EXPECT_EQ(held.section.design.lineLimit().quantity, 1);
    EXPECT_FALSE(shown(named<QWidget>(panel.get(), QStringLiteral("lineLimitHint"))));
    // The section started without a line limit attribute, so this row did not exist before the
    // hint was applied.
    EXPECT_NE(panel->row(Kind::lineLimit), nullptr);
}

TEST_F(TextRowEditorsTest, TheLineLimitSwitchRevealsACountOfAtLeastOneWithItsUnitWord) {
    HeldProof held(sectionWith(LayoutType::waterfall, {DesignAttributeValue::fontSize({}),
                                                       DesignAttributeValue::lineLimit(LineLimitOptions{})}));
    auto panel = panelOver(held);
    auto* active = named<QAbstractButton>(panel.get(), QStringLiteral("lineLimitActive"));
    EXPECT_FALSE(active->isChecked());
    // Uses findChild() instead of named(), because a field that does not exist and one that is
    // hidden are equally fine here: shown() returns false for both.
    EXPECT_FALSE(shown(panel->findChild<QWidget*>(QStringLiteral("lineLimitField"))));
    active->click();
    QApplication::processEvents();
    // The default options have the limit off; switching it on has to store 1 and not leave a count
    // of zero, which stands for no limit.
    EXPECT_EQ(held.section.design.lineLimit().quantity, 1);
    auto* field = named<ui::StepperTextField>(panel.get(), QStringLiteral("lineLimitField"));
    EXPECT_TRUE(shown(field));
    EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == field);
    auto* unit = named<QLabel>(panel.get(), QStringLiteral("lineLimitUnit"));
    EXPECT_EQ(unit->text(), QStringLiteral("line"));
    // Measured while the word is "line". The loop expects the same width for "lines", so the row
    // does not shift when the count passes between one and several.
    const int singularWidth = unit->sizeHint().width();

    struct Typed {
        QString text;
        int64_t stored;
        QString word;
    };
    // Zero and negative input end up as 1, so typing cannot switch the limit off; that is left to
    // the switch. 12 is stored as typed and takes the plural.
    for (const Typed& typed : {Typed{"12", 12, "lines"}, Typed{"0", 1, "line"}, Typed{"-4", 1, "line"}}) {
        field->setFocus();
        // The selection makes the typed keys replace the old count instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, typed.text);
        QApplication::processEvents();
        // No Return was pressed and the focus has not moved, so the count must be stored while the
        // keys arrive.
        EXPECT_EQ(held.section.design.lineLimit().quantity, typed.stored) << typed.text.toStdString();
        EXPECT_EQ(unit->text(), typed.word) << typed.text.toStdString();
        EXPECT_EQ(unit->sizeHint().width(), singularWidth) << "as wide as the plural";
    }
    active->click();
    QApplication::processEvents();
    // Switching off is stored as a count of 0 rather than as a separate flag.
    EXPECT_EQ(held.section.design.lineLimit().quantity, 0);
}

TEST_F(TextRowEditorsTest, TheModeIsAMenuOnlyForRepeatingLayoutsAndItsWordsFollowTheArrangement) {
    // The tooltip and the explanation inside the menu use separate words. A waterfall without an
    // arrangement says "lines" in the first and "rows" in the second, so one word cannot serve
    // both.
    struct Case {
        LayoutType layout;
        std::optional<StyleArrangement> arrangement;
        bool menu;
        QString helpUnit, explanationUnit;
    };
    const Case cases[] = {
        {LayoutType::waterfall, std::nullopt, true, "lines", "rows"},
        {LayoutType::columns, StyleArrangement::columns, true, "columns", "columns"},
        {LayoutType::styleComparison, StyleArrangement::rows, true, "rows", "rows"},
        {LayoutType::simple, std::nullopt, false, "", ""},
        {LayoutType::glyphGrid, std::nullopt, false, "", ""},
    };
    for (const Case& c : cases) {
        // A stored at-a-time limit: the layouts without a menu still read "then stop".
        ui::State<LineLimitOptions> value(LineLimitOptions{3, ContentLimit::Mode::atATime, std::nullopt});
        ui::State<bool> ending(false);
        ContentFlowContext context;
        context.layout = c.layout;
        context.arrangement = c.arrangement;
        LineLimitEditor editor(value.binding(), ending.binding(), ui::Binding<ContentFlowContext>::constant(context),
                               QStringLiteral("Line Limit"), QStringLiteral("1"), QStringLiteral("Help."));
        editor.show();
        auto* menu = editor.findChild<ui::MenuButton*>(QStringLiteral("lineLimitModeMenu"));
        auto* stop = editor.findChild<QLabel*>(QStringLiteral("lineLimitStopText"));
        // Both widgets are expected for every layout and differ just in visibility, which is why
        // they are looked up before asking which one is shown.
        ASSERT_TRUE(menu && stop);
        EXPECT_EQ(shown(menu), c.menu);
        EXPECT_EQ(shown(stop), !c.menu);
        EXPECT_EQ(stop->text(), QStringLiteral("then stop"));
        if (!c.menu) continue;
        EXPECT_EQ(menu->text(), QStringLiteral("at a time"));
        EXPECT_EQ(menu->toolTip(), QStringLiteral("Choose whether to stop creating %1 after the first cycle, or to "
                                                  "continue creating %1 until the content is finished.")
                                       .arg(c.helpUnit));
        QMenu* open = openedMenu(menu);
        EXPECT_EQ(actionTexts(open), (QStringList{"Then Stop", "At a Time"}));
        // The second entry is checked because the value started in the at-a-time mode.
        EXPECT_TRUE(open->actions()[1]->isChecked());
        // The entries are drawn by a widget of their own, so the explanation has to be read from
        // its labels; the action's text holds the title alone.
        const auto* entry = qobject_cast<QWidgetAction*>(open->actions()[0])->defaultWidget();
        QStringList lines;
        for (auto* label : entry->findChildren<QLabel*>()) lines << label->text();
        EXPECT_TRUE(lines.contains(QStringLiteral("Show only enough content to fill the %1 once").arg(c.explanationUnit)))
            << lines.join('|').toStdString();
        open->actions()[0]->trigger();
        QApplication::processEvents();
        EXPECT_EQ(value.get().mode, ContentLimit::Mode::absolute);
        // Changing the mode must leave the count of 3 as it was.
        EXPECT_EQ(value.get().quantity, 3);
        EXPECT_EQ(menu->text(), QStringLiteral("then stop"));
    }
}

TEST_F(TextRowEditorsTest, TheLineLimitsEndingSwitchShowsOnlyWithALimitAndAVisibleEnding) {
    struct Case {
        int64_t quantity;
        Visibility visibility;
        bool stored;
        bool shows, checked, enabled;
    };
    // A limit of 0 hides the switch although the ending is visible, and a hidden ending hides it
    // although there is a limit. In the last case the stored value is false but the box must be
    // checked and locked, because the visibility overrides what is stored.
    const Case cases[] = {
        {0, Visibility::visible, false, false, false, true},
        {2, Visibility::hidden, false, false, false, true},
        {2, Visibility::visible, false, true, false, true},
        {2, Visibility::visibleAndAlwaysEnabled, false, true, true, false},
    };
    for (const Case& c : cases) {
        ui::State<LineLimitOptions> value(LineLimitOptions{c.quantity, ContentLimit::Mode::absolute, std::nullopt});
        ui::State<bool> ending(c.stored);
        ContentFlowContext context;
        context.layout = LayoutType::waterfall;
        context.arrangement = StyleArrangement::rows;
        context.lineLimitEnding = c.visibility;
        LineLimitEditor editor(value.binding(), ending.binding(), ui::Binding<ContentFlowContext>::constant(context),
                               QStringLiteral("Line Limit"), QStringLiteral("1"), QStringLiteral("Help."));
        editor.show();
        EXPECT_EQ(shown(editor.ending()), c.shows);
        // The expected checked and enabled values mean nothing for a switch that is not shown, so
        // they are not compared.
        if (!c.shows) continue;
        EXPECT_EQ(editor.ending()->box()->isChecked(), c.checked);
        EXPECT_EQ(editor.ending()->box()->isEnabled(), c.enabled);
        EXPECT_EQ(editor.ending()->toolTip().contains(QStringLiteral("all rows on a page")), true);
    }
}

TEST_F(TextRowEditorsTest, ThePageLimitCountsPages) {
    HeldProof held(sectionWith(LayoutType::glyphGrid, {DesignAttributeValue::gridFontSize({}),
                                                       DesignAttributeValue::pageLimit(3)}));
    auto panel = panelOver(held);
    EXPECT_TRUE(named<QAbstractButton>(panel.get(), QStringLiteral("pageLimitActive"))->isChecked());
    EXPECT_EQ(named<QLabel>(panel.get(), QStringLiteral("pageLimitUnit"))->text(), QStringLiteral("pages"));
    // Changes the held section directly instead of through the panel, then announces it. The unit
    // word and the field both have to follow a change that did not start in the row: 3 reads
    // "pages", 1 reads "page".
    held.section.design.set(DesignAttributeValue::pageLimit(1));
    held.notifyChanged();
    QApplication::processEvents();
    EXPECT_EQ(named<QLabel>(panel.get(), QStringLiteral("pageLimitUnit"))->text(), QStringLiteral("page"));
    EXPECT_EQ(named<QLineEdit>(panel.get(), QStringLiteral("pageLimitField"))->text(), QStringLiteral("1"));
}

TEST_F(TextRowEditorsTest, HeaderRowsOfLayoutsWithoutLabelsOfferOnlyTheHeader) {
    HeaderLabelsOptions stored;
    // Stored as off so that the later check can tell a kept value from a default. The image layout
    // offers no control for it, and toggling the header writes the options back.
    stored.overviewLabels = false;
    HeldProof image(sectionWith(LayoutType::image, {DesignAttributeValue::avoidHeader(true),
                                                    DesignAttributeValue::headerLabels(stored)}));
    auto panel = panelOver(image);
    EXPECT_EQ(named<ui::PluvoFormLabel>(panel.get(), QStringLiteral("designLabel:headerLabels"))->labelString(),
              QStringLiteral("Header"));
    // The cast gives null if the row holds another kind of editor, so the assertion below guards
    // every use that follows.
    auto* editor = qobject_cast<HeaderLabelsEditor*>(panel->row(Kind::headerLabels)->editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->tooltip(), QStringLiteral("Choose whether to show the proof header."));
    // For a layout without labels these controls are absent, not hidden, so code that uses the
    // accessors has to allow for null.
    EXPECT_EQ(editor->showLabels(), nullptr);
    EXPECT_EQ(editor->summary(), nullptr);
    editor->showHeader()->click();
    QApplication::processEvents();
    EXPECT_FALSE(image.section.design.headerLabels().header);
    EXPECT_FALSE(image.section.design.headerLabels().overviewLabels) << "kept as stored";

    HeldProof simple(sectionWith(LayoutType::simple, {DesignAttributeValue::fontSize({}),
                                                      DesignAttributeValue::headerLabels(HeaderLabelsOptions{})}));
    auto labelsPanel = panelOver(simple);
    auto* labels = qobject_cast<HeaderLabelsEditor*>(labelsPanel->row(Kind::headerLabels)->editor());
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->label()->labelString(), QStringLiteral("Labels"));
    EXPECT_EQ(labels->tooltip(), QStringLiteral("Choose whether to show the proof header and labels for design "
                                                "attributes (ex: font size)."));
    // The summary follows the labels switch: shown at first, gone after one click and back after
    // the second.
    EXPECT_TRUE(shown(labels->summary()));
    labels->showLabels()->click();
    QApplication::processEvents();
    EXPECT_FALSE(simple.section.design.headerLabels().overviewLabels);
    EXPECT_FALSE(shown(labels->summary()));
    labels->showLabels()->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown(labels->summary()));
}

TEST_F(TextRowEditorsTest, TheLanguagePickerListsRecentLanguagesFirstAndRemembersFiveAtMost) {
    HeldProof held(sectionWith(LayoutType::simple, {DesignAttributeValue::fontSize({}),
                                                    DesignAttributeValue::language(std::nullopt)}));
    auto panel = panelOver(held);
    auto* picker = named<LanguagePicker>(panel.get(), QStringLiteral("languagePicker"));
    const int allTags = int(LanguageTag::allTags().size());
    EXPECT_EQ(picker->itemText(0), QStringLiteral("None"));
    // "None" is at index 0 and the divider at 1, so the languages start at 2 while nothing has
    // been remembered.
    EXPECT_EQ(picker->count(), 2 + allTags) << "None, a divider and every language";
    EXPECT_EQ(picker->findText(QStringLiteral("Recent")), -1);

    choose(picker, QStringLiteral("DEU\u2002 German"));
    EXPECT_EQ(held.section.design.language()->otTag, "DEU");
    EXPECT_EQ(recentTags(), QStringList{"DEU"});
    // The first remembered language inserts a section above the full list, with its header at
    // index 2 and the newest language at 3.
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Recent"));
    EXPECT_FALSE(picker->model()->flags(picker->model()->index(2, 0)) & Qt::ItemIsEnabled) << "the header is no choice";
    EXPECT_EQ(picker->itemText(3), QStringLiteral("DEU\u2002 German"));
    // The list has just been rebuilt with more rows, and the selection must still be the language
    // that was chosen.
    EXPECT_EQ(picker->currentText(), QStringLiteral("DEU\u2002 German"));

    // With DEU already remembered these make six. The list keeps five, newest first, so DEU drops
    // out and ESP, chosen last, leads.
    for (const char* tag : {"FRA", "ITA", "NLD", "PLK", "ESP"}) {
        choose(picker, QString::fromStdString(design_editor::languageEntryText(*LanguageTag::tag(tag))));
    }
    EXPECT_EQ(recentTags(), (QStringList{"ESP", "PLK", "NLD", "ITA", "FRA"})) << "the oldest dropped";
    // Choosing the language that already leads the list must neither add it a second time nor
    // change the order.
    choose(picker, QString::fromStdString(design_editor::languageEntryText(*LanguageTag::tag("ESP"))));
    EXPECT_EQ(recentTags(), (QStringList{"ESP", "PLK", "NLD", "ITA", "FRA"}));
    choose(picker, QStringLiteral("None"));
    EXPECT_EQ(held.section.design.language(), std::nullopt);
    EXPECT_EQ(recentTags(), (QStringList{"ESP", "PLK", "NLD", "ITA", "FRA"})) << "None is not remembered";
    // None and a divider make 2, then come the Recent header, five remembered languages, one more
    // row and the full list.
    EXPECT_EQ(picker->count(), 2 + 1 + 5 + 1 + allTags);

    // A language that reaches the row from elsewhere (undo, another window) is remembered too.
    held.section.design.set(DesignAttributeValue::language(LanguageTag::tag("ITA")));
    held.notifyChanged();
    QApplication::processEvents();
    // ITA moves from fourth place to the front and the others keep their order, so a repeated
    // language is moved and not duplicated.
    EXPECT_EQ(recentTags(), (QStringList{"ITA", "ESP", "PLK", "NLD", "FRA"}));
    EXPECT_EQ(picker->itemText(3), QStringLiteral("ITA\u2002 Italian"));
}

TEST_F(TextRowEditorsTest, TheSlantOriginIsTheProofsAndItsMenuDimsWithVerticalSideBearings) {
    // One proof under two panels: the slanted glyph options belong to the section, while the
    // origin is read from slantOrigin, outside of it.
    HeldProof held(sectionWith(LayoutType::glyphGrid, {DesignAttributeValue::gridFontSize({}),
                                                       DesignAttributeValue::slantedGlyphs(SlantedGlyphOptions{true})}));
    auto first = panelOver(held);
    auto second = panelOver(held);
    auto* slant = named<ui::MenuButton>(first.get(), QStringLiteral("slantMenu"));
    auto* origin = named<ui::MenuButton>(first.get(), QStringLiteral("slantOriginMenu"));
    EXPECT_EQ(slant->text(), QStringLiteral("Slanted Side Bearings"));
    EXPECT_EQ(origin->text(), QStringLiteral("Origin: \u00BD x-Height"));
    EXPECT_EQ(drawnOpacity(origin), 1);

    QMenu* open = openedMenu(origin);
    // The caption at the top and the note at the bottom are actions too, so they appear in the
    // list next to the eight origins.
    EXPECT_EQ(actionTexts(open),
              (QStringList{"Slanted Side Bearings Rotate At", "\u00BD Em Box Height", "Ascender Height",
                           "\u00BD Ascender Height", "Cap Height", "\u00BD Cap Height", "x-Height", "\u00BD x-Height",
                           "Baseline", "This setting applies to all fonts and sections in this proof."}));
    auto notes = [open](const QString& title) {
        QStringList lines;
        const auto* entry = qobject_cast<QWidgetAction*>(actionNamed(open, title))->defaultWidget();
        for (auto* label : entry->findChildren<QLabel*>()) {
            // Labels hidden within the entry are left out, so an origin without a note yields its
            // title alone, as "Cap Height" does below.
            if (label->isVisibleTo(entry)) lines << label->text();
        }
        return lines;
    };
    EXPECT_EQ(notes(QStringLiteral("\u00BD x-Height")), (QStringList{"\u00BD x-Height", "Default for Glyphs"}));
    EXPECT_EQ(notes(QStringLiteral("Baseline")), (QStringList{"Baseline", "Default for RoboFont"}));
    EXPECT_EQ(notes(QStringLiteral("Cap Height")), QStringList{"Cap Height"});
    // Nothing has been stored yet; the check comes from the fallback in the binding's getter.
    EXPECT_TRUE(actionNamed(open, QStringLiteral("\u00BD x-Height"))->isChecked());

    // Vertical side bearings dim the origin menu, which still changes the proof's origin.
    QMenu* slantOpen = openedMenu(slant);
    actionNamed(slantOpen, QStringLiteral("Vertical Side Bearings"))->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(held.section.design.slantedGlyphs().slantSideBearings);
    EXPECT_EQ(drawnOpacity(origin), 0.5);
    EXPECT_TRUE(origin->isEnabled());
    // Opening the menu again rebuilds its entries, so the action is looked up afresh and not kept
    // from the first opening.
    open = openedMenu(origin);
    actionNamed(open, QStringLiteral("x-Height"))->trigger();
    QApplication::processEvents();
    // An empty optional would compare unequal here, so this also shows that the choice was really
    // stored.
    EXPECT_EQ(held.slantOrigin, SlantedSideBearingOrigin::xHeight);
    EXPECT_EQ(origin->text(), QStringLiteral("Origin: x-Height"));
    // The second panel was never touched. It learns of the new origin through the held proof's
    // change notice.
    EXPECT_EQ(named<ui::MenuButton>(second.get(), QStringLiteral("slantOriginMenu"))->text(),
              QStringLiteral("Origin: x-Height"))
        << "the other section's editor shows the proof's origin";
}

}  // namespace
}  // namespace kn
