#pragma once
// How a proof's exported PDF files are named, where they go and whether one PDF is written per
// font; and the application-wide default export folder.
#include <optional>
#include <string>

#include "app/coding/raw_value.hpp"
#include "app/values/linked_file.hpp"

namespace kn {

class Encoder;
class Decoder;

struct ExportedFileSettings {
    enum class FileNameAdditionPlacement { prefix, suffix };

    std::string fileName = "Font Proof";
    bool addStyleName = false;
    bool addFamilyName = false;
    bool addDate = false;
    bool addTime = false;
    std::optional<bool> addPDFNumber;  // none behaves as on
    FileNameAdditionPlacement dynamicInfoPlacement = FileNameAdditionPlacement::suffix;
    std::optional<LinkedFile> exportFolder;  // none: the default export folder
    bool multiplePDFs = false;

    // Every key tolerant: missing, null or of the wrong type gives its default; "addTimestamp"
    // (older files) stands for the date and the time where those keys are missing. Only a value
    // that is no object fails.
    void encode(Encoder& encoder) const;
    static ExportedFileSettings decode(const Decoder& decoder);
    std::string debugDescription() const;

    // The user default "exportFolder": the JSON of one LinkedFile as data; a plain text path (the
    // earlier form) is read as well. None removes the key. A folder that cannot be encoded is
    // reported and leaves the stored value as it was; false when nothing was stored or removed.
    static std::optional<LinkedFile> defaultExportFolder();
    static bool setDefaultExportFolder(const std::optional<LinkedFile>& folder);

    friend bool operator==(const ExportedFileSettings&, const ExportedFileSettings&) = default;
};

template <>
struct RawValues<ExportedFileSettings::FileNameAdditionPlacement> {
    static constexpr std::string_view typeName = "FileNameAdditionPlacement";
    static constexpr std::array table{
        std::pair{ExportedFileSettings::FileNameAdditionPlacement::prefix, std::string_view("prefix")},
        std::pair{ExportedFileSettings::FileNameAdditionPlacement::suffix, std::string_view("suffix")}};
};

}  // namespace kn
