/*
 * Turns the values of the proof settings into the texts and choices the editor shows, and turns
 * what the user types or picks back into values to store. Most functions compute a result from
 * their arguments and leave the storing to the caller. The unit reporter is the exception that
 * remembers something between calls, and the last two functions change the stored user
 * preferences. Page sizes keep the page's orientation and unit while a preset supplies the
 * dimensions.
 */
#include "app/editors/models/proof_settings_rules.hpp"

#include <exception>
#include <utility>

#include "app/foundation/console.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/foundation/validation.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::proof_settings_rules {

using Placement = ExportedFileSettings::FileNameAdditionPlacement;

std::string validatedExportFileName(std::string_view typed) {
    // A name with no usable form becomes an empty string, so the caller has no optional to handle.
    return string::sanitizedFileName(typed, "-").value_or(std::string());
}

std::string_view placementWord(Placement placement) { return placement == Placement::prefix ? "start" : "end"; }

std::optional<Placement> placementForWord(std::string_view word) {
    if (word == "start") return Placement::prefix;
    if (word == "end") return Placement::suffix;
    // Words are matched exactly, so "Start" or an empty word gives no placement rather than a
    // default one.
    return std::nullopt;
}

UnitPickerText unitPickerText(GraphicLengthUnit unit) {
    if (unit == GraphicLengthUnit::points) return {"Points", {}};
    if (unit == GraphicLengthUnit::inches) return {"Inches", {}};
    if (unit == GraphicLengthUnit::millimeters) return {"Millimeters", {}};
    if (unit == GraphicLengthUnit::quarterMillimeters) {
        // The secondary part brings its own leading spaces, because full() joins the two parts
        // with nothing between them.
        return {"Q / Ha", " \u2002(" + Measurement::millimeters(0.25).formatted(GraphicLengthUnit::Width::abbreviated) +
                              ")"};
    }
    // A unit without a fixed name above still gets a label, its wide symbol.
    return {unit.symbol(GraphicLengthUnit::Width::wide), {}};
}

UnitChangeReporter::UnitChangeReporter(const UnitSettings& shown, Callback onLayoutUnitChange,
                                       Callback onTypographyUnitChange)
    : shown_(shown),
      onLayoutUnitChange_(std::move(onLayoutUnitChange)),
      onTypographyUnitChange_(std::move(onTypographyUnitChange)) {}

void UnitChangeReporter::settingsChanged(const UnitSettings& current) {
    // The new units are remembered before either callback runs. A callback that calls
    // settingsChanged again with the same settings therefore finds no difference and the change
    // isn't reported twice. If layout goes from points to inches and typography stays, only the
    // layout callback runs, with inches.
    const UnitSettings previous = std::exchange(shown_, current);
    if (current.layout != previous.layout && onLayoutUnitChange_) onLayoutUnitChange_(current.layout);
    // An empty callback is skipped, but its unit has already been remembered above, so that change
    // isn't reported later.
    if (current.typography != previous.typography && onTypographyUnitChange_) {
        onTypographyUnitChange_(current.typography);
    }
}

std::string labelFontHelpText(const InstalledFonts::SavedFontName& fontName) {
    if (fontName.postScriptName == fontName.displayName) return fontName.displayName;
    return fontName.displayName + "\n\nPostScript Name:\n" + fontName.postScriptName;
}

std::string labelFontButtonText(const InstalledFonts::SavedFontName& fontName,
                                const std::optional<std::string>& substitute) {
    if (!substitute) return fontName.displayName;
    return fontName.displayName + " \u2014 not installed, using " + *substitute;
}

std::string labelFontSizePlaceholder(GraphicLengthUnit unit) {
    return MultiUnitMeasurement::fontSize10()[unit].formattedValue();
}

std::string labelFontSizeAccessory(GraphicLengthUnit unit) {
    return unit.symbol(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::fontSize);
}

std::optional<double> validatedLabelFontSize(double value, GraphicLengthUnit unit) {
    const Measurement size(value, unit);
    // Both limits are tested in the typed unit's own terms, and a size exactly at the minimum is
    // kept. The number returned is the typed one, neither converted nor clamped.
    if (size < minimumFontSize()[unit] || isBeyondLargestFontSize(size)) return std::nullopt;
    return value;
}

PageSizeMenuGroups pageSizeMenuGroups(const std::vector<PageSizePreset>& ordered) {
    PageSizeMenuGroups groups;
    for (const auto& preset : ordered) {
        // The order of the tests decides the group: a preset that is both globally compatible and
        // an other size goes to the first group. Each preset lands in exactly one group.
        if (preset.isGloballyCompatible()) {
            groups.globallyCompatible.push_back(preset);
        } else if (preset.isOtherSize()) {
            groups.otherSizes.push_back(preset);
        } else {
            groups.topLevel.push_back(preset);
        }
    }
    return groups;
}

PageSizeMenuGroups pageSizeMenuGroups() { return pageSizeMenuGroups(PageSizePreset::presetsLocaleDefaultFirst()); }

std::string pageSizeMenuTitle(const SizeMeasurement& pageSize) {
    const auto preset = pageSize.matchingPreset();
    return preset ? preset->name() : "Custom";
}

SizeMeasurement presetSizeForPage(const PageSizePreset& preset, const SizeMeasurement& pageSize) {
    return preset.size().oriented(pageSize.orientation());
}

SizeMeasurement choosingPreset(const PageSizePreset& preset, const SizeMeasurement& pageSize) {
    // A page measured in inches stays in inches even when the preset is defined in millimeters.
    return presetSizeForPage(preset, pageSize).convertedWithoutEpsilon(pageSize.width.unit);
}

SizeMeasurement choosingOrientation(PageOrientation orientation, const SizeMeasurement& pageSize) {
    // When nothing turns, the size is handed back exactly as it came in.
    if (orientation == pageSize.orientation()) return pageSize;
    return pageSize.oriented(orientation);
}

std::string_view orientationName(PageOrientation orientation) {
    return orientation == PageOrientation::portrait ? "portrait" : "landscape";
}

bool storeDefaultSettings(const ProofSettings& settings) {
    try {
        settings.saveAsUserPreferred();
        return true;
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception end up here and become false; others pass on
        // to the caller.
        console::printLine(std::string("Error saving default proof settings: \n") + " " + error.what());
        return false;
    }
}

void resetDefaultSettings() { UserDefaults::standard().remove(ProofSettings::userDefaultsKey); }

}  // namespace kn::proof_settings_rules
