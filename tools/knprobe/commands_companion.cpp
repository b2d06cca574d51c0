// knprobe commands of the companion link: companion-folders, plugin-id, font-projects, companion-send.
#include <iostream>

#include "app/coding/coding.hpp"
#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/companion_request.hpp"
#include "app/projects/font_project.hpp"
#include "platform/native/files/file_io.hpp"
#include "tools/knprobe/commands_companion_support.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// None becomes JSON null, so the key stays in the output whether or not there is a path.
Json optionalPath(const std::optional<url::Url>& url) {
    if (!url) return nullptr;
    return url::plainPath(*url);
}

int companionFolders(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    args.positional(0, 0);
    // Comes before the listing, so a false below means that the folder is still not there after
    // the attempt to make it.
    companion_folders::createAppFolders();
    Json folders = Json::object();
    for (const auto& folder : companion_folders::subfolders()) {
        folders[folder.filename().string()] = std::filesystem::is_directory(folder);
    }
    printJson(Json{{"appFolder", companion_folders::appFolder().string()}, {"folders", folders}});
    return 0;
}

// Prints one entry for each ID, in the order given, whether or not the ID is accepted.
int pluginID(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    Json list = Json::array();
    for (const auto& id : args.positional(1)) {
        // The try block is inside the loop, so a refused ID does not stop those after it. For a
        // good, a bad and another good ID the list has three entries, the second with only its id
        // and error, and the command still returns 0.
        try {
            ActiveCompanionPlugin plugin(id);
            list.push_back(Json{{"id", plugin.id},
                                {"editor", font_editor::rawValue(plugin.type)},
                                {"venueURL", optionalPath(plugin.venueURL)},
                                {"displayName", plugin.displayName()}});
        } catch (const ActiveCompanionPlugin::PluginError& error) {
            list.push_back(Json{{"id", id}, {"error", error.description()}});
        }
    }
    printJson(list);
    return 0;
}

// Decodes the whole record before printing anything, then nests each project's styles in its
// entry, both in the order of the record.
int fontProjects(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const std::string& path = args.positional(1, 1)[0];
    const auto projects = decodeJSONFile<std::vector<FontProject>>(path);
    Json list = Json::array();
    for (const auto& project : projects) {
        Json styles = Json::array();
        for (const auto& style : project.styles) {
            styles.push_back(Json{{"id", style.id}, {"styleName", style.styleName}, {"type", rawValue(style.type)}, {"active", style.active}});
        }
        // Kept in a variable because it is tested and then read; without a version the output has
        // null.
        const auto version = project.glyphsAppVersion();
        list.push_back(Json{{"id", project.id.uuidString()},
                            {"type", rawValue(project.type)},
                            {"familyName", project.familyName},
                            {"fileURL", optionalPath(project.fileURL)},
                            {"hasUnsavedChanges", project.hasUnsavedChanges},
                            {"freshSnapshot", project.freshSnapshotRequestID ? Json(*project.freshSnapshotRequestID) : Json(nullptr)},
                            {"stylesDescription", project.stylesDescription()},
                            {"glyphsAppVersion", version ? Json(*version) : Json(nullptr)},
                            {"styles", styles}});
    }
    printJson(list);
    return 0;
}

// Checks the plug-in ID and then the action before it builds the request, and turns the errors of
// either into a ProbeError. A bad argument therefore ends the command before anything is sent.
int companionSend(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--plugin"}, {"--fallback"});
    const std::string& actionText = args.positional(1, 1)[0];
    const auto id = args.value("--plugin");
    if (!id) throw ProbeError("--plugin is required");
    // An optional, because the constructor throws for an ID it refuses and the plug-in is needed
    // after the try block.
    std::optional<ActiveCompanionPlugin> plugin;
    try {
        plugin.emplace(*id);
    } catch (const ActiveCompanionPlugin::PluginError& error) {
        throw ProbeError(error.description() + " " + *id);
    }
    std::optional<CompanionRequest::Action> action;
    try {
        action = sharedJSONDecoder().decode<CompanionRequest::Action>(actionText);
    } catch (const Error& error) {
        throw ProbeError("action: " + error.description());
    } catch (const std::exception& error) {
        throw ProbeError(std::string("action: ") + error.what());
    }
    const bool fallback = args.flag("--fallback");
    // Both optionals are filled here, as every failure above has thrown. They are moved from, so
    // neither may be read after this line.
    CompanionRequest request(std::move(*action), std::move(*plugin));
    bool delivered = true;
    try {
        delivered = sendCompanionRequest(request, fallback);
    } catch (const std::exception& error) {
        throw ProbeError(error.what());
    }
    Json result{{"id", request.id.uuidString()}};
    // A false result is not treated as a failure: the output then names the answer file in place
    // of the request file, and the command returns 0 either way.
    if (!delivered) {
        result["answerFile"] = request.answerFile().string();
    } else {
        result["requestFile"] = request.requestFile().string();
    }
    printJson(result);
    return 0;
}

// These objects tie the functions above to their command names. Nothing in the code here calls the
// functions directly, so a new command needs a registrar of its own.
const Registrar foldersCommand{{"companion-folders", "companion-folders",
                                "makes the folders shared with the companion plug-in and lists them", companionFolders}};
const Registrar pluginIDCommand{{"plugin-id", "plugin-id ID...", "the editor and application of companion plug-in IDs", pluginID}};
const Registrar fontProjectsCommand{{"font-projects", "font-projects FILE",
                                     "the projects of an open-projects record of the companion", fontProjects}};
const Registrar sendCommand{{"companion-send", "companion-send --plugin ID [--fallback] ACTION",
                             "writes a request for a companion plug-in (ACTION: the action's JSON)", companionSend}};

}  // namespace

}  // namespace kn::probe
