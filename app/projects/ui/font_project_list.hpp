#pragma once
// The font projects open in one font editor (behind one running companion plug-in), as the chooser
// of a new proof shows them: a header "Open in <editor>", a divider, and a row per project with its
// family name, a summary of its styles and its file ("Not yet saved", in orange, for a project
// never saved), or "No open font projects". Over each row lies the control through which the user
// picks styles, made by a function that the list's creator passes; choosing styles marks the row
// chosen, turns the new-proof chooser off and hands the styles to the list's action, in that order.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/font_project.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/binding.hpp"

class QLabel;
class QVBoxLayout;

namespace kn::ui {

namespace font_project_list_metrics {
inline constexpr int headerSpacing = 6;
inline constexpr int headerIconSide = 24;
// How far the divider reaches beyond the list on each side.
inline constexpr int dividerOverhang = 10;
inline constexpr double dividerOpacity = 0.6;
inline constexpr int rowSpacing = 12;
inline constexpr int rowsInset = 3;
inline constexpr int lineSpacing = 3;
inline constexpr int fileLineSpacing = 4;
inline constexpr int fileIconBox = 16;
inline constexpr int fileSymbolSide = 11;
inline constexpr int rowLeadingInset = 4;
inline constexpr int backgroundRadius = 4;
inline constexpr int backgroundOverhangX = 6;
inline constexpr int backgroundOverhangY = 5;
inline constexpr double backgroundOpacity = 0.05;
inline constexpr int hoverMilliseconds = 200;
}  // namespace font_project_list_metrics

using AddFontAction = std::function<void(const std::vector<FontProject::Style>&)>;
// The control laid over a row: it calls `choose` with the styles the user picked.
using FontProjectMenuMaker =
    std::function<QWidget*(const FontProject& project, std::function<void(const std::vector<FontProject::Style>&)> choose, QWidget* parent)>;

namespace font_project_list {
inline constexpr const char* noProjectsText = "No open font projects";
inline constexpr const char* notYetSavedText = "Not yet saved";
inline constexpr const char* menuHelp = "Proof this font\u2026";
inline constexpr const char* chosenGeometryIdentifier = "fontPickerButton";
// "Open in " and the plug-in's display name.
std::string headerText(const ActiveCompanionPlugin& plugin);
// The file line: the file's name, or "Not yet saved".
std::string fileText(const FontProject& project);
// The stand-in control until the new-proof chooser gives its own: a button ("fontProjectMenu",
// help "Proof this font…") that chooses the only style of a one-style project and otherwise opens
// a menu of the styles by name.
QWidget* makeStyleMenuButton(const FontProject& project, std::function<void(const std::vector<FontProject::Style>&)> choose,
                             QWidget* parent);
}  // namespace font_project_list

class FontProjectListItem : public QWidget {
    Q_OBJECT
public:
    FontProjectListItem(FontProject project, AddFontAction addFontAction, FontProjectMenuMaker menuMaker,
                        Binding<bool> showNewFileFontPicker, QWidget* parent = nullptr);

    const FontProject& project() const { return project_; }
    // The project changed in place (same id).
    void setProject(FontProject project);
    bool isHovered() const { return hovered_; }
    bool chosen() const { return chosen_; }
    // The hover background's opacity now (0 to 1, animated).
    double backgroundOpacity() const;
    // The identifier the row's frame is matched under: "fontPickerButton" once chosen, else the
    // project's id.
    std::string geometryIdentifier() const;
    QWidget* overlay() const { return overlay_; }
    QLabel* fileLabel() const { return file_; }

    void chooseStyles(const std::vector<FontProject::Style>& styles);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    void refreshTexts();
    void makeOverlay();

    FontProject project_;
    AddFontAction addFontAction_;
    FontProjectMenuMaker menuMaker_;
    Binding<bool> showNewFileFontPicker_;
    QLabel* family_;
    QLabel* summary_;
    QLabel* fileIcon_;
    QLabel* file_;
    QPointer<QWidget> overlay_;
    EasedValue* hover_ = nullptr;
    bool hovered_ = false;
    bool chosen_ = false;
};

class FontProjectList : public QWidget {
    Q_OBJECT
public:
    FontProjectList(ActiveCompanionPlugin pluginInfo, Binding<std::vector<FontProject>> openProjects, AddFontAction addFontAction,
                    FontProjectMenuMaker menuMaker = {}, Binding<bool> showNewFileFontPicker = Binding<bool>::constant(true),
                    QWidget* parent = nullptr);

    const ActiveCompanionPlugin& pluginInfo() const { return pluginInfo_; }
    std::vector<FontProjectListItem*> rows() const;
    // Reads the projects again: rows follow the list's order, a project keeps its row.
    void refresh();

private:
    ActiveCompanionPlugin pluginInfo_;
    Binding<std::vector<FontProject>> openProjects_;
    AddFontAction addFontAction_;
    FontProjectMenuMaker menuMaker_;
    Binding<bool> showNewFileFontPicker_;
    QVBoxLayout* rowsLayout_;
    QPointer<QWidget> empty_;
    std::vector<QPointer<FontProjectListItem>> rows_;
};

}  // namespace kn::ui
