/*
 * Turns live projects and styles into small records that a proof document can store, and turns a
 * project record back into a project. A project record is resolved through the shared directory by
 * id, then by file, and ends in a placeholder when neither finds one. Encoding and decoding use
 * the same keys, so a key changed on one side has to change on the other.
 */
#include "app/projects/font_project_info.hpp"

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/font_project_directory.hpp"

namespace kn {

FontProjectInfo FontProjectInfo::of(const FontProject& project) {
    std::optional<std::string> path;
    if (project.fileURL) path = url::tildeAbbreviatedPath(*project.fileURL);
    return FontProjectInfo{project.id, project.familyName, path, project.type};
}

std::optional<FontProject> FontProjectInfo::matchingFontProject(
    FontProjectDirectory& directory, const std::optional<std::map<Uuid, std::string>>& newProjects) const {
    if (auto project = directory.project(id)) return project;
    std::optional<url::Url> location;
    if (filePath) {
        location = url::fromUserPath(*filePath, false);
    } else {
        const auto records = newProjects ? *newProjects : directory.readNewProjectRecords();
        if (auto it = records.find(id); it != records.end()) {
            location = url::fromUserPath(it->second, false);
            console::printLine("Found a matching new project");
            console::printLine("\tfile://" + url::plainPath(*location));
        }
    }
    if (!location || location->empty()) return std::nullopt;
    // A placeholder until an editor says it has the file open (its open projects may be read at
    // this very moment, on the main queue).
    FontProject placeholder;
    // The placeholder gets an id of its own, not the record's. Resolving the same record again
    // therefore misses by id, but reaches the same file and gets this placeholder back instead of
    // a second one.
    placeholder.id = Uuid::random();
    placeholder.type = type;
    placeholder.familyName = familyName;
    placeholder.fileURL = *location;
    placeholder.hasUnsavedChanges = false;
    return directory.projectWithFileOrAppend(*location, std::move(placeholder));
}

void FontProjectInfo::encode(Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("familyName", familyName);
    encoder.encodeIfPresent("filePath", filePath);
    encoder.encode("type", type);
}

FontProjectInfo FontProjectInfo::decode(const Decoder& decoder) {
    FontProjectInfo info;
    info.id = decoder.decode<Uuid>("id");
    info.familyName = decoder.decode<std::string>("familyName");
    info.filePath = decoder.decodeIfPresent<std::string>("filePath");
    info.type = decoder.decode<FontProject::FontProjectType>("type");
    return info;
}

std::string FontProjectStyleInfo::styleName() const {
    if (info) return info->styleName;
    return storedStyleName.value_or("");
}

FontProjectStyleInfo FontProjectStyleInfo::of(const FontProject::Style& style, const FontProjectInfo& project) {
    FontProjectStyleInfo record;
    record.id = style.id;
    record.type = style.type;
    record.active = style.active;
    // A project saved at "~/Fonts/A.ufo" is named by that text, one without a file by its id.
    record.project = project.filePath.value_or(project.id.uuidString());
    record.info = style.info;
    if (!style.info) record.storedStyleName = style.styleName;
    return record;
}

void FontProjectStyleInfo::encode(Encoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("type", type);
    encoder.encode("active", active);
    encoder.encode("project", project);
    encoder.encodeIfPresent("info", info);
    // The name is written even when the info already carries it, so the key is present in both
    // forms.
    encoder.encode("styleName", styleName());
}

FontProjectStyleInfo FontProjectStyleInfo::decode(const Decoder& decoder) {
    FontProjectStyleInfo record;
    record.id = decoder.decode<std::string>("id");
    record.type = decoder.decode<FontProject::StyleType>("type");
    record.active = decoder.decode<bool>("active");
    record.project = decoder.decode<std::string>("project");
    record.info = decoder.decodeIfPresent<FontInfo>("info");
    auto name = decoder.decodeIfPresent<std::string>("styleName");
    // With an info present the separate name is dropped, since styleName() would ignore it.
    // Without one, a missing name stays absent and reads as "".
    if (!record.info) record.storedStyleName = name;
    return record;
}

}  // namespace kn
