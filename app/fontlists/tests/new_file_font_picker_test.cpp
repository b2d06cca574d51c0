/*
 * Exercises the chooser shown over a new, empty proof: picking font files, putting the choice off,
 * and adding fonts from projects that running plug-ins report. make() builds a host window with
 * the chooser over it and gives it callbacks that read the fixture's members, so a test changes
 * those and calls changes.notifyChanged() to bring the chooser up to date. Results are read back
 * from the stored proof and from flag. The chooser shows only while flag is set and the proof is
 * new and without fonts; adding two or more styles at once leaves a single style comparison
 * section.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/fontlists/font_project_menu_items.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"
#include "app/fontlists/new_file_font_picker.hpp"
#include "app/projects/ui/font_project_list.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/state.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// Answers the font file chooser with the given files, or cancels it.
class AnsweringPicker : public ui::FilePicker {
public:
    // nullopt stands for a cancelled chooser, which differs from an empty list of files. The panel
    // options are ignored, and every call gets the same answer.
    explicit AnsweringPicker(std::optional<std::vector<fs::path>> answer) : answer_(std::move(answer)) {}
    std::optional<std::vector<fs::path>> choose(const ui::OpenPanelOptions&, QWidget*) override { return answer_; }

private:
    std::optional<std::vector<fs::path>> answer_;
};

FontProject projectWith(const std::string& family, std::vector<std::string> styleNames) {
    FontProject project;
    project.id = Uuid::random();
    project.familyName = family;
    int index = 0;
    for (const auto& name : styleNames) {
        FontProject::Style style;
        // Ids count from s0 within one project, so styles of two projects can share an id. When
        // two projects of one style each are added together, both styles are s0 and both are still
        // expected in the proof.
        style.id = "s" + std::to_string(index++);
        style.parentID = project.id;
        style.styleName = name;
        project.styles.push_back(style);
    }
    return project;
}

// Collects the section ids in order, so that a test can tell kept sections from new ones that
// merely look alike.
std::vector<Uuid> sectionIDs(const Proof& proof) {
    std::vector<Uuid> ids;
    for (const auto& section : proof.sections.items) ids.push_back(section.id);
    return ids;
}

CompanionPlugin companion(FontEditor type, bool installed) {
    CompanionPlugin plugin;
    plugin.type = type;
    plugin.isInstalled = installed;
    return plugin;
}

// A host of a new proof under its chooser, with plug-ins as the test sets them.
class NewFileFontPickerView : public test::FontListFixture {
protected:
    // The file picker and the animation switch are set through static calls and would outlast the
    // fixture, so both are put back here; otherwise one test's answer or its animations would
    // reach the next.
    void TearDown() override {
        ui::FilePicker::setCurrent(nullptr);
        ui::Animations::setEnabled(false);
        test::FontListFixture::TearDown();
    }

    // Builds the window anew on each call. The services capture the fixture and read its members
    // when called, so later changes to the maps are seen. Assigning host destroys a former window
    // along with its chooser and button, so pointers from an earlier make() must not be used
    // afterwards.
    NewFileFontPicker& make() {
        NewFileFontPickerServices services;
        services.sources.openProjects = [this] { return openProjects; };
        services.sources.companionPlugins = [this] { return running; };
        services.sources.plugins = [this] { return plugins; };
        services.sources.installablePlugins = [this] { return installable; };
        services.sources.changes = &changes;
        services.flightTarget = [this]() -> QWidget* { return target; };
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        target = new QPushButton(QStringLiteral("Fonts"), host.get());
        layout->addWidget(target);
        layout->addStretch(1);
        chooser = new NewFileFontPicker(proof.binding(), flag.binding(), services, host.get());
        host->resize(320, 600);
        // The chooser is not in the layout: it takes the whole area of the host and lies over the
        // button that serves as the flight target.
        chooser->setGeometry(host->rect());
        host->show();
        return *chooser;
    }
    QPushButton* button(const char* name) const { return chooser->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QWidget* named(const QString& name) const { return chooser->findChild<QWidget*>(name); }
    // Processes events until the condition holds or 5 seconds of real time have passed. The
    // condition is evaluated once more at the end, so the result reflects the state on return.
    template <class Condition>
    bool turnUntil(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }

    ui::StoredValue<Proof> proof;
    ui::StoredValue<bool> flag{true};
    ui::Observable changes;
    std::map<std::string, std::vector<FontProject>> openProjects;
    std::map<std::string, ActiveCompanionPlugin> running;
    std::vector<CompanionPlugin> plugins;
    std::vector<CompanionPlugin> installable;
    // Declared after the values that the chooser is bound to, so it is destroyed before them.
    // target and chooser are children of this window and are not deleted separately.
    std::unique_ptr<QWidget> host;
    QPushButton* target = nullptr;
    NewFileFontPicker* chooser = nullptr;
};

TEST_F(NewFileFontPickerView, ChosenFilesAreAddedAndTwoOrMoreStartAStyleComparison) {
    // files is nullopt for a cancelled chooser. fonts is the number of styles expected in the
    // proof afterwards, comparison tells whether a style comparison section is expected, and shows
    // whether the chooser stays up.
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> files;
        size_t fonts;
        bool comparison;
        bool shows;
    };
    const std::vector<Case> cases{
        {"cancelled", std::nullopt, 0, false, true},
        {"one font", std::vector<std::string>{"DejaVuSans.ttf"}, 1, false, false},
        {"two fonts", std::vector<std::string>{"DejaVuSans.ttf", "DejaVuSerif.ttf"}, 2, true, false},
        {"a folder without fonts", std::vector<std::string>{"empty"}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proof.set(Proof());
        flag.set(true);
        // Taken after the reset, since each case starts from a new Proof and is compared with the
        // ids of that one.
        const auto sectionsBefore = sectionIDs(proof.get());
        std::optional<std::vector<fs::path>> answer;
        if (c.files) {
            answer.emplace();
            for (const auto& name : *c.files) {
                if (name.ends_with(".ttf")) answer->push_back(fontFile(name));
                else {
                    // A name without .ttf becomes an empty directory: a choice was made but brings
                    // no fonts, so the chooser closes while the proof keeps its sections.
                    fs::create_directories(folder / name);
                    answer->push_back(folder / name);
                }
            }
        }
        ui::FilePicker::setCurrent(std::make_shared<AnsweringPicker>(answer));
        make();
        ASSERT_TRUE(chooser->isVisible());
        button("chooseFontFilesButton")->click();
        EXPECT_EQ(proof.get().fonts.styles().size(), c.fonts);
        EXPECT_EQ(flag.get(), c.shows) << "chosen files put the chooser away, a cancelled chooser leaves it";
        EXPECT_EQ(chooser->isVisible(), c.shows);
        EXPECT_EQ(chooser->choseFontFile(), c.files.has_value());
        const auto& sections = proof.get().sections.items;
        if (c.comparison) {
            ASSERT_EQ(sections.size(), 1u);
            EXPECT_EQ(sections[0].name, "New Section");
            EXPECT_EQ(sections[0].layout(), LayoutType::styleComparison);
            EXPECT_TRUE(sections[0].active);
        } else {
            EXPECT_EQ(sectionIDs(proof.get()), sectionsBefore);
        }
    }
}

TEST_F(NewFileFontPickerView, ReturnChoosesLaterAndAProofWithFontsOrFromAFileShowsNothing) {
    make();
    EXPECT_TRUE(chooser->isVisible());
    // focusWidget() names the child that has or would get the window's focus, so this holds even
    // when the test window is not the active one.
    EXPECT_EQ(host->focusWidget(), chooser->chooseLaterButton());
    // From another control of the chooser too.
    button("chooseFontFilesButton")->setFocus();
    QTest::keyClick(button("chooseFontFilesButton"), Qt::Key_Return);
    EXPECT_FALSE(flag.get());
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(proof.get().fonts.styles().empty()) << "choosing later adds nothing";

    // Fonts arriving from elsewhere hide it, the flag untouched; a proof read from a file never shows it.
    flag.set(true);
    EXPECT_TRUE(chooser->isVisible());
    proof.edit([&](Proof& edited) { edited.fonts.addFonts({fontFile()}); });
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(flag.get());
    Proof read;
    // The proof is without fonts again and the flag is still set, so the cleared newFile is what
    // keeps the chooser hidden here.
    read.info.newFile.reset();
    proof.set(read);
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(NewFileFontPickerView, GroupsFollowTheRunningPluginsWithTheirHintAndConnectButton) {
    const auto one = projectWith("Sans", {"Regular", "Bold"});
    const auto two = projectWith("Serif", {"Regular"});
    // std::map orders its keys, so G precedes R however they are written here, and the groups are
    // expected in that order.
    running = {{"R", ActiveCompanionPlugin("R")}, {"G", ActiveCompanionPlugin("G")}};
    openProjects = {{"R", {one}}, {"G", {one, two}}, {"G4", {two}}};  // G4 runs no plug-in
    plugins = {companion(FontEditor::glyphs3, true), companion(FontEditor::glyphs4, true), companion(FontEditor::robofont4, true)};
    installable = {companion(FontEditor::robofont4, false)};
    make();
    auto names = [&] {
        std::vector<QString> found;
        for (auto* group : chooser->pluginGroups()) found.push_back(group->objectName());
        return found;
    };
    EXPECT_EQ(names(), (std::vector<QString>{"pluginGroup:G", "pluginGroup:R"}));
    EXPECT_NE(named("allOpenFonts:G"), nullptr) << "two projects offer All Open Fonts";
    EXPECT_EQ(named("allOpenFonts:R"), nullptr);
    EXPECT_EQ(chooser->pluginGroups()[0]->findChildren<ui::FontProjectListItem*>().size(), 2u);
    EXPECT_EQ(chooser->hint()->text(), "Or open Glyphs to proof a current font project.") << "Glyphs 4 is installed and idle";
    EXPECT_TRUE(chooser->hint()->isVisible());
    EXPECT_EQ(chooser->connectButton()->text(), "Connect to RoboFont 4\u2026");

    // Glyphs stops reporting, RoboFont reports a second project, a second plug-in is installable.
    openProjects = {{"R", {one, two}}};
    running.erase("G");
    installable.push_back(companion(FontEditor::glyphs3, false));
    changes.notifyChanged();
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletions, so they are sent here; without that,
    // widgets given to deleteLater() would still turn up in the searches by name and type below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(names(), (std::vector<QString>{"pluginGroup:R"}));
    EXPECT_NE(named("allOpenFonts:R"), nullptr);
    EXPECT_EQ(chooser->pluginGroups()[0]->findChildren<ui::FontProjectListItem*>().size(), 2u);
    EXPECT_EQ(chooser->connectButton()->text(), "Connect to a Font Editor\u2026");

    // Nothing idle and nothing to install: neither hint nor button.
    plugins = {companion(FontEditor::robofont4, true)};
    installable.clear();
    changes.notifyChanged();
    // The one installed plug-in left is running already, so there is none to suggest opening. Hint
    // and button have to change during the notification itself, as no events are processed before
    // these checks.
    EXPECT_FALSE(chooser->hint()->isVisible());
    EXPECT_FALSE(chooser->connectButton()->isVisible());
}

TEST_F(NewFileFontPickerView, ProjectsAddTheirStylesAndTheUsedGroupFliesIntoTheButton) {
    ui::Animations::setEnabled(true);
    const auto sans = projectWith("Sans", {"Regular"});
    const auto serif = projectWith("Serif", {"Regular"});
    running = {{"R", ActiveCompanionPlugin("R")}};
    openProjects = {{"R", {sans, serif}}};
    make();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // Each project has one style: the row is one button that adds both.
    static_cast<QAbstractButton*>(named("allOpenFonts:R"))->click();
    EXPECT_EQ(proof.get().fonts.styles().size(), 2u);
    EXPECT_EQ(chooser->choseAllFontsFromPluginID(), "R");
    EXPECT_FALSE(flag.get());
    ASSERT_EQ(proof.get().sections.items.size(), 1u);
    EXPECT_EQ(proof.get().sections.items[0].layout(), LayoutType::styleComparison);
    ASSERT_TRUE(turnUntil([&] { return chooser->flight() != nullptr; }));
    // A QPointer turns null when its widget is deleted, which is how the end of the flight is
    // seen; a plain pointer would dangle.
    const QPointer<QWidget> flight = chooser->flight();
    EXPECT_EQ(flight->parentWidget(), host.get());
    ASSERT_TRUE(turnUntil([&] { return flight.isNull(); })) << "the picture goes once it reached the button";

    // A project row on its own: its style is added and the row flies; one font keeps the sections.
    proof.set(Proof());
    flag.set(true);
    const auto sections = sectionIDs(proof.get());
    auto rows = chooser->findChildren<ui::FontProjectListItem*>();
    ASSERT_EQ(rows.size(), 2u);
    static_cast<QAbstractButton*>(rows[1]->overlay())->click();
    EXPECT_EQ(proof.get().fonts.styles().size(), 1u);
    EXPECT_EQ(sectionIDs(proof.get()), sections);
    EXPECT_FALSE(flag.get());
    EXPECT_TRUE(turnUntil([&] { return chooser->flight() != nullptr; }));
}

// addProjectStyles() adds the styles and, as there are two, the comparison section, but does not
// clear the flag; in the tests above a click on a button does that.
TEST_F(NewFileFontPickerView, AddingProjectStylesAloneLeavesTheFlag) {
    make();
    chooser->addProjectStyles(projectWith("Sans", {"Regular", "Bold"}).styles);
    EXPECT_TRUE(flag.get());
    EXPECT_EQ(proof.get().sections.items.size(), 1u);
    EXPECT_EQ(proof.get().sections.items[0].layout(), LayoutType::styleComparison);
    EXPECT_FALSE(chooser->isVisible()) << "the proof has fonts";
}

}  // namespace
}  // namespace kn
