#pragma once
// A request to a companion plug-in, written as "<ID> /<ID>.json" inside "Requests from KN"; the
// companion answers with "<request id>.txt" in "Exports from Plugins".
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/font_project.hpp"

namespace kn {

class Encoder;
class Decoder;

enum class FontExportFormat { otf, ttf };

template <>
struct RawValues<FontExportFormat> {
    static constexpr std::string_view typeName = "FontExportFormat";
    static constexpr std::array table{std::pair{FontExportFormat::otf, std::string_view("otf")},
                                      std::pair{FontExportFormat::ttf, std::string_view("ttf")}};
};

struct CompanionRequest {
    struct ExportInstance {
        std::string instanceID;
        Uuid projectID;
        FontExportFormat format = FontExportFormat::otf;
    };
    struct ExportSource {
        std::string sourceID;
        Uuid projectID;
        FontExportFormat format = FontExportFormat::otf;
    };
    struct ExportGenericStyle {
        Uuid projectID;
        FontExportFormat format = FontExportFormat::otf;
    };
    struct SaveTemporaryUFO {
        Uuid projectID;
    };
    struct MakeInstanceIDsPermanent {
        std::map<Uuid, std::vector<std::string>> projectAndInstanceIDs;
    };
    struct Action {
        std::variant<ExportInstance, ExportSource, ExportGenericStyle, SaveTemporaryUFO, MakeInstanceIDsPermanent> value;

        // {"<case name>": {parameters}}; reading needs exactly one key naming a case.
        void encode(Encoder& encoder) const;
        static Action decode(const Decoder& decoder);
    };

    std::string time = currentTime();
    Uuid id = Uuid::random();
    Action action;
    ActiveCompanionPlugin plugin;
    std::optional<FontProject::Style> fontStyle;

    CompanionRequest(Action action, ActiveCompanionPlugin plugin, std::optional<FontProject::Style> style = std::nullopt)
        : action(std::move(action)), plugin(std::move(plugin)), fontStyle(std::move(style)) {}

    // "time", "id" and "action"; the plug-in and the style are the caller's.
    void encode(Encoder& encoder) const;

    // The file this request is written to.
    std::filesystem::path requestFile() const;
    // The companion's answer to it.
    std::filesystem::path answerFile() const;

    // The local time as "yyyy-MM-dd-HH-mm-ss".
    static std::string currentTime();
};

// The text of the answer the application writes itself when a request cannot be delivered.
const std::string& companionRequestFallbackMessage();

// Writes the request file atomically. A failure is printed and thrown; with `fallback`, the
// fallback answer is written in its place instead (and only a failure to write that is thrown).
// True when the request file was written, false when the fallback answer was.
bool sendCompanionRequest(const CompanionRequest& request, bool fallback);

}  // namespace kn
