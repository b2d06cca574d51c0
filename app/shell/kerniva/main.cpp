// kerniva [FILES...]: the application. A start while another copy of it runs hands the files over
// to that copy and ends.
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/accessibility.hpp"
#include "app/fontlists/installed_font_picker.hpp"
#include "app/foundation/application_information.hpp"
#include "app/rendering/proof_generator.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/application_style.hpp"
#include "app/runtime/plain_text_defaults.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/application.hpp"
#include "platform/native/desktop/desktop_applications.hpp"
#include "platform/native/fonts/system_fonts.hpp"

namespace {

const char* const usageText = R"(usage: kerniva [FILES...]
       kerniva --version

Opens proofs (.knproof) in their windows and makes a new proof of the other files (fonts, texts,
images, PDF files). While Kerniva runs, a later start hands its files to the running copy.
)";

std::string versionText() {
    return "Kerniva " + kn::appVersion().value_or("?") + " (" + kn::buildVersion().value_or("?") + ")";
}

// How many installed fonts make Qt's database start with the interface's fonts only.
constexpr size_t manyInstalledFonts = 2000;
// How long after the first window is shown Qt's database takes every installed font.
constexpr std::chrono::milliseconds allFontsDelay{1000};

// Calls functions once, after the first window of the application has been shown (from the
// event loop, once the showing is done, in the order they were given): one filter of the
// application's events, however many functions wait.
class WhenFirstWindowShown : public QObject {
public:
    static void call(std::function<void()> action) {
        if (!waiting_) {
            waiting_ = new WhenFirstWindowShown;
            qApp->installEventFilter(waiting_);
        }
        waiting_->actions_.push_back(std::move(action));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            waiting_ = nullptr;
            QTimer::singleShot(0, qApp, [actions = std::move(actions_)] {
                for (const auto& action : actions) action();
            });
            deleteLater();
        }
        return false;
    }

private:
    WhenFirstWindowShown() : QObject(qApp) {}
    static inline WhenFirstWindowShown* waiting_ = nullptr;
    std::vector<std::function<void()>> actions_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!onlyFiles && std::strcmp(argument, "--version") == 0) {
            std::printf("%s\n", versionText().c_str());
            return 0;
        }
        if (!onlyFiles && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
            std::fputs(usageText, stdout);
            return 0;
        }
        if (!onlyFiles && std::strcmp(argument, "--") == 0) {
            onlyFiles = true;
            continue;
        }
        if (!onlyFiles && argument[0] == '-' && argument[1] != '\0') {
            std::fprintf(stderr, "kerniva: unknown option %s\n", argument);
            std::fputs(usageText, stderr);
            return 2;
        }
        files.emplace_back(argument);
    }

    // What the first window needs that waits on no window is begun on a thread of its own at
    // once, while the connection to the display is made, so that the window finds it done:
    // fontconfig reads its configuration and every font folder's cache (and scans the fonts of a
    // folder without one) when the first text is measured; a proof window's export row asks the
    // desktop (GIO, loaded then) for the default PDF application; once the application exists, Qt
    // lists every installed font into its font database the first time a text is measured (with
    // thousands of fonts installed, most of the wait for the first window), and loads every image
    // format plug-in the first time it reads an image (the menu bar's own symbol). Qt's font
    // database is shared by the threads under its own lock; the window's first text finds it
    // filled, or waits for it.
    // The environment is changed only before any other thread runs: fontconfig and Qt read it on
    // the start thread.
    kn::configurePythonEnvironment();
    std::promise<void> applicationMade;
    // With thousands of fonts installed, Qt's database lists at first only the fonts the interface's
    // text is set in (see SystemFonts::startWithInterfaceFonts), and every font once the first
    // window is shown: listing every font took most of the wait for the first window.
    // The first window's text waits for that choice: a text measured before it would have Qt list
    // every font.
    static std::atomic<bool> fewFonts{false};
    std::promise<void> fontsChosen;
    std::future<void> fontsChosenFuture = fontsChosen.get_future();
    std::thread([made = applicationMade.get_future(), chosen = std::move(fontsChosen)]() mutable {
        kn::SystemFonts::loadConfiguration();
        fewFonts = kn::SystemFonts::startWithInterfaceFonts(manyInstalledFonts);
        chosen.set_value();
        kn::desktop::loadLibraries();
        made.wait();
        QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("x"));
        QImageReader::supportedImageFormats();
    }).detach();
    QApplication application(argc, argv);
    applicationMade.set_value();
    QApplication::setApplicationName(QStringLiteral("Kerniva"));
    QApplication::setApplicationDisplayName(QString::fromStdString(kn::appName()));
    QApplication::setApplicationVersion(QString::fromStdString(kn::appVersion().value_or("")));
    QApplication::setDesktopFileName(QStringLiteral("com.kerniva.Kerniva"));
    // The icon themes are read for the application's icon once its first window is on the
    // screen; the windows take the icon then.
    WhenFirstWindowShown::call([] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("com.kerniva.Kerniva"))); });
    WhenFirstWindowShown::call([] {
        if (!fewFonts) return;
        // Every installed font, on a thread of its own, once the window is on the screen and laid
        // out (its show event comes before it is mapped, and a text measured meanwhile would wait for
        // the whole list): Qt's database is made again from the whole configuration (a font added
        // and taken away empties it) and filled there.
        QTimer::singleShot(allFontsDelay, qApp, [] { std::thread([] {
            kn::listEveryInstalledFontInQt();
            QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("x"));
        }).detach(); });
    });
    QApplication::setQuitOnLastWindowClosed(false);
    kn::ui::installApplicationStyle();
    kn::ui::QtMainQueue::install();
    kn::ui::Alerts::install();
    const kn::ui::PlainTextDefaults plainText;
    kn::ui::accessibility::install();

    kn::shell::Application::Options options;
    options.exit = [](int status) { QCoreApplication::exit(status); };
    // The launch's files that no window waits for (settings and the companion's list of fonts in
    // use, each written and flushed to the disk) are written once the window is shown.
    options.services.afterFirstWindow = [](std::function<void()> work) { WhenFirstWindowShown::call(std::move(work)); };
    kn::shell::Application kerniva(std::move(options));
    fontsChosenFuture.wait();
    if (const auto start = kerniva.launch(files);
        start == kn::shell::Application::Start::forwarded || start == kn::shell::Application::Start::notForwarded) {
        // The files went to the running copy (or none could); the start thread is not waited for.
        std::fflush(nullptr);
        std::_Exit(start == kn::shell::Application::Start::forwarded ? 0 : 1);
    }
    const int status = QApplication::exec();
    // The quit steps have run; background work (the installed-fonts refresh, folder monitors) is
    // not waited for.
    std::fflush(nullptr);
    std::_Exit(status);
}
