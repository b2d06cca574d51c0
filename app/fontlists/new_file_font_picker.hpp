#pragma once
// The chooser that covers a new proof until it has its first fonts or the user puts the choice
// off: the title, the font file group ("Choose…" runs the font file chooser), one group per running
// companion plug-in that reports projects (its project list and, for two or more projects, the
// "All Open Fonts" row), the hint naming the editors whose plug-in is installed but idle, the
// button that opens the plug-in manager while a plug-in can still be installed, and "Choose Later"
// (the Return key). Fonts chosen here are added to the proof; two or more at once turn it into one
// style comparison section. The group that was used then flies into the font picker button.
//
// Object names: "fontChooserOverlay" (the chooser, visible while it shows), "chooserTitle",
// "chooseFontFilesButton", "pluginGroup:<pluginID>" with "allOpenFontsRow:<pluginID>" and its
// control "allOpenFonts:<pluginID>", "editorHint", "connectEditorButton", "chooseLaterButton".
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_plugin_bundle.hpp"
#include "app/projects/font_project.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/binding.hpp"

class QLabel;
class QPushButton;
class QShortcut;
class QVBoxLayout;

namespace kn {

class Executor;
class FontProjectManager;

namespace new_file_font_picker_metrics {
inline constexpr int defaultPadding = 12;
inline constexpr int defaultSpacing = 8;
inline constexpr int groupPadding = 4;
inline constexpr int fileGroupSpacing = 6;
inline constexpr int fileIconSide = 24;
inline constexpr int fileSpacerMinimum = 5;
inline constexpr double titleOpacity = 0.9;
inline constexpr double fileTitleOpacity = 0.7;
inline constexpr int titleFadeMilliseconds = 700;
inline constexpr int hintTopPadding = 10;
inline constexpr int hintMaximumLines = 2;
inline constexpr int connectPadding = 10;
inline constexpr int connectIconSide = 16;
inline constexpr int laterLabelPadding = 8;
inline constexpr int largeButtonHeight = 28;
// The "All Open Fonts" row: its text inset, the hover shape's overhang, corner and fill.
inline constexpr int allFontsTextInset = 4;
inline constexpr int allFontsRowPadding = 3;
inline constexpr int allFontsOverhangX = 6;
inline constexpr int allFontsOverhangY = 5;
inline constexpr int allFontsRadius = 4;
inline constexpr double allFontsFillOpacity = 0.05;
inline constexpr int allFontsHoverMilliseconds = 200;
// The flight of the used group into the font picker button: a spring of 0.46 s, damped 0.75.
inline constexpr double flightResponse = 0.46;
inline constexpr double flightDamping = 0.75;
}  // namespace new_file_font_picker_metrics

// Where the chooser reads the companion plug-ins: the projects each running plug-in reports, the
// running plug-ins, the three companion plug-ins with their installed states and the installable
// ones. `changes` announces changes of the first two.
struct NewFileFontPickerSources {
    std::function<std::map<std::string, std::vector<FontProject>>()> openProjects;
    std::function<std::map<std::string, ActiveCompanionPlugin>()> companionPlugins;
    std::function<std::vector<CompanionPlugin>()> plugins;
    std::function<std::vector<CompanionPlugin>()> installablePlugins;
    QPointer<ui::Observable> changes;

    // The font project manager and the shared companion plug-ins; the observation of the manager
    // ends with `owner`.
    static NewFileFontPickerSources ofManager(FontProjectManager& manager, QObject* owner);
    // No plug-in running, none installed or installable.
    static NewFileFontPickerSources none();
};

struct NewFileFontPickerServices {
    NewFileFontPickerSources sources = NewFileFontPickerSources::none();
    // Where the font information of added files is read and merged; without them it is not read.
    Executor* background = nullptr;
    Executor* mainQueue = nullptr;
    // The font picker button that the used group flies into; none: no flight.
    std::function<QWidget*()> flightTarget;
};

// One plug-in group's "All Open Fonts" row: the text with a hover background, the control that
// adds all styles (or opens the menu of groups of them) laid over the whole row.
class AllOpenFontsButton : public QWidget {
    Q_OBJECT
public:
    AllOpenFontsButton(std::vector<FontProject> openProjects, std::string pluginID,
                       std::function<void(const std::vector<FontProject::Style>&)> addStylesToProof, QWidget* parent = nullptr);
    void setProjects(std::vector<FontProject> openProjects);
    bool isHovered() const { return hovered_; }
    double backgroundOpacity() const;
    QWidget* control() const { return control_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);

    QWidget* control_ = nullptr;
    ui::EasedValue* hover_ = nullptr;
    bool hovered_ = false;
};

class NewFileFontPicker : public QWidget {
    Q_OBJECT
public:
    NewFileFontPicker(ui::Binding<Proof> proof, ui::Binding<bool> showNewFileFontPicker, NewFileFontPickerServices services,
                      QWidget* parent = nullptr);
    ~NewFileFontPicker() override;

    // The window still offers the chooser, the proof is new and has no fonts.
    bool shouldShow() const;
    bool hasOpened() const { return hasOpened_; }
    bool choseFontFile() const { return choseFontFile_; }
    const std::optional<std::string>& choseAllFontsFromPluginID() const { return choseAllFontsFromPluginID_; }

    // What "Choose…" runs after the chooser returned files.
    void addFontFiles(const std::vector<std::filesystem::path>& files);
    // The action of the project lists' rows.
    void addProjectStyles(const std::vector<FontProject::Style>& styles);
    // The action of a group's "All Open Fonts" row.
    void addAllFonts(const std::vector<FontProject::Style>& styles, const std::string& pluginID);

    // The plug-in groups by plug-in ID, in their order.
    std::vector<QWidget*> pluginGroups() const;
    QLabel* hint() const { return hint_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* chooseLaterButton() const { return later_; }
    // The pixmap flying into the font picker button while it flies.
    QWidget* flight() const { return flight_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseFontFiles();
    void refreshVisibility();
    void refreshGroups();
    void refreshHintAndConnect();
    void fadeInTitle();
    // Takes the picture of the used group or row and where it stands, for the flight.
    void prepareFlight(QWidget* used);
    // The window's flag as the chooser's parts set it: turning it off starts the flight.
    ui::Binding<bool> flagForParts();
    void hideChooser();
    void startFlight();

    ui::Binding<Proof> proof_;
    ui::Binding<bool> showNewFileFontPicker_;
    NewFileFontPickerServices services_;
    std::optional<bool> shown_;
    bool hasOpened_ = false;
    bool choseFontFile_ = false;
    std::optional<std::string> choseAllFontsFromPluginID_;

    QLabel* title_ = nullptr;
    QWidget* fileGroup_ = nullptr;
    QVBoxLayout* groupsLayout_ = nullptr;
    std::map<std::string, QPointer<QWidget>> groups_;
    std::vector<std::string> groupOrder_;
    // The projects each group shows, read by its list and its row.
    std::map<std::string, std::vector<FontProject>> projects_;
    QPointer<ui::Observable> projectChanges_;
    QLabel* hint_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* later_ = nullptr;
    std::vector<QShortcut*> shortcuts_;
    QPointer<QWidget> flight_;
    std::optional<QPixmap> flightPicture_;
    QRect flightStart_;
};

}  // namespace kn
