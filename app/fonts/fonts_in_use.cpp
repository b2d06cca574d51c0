/*
 * Builds the fonts-in-use record in three stages: the identities used by the proofs are reduced to
 * a ranked list of project styles, the list is combined with the user's settings and a time, and
 * the result is serialised and written. The stages share no state beyond the record that passes
 * between them, and only the last touches the disk. The settings are read afresh for each record.
 */
#include "app/fonts/fonts_in_use.hpp"

#include <exception>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "app/fonts/font_data_log.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

// The map is walked in Uuid order, so rank across proofs follows the proof ids and rank within a
// proof follows its own list. With lists [A, B] and [B, C] the result is A, B, C.
std::vector<WorkrecordID> FontsInUseContext::prioritizedStylesOf(
    const std::map<Uuid, std::vector<FontSourceIdentity>>& perProof) {
    std::vector<WorkrecordID> styles;
    std::unordered_set<FontSourceIdentity> seen;
    for (const auto& [proof, identities] : perProof)
        for (const auto& identity : identities) {
            if (!seen.insert(identity).second) continue;
            if (const auto* style = identity.asProjectStyle()) styles.push_back({style->projectID, style->styleID});
        }
    return styles;
}

FontsInUseContext FontsInUseContext::fromUserDefaults(std::vector<WorkrecordID> styles, Date time) {
    auto& defaults = UserDefaults::standard();
    FontsInUseContext context;
    context.time = time;
    context.exportCadence =
        font_data_log::autoUpdateFontEnabled() ? ExportCadence::autoOnSave : ExportCadence::onlyWhenRequested;
    context.prioritizedStyles = std::move(styles);
    // Anything but exactly "ttf" falls back to "otf", so a stray setting cannot reach the record.
    context.fontExportFormat = defaults.string(fonts_in_use::fontExportFormatKey) == "ttf" ? "ttf" : "otf";
    // Left unset instead of false when troubleshooting is off, which makes json() omit the key.
    if (font_data_log::troubleshootingEnabled()) context.troubleshootFontPrep = true;
    return context;
}

std::string FontsInUseContext::json() const {
    nlohmann::json styles = nlohmann::json::array();
    for (const auto& style : prioritizedStyles)
        styles.push_back({{"project", style.project.uuidString()}, {"style", style.style}});
    // nlohmann's objects keep their keys sorted.
    nlohmann::json object = {
        {"exportCadence", exportCadence == ExportCadence::autoOnSave ? "autoOnSave" : "onlyWhenRequested"},
        {"fontExportFormat", fontExportFormat},
        {"prioritizedStyles", std::move(styles)},
        {"time", time.timeIntervalSinceReferenceDate},
    };
    if (troubleshootFontPrep) object["troubleshootFontPrep"] = *troubleshootFontPrep;
    const std::string text = json_text::dump(object, 2);
    // The plug-in's readers expect "/" escaped; a "/" can only occur inside a string here.
    std::string escaped;
    // Only a first estimate: each escaped "/" adds one byte, and the string grows if needed. JSON
    // parsers read "A\/B" back as "A/B".
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void fonts_in_use::write(const FontsInUseContext& context) {
    // json() runs inside the try too, so a failure to serialise is handled like a failed write.
    try {
        files::writeFileAtomically(companion_folders::fontsInUseFile(), context.json());
    } catch (const std::exception& error) {
        font_data_log::troubleshoot([&] { return std::string("⚠️ Failed to write fontsInUse.json: ") + error.what(); });
    }
}

}  // namespace kn
