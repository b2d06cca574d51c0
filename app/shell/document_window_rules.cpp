/*
 * Small rules that work on the values they are handed; applySettings is the one that changes its
 * argument.
 */
#include "app/shell/document_window_rules.hpp"

namespace kn::shell::document_window {

std::string newerFormatMessage(const std::string& appName) {
    return "This proof was created with a newer version of " + appName + ". To avoid data loss, close it or open a copy.";
}

bool showsNewerFileFormatWarning(const ProofInfo& info) {
    // Version 5.3 gives false, 5.4 true and 6.0 false; a proof with no recorded version gives
    // false.
    return info.versionWhenOpened && info.versionWhenOpened->major == 5 && info.versionWhenOpened->minor >= 4;
}

std::optional<std::string> copyName(const std::optional<std::filesystem::path>& file,
                                    const std::optional<VersionNumber>& appVersion) {
    if (!file || !appVersion) return std::nullopt;
    return file->stem().string() + " (KN " + appVersion->description() + " Copy)";
}

void applySettings(Proof& proof, const ProofSettings& settings) {
    const UnitSettings before = proof.settings.units;
    proof.settings = settings;
    // The old units go back in first, so the two conversions below start while the proof still
    // holds them; equal units start no conversion.
    proof.settings.units = before;
    if (settings.units.layout != before.layout) proof.changeLayoutUnit(settings.units.layout);
    if (settings.units.typography != before.typography) proof.changeTypographyUnit(settings.units.typography);
}

}  // namespace kn::shell::document_window
