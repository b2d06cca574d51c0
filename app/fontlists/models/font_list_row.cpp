/*
 * Turns a font into what its row in the list displays. One state is chosen first from the
 * condition of the font's file and project; it decides between a notice and the detail lines. The
 * shape can be had on its own through rowShape, while makeRow builds on the same shape and adds
 * the texts. The project is looked up once for each row and handed down, so the parts of a row
 * agree about it.
 */
#include "app/fontlists/models/font_list_row.hpp"

#include <cctype>

#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/fonts/font_file_check.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn::font_list_row {

namespace {

// The first condition that holds wins, so the order is a ranking: a font whose binary is gone and
// whose project is closed counts as missingFile, not projectNotOpen.
RowState stateOf(const ProofFont& font, const std::optional<FontProject>& project) {
    if (font.binaryURL && !url::fileExists(*font.binaryURL)) return RowState::missingFile;
    // Asked only after the file is known to exist, so a missing file is reported as missing and
    // not as unreadable.
    if (font.binaryURL && font_file_check::problem(*font.binaryURL)) return RowState::unusableFile;
    if (font.associatedFontProjectStyle && !project) return RowState::projectUnknown;
    if (font.projectFileIsMissing()) return RowState::projectFileMissing;
    // Comes after the check for a missing project file, so a closed project is reported as such
    // only when its file is not known to be missing.
    if (project && !font.projectIsOpen()) return RowState::projectNotOpen;
    if (font.styleIsMissingFromProject()) return RowState::styleMissing;
    if (!font.binaryURL && !font.associatedFontProjectStyle) return RowState::noSource;
    return RowState::details;
}

// A closed project still leaves the details worth showing; the other states replace them with a
// notice.
bool showsDetails(RowState state) { return state == RowState::projectNotOpen || state == RowState::details; }

RowShape shapeOf(const ProofFont& font, const std::optional<FontProject>& project) {
    RowShape shape;
    shape.state = stateOf(font, project);
    shape.showsDetails = showsDetails(shape.state);
    // The notice needs a saved project whose file exists, and UFO projects never get it. For the
    // others the state stays projectNotOpen and the details show without it.
    shape.showsProjectNotOpenNotice = shape.state == RowState::projectNotOpen && project && project->fileURL &&
                                      url::fileExists(*project->fileURL) &&
                                      project->type != FontProject::FontProjectType::UFO;
    // The axis and never-saved flags keep their defaults when the details are hidden.
    if (shape.showsDetails) {
        const auto values = font.fontAttributes.variableAxisValues();
        shape.hasAxisLine = values && !values->empty();
        shape.neverSaved = project && !project->fileURL;
    }
    return shape;
}

}  // namespace

// Without a file the title and message stay as given. With one named Demo.otf, "Cannot find file"
// becomes "Cannot find file:", an en space and "Demo.otf", and the message ends with the path
// after a blank line.
Notice missingFileNotice(const std::string& title, const std::string& message, const std::optional<url::Url>& file) {
    if (!file) return {title, message};
    return {title + ":" + string::enSpace + url::Url(url::plainPath(*file)).filename().string(),
            message + " Expected to find it here:\n\n" + url::tildeAbbreviatedPath(*file)};
}

// Only source styles get a suffix. If their project is unknown it is " (Master)", as only a known
// UFO project gives " (Style)".
std::string projectSuffix(const ProofFont& font) {
    if (!font.associatedFontProjectStyle || font.associatedFontProjectStyle->type != FontProject::StyleType::source) {
        return {};
    }
    const auto project = font.fontProject();
    const bool ufo = project && project->type == FontProject::FontProjectType::UFO;
    return ufo ? " (Style)" : " (Master)";
}

std::optional<NameLine> nameLine(const ProofFont& font) {
    const auto [family, style] = font.names(true);
    if (!family && !style) return std::nullopt;
    // The separator is filled only when both names exist, so a lone family or style name has no
    // stray space beside it.
    return NameLine{family.value_or(""), family && style ? string::enSpace : std::string(), style.value_or(""),
                    projectSuffix(font)};
}

