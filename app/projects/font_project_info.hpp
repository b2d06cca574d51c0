#pragma once
// The records by which proof documents find font projects again after the editors closed them: a
// project by id, family name, file and type, and one style of it in the older detached form.
#include <map>
#include <optional>
#include <string>

#include "app/projects/font_project.hpp"

namespace kn {

class FontProjectDirectory;

struct FontProjectInfo {
    Uuid id;
    std::string familyName;
    // The project file with the home folder as "~"; absent for a project never saved.
    std::optional<std::string> filePath;
    FontProject::FontProjectType type = FontProject::FontProjectType::UFO;

    // The description of a project as a proof document stores it.
    static FontProjectInfo of(const FontProject& project);

    // The project this record names: the project with its id (open first, then the other
    // projects); else the project at its file (or, without a file, at the file the New Projects
    // record gives for its id); else a new project at that file, added to the other projects.
    // None without any file. `newProjects` is read from the directory when not given.
    std::optional<FontProject> matchingFontProject(
        FontProjectDirectory& directory, const std::optional<std::map<Uuid, std::string>>& newProjects = std::nullopt) const;

    void encode(Encoder& encoder) const;
    static FontProjectInfo decode(const Decoder& decoder);
    friend bool operator==(const FontProjectInfo&, const FontProjectInfo&) = default;
};

struct FontProjectStyleInfo {
    std::string id;
    std::optional<std::string> storedStyleName;
    FontProject::StyleType type = FontProject::StyleType::generic;
    bool active = true;
    // The project's file path, or its id as text for a project never saved.
    std::string project;
    std::optional<FontInfo> info;

    // The info's style name, else the stored one, else "".
    std::string styleName() const;

    // The record of a live style of a project.
    static FontProjectStyleInfo of(const FontProject::Style& style, const FontProjectInfo& project);

    void encode(Encoder& encoder) const;
    static FontProjectStyleInfo decode(const Decoder& decoder);
};

}  // namespace kn
