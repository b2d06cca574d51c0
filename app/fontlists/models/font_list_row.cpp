#include "app/fontlists/models/font_list_row.hpp"

#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn::font_list_row {

namespace {

RowState stateOf(const ProofFont& font, const std::optional<FontProject>& project) {
    if (font.binaryURL && !url::fileExists(*font.binaryURL)) return RowState::missingFile;
    if (font.associatedFontProjectStyle && !project) return RowState::projectUnknown;
    if (font.projectFileIsMissing()) return RowState::projectFileMissing;
    if (project && !font.projectIsOpen()) return RowState::projectNotOpen;
    if (font.styleIsMissingFromProject()) return RowState::styleMissing;
    if (!font.binaryURL && !font.associatedFontProjectStyle) return RowState::noSource;
    return RowState::details;
}

}  // namespace

Notice missingFileNotice(const std::string& title, const std::string& message, const std::optional<url::Url>& file) {
    if (!file) return {title, message};
    return {title + ":" + string::enSpace + url::Url(url::plainPath(*file)).filename().string(),
            message + " Expected to find it here:\n\n" + url::tildeAbbreviatedPath(*file)};
}

std::string projectSuffix(const ProofFont& font) {
    if (!font.associatedFontProjectStyle || font.associatedFontProjectStyle->type != FontProject::StyleType::source) {
        return {};
    }
    const auto project = font.fontProject();
    const bool ufo = project && project->type == FontProject::FontProjectType::UFO;
    return ufo ? " (Style)" : " (Master)";
}

std::optional<NameLine> nameLine(const ProofFont& font) {
    const auto family = font.familyName();
    const auto style = font.displayStyleName();
    if (!family && !style) return std::nullopt;
    return NameLine{family.value_or(""), family && style ? string::enSpace : std::string(), style.value_or(""),
                    projectSuffix(font)};
}

FileLabel fileLabel(const ProofFont& font) {
    FileLabel label;
    label.text = font.fileNameDescription();
    if (const auto file = font.fileURL()) label.toolTip = url::tildeAbbreviatedPath(*file);
    const auto project = font.fontProject();
    label.neverSaved = project && !project->fileURL;
    return label;
}

std::optional<FontProjectStyleBinaryAvailability> compilationAvailability(const ProofFont& font,
                                                                          const AvailabilityMap* availability) {
    if (!font.associatedFontProjectStyle && font.binaryURL && font.sourceIsAvailable()) {
        return FontProjectStyleBinaryAvailability{font.binaryURL, false, std::nullopt};
    }
    const auto identity = font.projectStyleIdentity();
    if (!identity || !availability) return std::nullopt;
    const auto found = availability->find(*identity);
    if (found == availability->end()) return std::nullopt;
    return found->second;
}

std::string activeToolTip(bool multiplePDFs) {
    return std::string("Choose whether to include this font style in your exported proof ") + (multiplePDFs ? "PDFs" : "PDF") +
           ". Disabling it only has an effect when proofing multiple font styles.";
}

Row makeRow(const ProofFont& font, const RowContext& context) {
    Row row;
    const auto project = font.fontProject();
    row.state = stateOf(font, project);
    row.name = nameLine(font);
    switch (row.state) {
        case RowState::missingFile:
            row.notice = missingFileNotice("Cannot find file", "The font binary file might have been moved or deleted.",
                                           font.fileURL());
            break;
        case RowState::projectUnknown:
            row.notice = Notice{"Font project is missing",
                                "Something went wrong while keeping track of this font project. The project may have been "
                                "deleted without ever saving. Whatever the cause, it\u2019s best to remove this font from "
                                "the proof and try adding it again."};
            break;
        case RowState::projectFileMissing:
            row.notice = missingFileNotice("Cannot find file", "The font project file might have been moved or deleted.",
                                           project ? project->fileURL : std::nullopt);
            break;
        case RowState::styleMissing: {
            const std::string kind = font_picker::styleKind(*font.associatedFontProjectStyle, project);
            row.notice = Notice{kind + " is missing or deleted",
                                "The " + font_picker::lowerCasedKind(kind) + " couldn\u2019t be found in the font project. It may have been deleted."};
            break;
        }
        case RowState::noSource:
            row.notice = Notice{"Font project is missing or deleted",
                                "The font project couldn\u2019t be found. It may have been deleted without ever saving."};
            break;
        case RowState::projectNotOpen:
            row.showsProjectNotOpenNotice = project && project->fileURL && url::fileExists(*project->fileURL) &&
                                            project->type != FontProject::FontProjectType::UFO;
            [[fallthrough]];
        case RowState::details:
            row.showsDetails = true;
            break;
    }
    if (row.showsDetails) {
        if (const auto values = font.fontAttributes.variableAxisValues(); values && !values->empty()) {
            row.axisLine = axisValuesDisplayText(*values);
        }
        row.file = fileLabel(font);
        row.availability = compilationAvailability(font, context.availability);
    }
    row.showsDefaultBadge = context.isDefault && !context.multiplePDFs;
    row.textOpacity = font.active ? 1.0 : 0.6;
    row.activeToolTip = activeToolTip(context.multiplePDFs);
    row.toolTip = font.description();
    return row;
}

}  // namespace kn::font_list_row
