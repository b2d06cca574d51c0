#pragma once
// The "Manage Companion Plugins" window: for Glyphs (3 and 4 in one column) and RoboFont, whether
// the editor is installed and recent enough and whether the companion plug-in is installed and
// running in it, with Install and Uninstall. One window for the whole run: show() makes it on first
// use and brings it forward centred; Done (or Return) closes it and forgets it, so the next show()
// makes a fresh one. The window works on its own copies of the shared plug-in values and looks at
// the plug-in folders again every 1.5 seconds.
#include <QDialog>
#include <QGroupBox>
#include <QPointer>

#include <functional>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_plugin_bundle.hpp"
#include "app/projects/plugin_manager.hpp"

class QTimer;
class QVBoxLayout;

namespace kn::ui {

namespace plugin_manager_metrics {
inline constexpr int spacing = 10;
inline constexpr int topMargin = 10;
inline constexpr int sideMargin = 20;
inline constexpr int bottomMargin = 25;
inline constexpr int explanationWidth = 360;
inline constexpr int columnWidth = 200;
inline constexpr int columnGap = 2;
inline constexpr int dividerTop = 20;
inline constexpr int iconSide = 80;
inline constexpr int rowSpacing = 6;
inline constexpr int installedSpacing = 7;
}  // namespace plugin_manager_metrics

// Where the window's values come from: the three plug-ins it copies, the shared Glyphs 3 value (the
// restart rule compares with it), the running companion plug-ins, and a way to hear of their
// changes (the function it returns ends the observation).
struct PluginManagerSources {
    CompanionPlugin glyphs3;
    CompanionPlugin glyphs4;
    CompanionPlugin robofont4;
    std::function<CompanionPlugin()> sharedGlyphs3;
    std::function<std::vector<ActiveCompanionPlugin>()> activePlugins;
    std::function<std::function<void()>(std::function<void()>)> observeActivePlugins;

    // The shared plug-in values and the application's font project manager.
    static PluginManagerSources application();
};

class PluginManagerView;

// One plug-in's row ("pluginRow") in a group box: Install, the green Installed notice with
// Uninstall, the restart line, or the required version. Its knValue is {"editor", "state"}.
class PluginVersionRow : public QGroupBox {
    Q_OBJECT
public:
    PluginVersionRow(PluginManagerView& view, CompanionPlugin& plugin, bool showVersionLabel, QWidget* parent = nullptr);

    PluginRowState state() const { return state_; }
    FontEditor editor() const { return plugin_.type; }
    bool pluginJustInstalled() const { return pluginJustInstalled_; }
    // Works the state out again and shows it when it changed.
    void refresh();
    void perform(plugin_manager::RowAction action);

private:
    void rebuild();

    PluginManagerView& view_;
    CompanionPlugin& plugin_;
    bool showVersionLabel_;
    bool pluginJustInstalled_ = false;
    PluginRowState state_ = PluginRowState::notInstalled;
    bool built_ = false;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

class PluginManagerView : public QWidget {
    Q_OBJECT
public:
    explicit PluginManagerView(PluginManagerSources sources, QWidget* parent = nullptr);
    ~PluginManagerView() override;

    CompanionPlugin& glyphs3() { return glyphs3_; }
    CompanionPlugin& glyphs4() { return glyphs4_; }
    CompanionPlugin& robofont4() { return robofont4_; }
    const PluginManagerSources& sources() const { return sources_; }
    std::vector<PluginVersionRow*> rows() const;

    // One tick of the timer: `isInstalled` of the three plug-ins from their folders.
    void refreshPlugins();
    // Every row works its state out again.
    void refreshRows();

signals:
    void doneClicked();

private:
    QWidget* makeGlyphsColumn();
    QWidget* makeSingleColumn(CompanionPlugin& plugin);
    QWidget* makeColumn(const char* objectName, FontEditor iconEditor, const QString& title);
    QWidget* makeNotInstalled(const CompanionPlugin& plugin, const std::string& name);

    PluginManagerSources sources_;
    CompanionPlugin glyphs3_;
    CompanionPlugin glyphs4_;
    CompanionPlugin robofont4_;
    QTimer* timer_;
    std::function<void()> stopObserving_;
};

// The required version ("Requires Glyphs 3.1.1 or later") in the caption size, wrapping.
QWidget* makeRequiredVersionLabel(const CompanionPlugin& plugin, QWidget* parent = nullptr);

class PluginManagerWindow : public QDialog {
    Q_OBJECT
public:
    // Makes the window on first use, shows it, brings it forward and centres it.
    static void show();
    // Closes the window and forgets it.
    static void close();
    // The window while it exists.
    static PluginManagerWindow* current();
    // The sources of windows made from now on; none: the application's.
    using SourcesMaker = std::function<PluginManagerSources()>;
    static void setSourcesMaker(SourcesMaker maker);

    PluginManagerView* view() const { return view_; }

protected:
    void reject() override;

private:
    explicit PluginManagerWindow(PluginManagerSources sources);
    PluginManagerView* view_;
};

}  // namespace kn::ui
