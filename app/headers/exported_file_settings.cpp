/*
 * Stores export naming choices as coded keys and keeps one default folder in the user defaults.
 * The two halves are independent: encode and decode work on a settings value, while
 * defaultExportFolder and setDefaultExportFolder are static and go to UserDefaults. Reading goes
 * key by key through tolerant, so an entry of the wrong type costs its own value and not the whole
 * record. Coding failures of the default folder are handled inside its two functions, which then
 * answer with none or false.
 */
#include "app/headers/exported_file_settings.hpp"

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

namespace {

// Names the entry in the user defaults. encode and decode spell out their own key, so changing
// this string would lose sight of the stored default but not touch saved settings.
const std::string exportFolderKey = "exportFolder";

// The value under the key when it reads as T; none when missing, null or unreadable.
template <class T>
std::optional<T> tolerant(const Decoder& decoder, const std::string& key) {
    try {
        return decoder.decodeIfPresent<T>(key);
    } catch (const DecodingError&) {
        // Exceptions of other kinds are not caught here and pass through decode to its caller.
        return std::nullopt;
    }
}

}  // namespace

void ExportedFileSettings::encode(Encoder& encoder) const {
    encoder.encode("fileName", fileName);
    encoder.encode("addStyleName", addStyleName);
    encoder.encode("addFamilyName", addFamilyName);
    encoder.encode("addDate", addDate);
    encoder.encode("addTime", addTime);
    encoder.encodeIfPresent("addPDFNumber", addPDFNumber);
    // The suffix goes unwritten because decode takes everything except "prefix" as suffix, so the
    // choice still survives a write and read.
    if (dynamicInfoPlacement == FileNameAdditionPlacement::prefix) {
        encoder.encode("dynamicInfoPlacement", dynamicInfoPlacement);
    }
    encoder.encodeIfPresent("exportFolder", exportFolder);
    encoder.encode("multiplePDFs", multiplePDFs);
}

ExportedFileSettings ExportedFileSettings::decode(const Decoder& decoder) {
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    ExportedFileSettings value;
    value.fileName = tolerant<std::string>(decoder, "fileName").value_or("Font Proof");
    value.addStyleName = tolerant<bool>(decoder, "addStyleName").value_or(false);
    value.addFamilyName = tolerant<bool>(decoder, "addFamilyName").value_or(false);
    // The older key only fills gaps: with addTimestamp true and addDate false, addDate stays false
    // while a missing addTime becomes true. encode does not write addTimestamp, so a rewritten
    // record carries the two separate keys.
    const auto timestamp = tolerant<bool>(decoder, "addTimestamp");
    value.addDate = tolerant<bool>(decoder, "addDate").value_or(timestamp.value_or(false));
    value.addTime = tolerant<bool>(decoder, "addTime").value_or(timestamp.value_or(false));
    value.addPDFNumber = tolerant<bool>(decoder, "addPDFNumber");
    value.dynamicInfoPlacement = tolerant<std::string>(decoder, "dynamicInfoPlacement") == "prefix"
                                     ? FileNameAdditionPlacement::prefix
                                     : FileNameAdditionPlacement::suffix;
    value.exportFolder = tolerant<LinkedFile>(decoder, "exportFolder");
    value.multiplePDFs = tolerant<bool>(decoder, "multiplePDFs").value_or(false);
    return value;
}

std::string ExportedFileSettings::debugDescription() const {
    auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    return "fileName: " + fileName + "\naddStyleName: " + flag(addStyleName) + "\naddFamilyName: " +
           flag(addFamilyName) + "\naddDate: " + flag(addDate) + "\naddTime: " + flag(addTime) +
           "\nexportFolder: " + (exportFolder ? exportFolder->description() : std::string("None"));
}

std::optional<LinkedFile> ExportedFileSettings::defaultExportFolder() {
    auto& defaults = UserDefaults::standard();
    try {
        // Data is tried first. If it is there but fails to decode, the exception ends the whole
        // lookup with none, and the string form is not tried.
        if (auto data = defaults.data(exportFolderKey)) {
            const std::string text(data->bytes.begin(), data->bytes.end());
            return sharedJSONDecoder().decode<LinkedFile>(text);
        }
        if (auto text = defaults.string(exportFolderKey)) {
            console::printLine("Decoding Export Folder from string: " + *text);
            // The path is wrapped as a JSON string value instead of being parsed, since a bare
            // path is not valid JSON text.
            return sharedJSONDecoder().decodeJson<LinkedFile>(Json(*text));
        }
    } catch (const std::exception& error) {
        console::printLine(std::string("Failed to decode linked file data for Export Folder. ") + error.what());
    }
    return std::nullopt;
}

bool ExportedFileSettings::setDefaultExportFolder(const std::optional<LinkedFile>& folder) {
    auto& defaults = UserDefaults::standard();
    if (!folder) return defaults.remove(exportFolderKey);
    // A folder that cannot be written as JSON leaves the stored one in place.
    std::string text;
    try {
        text = sharedJSONEncoder().encode(*folder);
    } catch (const Error& error) {
        report(error, ReportLevel::error);
        return false;
    } catch (const std::exception& error) {
        report(EncodingError({}, error.what()), ReportLevel::error);
        return false;
    }
    return defaults.setData(exportFolderKey, Blob{std::vector<uint8_t>(text.begin(), text.end())});
}

}  // namespace kn
