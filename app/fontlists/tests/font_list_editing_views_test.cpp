/*
 * Drives the font list's editing paths through real widgets: refreshing information, removing,
 * revealing files, adding and dropping, and the project menus. The picker tests put a collection
 * into one stored value, build a picker on its binding, act, and read the result back from that
 * value or from the picker's selection. Much of the work finishes on a later turn of the main
 * queue, so a check right after an action sees the state before it, and the final state has to be
 * waited for. The menu test needs no picker: its widgets report through a callback that collects
 * the added styles.
 */
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/font_project_menu_items.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"
#include "app/fonts/proof_font_transfer.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/desktop/handoff.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

class FontListEditingViews : public test::FontListFixture {
protected:
    void SetUp() override {
        // The main queue outlives a single test, so one that is already installed is kept.
        if (!hasMainQueue()) ui::QtMainQueue::install();
        // The services hold bare addresses of the pool and the queue. Tests that pass {} in their
        // place give the picker neither.
        services.background = &background;
        services.mainQueue = &mainQueue();
    }
    ProofFontCollection collectionOf(std::vector<ProofFont> styles) {
        ProofFontCollection collection;
        collection.setStyles(std::move(styles));
        return collection;
    }
    // Lets the event loop turn until the condition holds (at most 10 s).
    template <class Condition>
    bool turnUntil(Condition condition) {
        // The condition is tested before the first turn, so one that already holds processes no
        // events. The clock is read between turns, so a long turn can overrun the limit.
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked once more, so that a condition met during the last turn still counts as success.
        return condition();
    }

    // Declared before the services that point to it, and a fixture member, so it outlives the
    // pickers, which are local to the test bodies.
    ThreadPool background{2};
    FontListServices services;
    // Stores and announces each write. Collections compare equal by identity, so a change of a
    // flag or of the information alone would otherwise pass as no change.
    ui::StoredValue<ProofFontCollection> fonts;
};

TEST_F(FontListEditingViews, RefreshedInformationKeepsEditsMadeMeanwhile) {
    const auto a = file(), b = file("DejaVuSans-Bold.ttf");
    fonts.set(collectionOf({a, b}));
    FontPicker picker(fonts.binding(), ui::Binding<bool>::constant(false), services, 540, [] { return std::optional<double>(); }, {});
    // Lets the refresh made on opening deliver first, so that its results cannot be taken for
    // those of the refresh below.
    ASSERT_TRUE(turnUntil([&] { return fonts.get().styles()[1].storedInfo.has_value(); }));
    // Information read again for every row; meanwhile one style is switched off and a third added.
    auto cleared = fonts.get();
    auto styles = cleared.styles();
    // With the information cleared, a value seen later in row 0 can only come from the new
    // refresh.
    for (auto& style : styles) style.storedInfo.reset();
    cleared.setStyles(styles);
    fonts.set(cleared);
    picker.refreshAllFontInfo();
    // No events are processed between the refresh and this edit, so the results arrive at a
    // collection that has already changed. Writing back the two styles the refresh started from
    // would lose both the switched flag and the third style.
    auto edited = fonts.get();
    styles = edited.styles();
    styles[0].active = false;
    styles.push_back(file("DejaVuSerif.ttf"));
    edited.setStyles(styles);
    fonts.set(edited);
    ASSERT_TRUE(turnUntil([&] { return fonts.get().styles()[0].storedInfo.has_value(); }));
    const auto result = fonts.get().styles();
    ASSERT_EQ(result.size(), 3u) << "the style added meanwhile stays";
    EXPECT_FALSE(result[0].active) << "the flag switched meanwhile stays";
    EXPECT_EQ(result[0].storedInfo->familyName, "DejaVu Sans");
}