namespace {

// Takes the project from the caller, which lets makeRow reuse the one it has already looked up.
FileLabel fileLabel(const ProofFont& font, const std::optional<FontProject>& project) {
    FileLabel label;
    label.text = font.fileNameDescription();
    if (const auto file = font.fileURL()) label.toolTip = url::tildeAbbreviatedPath(*file);
    label.neverSaved = project && !project->fileURL;
    return label;
}

}  // namespace

FileLabel fileLabel(const ProofFont& font) { return fileLabel(font, font.fontProject()); }

std::optional<FontProjectStyleBinaryAvailability> compilationAvailability(const ProofFont& font,
                                                                          const AvailabilityMap* availability) {
    // A plain font file needs no compiling: it is its own binary and is answered without the map.
    if (!font.associatedFontProjectStyle && font.binaryURL && font.sourceIsAvailable()) {
        return FontProjectStyleBinaryAvailability{font.binaryURL, false, std::nullopt};
    }
    const auto identity = font.projectStyleIdentity();
    // No map, no identity and no entry in the map all give an empty result, which leaves the row
    // without an availability.
    if (!identity || !availability) return std::nullopt;
    const auto found = availability->find(*identity);
    if (found == availability->end()) return std::nullopt;
    return found->second;
}

std::string activeToolTip(bool multiplePDFs) {
    return std::string("Choose whether to include this font style in your exported proof ") + (multiplePDFs ? "PDFs" : "PDF") +
           ". Disabling it only has an effect when proofing multiple font styles.";
}

RowShape rowShape(const ProofFont& font) { return shapeOf(font, font.fontProject()); }

Row makeRow(const ProofFont& font, const RowContext& context) {
    Row row;
    const auto project = font.fontProject();
    const auto shape = shapeOf(font, project);
    row.state = shape.state;
    row.name = nameLine(font);
    switch (row.state) {
        case RowState::missingFile:
            row.notice = missingFileNotice("Cannot find file", "The font binary file might have been moved or deleted.",
                                           font.fileURL());
            break;
        case RowState::unusableFile: {
            // Flagged as a missing file is, with the reason: the font is not drawn at all.
            const auto problem = font_file_check::problem(*font.binaryURL).value_or("");
            std::string reason = problem;
            // The cast to unsigned char is required: toupper is undefined for negative values,
            // which a plain char can hold for non-ASCII bytes.
            if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
            row.notice = Notice{"Cannot use file:" + string::enSpace + url::Url(url::plainPath(*font.binaryURL)).filename().string(),
                                reason + ". The font is left out of the preview and the exported proof until its file "
                                         "reads as a font again:\n\n" + url::tildeAbbreviatedPath(*font.binaryURL)};
            break;
        }
        case RowState::projectUnknown:
            row.notice = Notice{"Font project is missing",
                                "Something went wrong while keeping track of this font project. The project may have been "
                                "deleted without ever saving. Whatever the cause, it\u2019s best to remove this font from "
                                "the proof and try adding it again."};
            break;
        case RowState::projectFileMissing:
            // The state comes from the font alone, so the project can be absent here; the notice
            // then goes without a file name and path.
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
        // No notice text for these two; the hint about a closed project travels in
        // showsProjectNotOpenNotice.
        case RowState::projectNotOpen:
        case RowState::details:
            break;
    }
    row.showsDetails = shape.showsDetails;
    row.showsProjectNotOpenNotice = shape.showsProjectNotOpenNotice;
    if (row.showsDetails) {
        // hasAxisLine has established that the values exist and are not empty, which the
        // dereference relies on.
        if (shape.hasAxisLine) row.axisLine = axisValuesDisplayText(*font.fontAttributes.variableAxisValues());
        row.file = fileLabel(font, project);
        row.availability = compilationAvailability(font, context.availability);
    }
    // With several PDFs no row carries the badge, not even the default style's.
    row.showsDefaultBadge = context.isDefault && !context.multiplePDFs;
    // Inactive fonts are dimmed to 0.6 but keep all their texts.
    row.textOpacity = font.active ? 1.0 : 0.6;
    row.activeToolTip = activeToolTip(context.multiplePDFs);
    row.toolTip = font.description();
    return row;
}

}  // namespace kn::font_list_row
