/*
 * Builds the list of open font projects over stored values and reads its rows and labels back by
 * object name. The tests change the projects through their stored value, send clicks and pointer
 * events straight to the widgets, and then check rows, texts and the styles handed to the add
 * callback. Most go through a fixture whose callback also records whether the chooser was still
 * showing, so that the order of hiding and adding can be checked. The list is bound to the
 * fixture's values and calls back into it, so the fixture is declared first and outlives the list.
 */
#include "app/projects/ui/font_project_list.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/controls/colors.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/state.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

namespace fs = std::filesystem;

// No file stands for a project that was never saved. Style ids count from zero in each project, so
// {"Bold", "Italic"} gives "style0" and "style1" and the same ids turn up in the next project; the
// random project id in parentID tells them apart.
FontProject project(const std::string& family, std::vector<std::string> styleNames, std::optional<fs::path> file) {
    FontProject made;
    made.id = Uuid::random();
    made.familyName = family;
    made.fileURL = std::move(file);
    for (size_t i = 0; i < styleNames.size(); ++i) {
        FontProject::Style style;
        style.id = "style" + std::to_string(i);
        style.parentID = made.id;
        style.styleName = styleNames[i];
        made.styles.push_back(style);
    }
    return made;
}

// The row must hold a label of that name, since the result of the lookup is dereferenced directly.
QString labelText(const QWidget* row, const char* name) { return row->findChild<QLabel*>(name)->text(); }

// The chooser starts as showing, so a test sees the list turn it off.
struct ProjectListFixture {
    StoredValue<std::vector<FontProject>> projects;
    StoredValue<bool> chooser{true};
    std::vector<std::vector<FontProject::Style>> added;
    std::vector<std::string> events;

    FontProjectList make(const std::string& pluginID) {
        return FontProjectList(ActiveCompanionPlugin(pluginID), projects.binding(),
                               [this](const std::vector<FontProject::Style>& styles) {
                                   // The chooser is read at the moment of the call: plain "added"
                                   // means that the list had already hidden it.
                                   events.push_back(chooser.get() ? "added while the chooser shows" : "added");
                                   added.push_back(styles);
                               },
                               {}, chooser.binding());
    }
};

TEST(FontProjectList, HeaderAndTheEmptyList) {
    ProjectListFixture fixture;
    auto list = fixture.make("R");
    EXPECT_EQ(list.findChild<QLabel*>("fontProjectListHeader")->text(), "Open in RoboFont 4");
    EXPECT_EQ(list.findChild<QLabel*>("fontProjectListIcon"), nullptr) << "no host application, no icon";
    ASSERT_NE(list.findChild<QLabel*>("noFontProjects"), nullptr);
    EXPECT_EQ(list.findChild<QLabel*>("noFontProjects")->text(), "No open font projects");
    EXPECT_TRUE(list.rows().empty());

    // Projects come and the text goes; a project that stays keeps its row, in the list's order.
    test::TemporaryFolder folder;
    const fs::path file = folder / "Sans.ufo";
    fs::create_directories(file);
    fixture.projects.set({project("Sans", {"Regular"}, file), project("Serif", {"Bold", "Italic"}, std::nullopt)});
    QCoreApplication::processEvents();
    list.refresh();
    ASSERT_EQ(list.rows().size(), 2u);
    // A widget given to deleteLater stays a child until its deferred delete event is delivered, so
    // these events are sent by hand before the label is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.findChild<QLabel*>("noFontProjects"), nullptr);
    FontProjectListItem* serif = list.rows()[1];
    auto reordered = fixture.projects.get();
    std::swap(reordered[0], reordered[1]);
    fixture.projects.set(reordered);
    list.refresh();
    ASSERT_EQ(list.rows().size(), 2u);
    // Compares the row object itself, not its texts: a new row for the same project would not do.
    EXPECT_EQ(list.rows()[0], serif);
}

