#pragma once
// The fonts-in-use file: tells the companion plug-in which styles of font projects the open proofs
// use, in priority order, how often it should export them, in which format and whether it should log
// verbosely. The application is its only writer.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/fonts/font_identities.hpp"
#include "app/foundation/date_helpers.hpp"

namespace kn {

enum class ExportCadence { autoOnSave, onlyWhenRequested };

struct WorkrecordID {
    Uuid project;
    std::string style;
    friend bool operator==(const WorkrecordID&, const WorkrecordID&) = default;
};

struct FontsInUseContext {
    Date time;
    ExportCadence exportCadence = ExportCadence::autoOnSave;
    std::vector<WorkrecordID> prioritizedStyles;
    std::string fontExportFormat = "otf";
    std::optional<bool> troubleshootFontPrep;

    // The project styles of the lists, each once at its first position; other identities are skipped.
    static std::vector<WorkrecordID> prioritizedStylesOf(const std::map<Uuid, std::vector<FontSourceIdentity>>& perProof);
    // The record at `time` with the settings of the standard user defaults.
    static FontsInUseContext fromUserDefaults(std::vector<WorkrecordID> styles, Date time);
    // Pretty printed, keys sorted, "/" written as "\/", the time in seconds since 2001.
    std::string json() const;
};

namespace fonts_in_use {
inline constexpr const char* fontExportFormatKey = "fontExportFormat";
// Writes the record atomically; on failure prints (when troubleshooting) and leaves the file alone.
void write(const FontsInUseContext& context);
}  // namespace fonts_in_use

}  // namespace kn
