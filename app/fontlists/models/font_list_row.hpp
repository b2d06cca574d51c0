#pragma once
// What one row of a proof's font list shows, worked out afresh from the font each time the row is
// drawn: the name line, the state below it (the font's details or the notice of what is missing),
// the file label, the compiled binary's availability, the default badge and the help texts.
#include <optional>
#include <string>
#include <unordered_map>

#include "app/fonts/font_compiler.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/fonts/proof_font.hpp"

namespace kn::font_list_row {

// The state below the name line, in the order in which the tests are made.
enum class RowState {
    missingFile = 1,      // the binary is gone
    unusableFile,         // the binary is there but does not read as a font (not a font, damaged)
    projectUnknown,       // a project style whose project nobody knows
    projectFileMissing,   // the project's file is gone
    projectNotOpen,       // details, with the purple notice for a saved Glyphs project
    styleMissing,         // the project no longer holds the style
    noSource,             // neither a binary nor a project style
    details,
};

// A red notice: its title and the message of its help text.
struct Notice {
    std::string title;
    std::string message;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// The notice of a missing file: with a file, the title gains a colon, an en space and the file's
// name, and the message says where the file was expected (its path with "~" for the home folder).
Notice missingFileNotice(const std::string& title, const std::string& message, const std::optional<url::Url>& file);

// The name line: the family, an en space when both names are known, the style (semibold) and the
// project suffix (secondary colour).
struct NameLine {
    std::string family;
    std::string separator;
    std::string style;
    std::string suffix;
    std::string text() const { return family + separator + style + suffix; }
    friend bool operator==(const NameLine&, const NameLine&) = default;
};
// None when neither name is known.
std::optional<NameLine> nameLine(const ProofFont& font);
// " (Style)" for a source of a UFO project, " (Master)" for a source of any other project (or an
// unknown one), empty for other styles and for files.
std::string projectSuffix(const ProofFont& font);

// The file label of the details.
struct FileLabel {
    std::string text;
    // The home-abbreviated path of the file; empty without a file.
    std::string toolTip;
    // A project that was never saved: drawn orange, in the caption 2 size.
    bool neverSaved = false;
    friend bool operator==(const FileLabel&, const FileLabel&) = default;
};
FileLabel fileLabel(const ProofFont& font);

using AvailabilityMap = std::unordered_map<FontSourceIdentity, FontProjectStyleBinaryAvailability>;
// What the compilation indicator shows: for an available font file, its binary ready to proof;
// for a project style, the manager's entry for it; none otherwise.
std::optional<FontProjectStyleBinaryAvailability> compilationAvailability(const ProofFont& font,
                                                                          const AvailabilityMap* availability);

struct RowContext {
    bool isDefault = false;
    bool multiplePDFs = false;
    const AvailabilityMap* availability = nullptr;
};

struct Row {
    RowState state = RowState::details;
    std::optional<NameLine> name;
    // The red notice of states 1, 2, 3, 5 and 6.
    std::optional<Notice> notice;
    // States 4 and 7.
    bool showsDetails = false;
    // State 4 for a saved Glyphs project whose file exists.
    bool showsProjectNotOpenNotice = false;
    // The axis values (" · " between them), when the font has any.
    std::optional<std::string> axisLine;
    FileLabel file;
    std::optional<FontProjectStyleBinaryAvailability> availability;
    bool showsDefaultBadge = false;
    // Of the text column: 0.6 for an inactive font.
    double textOpacity = 1;
    std::string activeToolTip;
    // The font's description, the row's help text.
    std::string toolTip;
    friend bool operator==(const Row&, const Row&) = default;
};
Row makeRow(const ProofFont& font, const RowContext& context);

// The parts of a row that decide its height, as makeRow works them out but without its texts:
// enough to size a row that is not drawn yet.
struct RowShape {
    RowState state = RowState::details;
    bool showsDetails = false;
    bool showsProjectNotOpenNotice = false;
    bool hasAxisLine = false;
    // The file label in its small orange form (a project never saved).
    bool neverSaved = false;
    friend bool operator==(const RowShape&, const RowShape&) = default;
};
RowShape rowShape(const ProofFont& font);

// The texts of the row's fixed help tags and notices.
inline constexpr const char* defaultBadgeText = "Default";
inline constexpr const char* defaultBadgeToolTip = "Sections that don\u2019t use the Style Comparison layout will use this default.";
inline constexpr const char* projectNotOpenTitle = "Font project isn\u2019t open";
inline constexpr const char* projectNotOpenToolTip = "A font project must be open to use it in a proof.";
inline constexpr const char* openButtonTitle = "Open";
std::string activeToolTip(bool multiplePDFs);

}  // namespace kn::font_list_row
