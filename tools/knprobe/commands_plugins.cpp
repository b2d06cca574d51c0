// knprobe commands of the companion link's file side: the companion plug-in bundles in the editors,
// watching the files of one owner and the set of open proofs.
#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>

#include "app/projects/companion_plugin_bundle.hpp"
#include "app/projects/file_system_monitor.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/open_documents_manager.hpp"
#include "app/projects/plugin_manager.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// The match is exact and case-sensitive. These words are the same as those kindName prints, so a
// new kind has to be added to both functions and to the usage text of watch-files.
WatchedFileKind parseKind(const std::string& text) {
    if (text == "fontBinary") return WatchedFileKind::fontBinary;
    if (text == "textDocument") return WatchedFileKind::textDocument;
    if (text == "image") return WatchedFileKind::image;
    if (text == "fontSource") return WatchedFileKind::fontSource;
    throw ProbeError("unknown kind: " + text);
}

std::string kindName(WatchedFileKind kind) {
    switch (kind) {
        case WatchedFileKind::fontBinary: return "fontBinary";
        case WatchedFileKind::textDocument: return "textDocument";
        case WatchedFileKind::image: return "image";
        case WatchedFileKind::fontSource: return "fontSource";
    }
    // The switch has no default, which lets a compiler warn when a kind is added without a name.
    // This line is reached only by a value outside the cases above.
    return "";
}

// Gives the word printed under "change". It has the same shape as kindName: one case per value and
// an empty text for anything else.
std::string changeName(ExternalFileChangeType::Case change) {
    switch (change) {
        case ExternalFileChangeType::Case::renamed: return "renamed";
        case ExternalFileChangeType::Case::moved: return "moved";
        case ExternalFileChangeType::Case::modified: return "modified";
        case ExternalFileChangeType::Case::deleted: return "deleted";
    }
    return "";
}

int watchFilesCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--kind", "--seconds"});
    const auto& paths = args.positional(1);
    const WatchedFileKind kind = parseKind(args.value("--kind", "fontBinary"));
    // A negative limit, which is also the default, means that the watch has no end of its own.
    const double limit = args.number("--seconds", -1);

    // A main loop whose clock follows real time, so that the monitor's delays run as they would.
    FakeClock clock;
    FakeClockLoop loop(clock);
    // The loop and the pool are declared before the monitor that uses them, so they are destroyed
    // after it.
    ThreadPool background(1);
    auto monitor = FileSystemExternalFileMonitor::create(loop, background);
    // The handler is set before any file is watched, so that no early change finds it missing.
    monitor->onFileChanged = [](const ExternalFileEvent& event) {
        Json line = Json::object();
        line["url"] = url::plainPath(event.url);
        line["kind"] = kindName(event.kind);
        line["change"] = changeName(event.change.kind);
        // Only a rename or a move has an earlier place to report; for the other changes the key is
        // left out altogether.
        if (event.change.kind == ExternalFileChangeType::Case::renamed ||
            event.change.kind == ExternalFileChangeType::Case::moved)
            line["oldURL"] = url::plainPath(event.change.oldURL);
        printJson(line);
        // Output to a pipe is buffered, so without the flush a waiting reader would see a change
        // only much later.
        std::cout.flush();
    };
    std::vector<url::Url> files;
    for (const auto& path : paths) files.push_back(url::fromUserPath(path));
    // All files are registered in one call under one random owner identifier, so the command acts
    // as a single owner.
    monitor->setWatchedFiles(files, kind, Uuid::random());
    // Callers wait for this line before they change the files.
    std::cerr << "Watching " << monitor->watchedFileCount() << " files." << std::endl;

    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (;;) {
        // The condition is never true, so the call ends by its 20 ms limit and not by a result.
        // That gives posted work its turn and keeps the rounds from spinning.
        loop.runUntil([] { return false; }, std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        // The fake clock moves by the real time that passed since the last round: if a round took
        // 23 ms, it moves 23 ms. Using one reading for both the step and the new mark keeps
        // rounding or lost time from adding up.
        loop.advance(now - last);
        last = now;
        // The limit is checked at the end of a round, so --seconds 0 still runs one round before
        // it stops.
        if (limit >= 0 && now - start >= seconds(limit)) break;
    }
    return 0;
}

int openProofsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& words = args.positional(1);
    // The manager gets standard error as its stream, which keeps standard output for the JSON.
    OpenDocumentsManager manager(&std::cerr);
    std::string operation;
    for (const auto& word : words) {
        // An operation stays in force until the next one is named. For two different identifiers A
        // and B, "add A B remove A" leaves B open.
        if (word == "add" || word == "remove") {
            operation = word;
            continue;
        }
        // An identifier before the first operation is refused instead of being given a default.
        // This error and the one for a malformed identifier end the command before any JSON is
        // printed.
        if (operation.empty()) throw ProbeError("expected add or remove before " + word);
        auto id = Uuid::fromString(word);
        if (!id) throw ProbeError("not a UUID: " + word);
        if (operation == "add") manager.addOpenProof(*id);
        else manager.removeOpenProof(*id);
    }
    std::vector<std::string> texts;
    for (const auto& id : manager.openProofIDs()) texts.push_back(id.uuidString());
    // Sorting the texts makes the output independent of the order in which the manager lists its
    // proofs, so two runs can be compared.
    std::sort(texts.begin(), texts.end());
    Json result = Json::object();
    result["openProofIDs"] = texts;
    printJson(result);
    return 0;
}