TEST_F(FontListEditingViews, RemoveButtonAndCutWorkOnTheSelection) {
    const auto a = file(), b = file("DejaVuSans-Bold.ttf"), c = file("DejaVuSerif.ttf");
    fonts.set(collectionOf({a, b, c}));
    FontPicker picker(fonts.binding(), ui::Binding<bool>::constant(false), {}, 540, [] { return std::optional<double>(); }, {});
    auto* remove = picker.findChild<QToolButton*>(QStringLiteral("removeFontButton"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    // The first and last rows are chosen, with b left between them, so the removal has to go by
    // identity and not by a continuous range.
    picker.setSelection({a.id, c.id});
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Remove these 2 fonts from the proof."));

    // Taken before the click, while the selection still exists; the caller owns the returned data.
    std::unique_ptr<QMimeData> data(picker.mimeDataForSelection());
    ASSERT_TRUE(data);
    const QByteArray bytes = data->data(QString::fromUtf8(proof_font_transfer::mimeType.data()));
    EXPECT_EQ(proof_font_transfer::loadProofFonts(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))).size(), 2u);

    remove->click();
    EXPECT_EQ(fonts.get().styles().size(), 3u) << "removed on the next turn of the main queue";
    ASSERT_TRUE(turnUntil([&] { return fonts.get().styles().size() == 1; }));
    EXPECT_EQ(fonts.get().styles()[0].id, b.id);
    EXPECT_TRUE(picker.selection().empty());
    EXPECT_EQ(fonts.get().defaultID, b.id);
}

TEST_F(FontListEditingViews, RowMenuShowsTheTargetsFiles) {
    const auto a = file(), b = file("DejaVuSans-Bold.ttf"), c = file("DejaVuSerif.ttf");
    fonts.set(collectionOf({a, b, c}));
    FontPicker picker(fonts.binding(), ui::Binding<bool>::constant(false), {}, 540, [] { return std::optional<double>(); }, {});
    // Set before the first trigger, so that the hand-offs are noted and can be read back below.
    desktop::setHandoffsNotedOnly(true);
    desktop::clearHandoffs();
    // A failed ASSERT leaves only this lambda, not the test; the count of two hand-offs further
    // down then catches the missing one.
    const auto trigger = [&](int row, const char* name) {
        std::unique_ptr<QMenu> menu(picker.makeRowMenu(row));
        ASSERT_TRUE(menu);
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    };
    picker.setSelection({a.id, b.id});
    trigger(1, "rowMenuReveal");
    trigger(2, "rowMenuReveal");
    const auto handoffs = desktop::handoffs();
    // Switched back before the assertions, because a failing ASSERT returns at once and would
    // leave the setting on for later tests.
    desktop::setHandoffsNotedOnly(false);
    ASSERT_EQ(handoffs.size(), 2u);
    EXPECT_EQ(handoffs[0].files, (std::vector<std::filesystem::path>{*a.binaryURL, *b.binaryURL})) << "the selection";
    EXPECT_EQ(handoffs[1].files, (std::vector<std::filesystem::path>{*c.binaryURL})) << "a row outside the selection alone";
}

