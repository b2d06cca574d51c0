#include "app/shell/instance_message.hpp"

#include <system_error>

#include <nlohmann/json.hpp>

#include "app/foundation/console.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn::shell::instance_message {

namespace {

void dropped(const std::string& why) { console::printLine("Ignored a message from another start: " + why); }

// A path the running application may open: absolute, no "." or ".." parts, no NUL, naming an
// existing regular file or folder (links followed).
bool isOpenablePath(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    const std::filesystem::path path(text);
    if (!path.is_absolute()) return false;
    for (const auto& part : path) {
        if (part == "." || part == "..") return false;
    }
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return false;
    if (std::filesystem::is_directory(status)) return true;
    if (!std::filesystem::is_regular_file(status)) return false;
    // What is opened is looked into (its kind is told from its first bytes): a file that passes for
    // a regular one but would make its reader wait (a system file) is not.
    try {
        files::readRegularFileStart(path, 512);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

std::string openRequest(const std::vector<std::filesystem::path>& files) {
    nlohmann::json paths = nlohmann::json::array();
    for (const auto& file : files) paths.push_back(file.string());
    return json_text::dumpReplacingInvalid(nlohmann::json{{"open", paths}}) + "\n";
}

std::string reply(bool ok) { return json_text::dump(nlohmann::json{{"ok", ok}}) + "\n"; }

bool isOkReply(std::string_view line) {
    const auto json = json_text::parseOrDiscarded(line);
    if (!json.is_object() || json.size() != 1) return false;
    const auto it = json.find("ok");
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::vector<std::filesystem::path>> parseOpenRequest(std::string_view line, size_t* droppedCount) {
    if (droppedCount) *droppedCount = 0;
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
            return std::nullopt;
        }
        const auto text = entry.get<std::string>();
        if (!isOpenablePath(text)) {
            dropped("not an absolute path of an existing file or folder: " + text);
            if (droppedCount) ++*droppedCount;
            continue;
        }
        files.emplace_back(text);
    }
    return files;
}

}  // namespace kn::shell::instance_message
