// knprobe commands of the companion link's file side: watching the files of one owner and the set
// of open proofs.
#include <chrono>
#include <iostream>

#include "app/projects/file_system_monitor.hpp"
#include "app/projects/open_documents_manager.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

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
    return "";
}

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
    const double limit = args.number("--seconds", -1);

    // A main loop whose clock follows real time, so that the monitor's delays run as they would.
    FakeClock clock;
    FakeClockLoop loop(clock);
    ThreadPool background(1);
    auto monitor = FileSystemExternalFileMonitor::create(loop, background);
    monitor->onFileChanged = [](const ExternalFileEvent& event) {
        Json line = Json::object();
        line["url"] = url::plainPath(event.url);
        line["kind"] = kindName(event.kind);
        line["change"] = changeName(event.change.kind);
        if (event.change.kind == ExternalFileChangeType::Case::renamed ||
            event.change.kind == ExternalFileChangeType::Case::moved)
            line["oldURL"] = url::plainPath(event.change.oldURL);
        printJson(line);
        std::cout.flush();
    };
    std::vector<url::Url> files;
    for (const auto& path : paths) files.push_back(url::fromUserPath(path));
    monitor->setWatchedFiles(files, kind, Uuid::random());

    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (;;) {
        loop.runUntil([] { return false; }, std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        loop.advance(now - last);
        last = now;
        if (limit >= 0 && now - start >= seconds(limit)) break;
    }
    return 0;
}

int openProofsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& words = args.positional(1);
    OpenDocumentsManager manager(&std::cerr);
    std::string operation;
    for (const auto& word : words) {
        if (word == "add" || word == "remove") {
            operation = word;
            continue;
        }
        if (operation.empty()) throw ProbeError("expected add or remove before " + word);
        auto id = Uuid::fromString(word);
        if (!id) throw ProbeError("not a UUID: " + word);
        if (operation == "add") manager.addOpenProof(*id);
        else manager.removeOpenProof(*id);
    }
    std::vector<std::string> texts;
    for (const auto& id : manager.openProofIDs()) texts.push_back(id.uuidString());
    std::sort(texts.begin(), texts.end());
    Json result = Json::object();
    result["openProofIDs"] = texts;
    printJson(result);
    return 0;
}

const Registrar watchFilesRegistrar{{"watch-files", "watch-files --kind fontBinary|textDocument|image|fontSource "
                                                    "[--seconds S] FILE...",
                                     "one JSON line per change that the external file monitor publishes",
                                     watchFilesCommand}};
const Registrar openProofsRegistrar{{"open-proofs", "open-proofs (add|remove) UUID ...",
                                     "applies the operations in order; the set of open proofs",
                                     openProofsCommand}};

}  // namespace
}  // namespace kn::probe
