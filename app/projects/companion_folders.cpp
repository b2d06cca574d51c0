/*
 * Builds the paths of the shared folder tree, creates the tree, and lists and reads the JSON
 * records in it. The folders derive from appFolder, so a change there moves the whole tree.
 * jsonRecords supplies paths that readRecord can load; when loading or decoding fails,
 * failureWithoutContents and recordContentsSummary supply report text that does not quote the
 * record.
 */
#include "app/projects/companion_folders.hpp"

#include <string>
#include <system_error>

#include "app/coding/coding_error.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/url_extensions.hpp"
#include "platform/native/files/content_type.hpp"
#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/paths.hpp"

namespace kn::companion_folders {

std::filesystem::path appFolder() { return paths::dataHome() / "Kerniva" / ".Kerniva"; }
std::filesystem::path requestsFolder() { return appFolder() / "Requests from KN"; }
std::filesystem::path pluginExportsFolder() { return appFolder() / "Exports from Plugins"; }
std::filesystem::path openProjectsFolder() { return appFolder() / "Open Projects"; }
std::filesystem::path newProjectsFolder() { return appFolder() / "New Projects"; }
std::filesystem::path liveFontExportsFolder() { return appFolder() / "Live Font Exports"; }
std::filesystem::path appExportsFolder() { return appFolder() / "Exports from KN"; }
std::filesystem::path fontsInUseFile() { return requestsFolder() / "fontsInUse.json"; }

std::optional<std::vector<std::filesystem::path>> jsonRecords(const std::filesystem::path& folder, std::string* problem) {
    // Looked up once for the whole run; the dereference requires that the identifier is known.
    static const auto json = *ContentType::fromIdentifier("public.json");
    std::vector<std::filesystem::path> records;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        if (url::contentType(it->path()) == json) records.push_back(it->path());
    }
    // A failed step also turns the iterator into the end, so this test is what tells a broken
    // listing from a finished one. The records found before the failure are dropped, and the
    // caller gets no partial list.
    if (error) {
        if (problem) *problem = error.message();
        return std::nullopt;
    }
    return records;
}

std::string readRecord(const std::filesystem::path& file) { return files::readRegularFile(file, maximumRecordSize); }

std::string recordContentsSummary(const std::filesystem::path& file) {
    try {
        // Asks for the first 512 bytes and names their type; the bytes themselves stay out of the
        // text.
        return "Contents not reported; the first bytes are " + sniffContentType(files::readRegularFileStart(file, 512)).identifier() +
               ".";
    } catch (const std::exception&) {
        return "Could not decode open projects file to a string.";
    }
}

std::string failureWithoutContents(const std::exception& error) {
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error)) {
        using Kind = DecodingError::Kind;
        const bool missing = decoding->kind() == Kind::keyNotFound || decoding->kind() == Kind::valueNotFound;
        return missing ? "The data couldn\u2019t be read because it is missing."
                       : "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
    }
    // what() is passed on for file errors alone. Any other exception type gets the general
    // sentence, since its message might quote the record.
    if (dynamic_cast<const FileError*>(&error)) return error.what();
    return "The operation couldn\u2019t be completed.";
}

std::vector<std::filesystem::path> subfolders() {
    return {requestsFolder(), pluginExportsFolder(), openProjectsFolder(), newProjectsFolder(), appExportsFolder(),
            liveFontExportsFolder()};
}

void createAppFolders() {
    std::error_code error;
    std::error_code appFolderError;
    // create_directory also returns false, without an error, when the folder is already there,
    // hence the extra test of error. It makes one level only, so a missing parent fails here. The
    // reason is kept apart because error is reused below.
    if (!paths::fileExists(appFolder()) && !std::filesystem::create_directory(appFolder(), error) && error) {
        appFolderError = error;
    }
    // Held back so that a failure of the application folder is printed before those of its
    // subfolders.
    std::vector<std::string> failures;
    for (const auto& folder : subfolders()) {
        // A dangling link counts as present too: nothing is made through it.
        if (paths::fileExists(folder) || std::filesystem::is_symlink(folder)) continue;
        error.clear();
        std::filesystem::create_directories(folder, error);
        if (error) failures.push_back("Failed to create app subfolder:\n\t" + error.message());
    }
    // The first subfolder makes the folders above it too, so a first launch whose parent folder
    // was missing has its app folder after all: only an app folder still missing is a failure.
    if (appFolderError && !std::filesystem::is_directory(appFolder(), error)) {
        console::printLine("Failed to create app folder:\n\t" + appFolderError.message());
    }
    for (const auto& failure : failures) console::printLine(failure);
}

}  // namespace kn::companion_folders
