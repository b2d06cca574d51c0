#pragma once
// One running font-editor instance that hosts the companion plug-in, parsed from its plug-in ID:
// "G" or "R", optionally followed by the host's bundle identifier and bundle path, the whole ID
// escaped by the companion ("##USER##" for the home folder name, "##SL##" for "/", "##CO##" for ":").
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/projects/font_editor.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

struct ActiveCompanionPlugin {
    struct PluginError : Error {
        PluginError() : Error("ActiveCompanionPlugin.PluginError", 0, "ActiveCompanionPlugin: Issue parsing an invalid plugin ID.") {}
    };

    std::string id;
    FontEditor type = FontEditor::glyphs3;
    std::optional<url::Url> venueURL;

    // Throws PluginError for an ID without text, with an unknown prefix and no known bundle
    // identifier, or one that cannot name a request file: holding "/" or NUL, being "." or "..",
    // or too long for "<ID>.json" to be a file name.
    explicit ActiveCompanionPlugin(std::string id);

    // The host application's file name without extension, else the editor's name.
    std::string displayName() const;

    // The application at the path of the third piece of a split ID, when an item exists there.
    static std::optional<url::Url> editorApplicationURL(const std::vector<std::string>& pieces);
    // The ID split at blanks into at most three non-empty pieces (the third keeps its blanks).
    static std::vector<std::string> splitID(std::string_view id);
    // Undoes the companion's escaping of "/", ":" and the home folder name.
    static std::string unescaped(std::string text);

    friend bool operator==(const ActiveCompanionPlugin&, const ActiveCompanionPlugin&) = default;
};

}  // namespace kn
