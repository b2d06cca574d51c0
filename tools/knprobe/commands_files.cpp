// knprobe commands over paths, folder listings, folder watching and content types.
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/foundation/folder_monitor.hpp"
#include "app/foundation/url_extensions.hpp"
#include "platform/native/files/content_type.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Four commands take paths or a folder, turn them into locations with url::fromUserPath and print
// what they find as JSON. Each command function reads its raw words through Arguments, reports bad
// input by throwing ProbeError and returns 0 on success; the Registrar objects at the end tie the
// functions to their names and usage texts. Three of them gather a whole array and print it once,
// so an error part way leaves no partial output. watchCommand instead prints and flushes one
// object per event while it runs.
int pathCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& positional = args.positional(2);
    const std::string& form = positional[0];
    if (form != "canonical" && form != "tilde" && form != "user") {
        throw ProbeError("unknown path form " + form + " (expected canonical, tilde or user)");
    }
    Json result = Json::array();
    // Index 0 is the form, so paths start at 1 and the output lines up with them: for "tilde A B",
    // result[0] belongs to A.
    for (size_t i = 1; i < positional.size(); ++i) {
        const url::Url location = url::fromUserPath(positional[i]);
        if (form == "canonical") {
            result.push_back(url::canonicalPath(location));
        } else if (form == "tilde") {
            result.push_back(url::tildeAbbreviatedPath(location));
        } else {
            result.push_back(location.string());
        }
    }
    printJson(result);
    return 0;
}

// A type identifier, or else a file name extension ("otf").
ContentType typeArgument(const std::string& text) {
    // An identifier wins over an extension: the extension rule is reached only when this lookup
    // misses.
    if (auto type = ContentType::fromIdentifier(text)) return *type;
    // A dot marks a text meant as an identifier, so one that missed the lookup is an error here
    // instead of being taken for an extension. "otf" has no dot and goes on; ".otf" does not.
    if (text.empty() || text.find('.') != std::string::npos) throw ProbeError("unknown content type " + text);
    return ContentType::forFilenameExtension(text);
}

int listFolderCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--types", "--depth"});
    const std::string& folder = args.positional(1, 1)[0];
    std::vector<ContentType> types;
    if (auto list = args.value("--types")) {
        std::stringstream stream(*list);
        std::string item;
        while (std::getline(stream, item, ',')) {
            // Empty pieces are dropped, so "otf,,ttf," gives two types. A list such as "," gives
            // none and is refused below instead of falling back to the default.
            if (!item.empty()) types.push_back(typeArgument(item));
        }
        if (types.empty()) throw ProbeError("--types needs at least one type");
    } else {
        types.push_back(ContentType::item());
    }
    double depth = args.number("--depth", 5);
    // The number arrives as a double: 2.5 differs from its truncation and is refused, and the
    // bound of 1e6 keeps the later cast to int in range. Negative whole numbers pass.
    if (depth != std::trunc(depth) || std::fabs(depth) > 1e6) throw ProbeError("--depth must be a whole number");
    const url::Url location = url::fromUserPath(folder, true);
    if (url::isDirectory(location) != true) throw ProbeError("not a folder: " + folder);
    Json result = Json::array();
    for (const auto& path : url::filesInFolder(location, types, static_cast<int>(depth), true)) {
        result.push_back(path.string());
    }
    printJson(result);
    return 0;
}

int watchCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--seconds"});
    const std::string& folder = args.positional(1, 1)[0];
    // Empty means no time limit, which differs from "--seconds 0": that one ends at the first
    // deadline check, before an event is read.
    std::optional<double> seconds;
    if (args.value("--seconds")) {
        seconds = args.number("--seconds", 0);
        if (*seconds < 0) throw ProbeError("--seconds must not be negative");
    }
    ThreadPool queue(1);  // one thread: events are put into the channel in order
    auto monitor = FolderMonitor::create(url::fromUserPath(folder, true), queue);
    if (!monitor->start()) throw ProbeError("cannot watch " + folder);
    auto events = monitor->events();
    // The steady clock keeps the deadline unaffected by changes to the system time. Without
    // --seconds the value is never read.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds.value_or(0)));
    for (;;) {
        std::optional<FolderMonitorEvent> event;
        if (seconds) {
            // Worked out anew on each pass, so arriving events do not extend the watch. The cast
            // cuts off fractions: with 0.4 ms left the count is 0 and the loop ends.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            event = events.receive(left);
        } else {
            event = events.receive();
        }
        // A timed receive that brings no event returns to the top, where the deadline check
        // decides whether to go on.
        if (!event) continue;
        Json line = Json::object();
        line["kind"] = toString(event->kind);
        line["path"] = event->file.string();
        printJson(line);
        // Standard output may be buffered when it goes to a pipe; flushing lets a reader see each
        // event as it happens.
        std::cout.flush();
        // A change to the watched folder itself ends the command with an error, after its event
        // has been printed like the others. The kind selects the wording: removed gives "deleted",
        // anything else "moved away".
        if (event->rawFlags & fsEventFlags::rootChanged) {
            monitor->stop();
            throw ProbeError(std::string("the folder was ") +
                             (event->kind == FolderMonitorEvent::Kind::removed ? "deleted: " : "moved away: ") +
                             event->file.string());
        }
    }
    monitor->stop();
    return 0;
}

int contentTypeCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& paths = args.positional(1);
    // Pointers, because an array cannot hold references. The objects behind them must outlive the
    // loop below.
    const ContentType* checked[] = {&ContentType::font(), &ContentType::text(), &ContentType::image(),
                                    &ContentType::pdf()};
    Json result = Json::array();
    for (const auto& path : paths) {
        auto type = url::contentType(url::fromUserPath(path));
        Json entry = Json::object();
        entry["path"] = path;
        entry["type"] = type ? Json(type->identifier()) : Json(nullptr);
        // The type is tested before it is used, so a file whose type is not found gets null for
        // "type" and false for the four checks.
        for (const ContentType* other : checked) entry[other->identifier()] = type && type->conforms(*other);
        result.push_back(entry);
    }
    printJson(result);
    return 0;
}

// Constructing this namespace-scope object is what connects the name "path" to pathCommand;
// nothing else here calls the function. The three registrars below work the same way.
const Registrar pathRegistrar{{"path", "path canonical|tilde|user PATH...",
                               "the canonical path, the \"~\" form or the location read from each path",
                               pathCommand}};
const Registrar listFolderRegistrar{{"list-folder", "list-folder [--types T,...] [--depth N] DIR",
                                     "the items below a folder that conform to the types (identifiers or "
                                     "extensions; default every item), 5 levels deep unless told",
                                     listFolderCommand}};
const Registrar watchRegistrar{{"watch", "watch [--seconds S] DIR",
                                "one JSON line per changed file below the folder, until stopped or for S seconds",
                                watchCommand}};
const Registrar contentTypeRegistrar{{"content-type", "content-type PATH...",
                                      "the type identifier of each file and whether it is a font, text, "
                                      "image or PDF",
                                      contentTypeCommand}};

}  // namespace

}  // namespace kn::probe