TEST(FontProjectList, RowTextsForSavedAndUnsavedProjects) {
    ProjectListFixture fixture;
    test::TemporaryFolder folder;
    const fs::path file = folder / "Sans.glyphs";
    test::writeFile(file, "{}");
    fixture.projects.set({project("Sans", {"Regular"}, file), project("Serif", {"Bold", "Italic", "Black"}, std::nullopt)});
    auto list = fixture.make("G");
    ASSERT_EQ(list.rows().size(), 2u);
    const auto* saved = list.rows()[0];
    const auto* unsaved = list.rows()[1];
    EXPECT_EQ(labelText(saved, "fontProjectFamily"), "Sans");
    // The expected text comes from the project, so this checks that the row passes it on and not
    // how it is worded.
    EXPECT_EQ(labelText(saved, "fontProjectSummary"), QString::fromStdString(saved->project().stylesDescription()));
    EXPECT_EQ(labelText(saved, "fontProjectFile"), "Sans.glyphs");
    EXPECT_EQ(labelText(unsaved, "fontProjectSummary"), "3 Styles");
    EXPECT_EQ(labelText(unsaved, "fontProjectFile"), "Not yet saved");
    EXPECT_EQ(unsaved->findChild<QLabel*>("fontProjectFileIcon")->property("knValue").toString(), "doc.fill");
    // Orange is resolved with the row's own colour scheme and palette, so the comparison holds in
    // light and dark appearance.
    const QColor orange = standardColor(StandardColor::orange, Appearance::colorScheme(unsaved), unsaved->palette());
    EXPECT_EQ(unsaved->fileLabel()->palette().color(QPalette::WindowText), orange);
    EXPECT_NE(saved->fileLabel()->palette().color(QPalette::WindowText), orange);
    EXPECT_EQ(saved->overlay()->toolTip(), QString::fromUtf8("Proof this font\u2026"));
}

TEST(FontProjectList, ChoosingStylesHidesTheChooserThenAddsThemOnce) {
    ProjectListFixture fixture;
    fixture.projects.set({project("Sans", {"Regular"}, std::nullopt), project("Serif", {"Bold", "Italic"}, std::nullopt)});
    auto list = fixture.make("G");
    list.show();
    ASSERT_EQ(list.rows().size(), 2u);
    FontProjectListItem* single = list.rows()[0];
    // Until its project is chosen the row goes by the project's id; the click below changes this
    // to "fontPickerButton".
    EXPECT_EQ(single->geometryIdentifier(), single->project().id.uuidString());

    // One style: the click adds it.
    static_cast<QAbstractButton*>(single->overlay())->click();
    ASSERT_EQ(fixture.added.size(), 1u);
    EXPECT_EQ(fixture.added[0], single->project().styles);
    // One plain "added" shows both that the callback ran once and that the chooser was hidden
    // before it.
    EXPECT_EQ(fixture.events, std::vector<std::string>{"added"});
    EXPECT_FALSE(fixture.chooser.get());
    EXPECT_TRUE(single->chosen());
    EXPECT_EQ(single->geometryIdentifier(), "fontPickerButton");

    // Several styles: a menu of their names.
    FontProjectListItem* several = list.rows()[1];
    // The cast relies on the overlay being a button, as it is here where no creator of an overlay
    // is given. The click returns while the menu is open, so the menu can be read and used
    // afterwards.
    static_cast<QAbstractButton*>(several->overlay())->click();
    auto* menu = several->overlay()->findChild<QMenu*>("fontProjectStyles");
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction* action : menu->actions()) names << action->text();
    EXPECT_EQ(names, (QStringList{"Bold", "Italic"}));
    // The second action stands for the second style, so only Italic may reach the callback.
    menu->actions()[1]->trigger();
    menu->close();
    ASSERT_EQ(fixture.added.size(), 2u);
    EXPECT_EQ(fixture.added[1], std::vector<FontProject::Style>{several->project().styles[1]});
}

TEST(FontProjectList, TheCreatorsMenuLiesOverTheRowAndHoverShowsTheBackground) {
    StoredValue<std::vector<FontProject>> projects(std::vector<FontProject>{project("Sans", {"Regular", "Bold"}, std::nullopt)});
    int made = 0;
    // The callback for added styles is left empty, since nothing is chosen in this test.
    FontProjectList list(ActiveCompanionPlugin("G"), projects.binding(), {},
                         [&made](const FontProject&, std::function<void(const std::vector<FontProject::Style>&)>, QWidget* parent) {
                             ++made;
                             auto* overlay = new QWidget(parent);
                             overlay->setObjectName("creatorsMenu");
                             return overlay;
                         });
    list.resize(300, 200);
    list.show();
    ASSERT_EQ(list.rows().size(), 1u);
    FontProjectListItem* row = list.rows()[0];
    EXPECT_EQ(made, 1);
    EXPECT_EQ(row->overlay()->objectName(), "creatorsMenu");
    // The overlay must fill the row exactly, or parts of the row would not react to a click.
    EXPECT_EQ(row->overlay()->geometry(), row->rect());

    EXPECT_EQ(row->backgroundOpacity(), 0.0);
    // The event goes straight to the row, so the test does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->isHovered());
    EXPECT_EQ(row->backgroundOpacity(), 1.0) << "animations are off in tests";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->isHovered());
    EXPECT_EQ(row->backgroundOpacity(), 0.0);
}

}  // namespace
}  // namespace kn::ui
