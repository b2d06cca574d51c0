#pragma once
// The rules of the proof settings editor, apart from its widgets: what the exported file name field
// keeps of what is typed, the unit pickers and the reports of unit changes, the label font row,
// the page size menu and orientation, and the default settings of new proofs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headers/exported_file_settings.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/units/page_size_preset.hpp"

namespace kn::proof_settings_rules {

// --- Help texts (tooltips) of the editor's controls.
namespace help {
inline constexpr const char* addFamilyName = "Choose whether to include the font family name in the file name.";
inline constexpr const char* addStyleName = "Choose whether to include the font style name in the file name.";
inline constexpr const char* addDate =
    "Choose whether to include today\u2019s date in the file name. Adding the date and time will prevent the "
    "exported PDF from overwriting an existing file with the same name.";
inline constexpr const char* addTime =
    "Choose whether to include the current time in the file name. Adding the date and time will prevent the "
    "exported PDF from overwriting an existing file with the same name.";
inline constexpr const char* layoutUnit = "The unit of measurement for layout values (ex: page size).";
inline constexpr const char* typographyUnit = "The unit of measurement for typographic values (ex: font size).";
inline constexpr const char* useCurrentFont =
    "Choose whether to use the current font for the header and labels. This is not recommended because the "
    "current font might not contain the required characters.";
inline constexpr const char* pageSizeMenu = "Choose a standard page size (ex: A4 or US Letter).";
inline constexpr const char* orientation = "Choose the page\u2019s orientation: landscape or portrait.";
inline constexpr const char* proofSettingsButton = "Adjust the settings for this proof\u2026";
}  // namespace help

// --- Exported file name.
// What the file name field stores of a typed name: ":" and "/", line breaks, illegal and control
// characters each become "-", blanks at both ends go and at most 100 characters stay; empty when
// nothing is left.
std::string validatedExportFileName(std::string_view typed);
// The verbatim placement word: "start" for prefix, "end" for suffix.
std::string_view placementWord(ExportedFileSettings::FileNameAdditionPlacement placement);
std::optional<ExportedFileSettings::FileNameAdditionPlacement> placementForWord(std::string_view word);

// --- Units.
// The picker text of a unit: "Points", "Inches", "Millimeters", and "Q / Ha" with the secondary
// part " \u2002(0.25mm)" for the quarter-millimetre unit.
struct UnitPickerText {
    std::string text;
    std::string secondary;
    std::string full() const { return text + secondary; }
};
UnitPickerText unitPickerText(GraphicLengthUnit unit);

// Reports changes of the two units to the host. It remembers the units it last saw; each look at
// the settings after they changed calls the callback of a unit that differs, with the new unit,
// and never for a unit that stayed the same. The first look only remembers.
class UnitChangeReporter {
public:
    using Callback = std::function<void(GraphicLengthUnit)>;
    UnitChangeReporter(const UnitSettings& shown, Callback onLayoutUnitChange, Callback onTypographyUnitChange);
    // Called after the settings hold their new value.
    void settingsChanged(const UnitSettings& current);

private:
    UnitSettings shown_;
    Callback onLayoutUnitChange_;
    Callback onTypographyUnitChange_;
};

// --- Label font row.
// The font button's help text: the display name, and when the PostScript name differs, an empty
// line, "PostScript Name:" and the PostScript name.
std::string labelFontHelpText(const InstalledFonts::SavedFontName& fontName);
// The font button's label: the stored display name, and when that font is not installed the font
// labels are really set in ("Avenir Next Regular — not installed, using DejaVu Sans").
std::string labelFontButtonText(const InstalledFonts::SavedFontName& fontName,
                                const std::optional<std::string>& substitute);
// The placeholder of the size field: the default label size (10 pt, 0.14 in, 3.5 mm) in the unit.
std::string labelFontSizePlaceholder(GraphicLengthUnit unit);
// The accessory of the size field: the unit's abbreviated font-size symbol ("pt", "in", "mm", "Q").
std::string labelFontSizeAccessory(GraphicLengthUnit unit);
// A typed size in the unit is kept unless it is smaller than 0.1 of the unit or larger than the
// largest font size (1,000,000 pt).
std::optional<double> validatedLabelFontSize(double value, GraphicLengthUnit unit);

// --- Page size.
struct PageSizeMenuGroups {
    std::vector<PageSizePreset> topLevel;
    std::vector<PageSizePreset> globallyCompatible;
    std::vector<PageSizePreset> otherSizes;
};
// The presets of the menu, each group in the order of the given list (by default the locale's
// paper series first).
PageSizeMenuGroups pageSizeMenuGroups(const std::vector<PageSizePreset>& ordered);
PageSizeMenuGroups pageSizeMenuGroups();
// The menu's title: the matching preset's name, or "Custom".
std::string pageSizeMenuTitle(const SizeMeasurement& pageSize);
// The size a preset item shows and sets: the preset turned to the page's current orientation.
SizeMeasurement presetSizeForPage(const PageSizePreset& preset, const SizeMeasurement& pageSize);
// The page after choosing a preset: its size turned to the page's orientation, both sides in the
// unit of the page's width (plain conversion).
SizeMeasurement choosingPreset(const PageSizePreset& preset, const SizeMeasurement& pageSize);
// The page after choosing an orientation: turned when it differs from the current one.
SizeMeasurement choosingOrientation(PageOrientation orientation, const SizeMeasurement& pageSize);
std::string_view orientationName(PageOrientation orientation);

// --- Default settings of new proofs.
inline constexpr const char* defaultSettingsTitle = "Use as default for new proofs";
inline constexpr const char* defaultSettingsStoredNotice = "New proofs will use these settings.";
inline constexpr const char* defaultSettingsFailedNotice = "Something went wrong.";
inline constexpr const char* resetDefaultSettingsTitle = "Reset default proof settings";
// Seconds a notice shows in place of the title.
inline constexpr int defaultSettingsNoticeSeconds = 3;
// Stores the settings (without export folder) as the default of new proofs. False, after printing
// "Error saving default proof settings: \n" and the reason on the console, when it could not be
// stored; the previous default then stays.
bool storeDefaultSettings(const ProofSettings& settings);
// Removes the default of new proofs.
void resetDefaultSettings();

}  // namespace kn::proof_settings_rules
