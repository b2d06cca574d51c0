#include "app/projects/new_project_records.hpp"

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_manager.hpp"

namespace kn {

std::map<Uuid, std::string> readNewProjectRecords() {
    const auto folder = companion_folders::newProjectsFolder();
    if (!url::fileExists(folder)) return {};
    std::string problem;
    const auto records = companion_folders::jsonRecords(folder, &problem);
    if (!records) {
        console::printLine("Issue getting all new project records. " + problem);
        return {};
    }
    std::map<Uuid, std::string> result;
    for (const auto& file : *records) {
        try {
            const auto decoded =
                sharedJSONDecoder().decode<LossyDecodableDictionary<Uuid, std::string>>(companion_folders::readRecord(file));
            // The first file that names a UUID keeps it.
            result.insert(decoded.elements.begin(), decoded.elements.end());
        } catch (const std::exception& error) {
            report(FontProjectManager::FontProjectManagerError::failedToDecodeNewProjects(
                       companion_folders::failureWithoutContents(error) + "\n" + file.filename().string(),
                       companion_folders::recordContentsSummary(file)),
                   ReportLevel::error);
        }
    }
    return result;
}

}  // namespace kn
