#pragma once
// The font project menus as menu entries: one open project (an entry that adds its only style,
// or a submenu of its masters, exports and group entries) and all open projects of one font editor
// (an entry that adds every style, or a submenu of group entries). The entries follow
// font_project_menus; a check mark shows what the proof holds already.
//
// Object names: "projectItem:<projectID>" (the entry or the submenu), "addStyle:<projectID>/
// <styleID>", "variableExportsNote:<projectID>", "addAllMasters:<projectID>",
// "addAllExports:<projectID>", "addActiveExports:<projectID>"; "allOpenFonts:<owner>" with
// "allMasters:<owner>", "allExports:<owner>", "allActiveExports:<owner>".
//
// The same menus as controls (`FontProjectMenuItem`, `AllFontProjectsActionButton`): with a visible
// label they show the project (or "All Open Fonts"); with a hidden one they draw nothing but the
// focus ring, so that a creator lays them over a row of its own and a click anywhere on the row
// presses the button or opens the menu.
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "app/fontlists/models/font_project_menus.hpp"

class QAction;
class QMenu;

namespace kn::font_project_menu_items {

using AddStyles = std::function<void(const std::vector<FontProject::Style>&)>;

// Appends the project's entry to the menu and returns it.
QAction* addFontProjectMenuItem(QMenu* menu, const FontProject& project, const font_project_menus::StyleIsInProof& styleIsInProof,
                                AddStyles addStylesToProof);
// Fills a menu with the content of the project's submenu.
void fillFontProjectMenu(QMenu* menu, const FontProject& project, const font_project_menus::StyleIsInProof& styleIsInProof,
                         const AddStyles& addStylesToProof);
// Opens the project's file in its font editor; when the desktop cannot, an alert tells why.
void openInFontEditorOrTell(const FontProject& project);
// Appends the entry that acts on all the projects ("All Open Fonts"); `owner` names it (the
// plug-in ID of the projects' font editor).
QAction* addAllFontProjectsItem(QMenu* menu, const std::vector<FontProject>& projects, const std::string& owner,
                                AddStyles addStylesToProof);

// One open project: a button that adds its only style, or a pull-down menu of its entries, built
// each time it opens. Named "projectItem:<projectID>"; its menu "projectMenu:<projectID>".
class FontProjectMenuItem : public QToolButton {
public:
    FontProjectMenuItem(FontProject project, bool hideLabel, font_project_menus::StyleIsInProof styleIsInProof,
                        AddStyles addStylesToProof, QWidget* parent = nullptr);
    const FontProject& project() const { return project_; }
    // The project as the editor reports it now (same id).
    void setProject(FontProject project);
    bool hidesLabel() const { return hideLabel_; }
    // The menu as it opens; null for a one-style project.
    QMenu* projectMenu() const { return menu_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    FontProject project_;
    bool hideLabel_;
    font_project_menus::StyleIsInProof styleIsInProof_;
    AddStyles addStylesToProof_;
    QMenu* menu_ = nullptr;
};

// All open projects of one font editor: a button that adds every style when each project has
// exactly one (or there is none), else a pull-down menu of the group entries. Named
// "allOpenFonts:<owner>".
class AllFontProjectsActionButton : public QToolButton {
public:
    AllFontProjectsActionButton(std::vector<FontProject> projects, bool hideLabel, std::string owner, AddStyles addStylesToProof,
                                QWidget* parent = nullptr);
    void setProjects(std::vector<FontProject> projects);
    QMenu* groupMenu() const { return menu_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    std::vector<FontProject> projects_;
    bool hideLabel_;
    std::string owner_;
    AddStyles addStylesToProof_;
    QMenu* menu_ = nullptr;
};

// The control that the list of a font editor's open projects lays over each row: a project menu
// with a hidden label that answers every style as not yet in the proof.
QWidget* makeFontProjectMenuOverlay(const FontProject& project, std::function<void(const std::vector<FontProject::Style>&)> choose,
                                    QWidget* parent);

}  // namespace kn::font_project_menu_items
