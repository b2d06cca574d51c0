// knui: opens one of the application's windows, plays a script of user actions on it and prints
// what the windows show as one JSON document. See usage() or `knui --help`.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QFont>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/rendering/proof_generator.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/application_style.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/plain_text_defaults.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "tools/knui/runner.hpp"
#include "tools/knui/script.hpp"
#include "tools/knui/session.hpp"

namespace {

const char* const usageText = R"(usage: knui run SCRIPT.json [--user-folders]
       knui windows
       knui --help

Opens the window that the script names, plays its steps as a user would and prints one JSON
document of what the windows show: {"windows", "alerts", "proof", "settings", "menus", "desktop",
"clipboard"?, "console", "errors"}.

Script: {"open": NAME, "proof": PATH?, "files": [PATH...]?, "size": [W, H]?, "steps": [STEP...]}
Steps (one step key each; run in order from timers, so modal alerts and menus never block):
  {"click": T}  {"doubleClick": T}  {"rightClick": T}    {"type": S, "into": T?}
  {"key": "Ctrl+Shift+N"}  {"select": T, "item": S or INDEX}  {"check": T, "on": BOOL}
  {"drop": [PATH...], "on": T}  {"drag": T, "to": T}  {"answer": BUTTON}
  {"chooseFiles": [PATH...]}  {"menu": "File/Export"}  {"wait": MS}  {"screenshot": PNG}
  {"dump": JSON}  {"save": PATH}
Target T: an objectName, or {"text": S, "role"?: R, "index"?: N} (text, accessible name,
placeholder or tool tip; roles button, field, menu, list, row, checkbox, popup, slider, label).
Targets are awaited for 1 s.

Environment: the windows are offscreen unless QT_QPA_PLATFORM says otherwise, drawn with the
Fusion style and DejaVu Sans at scale 1, without animations.
Folders: the user's settings and data are never touched unless asked. Each of XDG_CONFIG_HOME,
XDG_DATA_HOME and XDG_CACHE_HOME that the environment does not set points into a temporary folder
that is removed at the end; set them to prepare or keep settings, or pass --user-folders to use
the defaults under the home folder.

Exit status 0 with the document on standard output; 1 for a bad script, an unknown window or a
step that fails, with "knui: step N (kind): ..." on standard error (N from 1).
)";

// Returns the status it was given, so callers can write "return usage(1)"; only status 0 prints on
// standard output, which keeps that stream free of text when the call was wrong.
int usage(int status) {
    std::fputs(usageText, status == 0 ? stdout : stderr);
    return status;
}

