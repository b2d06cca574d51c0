// The label content summary, editor and table as offscreen widgets, in the proof settings and in a
// section below a proof's label content.
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/box.hpp"
#include "app/controls/menu_button.hpp"
#include "app/headers/ui/header_label_keys.hpp"
#include "app/headers/ui/label_content_editors.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/state.hpp"

namespace kn {
namespace {

using Visibility = DesignAttributeLabelVisibility;

// A nullopt still makes an entry for its kind, one without a visibility. If a kind is given twice,
// the last one wins.
LabelContentSettings settingsOf(std::vector<std::pair<DesignAttributeType, std::optional<Visibility>>> entries) {
    LabelContentSettings settings;
    for (const auto& [kind, visibility] : entries) settings.designAttributes[kind] = {visibility};
    return settings;
}

// A host as the proof settings (no layout) or a section's editor (with its layout) place the table.
struct LabelTableFixture {
    LabelTableFixture(bool inProofSettings, std::optional<LayoutType> layout, LabelContentSettings own = {},
                      std::optional<LabelContentSettings> proofWide = std::nullopt)
        : state(std::move(own)) {
        // The environment is set before the editor is made, so its first model already knows its
        // level and the settings above it.
        ui::Environment::set(&host, ui::keys::inProofSettings, inProofSettings);
        // The later level wins: the app's defaults come first, then the proof's own settings. A
        // proofWide of nullopt stands for a proof that sets nothing.
        ui::Environment::set(&host, ui::keys::labelContentSettingsFallbackStack,
                             LabelContentSettings::FallbackStack{LabelContentSettings::appDefaultSettings(), proofWide});
        editor = new DesignAttributeLabelsEditor(state.binding(), layout, &host);
        host.show();
        QApplication::processEvents();
    }
    template <class T = QWidget>
    T* part(const char* prefix, DesignAttributeType kind) const {
        // Object names are a prefix plus the kind's raw value, such as "labelVisibility:fontSize".
        // The result is null when the table has no row for the kind.
        return host.findChild<T*>(QLatin1String(prefix) + QString::fromLatin1(rawValue(kind).data()));
    }
    QMenu* openMenu(DesignAttributeType kind) const {
        QMenu* menu = part<ui::MenuButton>("labelVisibility:", kind)->menu();
        // Sends the signal of a real opening without a popup on screen, so the entries and their
        // check marks can be read straight away.
        emit menu->aboutToShow();
        return menu;
    }
    // The entries of the kind's menu: object names, the checked one marked with "*".
    std::vector<std::string> options(DesignAttributeType kind) const {
        std::vector<std::string> names;
        for (QAction* action : openMenu(kind)->actions()) {
            // Separators have no part in the expected lists, so moving one doesn't fail a test.
            if (action->isSeparator()) continue;
            names.push_back(action->objectName().toStdString() + (action->isChecked() ? "*" : ""));
        }
        return names;
    }
    // Takes the name without its prefix, such as "hidden" for "visibility:hidden", and goes
    // through the menu as a user would, so the choice passes through the binding into the state.
    void choose(DesignAttributeType kind, const char* option) const {
        auto* action = openMenu(kind)->findChild<QAction*>(QStringLiteral("visibility:") + QLatin1String(option));
        ASSERT_NE(action, nullptr) << option;
        action->trigger();
        QApplication::processEvents();
    }
    double markerOpacity(DesignAttributeType kind) const {
        auto* effect = static_cast<QGraphicsOpacityEffect*>(part("labelSetHere:", kind)->graphicsEffect());
        // A disabled effect leaves the widget drawn in full, whatever opacity it holds, so it
        // counts as 1.0.
        return effect->isEnabled() ? effect->opacity() : 1.0;
    }
    QString menuText(DesignAttributeType kind) const { return part<ui::MenuButton>("labelVisibility:", kind)->text(); }
    double nameOpacity(DesignAttributeType kind) const { return part("labelKind:", kind)->property("knValue").toDouble(); }

