#pragma once
// A font project open in a font editor, or known to the application, with its styles, as the
// companion plug-in reports it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/font_editor.hpp"
#include "app/typography/font_info.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

class Encoder;
class Decoder;

struct FontProject {
    enum class FontProjectType { GlyphsFormat3, UFO };
    enum class StyleType { source, staticInstance, variableInstance, iconSet, particleSettings, generic };

    // One style of a project, addressed by its project's id (parentID) and its own id.
    struct Style {
        std::string id;
        Uuid parentID;
        std::string styleName = FontInfo::defaultStyleName;
        StyleType type = StyleType::generic;
        bool active = true;
        std::optional<FontInfo> info;

        // A missing or non-text "styleName" reads as "Untitled Style"; the other fields but "info"
        // are required.
        void encode(Encoder& encoder) const;
        static Style decode(const Decoder& decoder);
        friend bool operator==(const Style&, const Style&) = default;
    };

    Uuid id;
    FontProjectType type = FontProjectType::UFO;
    std::string familyName = FontInfo::defaultFamilyName;
    std::optional<url::Url> fileURL;
    std::vector<Style> styles;
    bool hasUnsavedChanges = false;
    std::optional<std::string> freshSnapshotRequestID;

    // The style with that id, or none.
    const Style* style(const std::string& styleID) const;
    // The styles of those types, in the project's order.
    std::vector<Style> stylesOfTypes(const std::vector<StyleType>& types) const;
    // One line about the styles: "Bold", "3 Styles", "1 Master (Regular)", "2 Masters\u20022 Exports",
    // "No Styles"...
    std::string stylesDescription() const;
    // The build number of the Glyphs that last saved the project's file (Glyphs projects only).
    std::optional<int64_t> glyphsAppVersion() const;
    // The ".appVersion" of a Glyphs file, read from its first 1024 bytes.
    static std::optional<int64_t> appVersion(const std::filesystem::path& glyphsFile);

    // The editor that opens the project's file: for a Glyphs file whose version reads, Glyphs 4
    // above build 3865, else Glyphs 3; none otherwise.
    std::optional<FontEditor> glyphsEditor() const;
    // Opens the project's file, when it exists, in the preferred copy of the Glyphs edition that
    // saved it, else with the desktop's default application. Only Glyphs files and packages and
    // UFOs are opened: the file is named by a record another process wrote. When the file exists
    // but no application could be started for it, gives the reason (nothing else is opened, and
    // nothing is told).
    std::optional<std::string> openInFontEditor() const;

    // "id" and "type" required; "familyName" falls back to "Untitled Font", "hasUnsavedChanges" to
    // true; styles that do not read are left out; "fileURL" reads as a linked file.
    void encode(Encoder& encoder) const;
    static FontProject decode(const Decoder& decoder);
};

template <>
struct RawValues<FontProject::FontProjectType> {
    static constexpr std::string_view typeName = "FontProjectType";
    static constexpr std::array table{
        std::pair{FontProject::FontProjectType::GlyphsFormat3, std::string_view("GlyphsFormat3")},
        std::pair{FontProject::FontProjectType::UFO, std::string_view("UFO")}};
};

template <>
struct RawValues<FontProject::StyleType> {
    static constexpr std::string_view typeName = "StyleType";
    static constexpr std::array table{
        std::pair{FontProject::StyleType::source, std::string_view("source")},
        std::pair{FontProject::StyleType::staticInstance, std::string_view("staticInstance")},
        std::pair{FontProject::StyleType::variableInstance, std::string_view("variableInstance")},
        std::pair{FontProject::StyleType::iconSet, std::string_view("iconSet")},
        std::pair{FontProject::StyleType::particleSettings, std::string_view("particleSettings")},
        std::pair{FontProject::StyleType::generic, std::string_view("generic")}};
};

}  // namespace kn
