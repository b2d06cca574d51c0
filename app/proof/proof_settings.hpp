#pragma once
// What applies to a whole proof rather than to one section: the exported files, the removal of
// empty glyphs, the page header, the labels, the units and the page size. Missing keys of a stored
// value take their defaults; the user can keep a copy as the default of new proofs (the user
// default "proofSettings", without the export folder, which has a default of its own). Also the
// date text of page headers, which the environment can fix for reproducible proofs.
#include <optional>
#include <string>

#include "app/foundation/date_helpers.hpp"
#include "app/headers/exported_file_settings.hpp"
#include "app/headers/header_settings.hpp"
#include "app/headers/label_settings.hpp"
#include "app/units/size_measurement.hpp"
#include "app/units/unit_settings.hpp"

namespace kn {

class Encoder;
class Decoder;

struct ProofSettings {
    static constexpr const char* userDefaultsKey = "proofSettings";

    ExportedFileSettings exportedFiles;
    bool removeEmptyGlyphs = true;
    HeaderSettings header;
    LabelSettings labels;
    UnitSettings units;
    SizeMeasurement pageSize;

    // The defaults of a new proof: the locale's units, labels sized for them, a landscape A4 or US
    // Letter page in the layout unit, and the default export folder.
    ProofSettings();
    // Copied, moved and destroyed in proof_settings.cpp: inline, every unit that copied one compiled the copy of
    // every setting for itself.
    ProofSettings(const ProofSettings& other);
    ProofSettings(ProofSettings&& other) noexcept;
    ProofSettings& operator=(const ProofSettings& other);
    ProofSettings& operator=(ProofSettings&& other) noexcept;
    ~ProofSettings();

    // Every key optional (null counts as absent); a present key that does not read fails. The page
    // size is then in the layout unit and the label size in the typographic unit.
    static ProofSettings decode(const Decoder& decoder);
    void encode(Encoder& encoder) const;

    // The saved default settings, with the default export folder; none when nothing is saved or it
    // no longer reads (reported on the console).
    static std::optional<ProofSettings> userPreferred();
    // Saves these settings, without their export folder, as the default of new proofs. Throws when
    // the settings file cannot be written; the previous default then stays.
    void saveAsUserPreferred() const;
    // Moves an export folder kept inside the saved default settings into its own user default, once.
    static void migrateDefaultExportFolder();

    // The page size of a new proof for the layout unit: the locale's preset, landscape.
    static SizeMeasurement defaultPageSize(GraphicLengthUnit layoutUnit);

    std::string debugDescription() const;

    // --- The header date.
    struct FixedDate {
        Date date;
        TimeZone timeZone;
    };
    // KN_FIXED_DATE_EPOCH (seconds since 1970, a finite C-locale number filling the whole value) in
    // KN_FIXED_DATE_TZ (default America/Los_Angeles, UTC for an unknown zone); none without a usable
    // epoch.
    static std::optional<FixedDate> fixedHeaderDate();
    // The date of the page header: the fixed date or now, in the header's format; empty when the
    // date is hidden or no part of it is included.
    std::string headerDateString() const;
};

}  // namespace kn
