#pragma once
// The start screen, the content of the start window: on the left the application's icon, name and
// version, the offer of the Glyphs 4 plug-in, and the actions "Create a new proof", "Open a proof
// file" and "Learning Resources"; on the right the recent proof documents, opened by double-click
// or shown in the file manager from the row's menu.
//
// Each time the screen appears it reads the recent documents again ("Updating recent
// documents..."), asks the updater 2 seconds later whether an update exists (unless one is known)
// and lets the Glyphs 4 offer show 0.5 seconds later. A step whose wait is cut short by the screen
// going away runs at once.
#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/projects/companion_plugin_bundle.hpp"
#include "platform/native/tasks/clock.hpp"

class QLabel;

namespace kn {
class AppUpdater;
}

namespace kn::ui {
class AppVersionAndUpdateLabel;
class AppUpdaterChanges;
class SymbolNotice;
}  // namespace kn::ui

namespace kn::shell {

namespace start_screen_metrics {
inline constexpr int leftColumnWidth = 440;
inline constexpr int leftColumnSpacing = 44;
inline constexpr int leftColumnPadding = 25;
inline constexpr int rightColumnWidth = 280;
inline constexpr int appIconSide = 128;
inline constexpr int appTitleSize = 22;
inline constexpr int noticeTop = 16;
inline constexpr int buttonIconWidth = 26;
inline constexpr int buttonIconHeight = 22;
inline constexpr int approxActionButtonLabelWidth = 170;
inline constexpr int actionButtonSpacing = 4;
// The action buttons move down by this while an update or the Glyphs 4 offer shows.
inline constexpr int actionButtonsOffset = 15;
inline constexpr int recentIconSide = 32;
inline constexpr int recentRowPadding = 3;
inline constexpr Duration updateProbeDelay = std::chrono::seconds(2);
inline constexpr Duration noticeDelay = std::chrono::milliseconds(500);
}  // namespace start_screen_metrics

namespace start_screen {

inline constexpr const char* updatingRecentDocuments = "Updating recent documents...";
inline constexpr const char* recentDocumentsPlaceholder = "Recent Proof Documents";
inline constexpr const char* glyphs4NoticeText = "Install the Glyphs 4 plugin";
inline constexpr const char* showInFolderTitle = "Show in Folder";
inline constexpr const char* failedToOpenRecentDocument = "Failed to open recent document.";

// The two lines and the help of a recent document's row.
struct RecentDocumentTexts {
    std::string name;     // the file name without its extension
    std::string path;     // the path with the home folder as "~"
    std::string toolTip;  // the file name, an empty line, the "~" path
};
RecentDocumentTexts recentDocumentTexts(const std::filesystem::path& file);

// What a double-click opens: the selected rows' documents in list order (not the clicked row alone).
std::vector<std::filesystem::path> documentsToOpen(const std::vector<std::filesystem::path>& recents, const std::set<size_t>& selection);
// What "Show in Folder" on a row shows: every selected document when the row is selected, else the
// row's document alone.
std::vector<std::filesystem::path> documentsToReveal(const std::vector<std::filesystem::path>& recents,
                                                     const std::set<size_t>& selection, size_t row);

// Whether the offer of the Glyphs 4 plug-in shows: once the screen has been there 0.5 seconds,
// while Glyphs 4 is installed without its plug-in and the plug-in is installed for Glyphs 3 or 4.
bool showsGlyphs4Notice(bool viewHasAppeared, const std::vector<CompanionPlugin>& installablePlugins,
                        const std::vector<CompanionPlugin>& sharedPlugins);

}  // namespace start_screen

// What the screen does outside itself.
struct StartScreenServices {
    std::function<std::vector<std::filesystem::path>()> recentDocuments;
    std::function<void()> newDocument;
    std::function<void(QWidget* parent)> openDocument;
    // Opens one recent document; the reason when it could not be opened.
    std::function<std::optional<std::string>(const std::filesystem::path&)> openRecentDocument;
    // Closes the start window (after a recent document opened).
    std::function<void()> dismiss;
    std::function<void()> openLearningResources;
    std::function<void(const std::vector<std::filesystem::path>&)> reveal;
    std::function<void()> showPluginManager;
    // CompanionPlugin::installablePlugins() and the three shared plug-ins.
    std::function<std::vector<CompanionPlugin>()> installablePlugins;
    std::function<std::vector<CompanionPlugin>()> sharedPlugins;
    AppUpdater* updater = nullptr;

    // The application's: its document controller, the desktop, the shared updater and plug-ins.
    static StartScreenServices application();
};

class StartScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartScreen(StartScreenServices services, QWidget* parent = nullptr);
    ~StartScreen() override;

    const std::vector<std::filesystem::path>& recentDocuments() const { return recentDocuments_; }
    std::set<size_t> selection() const;
    QListWidget* recentList() const { return list_; }
    bool viewHasAppeared() const { return viewHasAppeared_; }
    // Whether the Glyphs 4 offer shows now.
    bool showsGlyphs4Notice() const;
    ui::SymbolNotice* glyphs4Notice() const { return notice_; }
    // How far the action buttons sit below their place.
    int actionButtonsOffset() const;

    // The row's menu ("Show in Folder"), as a right-click on the row shows it.
    QMenu* makeRowMenu(size_t row);
    // Opens the selected documents.
    void openSelection();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeActions();
    QWidget* makeRecentList();
    void reloadRecentDocuments();
    void refreshNotice();
    void placeNotice();
    void runPendingSteps();

    StartScreenServices services_;
    ui::AppUpdaterChanges* updaterChanges_ = nullptr;
    std::vector<std::filesystem::path> recentDocuments_;
    bool viewHasAppeared_ = false;
    int appearance_ = 0;
    bool probePending_ = false;
    bool gatePending_ = false;
    QWidget* leftColumn_ = nullptr;
    QWidget* header_ = nullptr;
    ui::AppVersionAndUpdateLabel* versionLabel_ = nullptr;
    ui::SymbolNotice* notice_ = nullptr;
    QWidget* actions_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* placeholder_ = nullptr;
};

}  // namespace kn::shell