// Turns an editor's raw value into the editor, the reverse of the font_editor::rawValue call that
// prints it in each row.
FontEditor parseEditor(const std::string& text) {
    const auto editor = font_editor::fromRawValue(text);
    if (!editor) throw ProbeError("unknown editor: " + text + " (G3, G4 or R4)");
    return *editor;
}

// The plug-ins that the font project manager finds running at start-up: the records in "Open
// Projects" of editors that still run (the others are removed as stale).
std::vector<ActiveCompanionPlugin> activeCompanionPlugins() {
    // The pool has a single thread and stands in as the main queue while this function runs, so
    // the work posted to it runs one task at a time.
    ThreadPool queue(1);
    ScopedMainQueue main(queue);
    std::promise<std::vector<ActiveCompanionPlugin>> active;
    // The manager is created, read and destroyed inside one task, so its whole life is spent on
    // the queue it was given. The plug-ins leave through the promise, and the caller blocks on the
    // future until they are there.
    queue.post([&] {
        FontProjectManager manager(queue, FontProjectDirectory::shared(),
                                   {.observeTerminations = false, .watchNewProjects = false});
        active.set_value(manager.activeCompanionPlugins());
    });
    return active.get_future().get();
}

int companionPluginsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--install", "--uninstall"}, {"--update"});
    // The returned list is not needed. The call is made for its check that the command has no
    // positional arguments.
    args.positional(0, 0);
    const auto install = args.value("--install");
    const auto uninstall = args.value("--uninstall");
    // Both editor names are parsed before any bundle is touched, so a misspelled --uninstall stops
    // the command before --install has changed anything.
    const std::optional<FontEditor> installed = install ? std::optional(parseEditor(*install)) : std::nullopt;
    const std::optional<FontEditor> removed = uninstall ? std::optional(parseEditor(*uninstall)) : std::nullopt;

    // The actions have a fixed order whatever the order of the options: update, install,
    // uninstall. When one editor is named in both options, the uninstall therefore has the last
    // word.
    if (args.flag("--update")) CompanionPlugin::updateInstalledPlugins();
    if (installed) CompanionPlugin::forEditor(*installed).install();
    if (removed) CompanionPlugin::forEditor(*removed).uninstall();

    // Read after the actions and once for all rows, so that every row is judged against the same
    // set of running editors.
    const auto active = activeCompanionPlugins();
    Json plugins = Json::array();
    for (FontEditor editor : font_editor::all) {
        // The window's copy of the shared value, as a row sees it after its action.
        CompanionPlugin plugin = CompanionPlugin::forEditor(editor);
        const auto copies = plugin.installedCopies();
        // The state is set from the copies just listed, since rowState below receives the plug-in
        // and should see the disk as it is after the actions.
        plugin.isInstalled = !copies.empty();
        // An empty optional equals no editor, so without --install this is false for every row.
        // With --install G3 it is true for G3 alone, and with --uninstall G3 as well it is false
        // there too.
        const bool justInstalled = installed == editor && removed != editor;
        Json copyPaths = Json::array();
        for (const auto& copy : copies) copyPaths.push_back(copy.string());
        const auto bundled = CompanionPlugin::bundleVersion(plugin.sourceURL);
        Json row = Json::object();
        row["editor"] = std::string(font_editor::rawValue(editor));
        row["installedCopies"] = copyPaths;
        row["upToDate"] = plugin.isUpToDate(copies);
        // A bundle without a version gives null, so the key is present in each row.
        row["bundledVersion"] = bundled ? Json(*bundled) : Json(nullptr);
        row["editorInstalled"] = font_editor::isInstalled(editor);
        // The row state combines the plug-in as updated above, the editor's installations, whether
        // the editor is active, the fresh install and the shared glyphs3 plug-in, which is passed
        // for every editor and not only its own.
        row["rowState"] = std::string(plugin_manager::rowStateName(plugin_manager::rowState(
            plugin, font_editor::installations(editor), plugin_manager::isEditorActive(editor, active), justInstalled,
            CompanionPlugin::glyphs3())));
        row["requiredVersionLabel"] = plugin_manager::requiredVersionLabel(plugin);
        plugins.push_back(row);
    }
    Json installable = Json::array();
    // This list is asked for separately from the rows: the rows cover every editor, while this one
    // names only those that installablePlugins returns after the actions.
    for (const auto& plugin : CompanionPlugin::installablePlugins())
        installable.push_back(std::string(font_editor::rawValue(plugin.type)));
    Json result = Json::object();
    result["plugins"] = plugins;
    result["installable"] = installable;
    printJson(result);
    return 0;
}

// The command functions are not called by name in this file. They are reached through these
// constants, which tie a command word to its usage line, its help text and its function.
const Registrar companionPluginsRegistrar{{"companion-plugins",
                                           "companion-plugins [--update] [--install EDITOR] [--uninstall EDITOR]",
                                           "updates, installs or removes the companion plug-in bundles (EDITOR G3, G4 "
                                           "or R4), then each editor's bundle state and the installable plug-ins",
                                           companionPluginsCommand}};
const Registrar watchFilesRegistrar{{"watch-files", "watch-files --kind fontBinary|textDocument|image|fontSource "
                                                    "[--seconds S] FILE...",
                                     "one JSON line per change that the external file monitor publishes",
                                     watchFilesCommand}};
const Registrar openProofsRegistrar{{"open-proofs", "open-proofs (add|remove) UUID ...",
                                     "applies the operations in order; the set of open proofs",
                                     openProofsCommand}};

}  // namespace
}  // namespace kn::probe
