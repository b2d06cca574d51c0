#pragma once
// The launch and quit of the application: the steps before and after launching finishes (a second
// start is refused; the interpreter's environment, the companion's shared folders, the font
// managers, the plug-in updates and the restart notice after an update are set up), the files the
// system asks to open, and what is reset for the companion plug-in at quit.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/foundation/alert.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/active_companion_plugin.hpp"

namespace kn {
class Executor;
class FontProjectManager;
class OpenedFilesRelay;
class ProofFontManager;
}  // namespace kn

namespace kn::shell {

class AppDelegate {
public:
    // What the steps use; every member has the application's default.
    struct Services {
        // The main queue for the delayed steps (kn::mainQueue()).
        Executor* mainQueue = nullptr;
        // Whether another copy runs (will-finish step 4); none: never.
        std::function<bool()> isAnotherInstanceRunning;
        // Shows the alert of a refused start and then ends the application.
        std::function<void(const Alert&)> refuseStart;
        std::function<void()> startCrashReportingAndAnalytics;
        // The application's font project manager (FontProjectManager::shared()).
        std::function<FontProjectManager&()> fontProjectManager;
        // Makes the application's proof font manager.
        std::function<std::shared_ptr<ProofFontManager>()> makeProofFontManager;
        // The running companion plug-ins (the font project manager's).
        std::function<std::vector<ActiveCompanionPlugin>()> activeCompanionPlugins;
        // Updates the installed companion plug-ins; the editors whose plug-in it replaced.
        std::function<std::vector<FontEditor>()> updateInstalledPlugins;
        // Starts the refresh of the installed fonts without waiting for it.
        std::function<void()> refreshInstalledFonts;
        // Asks before a batch of very many fonts opens; true to open.
        std::function<bool(const Alert&)> confirm;
        std::function<void(const Alert&)> showAlert;
        // This build's number (the bundle's).
        std::optional<int64_t> buildNumber;
        bool useBuildNumberOfBundle = true;
        // Hears the name of each step as it runs (tests).
        std::function<void(std::string_view step)> trace;
        // Runs launch work that shows nothing (files written and flushed to the disk) once the
        // first window is on the screen; none: at once.
        std::function<void(std::function<void()>)> afterFirstWindow;
    };

    static constexpr auto restartNoticeDelay = std::chrono::seconds(2);

    explicit AppDelegate(Services services);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Before launching finishes: false when another copy runs (the start was refused).
    bool willFinishLaunching();
    void didFinishLaunching();
    // Files the system asks the application to open that are not proofs: to the relay.
    void openURLs(const std::vector<url::Url>& urls);
    // At quit, once.
    void willTerminate();

    bool anotherInstanceDetected() const { return anotherInstanceDetected_; }
    OpenedFilesRelay& openedFilesRelay() { return *openedFilesRelay_; }
    // The proof font manager made at launch (none before).
    const std::shared_ptr<ProofFontManager>& proofFontManager() const { return proofFontManager_; }

    // Step 10: the names of the running plug-ins' editors, and the alert 2 s later.
    void scheduleRestartNotice();

    // "{}" into the fonts-in-use file, atomically; a failure is printed.
    static void resetFontsInUseFile();

private:
    void step(std::string_view name, const std::function<void()>& action);
    // A step that shows nothing: run once the first window is shown (`afterFirstWindow`), else at
    // once; `heard`: its name goes to the trace.
    void later(std::string_view name, std::function<void()> action, bool heard = true);

    Services services_;
    std::unique_ptr<OpenedFilesRelay> openedFilesRelay_;
    std::shared_ptr<ProofFontManager> proofFontManager_;
    // The editors whose installed plug-in this launch replaced.
    std::vector<FontEditor> updatedPlugins_;
    // Until the quit steps: the launch's later steps may still run.
    std::shared_ptr<bool> launchOpen_ = std::make_shared<bool>(true);
    bool anotherInstanceDetected_ = false;
    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace kn::shell
