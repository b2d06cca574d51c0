#include "app/shell/app_delegate.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/export/export_destination.hpp"
#include "app/fontc/fontc_compiler_actor.hpp"
#include "app/fontlists/models/font_list_editing.hpp"
#include "app/fonts/installed_fonts.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/companion_plugin_bundle.hpp"
#include "app/projects/external_file_monitor.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/opened_files.hpp"
#include "app/proof/opened_files_relay.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/rendering/proof_generator.hpp"
#include "app/rendering/ui/section_preview_view.hpp"
#include "app/shell/crash_reporting.hpp"
#include "app/shell/document_tracking.hpp"
#include "app/shell/restart_notice.hpp"
#include "platform/native/core/installation.hpp"
#include "platform/native/desktop/running_applications.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {

namespace {

constexpr const char* gridLayoutDebugOptionsKey = "gridLayoutDebugOptions";
constexpr const char* showLayoutDebugBoxesKey = "showLayoutDebugBoxes";
constexpr const char* bundleIdentifier = "com.kerniva.Kerniva";

// The folder the running program was installed into: the one above its "bin" folder.
std::filesystem::path installationFolder() { return installation::root().value_or(std::filesystem::path()); }

}  // namespace

AppDelegate::AppDelegate(Services services) : services_(std::move(services)) {
    if (!services_.startCrashReportingAndAnalytics) services_.startCrashReportingAndAnalytics = startCrashReportingAndAnalytics;
    if (!services_.fontProjectManager) services_.fontProjectManager = [] () -> FontProjectManager& { return FontProjectManager::shared(); };
    if (!services_.makeProofFontManager) {
        services_.makeProofFontManager = [] {
            // The proof fonts' compiles of open UFO projects run on the installed fontc.
            installFontcCompiler(ThreadPool::shared());
            return ProofFontManager::make(ThreadPool::shared());
        };
    }
    if (!services_.activeCompanionPlugins) {
        services_.activeCompanionPlugins = [this] { return services_.fontProjectManager().activeCompanionPlugins(); };
    }
    if (!services_.updateInstalledPlugins) services_.updateInstalledPlugins = CompanionPlugin::updateInstalledPlugins;
    if (!services_.refreshInstalledFonts) {
        services_.refreshInstalledFonts = [] { ThreadPool::shared().post([] { InstalledFonts::shared().refresh(); }); };
    }
    if (!services_.showAlert) services_.showAlert = [](const Alert& alert) { showAlert(alert); };
    if (services_.useBuildNumberOfBundle && !services_.buildNumber) services_.buildNumber = buildNumber();
    auto confirm = services_.confirm;
    // Fonts given on the command line or opened with the application meet the check of the font
    // list's "+" chooser: files that give no font are left out, and the window says which and why.
    auto sortOut = [show = services_.showAlert](std::vector<url::Url> batch) {
        std::vector<url::Url> fonts;
        for (const auto& file : batch) {
            if (opened_files::fileKind(file) == opened_files::FileKind::font) fonts.push_back(file);
        }
        const auto sorted = font_list_editing::sortChosenFontFiles(fonts);
        const auto alert = font_list_editing::refusedFontFilesAlert(sorted.refused);
        if (!alert) return batch;
        std::vector<url::Url> kept;
        for (auto& file : batch) {
            const bool refused = std::any_of(sorted.refused.begin(), sorted.refused.end(),
                                             [&](const auto& entry) { return entry.file == file; });
            if (!refused) kept.push_back(std::move(file));
        }
        // After the new proof's window, so that the alert stands over it.
        mainQueue().post([show, alert = *alert] { if (show) show(alert); });
        return kept;
    };
    openedFilesRelay_ = std::make_unique<OpenedFilesRelay>([confirm](const OpenedFilesRelay::Confirmation& question) {
        if (!confirm) return true;
        return confirm(Alert{.message = question.message,
                             .informativeText = question.accessoryText,
                             .style = AlertStyle::warning,
                             .buttons = question.buttons});
    }, std::move(sortOut));
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::step(std::string_view name, const std::function<void()>& action) {
    if (services_.trace) services_.trace(name);
    // A step that fails is reported; the launch and the quit go on with the next one.
    try {
        if (action) action();
    } catch (const std::exception& error) {
        console::printLine(std::string(name) + " failed: " + error.what());
    }
}

void AppDelegate::later(std::string_view name, std::function<void()> action, bool heard) {
    if (!services_.afterFirstWindow) {
        if (heard) {
            step(name, action);
        } else {
            action();
        }
        return;
    }
    // A step's name is heard when it is asked for, in the launch's order; a failure is printed
    // when it runs.
    if (heard && services_.trace) services_.trace(name);
    services_.afterFirstWindow([name = std::string(name), action = std::move(action), open = std::weak_ptr(launchOpen_)] {
        // Not once the quit steps ran (they leave the companion an empty list).
        const auto stillOpen = open.lock();
        if (!stillOpen || !*stillOpen) return;
        try {
            action();
        } catch (const std::exception& error) {
            console::printLine(name + " failed: " + error.what());
        }
    });
}

bool AppDelegate::willFinishLaunching() {
    if (isRunningInPreviews()) return true;
    console::printLine("Running in Release mode");
    step("instanceCheck", nullptr);
    if (services_.isAnotherInstanceRunning && services_.isAnotherInstanceRunning()) {
        console::printLine("\U0001F6A8 Another instance of the app is already running. Only one can run at a time.");
        anotherInstanceDetected_ = true;
        const Alert alert{.message = appName() + " is Already Running",
                          .informativeText = "Another copy of the app is already running, and only one can run at a time.",
                          .style = AlertStyle::warning,
                          .buttons = {"OK"}};
        if (services_.refuseStart) services_.refuseStart(alert);
        return false;
    }
    return true;
}

void AppDelegate::didFinishLaunching() {
    if (isRunningInPreviews() || anotherInstanceDetected_ || launched_) return;
    launched_ = true;
    // Read before this launch records its build.
    const bool appBuildChanged = isNewAppVersion(services_.buildNumber, UserDefaults::standard());

    // The companion plug-ins export the styles in use by themselves only while they find the
    // application among the running ones.
    step("registerRunningApplication", [] {
        if (!desktop::registerRunningApplication(bundleIdentifier, installationFolder())) {
            console::printLine("\u26A0\uFE0F Couldn\u2019t record the app as running in " + desktop::runningAppsFolder().string() +
                               "; the font editors\u2019 plug-ins won\u2019t export the fonts in use by themselves.");
        }
    });
    step("configurePythonEnvironment", [] { configurePythonEnvironment(); });
    step("startCrashReportingAndAnalytics", [this] { services_.startCrashReportingAndAnalytics(); });
    step("createAppFolders", [] {
        // The application's data folder ($XDG_DATA_HOME/Kerniva) is new on a fresh account.
        std::error_code error;
        std::filesystem::create_directories(companion_folders::appFolder().parent_path(), error);
        companion_folders::createAppFolders();
    });
    step("fontProjectManager", [this] {
        services_.fontProjectManager();
        FontProjectManager::clearPluginExportsFolder();
    });
    step("proofFontManager", [this] {
        proofFontManager_ = services_.makeProofFontManager();
        ProofFontManager::clearLiveFontExports();
        // The companion plug-ins' list of the fonts in use starts from this launch's state.
        later("proofFontManager", [manager = std::weak_ptr(proofFontManager_)] {
            if (const auto live = manager.lock()) live->writeFontsInUse();
        }, false);
        // The section editors' live previews follow the font sources and the linked files.
        rendering_ui::SectionPreviewEvents::follow(proofFontManager_, ExternalFileMonitor::shared());
        // The proof windows follow renamed font files, new project binaries and moved linked files.
        DocumentTrackingEvents::follow(proofFontManager_, ExternalFileMonitor::shared());
    });
    step("updateInstalledPlugins", [this] { updatedPlugins_ = services_.updateInstalledPlugins(); });
    step("migrateDefaultExportFolder", [] { ProofSettings::migrateDefaultExportFolder(); });
    // What exports killed midway left in the temporary folder.
    step("removeLeftoversOfKilledExports", [] {
        std::error_code error;
        const auto folder = std::filesystem::temp_directory_path(error);
        if (!error) export_destination::removeLeftoversOfKilledExports(folder);
    });
    if (appBuildChanged) step("restartNotice", [this] { scheduleRestartNotice(); });
    if (services_.buildNumber) {
        later("latestAppVersion", [build = *services_.buildNumber] { UserDefaults::standard().setInteger(latestAppVersionKey, build); });
    }
    // The installed fonts' names are read on a worker; the labels' font menu refreshes them itself if
    // it opens first, so the reading waits for the first window rather than compete with it.
    later("refreshInstalledFonts", [refresh = services_.refreshInstalledFonts] { refresh(); });
    step("removeLayoutDebugDefaults", [] {
        UserDefaults::standard().remove(gridLayoutDebugOptionsKey);
        UserDefaults::standard().remove(showLayoutDebugBoxesKey);
    });
}

void AppDelegate::scheduleRestartNotice() {
    // An editor whose plug-in was up to date already runs this build's plug-in: only one whose
    // installed plug-in this launch replaced runs an older one and needs a restart.
    std::vector<ActiveCompanionPlugin> older;
    for (const auto& plugin : services_.activeCompanionPlugins())
        if (std::find(updatedPlugins_.begin(), updatedPlugins_.end(), plugin.type) != updatedPlugins_.end())
            older.push_back(plugin);
    const auto names = restartNoticeNames(older);
    if (names.empty()) return;
    const Alert alert = restartFontEditorsAlert(joinedList(names));
    Executor& queue = services_.mainQueue ? *services_.mainQueue : mainQueue();
    queue.postAfter(restartNoticeDelay, [show = services_.showAlert, alert] { show(alert); });
}

void AppDelegate::openURLs(const std::vector<url::Url>& urls) {
    if (urls.empty()) {
        console::printLine("Opened files/links but no urls.");
        return;
    }
    std::string paths;
    for (const auto& each : urls) paths += url::tildeAbbreviatedPath(each) + "\n";
    console::printLine("Opening other files: \n" + string::indented(paths, 1));
    openedFilesRelay_->relay(urls);
}

void AppDelegate::willTerminate() {
    if (isRunningInPreviews() || anotherInstanceDetected_ || terminated_) return;
    terminated_ = true;
    *launchOpen_ = false;
    // A request to an editor still waiting ends before the folder its answer would come to is emptied.
    step("stopEditorRequests", [this] {
        if (proofFontManager_) proofFontManager_->stopEditorRequests();
    });
    step("clearPluginExportsFolder", [] { FontProjectManager::clearPluginExportsFolder(); });
    step("resetFontsInUseFile", [] { resetFontsInUseFile(); });
    step("unregisterRunningApplication", [] { desktop::unregisterRunningApplication(); });
}

void AppDelegate::resetFontsInUseFile() {
    try {
        files::writeFileAtomically(companion_folders::fontsInUseFile(), "{}");
    } catch (const std::exception& error) {
        console::printLine(std::string("\u26A0\uFE0F Failed to write fontsInUse.json: ") + error.what());
    }
}

}  // namespace kn::shell