// Exceptions that escape an event handler are recorded and the run goes on.
class DriverApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Not owned. Set by main only while its Session exists; an exception caught while it is null
    // is swallowed without a record.
    kn::knui::Session* session = nullptr;

    // Qt does not support exceptions passing through its event loop, so they are stopped here, at
    // the call that delivers the event. The event then counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            if (session) session->recordError(std::string("exception: ") + error.what());
        } catch (...) {
            if (session) session->recordError("exception: unknown");
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") return usage(0);
    bool userFolders = false;
    std::string scriptPath;
    if (command == "run") {
        // The flag may stand before or after the path. A second path or another argument starting
        // with "--" ends in the usage text instead of being ignored.
        for (int i = 2; i < argc; ++i) {
            const std::string argument = argv[i];
            if (argument == "--user-folders") {
                userFolders = true;
            } else if (scriptPath.empty() && !argument.starts_with("--")) {
                scriptPath = argument;
            } else {
                return usage(1);
            }
        }
        if (scriptPath.empty()) return usage(1);
    } else if (command != "windows") {
        return usage(1);
    }

    // Answered before the environment and the QApplication are set up, so listing the names needs
    // neither a display nor temporary folders.
    if (command == "windows") {
        for (const auto& name : kn::knui::registeredWindowNames()) std::printf("%s\n", name.c_str());
        return 0;
    }

    kn::knui::Script script;
    try {
        std::ifstream file(scriptPath, std::ios::binary);
        if (!file) throw kn::knui::ScriptError(0, "script", "cannot read " + scriptPath);
        std::stringstream text;
        text << file.rdbuf();
        script = kn::knui::parseScript(text.str());
    } catch (const kn::knui::ScriptError& error) {
        // Step 0 marks an error that belongs to no step, such as an unreadable script; it is
        // printed with its kind alone, as in "knui: script: ...".
        if (error.step > 0) {
            std::fprintf(stderr, "knui: step %d (%s): %s\n", error.step, error.kind.c_str(), error.what());
        } else {
            std::fprintf(stderr, "knui: %s: %s\n", error.kind.c_str(), error.what());
        }
        return 1;
    }

    // These must be set before the QApplication is constructed, since Qt reads them while
    // starting. The last argument tells whether to overwrite: a platform chosen by the caller
    // stays, while scale and font resolution are forced so that sizes do not depend on the
    // desktop.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    setenv("QT_FONT_DPI", "96", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    setenv("KN_NO_ANIMATIONS", "1", 1);
    // The variables of the embedded interpreter, as the program sets them before its first thread:
    // a window's launch then changes nothing that the threads reading its proofs may be reading.
    kn::configurePythonEnvironment();
    // Made even with --user-folders, because the runtime folder below may need it. It is declared
    // before the application and so destroyed after it, when main returns; only then are the
    // folders removed.
    QTemporaryDir folders(QDir::tempPath() + QStringLiteral("/knui-XXXXXX"));
    if (!userFolders) {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const char* value = std::getenv(variable);
            // A variable that is set but empty counts as not set. XDG_CONFIG_HOME, for example,
            // then points to "xdg_config_home" inside the temporary folder.
            if (value && *value) continue;
            const QString folder = folders.filePath(QString::fromLatin1(variable).toLower());
            QDir().mkpath(folder);
            setenv(variable, folder.toLocal8Bit().constData(), 1);
        }
    }

    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); !runtime || !*runtime) {
        const QString folder = folders.filePath(QStringLiteral("runtime"));
        QDir().mkpath(folder);
        // Qt expects the runtime folder to be accessible to its owner alone (mode 0700) and warns
        // otherwise.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("XDG_RUNTIME_DIR", folder.toLocal8Bit().constData(), 1);
    }

    // Makes Qt build its dialogs from widgets of this process, where a script's steps can find
    // them; a native dialog would not be among the application's widgets.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    DriverApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kerniva"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    kn::ui::installApplicationStyle();
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not change with the screen's resolution.
    font.setPixelSize(13);
    QApplication::setFont(font);
    for (auto effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip,
                        Qt::UI_FadeTooltip, Qt::UI_AnimateToolBox}) {
        QApplication::setEffectEnabled(effect, false);
    }
    kn::ui::Animations::setEnabled(false);
    // A named object, so it lives until main returns, past the session and its windows.
    const kn::ui::PlainTextDefaults plainText;
    kn::knui::setDriven(true);
    // Every window runs with the application's main queue, as in the application.
    kn::ui::QtMainQueue::install();
    // A run whose last window closes ("Close the Proof") still plays its steps and prints.
    QApplication::setQuitOnLastWindowClosed(false);
    // Standard output carries the document; the error reporter's lines are console lines.
    kn::console::setOutput(stderr);

    // Stays 1 unless the event loop returns a status. The block below ends the session and the
    // runner while the application still exists.
    int status = 1;
    {
        kn::knui::Session session;
        application.session = &session;
        // Declared after the session it refers to, so it is destroyed first.
        kn::knui::Runner runner(std::move(script), session);
        // Only queues the opening; nothing of the script happens until exec() runs the event loop.
        runner.start();
        status = QApplication::exec();
        // Cleared before the session goes out of scope, so that notify() cannot reach a destroyed
        // one while the windows are being deleted.
        application.session = nullptr;
        // Close what the run opened before the session's recorders go.
        QList<QPointer<QWidget>> windows;
        // Windows with a parent are left to that parent, which deletes them. Deleting one window
        // may also destroy another in the list; its QPointer then reads null, and deleting null
        // does nothing.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->parentWidget()) windows << window;
        }
        for (const auto& window : windows) delete window.data();
    }
    // The value the runner passed to QCoreApplication::exit: 0 once the document is printed, 1
    // after a failed opening or step.
    return status;
}