    QWidget host;
    ui::State<LabelContentSettings> state;
    DesignAttributeLabelsEditor* editor = nullptr;
};

// "automatic" is offered only in a section, where there is a level to inherit from, and it is
// checked while the section sets nothing. The proof settings check the app's default instead:
// visible for font size, ifNotDefault for tracking. Font size has no ifNotDefault entry at either
// level.
TEST(LabelContentEditorsTest, MenusOfferTheOptionsOfTheirLevel) {
    struct Row {
        const char* name;
        bool inProofSettings;
        DesignAttributeType kind;
        std::vector<std::string> options;
    };
    const std::vector<Row> rows{
        {"font size in a section", false, DesignAttributeType::fontSize,
         {"visibility:automatic*", "visibility:visible", "visibility:hidden"}},
        {"kerning in a section", false, DesignAttributeType::kerning,
         {"visibility:automatic*", "visibility:visible", "visibility:ifNotDefault", "visibility:hidden"}},
        {"font size in the proof settings", true, DesignAttributeType::fontSize, {"visibility:visible*", "visibility:hidden"}},
        {"tracking in the proof settings", true, DesignAttributeType::tracking,
         {"visibility:visible", "visibility:ifNotDefault*", "visibility:hidden"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelTableFixture fixture(row.inProofSettings, std::nullopt);
        EXPECT_EQ(fixture.options(row.kind), row.options);
        // Nothing is set at this level in any row, so the marker stays out of sight.
        EXPECT_EQ(fixture.markerOpacity(row.kind), 0.0);
    }
    LabelTableFixture fixture(false, std::nullopt);
    QAction* hidden = fixture.openMenu(DesignAttributeType::kerning)->findChild<QAction*>(QStringLiteral("visibility:hidden"));
    // One action holds both title and explanation, split by a line break.
    EXPECT_EQ(hidden->text(), QStringLiteral("Hidden\nDon\u2019t show labels for this attribute"));
}

TEST(LabelContentEditorsTest, ASectionChoiceShowsItsMarkerUntilItGoesBackToAutomatic) {
    // The section sets nothing itself. Tracking gets "Hidden" from the proof, which overrides the
    // app's ifNotDefault, while kerning falls through to the app's default.
    LabelTableFixture fixture(false, LayoutType::simple, {}, settingsOf({{DesignAttributeType::tracking, Visibility::hidden}}));
    const auto kerning = DesignAttributeType::kerning;
    EXPECT_EQ(fixture.menuText(kerning), QStringLiteral("Visible if not default"));
    EXPECT_EQ(fixture.menuText(DesignAttributeType::tracking), QStringLiteral("Hidden"));
    // The name is dimmed for an inherited "Hidden" just as for one chosen here: it follows the
    // visibility in effect, not where it was set.
    EXPECT_EQ(fixture.nameOpacity(DesignAttributeType::tracking), 0.5);
    QAction* automatic =
        fixture.openMenu(DesignAttributeType::tracking)->findChild<QAction*>(QStringLiteral("visibility:automatic"));
    // The automatic entry names the value it would give and, below it, the level that value comes
    // from.
    EXPECT_EQ(automatic->text(), QStringLiteral("Automatic:\u2002Hidden\nInherited from Proof Settings"));

    fixture.choose(kerning, "hidden");
    // Only the chosen kind is written. The hidden tracking inherited from the proof must not be
    // copied into the section.
    EXPECT_EQ(fixture.state.get(), settingsOf({{kerning, Visibility::hidden}}));
    EXPECT_EQ(fixture.markerOpacity(kerning), 1.0);
    EXPECT_EQ(fixture.nameOpacity(kerning), 0.5);
    EXPECT_EQ(fixture.menuText(kerning), QStringLiteral("Hidden"));
    EXPECT_EQ(fixture.options(kerning).back(), "visibility:hidden*");

    fixture.choose(kerning, "automatic");
    // Going back to automatic keeps the kerning entry but empties it. The marker therefore has to
    // depend on the visibility inside, not on whether there is an entry.
    EXPECT_EQ(fixture.state.get(), settingsOf({{kerning, std::nullopt}}));
    EXPECT_EQ(fixture.markerOpacity(kerning), 0.0);
    EXPECT_EQ(fixture.nameOpacity(kerning), 1.0);
    EXPECT_EQ(fixture.menuText(kerning), QStringLiteral("Visible if not default"));
}

// The marker sets a section's own choices apart from inherited ones. In the proof settings it
// stays at 0.0 both for a value present at the start and for one chosen later.
TEST(LabelContentEditorsTest, TheProofSettingsShowNoMarker) {
    LabelTableFixture fixture(true, std::nullopt, settingsOf({{DesignAttributeType::kerning, Visibility::visible}}));
    EXPECT_EQ(fixture.markerOpacity(DesignAttributeType::kerning), 0.0);
    EXPECT_EQ(fixture.options(DesignAttributeType::kerning).front(), "visibility:visible*");
    fixture.choose(DesignAttributeType::openType, "hidden");
    EXPECT_EQ(fixture.markerOpacity(DesignAttributeType::openType), 0.0);
    EXPECT_EQ(fixture.state.get().visibility(DesignAttributeType::openType), Visibility::hidden);
}

TEST(LabelContentEditorsTest, TableHeightFollowsTheLayoutsKinds) {
    struct Row {
        std::optional<LayoutType> layout;
        size_t kinds;
        int height;
    };
    // Four kinds: 4 × 30 + 19.5; none: the height of two rows.
    const std::vector<Row> rows{{std::nullopt, 4, 140}, {LayoutType::simple, 4, 140}, {LayoutType::image, 0, 80}};
    for (const Row& row : rows) {
        LabelTableFixture fixture(false, row.layout);
        auto* table = fixture.host.findChild<QWidget*>(QStringLiteral("labelContentTable"));
        EXPECT_EQ(fixture.editor->model().rows().size(), row.kinds);
        // Counted over the whole host, so there is exactly one menu per row and none left over for
        // a layout without kinds.
        EXPECT_EQ(fixture.host.findChildren<ui::MenuButton*>().size(), row.kinds);
        // Heights are whole pixels: 4 × 30 + 19.5 = 139.5 gives 140. The image layout has no kinds
        // but keeps room for two rows: 2 × 30 + 19.5 = 79.5 gives 80.
        EXPECT_EQ(fixture.editor->tableHeight(), row.height);
        // The height is checked on the widget around the table, not on the table itself.
        EXPECT_EQ(table->parentWidget()->height(), row.height);
    }
}

TEST(LabelContentEditorsTest, SummaryTellsWhenAllLabelsAreHidden) {
    QWidget host;
    ui::Environment::set(&host, ui::keys::inProofSettings, true);
    ui::State<LabelContentSettings> state;
    auto* summary = new LabelContentSettingsSummary(std::nullopt, state.binding(), &host);
    host.show();
    EXPECT_EQ(summary->summaryText()->text(), QStringLiteral("Font Size, Kerning, OpenType, Tracking"));
    EXPECT_DOUBLE_EQ(summary->summaryText()->textOpacity(), 0.8);
    EXPECT_EQ(summary->box()->toolTip(), QStringLiteral("Choose what information to include in labels (ex: font size)."));
    LabelContentSettings hidden;
    // Each kind has to be hidden by name, since a kind left out would fall back to its inherited
    // visibility and still be listed.
    for (auto kind : LabelContentSettings::labelKindsWithoutLayout()) hidden.designAttributes[kind] = {Visibility::hidden};
    state.set(hidden);
    QApplication::processEvents();
    EXPECT_EQ(summary->summaryText()->text(), QStringLiteral("All labels are hidden"));
    // Only an upper bound: the message must be clearly fainter than the 0.8 of a normal summary.
    EXPECT_LT(summary->summaryText()->textOpacity(), 0.5);

    summary->editButton()->click();
    ASSERT_NE(summary->popover(), nullptr);
    EXPECT_EQ(summary->popover()->objectName(), QStringLiteral("labelContentEditor"));
    // Hidden kinds keep their rows in the editor, or there would be no way to show them again.
    EXPECT_NE(summary->popover()->findChild<QWidget*>(QStringLiteral("labelVisibility:fontSize")), nullptr);
    summary->setShowsEditor(false);
    QApplication::processEvents();
    // Once closed, the popover is no longer handed out, so callers have to check popover() for
    // null.
    EXPECT_EQ(summary->popover(), nullptr);
}

}  // namespace
}  // namespace kn
