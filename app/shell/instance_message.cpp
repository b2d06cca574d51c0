/*
 * Builds and parses the request and the reply that two starts exchange. A message of the wrong
 * shape is refused whole, while an unusable path in a well-formed request costs just that path.
 * refusalOf() supplies the reason, which the caller can send back with reply() and the other side
 * reads with parseReply().
 */
#include "app/shell/instance_message.hpp"

#include <system_error>

#include <nlohmann/json.hpp>

#include "app/foundation/console.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn::shell::instance_message {

namespace {

void dropped(const std::string& why) { console::printLine("Ignored a message from another start: " + why); }

// Why the running application may not open a path, or nothing when it may: the path must be
// absolute, without "." or ".." parts or NUL, and name an existing regular file or folder (links
// followed).
std::optional<std::string> refusalOf(const std::string& text) {
    const std::string notAbsolute = "it is not an absolute path without \u201c.\u201d or \u201c..\u201d";
    // System calls stop at a NUL, so the file checked would differ from the one the text names.
    if (text.empty() || text.find('\0') != std::string::npos) return notAbsolute;
    const std::filesystem::path path(text);
    if (!path.is_absolute()) return notAbsolute;
    // Compares whole parts: "/a/../b" is refused, while "/a/x..y" passes.
    for (const auto& part : path) {
        if (part == "." || part == "..") return notAbsolute;
    }
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // The error_code overload reports a failure instead of throwing, so a path that cannot be
    // examined, for example for lack of permission, gets this answer too.
    if (error || !std::filesystem::exists(status)) return "there is no file there";
    // Folders are accepted before the read below, which is for regular files.
    if (std::filesystem::is_directory(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) return "it is neither a file nor a folder";
    // What is opened is looked into (its kind is told from its first bytes): a file that passes for
    // a regular one but would make its reader wait (a system file) is not.
    try {
        files::readRegularFileStart(path, 512);
    } catch (const std::exception&) {
        return "it cannot be read";
    }
    return std::nullopt;
}

}  // namespace

std::string openRequest(const std::vector<std::filesystem::path>& files) {
    nlohmann::json paths = nlohmann::json::array();
    for (const auto& file : files) paths.push_back(file.string());
    // File names need not be valid UTF-8, and the JSON library's default dump throws on such
    // bytes.
    return json_text::dumpReplacingInvalid(nlohmann::json{{"open", paths}}) + "\n";
}

std::string reply(bool ok, const std::vector<Refusal>& refused) {
    nlohmann::json json{{"ok", ok}};
    if (!refused.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& each : refused) list.push_back({{"path", each.path.string()}, {"reason", each.reason}});
        json["refused"] = std::move(list);
    }
    return json_text::dumpReplacingInvalid(json) + "\n";
}

std::optional<Reply> parseReply(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    const auto json = json_text::parseOrDiscarded(line);
    if (!json.is_object()) return std::nullopt;
    const auto ok = json.find("ok");
    if (ok == json.end() || !ok->is_boolean()) return std::nullopt;
    Reply reply{.ok = ok->get<bool>(), .refused = {}};
    const auto refused = json.find("refused");
    // The count rejects unknown keys: {"ok": true, "x": 1} has two keys but no "refused", so one
    // was expected and the line is no reply.
    if (json.size() != (refused == json.end() ? 1u : 2u)) return std::nullopt;
    if (refused != json.end()) {
        if (!refused->is_array()) return std::nullopt;
        for (const auto& entry : *refused) {
            if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("reason") ||
                !entry["reason"].is_string()) {
                return std::nullopt;
            }
            reply.refused.push_back({entry["path"].get<std::string>(), entry["reason"].get<std::string>()});
        }
    }
    return reply;
}

bool isOkReply(std::string_view line) {
    const auto reply = parseReply(line);
    // Refused paths do not matter here: a reply that lists some still counts when its "ok" is
    // true.
    return reply && reply->ok;
}

std::optional<std::vector<std::filesystem::path>> parseOpenRequest(std::string_view line, size_t* droppedCount,
                                                                   std::vector<Refusal>* refused) {
    // Both outputs are reset before the first early return, so a rejected message does not leave
    // the results of an earlier call in them.
    if (droppedCount) *droppedCount = 0;
    if (refused) refused->clear();
    // Checked before parsing, so an oversized message costs no parsing. The line feed counts
    // towards the size, and exactly maximumSize bytes still pass.
    if (line.size() > maximumSize) {
        dropped("longer than 1 MiB");
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    const auto json = json_text::parseOrDiscarded(line);
    if (json.is_discarded()) {
        dropped("not JSON");
        return std::nullopt;
    }
    if (!json.is_object() || json.size() != 1 || !json.contains("open") || !json["open"].is_array()) {
        dropped("not an open request");
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : json["open"]) {
        if (!entry.is_string()) {
            dropped("an entry that is not a path");
            // A wrong type voids the request even after good paths: ["/a", 3] gives none. Refusals
            // recorded before it stay in the outputs.
            return std::nullopt;
        }
        const auto text = entry.get<std::string>();
        if (const auto reason = refusalOf(text)) {
            dropped("not an absolute path of an existing file or folder: " + text);
            if (droppedCount) ++*droppedCount;
            if (refused) refused->push_back({text, *reason});
            continue;
        }
        files.emplace_back(text);
    }
    // Can be empty without being none: {"open": []} and a request whose paths were all refused
    // both end here.
    return files;
}

}  // namespace kn::shell::instance_message