TEST_F(FontListEditingViews, AdditionsSelectTheirRowsALittleLater) {
    const auto a = file();
    fonts.set(collectionOf({a}));
    FontPicker picker(fonts.binding(), ui::Binding<bool>::constant(false), {}, 540, [] { return std::optional<double>(); }, {});
    const auto closed = project(FontProject::FontProjectType::GlyphsFormat3);
    // A style already in the proof and a new one: both rows end up selected, the new one appended.
    auto withMaster = fonts.get();
    // Adding the first style directly makes it the known one: the call below gets one known and
    // one new style, so the count goes from 2 to 3 and rows 1 and 2 are selected.
    withMaster.addStyles({closed.styles[0]});
    fonts.set(withMaster);
    picker.addProjectStyles({closed.styles[0], closed.styles[1]});
    ASSERT_EQ(fonts.get().styles().size(), 3u);
    EXPECT_TRUE(picker.selection().empty()) << "the rows are selected once the list shows them";
    ASSERT_TRUE(turnUntil([&] { return !picker.selection().empty(); }));
    EXPECT_EQ(picker.selection(), (std::set<Uuid>{fonts.get().styles()[1].id, fonts.get().styles()[2].id}));

    // Dropped files select every row of those files, also rows that were there before.
    picker.addDroppedFontFiles({fontFile(), fontFile("DejaVuSerif.ttf")});
    // Of the two dropped files the first is already row 0, so three styles become four and the new
    // one is row 3.
    ASSERT_EQ(fonts.get().styles().size(), 4u) << "a static file already in the proof is not added again";
    // The earlier selection also has two rows, so the size alone would hold at once; a.id, which
    // was not in it, shows that the new selection has arrived.
    ASSERT_TRUE(turnUntil([&] { return picker.selection().size() == 2 && picker.selection().contains(a.id); }));
    EXPECT_TRUE(picker.selection().contains(fonts.get().styles()[3].id));
    // A drop from which nothing remains empties the selection.
    picker.addDroppedFontFiles({});
    ASSERT_TRUE(turnUntil([&] { return picker.selection().empty(); }));
}

TEST_F(FontListEditingViews, ProjectMenuOverlayAddsStylesAndFillsItsMenuWhenItOpens) {
    auto project = this->project(FontProject::FontProjectType::GlyphsFormat3);
    std::vector<std::vector<FontProject::Style>> added;
    const auto record = [&](const std::vector<FontProject::Style>& styles) { added.push_back(styles); };

    // Declared before the widgets parented to it. The overlay is deleted with the row, while the
    // button on the stack further down is destroyed first and leaves the row's children, so it is
    // not deleted twice.
    QWidget row;
    row.resize(300, 60);
    auto* overlay = font_project_menu_items::makeFontProjectMenuOverlay(project, record, &row);
    auto* item = dynamic_cast<font_project_menu_items::FontProjectMenuItem*>(overlay);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->hidesLabel());
    EXPECT_EQ(item->objectName().toStdString(), "projectItem:" + project.id.uuidString());
    ASSERT_TRUE(item->projectMenu());
    // Emitted by hand, so the entries are filled in without opening the menu on screen.
    emit item->projectMenu()->aboutToShow();
    QStringList names;
    for (auto* action : item->projectMenu()->actions()) {
        if (!action->objectName().isEmpty()) names << action->objectName();
    }
    const QString key = QString::fromStdString(project.id.uuidString());
    EXPECT_EQ(names, (QStringList{"addStyle:" + key + "/s0", "addStyle:" + key + "/s1", "addStyle:" + key + "/s2",
                                  "variableExportsNote:" + key, "addAllExports:" + key}));
    for (auto* action : item->projectMenu()->actions()) {
        if (action->objectName() == "addStyle:" + key + "/s1") action->trigger();
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].front().id, "s1");

    // A one-style project is a button without a menu: a press adds that style.
    project.styles.resize(1);
    // Only s0 is left, and the same item has to change from a menu to a plain button.
    item->setProject(project);
    EXPECT_FALSE(item->projectMenu());
    item->click();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[1].front().id, "s0");

    // All open fonts: a button for one-style projects (also for none), else the group entries.
    font_project_menu_items::AllFontProjectsActionButton all({}, true, "G", record, &row);
    EXPECT_FALSE(all.groupMenu());
    all.click();
    ASSERT_EQ(added.size(), 3u);
    EXPECT_TRUE(added[2].empty());
    // The same button now has to gain a menu, since this project has more than one style to offer.
    all.setProjects({this->project(FontProject::FontProjectType::UFO)});
    ASSERT_TRUE(all.groupMenu());
    emit all.groupMenu()->aboutToShow();
    QStringList titles;
    for (auto* action : all.groupMenu()->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"All Styles", "All Styles"})) << "the sources, then the static instances";
}

}  // namespace
}  // namespace kn
