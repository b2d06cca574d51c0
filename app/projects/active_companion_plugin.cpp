/*
 * Turns a plug-in ID into an editor kind and, when an item exists at the given path, the URL of
 * the host application. The constructor checks the raw ID as a file name, splits it at blanks and
 * unescapes the pieces after that, so a blank in the home folder's name cannot shift the pieces.
 * displayName works from the stored results without parsing again.
 */
#include "app/projects/active_companion_plugin.hpp"

#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

constexpr size_t maximumFileNameLength = 255;

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since it would match at every position.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// An ID that cannot be the name "<ID>.json" of a file inside its own folder "<ID> ".
bool namesNoFile(const std::string& id) {
    // The 5 is the length of ".json": an ID of 250 bytes still fits, one of 251 does not.
    return id == "." || id == ".." || id.find('/') != std::string::npos || id.find('\0') != std::string::npos ||
           id.size() + 5 > maximumFileNameLength;
}

}  // namespace

std::vector<std::string> ActiveCompanionPlugin::splitID(std::string_view id) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < id.size()) {
        while (at < id.size() && id[at] == ' ') ++at;
        if (at == id.size()) break;
        // The third piece takes the rest unchanged: "G  a.b  c d " gives "G", "a.b" and "c d "
        // with its last blank.
        if (pieces.size() == 2) {
            pieces.emplace_back(id.substr(at));
            break;
        }
        size_t end = id.find(' ', at);
        if (end == std::string_view::npos) end = id.size();
        pieces.emplace_back(id.substr(at, end - at));
        at = end;
    }
    return pieces;
}

std::string ActiveCompanionPlugin::unescaped(std::string text) {
    replaceAll(text, "##SL##", "/");
    replaceAll(text, "##CO##", ":");
    // Comes last so that a marker inside the home folder's own name is left as it is.
    replaceAll(text, "##USER##", paths::homeFolder().filename().string());
    return text;
}

std::optional<url::Url> ActiveCompanionPlugin::editorApplicationURL(const std::vector<std::string>& pieces) {
    if (pieces.size() < 3) return std::nullopt;
    url::Url application = url::fromUserPath(unescaped(pieces[2]), false);
    if (!url::fileExists(application)) return std::nullopt;
    return application;
}

ActiveCompanionPlugin::ActiveCompanionPlugin(std::string pluginID) : id(std::move(pluginID)) {
    if (namesNoFile(id)) throw PluginError();
    const auto pieces = splitID(id);
    if (pieces.empty()) throw PluginError();
    auto candidate = editorApplicationURL(pieces);
    // The companion escapes the whole ID, the bundle identifier too.
    std::optional<FontEditor> editor;
    if (pieces.size() >= 2) editor = font_editor::fromBundleIdentifier(unescaped(pieces[1]));
    // A known bundle identifier wins over the prefix. The prefix "G" alone gives glyphs3, so
    // glyphs4 can only come from the identifier.
    if (!editor) {
        if (pieces[0] == "G") editor = FontEditor::glyphs3;
        else if (pieces[0] == "R") editor = FontEditor::robofont4;
        else throw PluginError();
    }
    type = *editor;
    venueURL = std::move(candidate);
}

std::string ActiveCompanionPlugin::displayName() const {
    if (venueURL) return std::filesystem::path(url::plainPath(*venueURL)).stem().string();
    return std::string(font_editor::name(type));
}

}  // namespace kn
