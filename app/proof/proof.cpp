/*
 * Builds, encodes, reads and saves proofs, and opens copies of them. A file goes through read,
 * which prepares the decoder's version box, folder and document permissions, lets Proof::decode
 * build the proof, then converts its measures and adds missing attributes. write saves the text
 * first and then stores which outside documents the proof may read. openACopy hands a temporary
 * file to the installed opener, which a mutex guards because it is shared by the whole program.
 */
#include "app/proof/proof.hpp"

#include <memory>
#include <limits>
#include <mutex>
#include <system_error>

#include "app/coding/coding.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/proof/linked_file_permissions.hpp"
#include "app/values/coding_user_info.hpp"
#include "app/values/linked_file.hpp"
#include "platform/native/files/atomic_file.hpp"
#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn {

namespace {

std::string documentErrorText(ProofDocumentError::Code code) {
    switch (code) {
        case ProofDocumentError::Code::corruptFile:
            return "The file couldn\u2019t be opened because it isn\u2019t in the correct format.";
        case ProofDocumentError::Code::encodingForTempFile: return "Encoding the proof for a temporary file failed";
        case ProofDocumentError::Code::savingTempFile: return "Saving the temporary proof file failed";
        case ProofDocumentError::Code::openingTempFile: return "Opening the temporary proof file failed";
        case ProofDocumentError::Code::deletingTempFile: return "Deleting the temporary proof file failed";
        case ProofDocumentError::Code::tooLarge:
            return "The file couldn\u2019t be opened because it is too large to be a proof (proofs are at most 64 MB).";
    }
    return {};
}

ProofFontCollection emptyFonts() {
    ProofFontCollection fonts;
    fonts.updateDefaultSlantOrigin();
    return fonts;
}

// Guards the function that opener() returns; openACopy and setDocumentOpener both take it before
// they touch that function.
std::mutex openerMutex;
proof_document::DocumentOpener& opener() {
    static proof_document::DocumentOpener installed;
    return installed;
}

}  // namespace

ProofDecodingError::ProofDecodingError(Code code)
    : Error("ProofDecodingError", static_cast<int64_t>(code),
            "This proof was saved by a newer version of " + appName() + ", and is not compatible with this version.") {}

ProofDocumentError::ProofDocumentError(Code code, const std::string& detail)
    : Error("ProofDocument.OpenACopyError", static_cast<int64_t>(code),
            detail.empty() ? documentErrorText(code) : documentErrorText(code) + ": " + detail) {}

Proof::Proof(std::optional<ProofSectionList> sections, std::optional<ProofSettings> settings,
             std::optional<ProofInfo> info, std::optional<ProofFontCollection> fonts) {
    if (sections) {
        this->sections = std::move(*sections);
    } else {
        // Read before the settings are moved away below, so that the new section starts in their
        // units.
        std::optional<UnitSettings> units;
        if (settings) units = settings->units;
        this->sections.items.push_back(ProofSection(std::nullopt, units));
    }
    if (settings) {
        this->settings = std::move(*settings);
    } else if (auto saved = ProofSettings::userPreferred()) {
        this->settings = std::move(*saved);
    }
    this->info = info ? std::move(*info) : ProofInfo::newProof();
    this->fonts = fonts ? std::move(*fonts) : emptyFonts();
}

void Proof::encode(Encoder& encoder) const {
    encoder.encode("info", info);
    encoder.encode("sections", sections);
    encoder.encode("settings", settings);
    encoder.encode("fonts", fonts);
}

Proof Proof::decode(const Decoder& decoder) {
    // The info comes first because the parts below may depend on the file's version, which reaches
    // them through the box in the user info. The box is absent when the decoder was set up without
    // one, as in fromTransferData. Version 5.9 passes the check, while 6.0 throws before another
    // part is decoded.
    auto decodedInfo = decoder.decode<ProofInfo>("info");
    const auto box = coding_user_info::proofFileFormatVersion(decoder.userInfo());
    if (box) box->version = decodedInfo.version;
    console::printLine("Opened " + (box ? box->debugDescription() : std::string("Unknown Proof Version")));
    if (decodedInfo.version.major >= 6) throw ProofDecodingError(ProofDecodingError::Code::incompatibleNewerVersion);

    ProofInfo info;
    info.version = currentProofFileVersion;
    info.versionWhenOpened = decodedInfo.versionWhenOpened;
    info.lastExportedFiles = decodedInfo.lastExportedFiles;
    info.newFile = decodedInfo.newFile == true ? std::optional<bool>(true) : std::nullopt;

    // All four parts are handed over set, which keeps the constructor's fallbacks out: a file
    // without settings gets what decoding an empty object gives, not this user's saved settings.
    auto sections = decoder.decodeIfPresent<ProofSectionList>("sections").value_or(ProofSectionList{});
    auto settings = decoder.contains("settings") ? decoder.decode<ProofSettings>("settings")
                                                 : sharedJSONDecoder().decode<ProofSettings>("{}");
    auto fonts = decoder.contains("fonts") ? decoder.decode<ProofFontCollection>("fonts") : emptyFonts();
    return Proof(std::move(sections), std::move(settings), std::move(info), std::move(fonts));
}

void Proof::changeLayoutUnit(GraphicLengthUnit unit) {
    settings.units.layout = unit;
    settings.pageSize.convert(unit);
    for (auto& section : sections.items) section.convertLengths(unit);
}

void Proof::changeTypographyUnit(GraphicLengthUnit unit) {
    settings.units.typography = unit;
    settings.labels.fontSize.convertWithEpsilon(unit);
    for (auto& section : sections.items) section.convertFontSizes(unit);
}

void Proof::addMissingRequiredDesignAttributes(ProofSection& section) const {
    const auto missing = section.missingRequiredDesignAttributes();
    // Both pointers lead into section.design, which the loop changes, so the answer is kept as a
    // bool. A section with no stored direction counts as not vertical.
    const auto* direction = section.design.value(DesignAttributeType::gridWritingDirection);
    const auto* stored = direction ? direction->get<DesignAttributeType::gridWritingDirection>() : nullptr;
    const bool verticalGrid =
        stored && (*stored == WritingDirection::verticalRTL || *stored == WritingDirection::verticalLTR);
    const auto lineLimit = section.design.lineLimit();
    for (auto kind : missing) {
        ProofSection::insertDesignAttributeValues(
            {DesignAttributeValue::defaultValue(kind, settings.units, section.layout(), verticalGrid, lineLimit)},
            section.design);
    }
    // Runs also when nothing was missing.
    section.design.reconcileChangeCaseAndOpenType(CaseFeaturePrecedence::merge);
}

// The steps have a fixed order: encode, save, store permissions, open, forget permissions, delete.
// A failure to encode or save ends the call, while a failure to open is reported and the clean-up
// still runs.
void Proof::openACopy(const std::optional<std::string>& name) const {
    auto report = [](ProofDocumentError::Code code, const std::string& detail) {
        // A temporary file that stays behind is only an anomaly: the copy did open.
        const auto level = code == ProofDocumentError::Code::deletingTempFile ? ReportLevel::warning : ReportLevel::error;
        ErrorReporter::shared().report(ProofDocumentError(code, detail), level);
    };
    std::string text;
    try {
        text = JSONEncoder{}.encode(*this);
    } catch (const std::exception& error) {
        report(ProofDocumentError::Code::encodingForTempFile, error.what());
        return;
    }
    // Falls back to /tmp when the system names no temporary folder. The random name keeps copies
    // apart, and with them their permissions, which are stored by path.
    std::error_code folderError;
    const auto folder = std::filesystem::temp_directory_path(folderError);
    const auto file = (folderError ? std::filesystem::path("/tmp") : folder) /
                      (Uuid::random().uuidString() + "." + fileExtension);
    try {
        files::writeFileAtomically(file, text);
    } catch (const std::exception& error) {
        report(ProofDocumentError::Code::savingTempFile, error.what());
        return;
    }
    // The copy reads the documents this proof may read, and no others.
    linked_file_permissions::rememberReadableFiles(*this, file);
    // The opener is copied under the lock and called after its release: the mutex is not
    // recursive, so an opener that called setDocumentOpener would otherwise block on itself.
    proof_document::DocumentOpener open;
    {
        std::lock_guard lock(openerMutex);
        open = opener();
    }
    try {
        if (!open) throw std::runtime_error("no document opener is installed");
        open(file, name.value_or("Untitled"));
    } catch (const std::exception& error) {
        report(ProofDocumentError::Code::openingTempFile, error.what());
    }
    // The opener has to be done with the file and its permissions when it returns, since both go
    // now. Without this step, entries for deleted temporary files would pile up in the user
    // defaults.
    linked_file_permissions::forget(file);
    std::error_code removeError;
    // A file that is already gone is no error for remove, so only a real failure to delete is
    // reported.
    std::filesystem::remove(file, removeError);
    if (removeError) report(ProofDocumentError::Code::deletingTempFile, removeError.message());
}

namespace proof_document {

const JSONEncoder& fileEncoder() {
    static const JSONEncoder encoder{.outputFormatting = {.sortedKeys = true, .prettyPrinted = true}};
    return encoder;
}

Proof read(const std::filesystem::path& path) {
    std::error_code error;
    // A missing path ends here as corruptFile too, because the check gives false on an error.
    if (!std::filesystem::is_regular_file(path, error)) throw ProofDocumentError(ProofDocumentError::Code::corruptFile);
    std::string text;
    try {
        // Read through one descriptor checked again once open: what was swapped for a pipe since is refused.
        // Refused by its size before a byte is read: a proof holds texts and settings, never
        // gigabytes, and a huge file would only fill the memory.
        text = files::readRegularFile(path, maximumFileBytes);
    } catch (const FileError& failure) {
        if (failure.code() == FileError::Code::notRegularFile) throw ProofDocumentError(ProofDocumentError::Code::corruptFile);
        if (failure.code() == FileError::Code::tooLarge) throw ProofDocumentError(ProofDocumentError::Code::tooLarge);
        throw;
    }
    if (text.empty()) throw ProofDocumentError(ProofDocumentError::Code::corruptFile);
    JSONDecoder decoder;
    // The user info has to be complete before decode runs, because it is consulted while the parts
    // are built.
    decoder.userInfo[coding_user_info::proofFileFormatVersionKey] = std::make_shared<ProofVersion>();
    const auto folder = std::filesystem::absolute(path, error).parent_path();
    decoder.userInfo[coding_user_info::documentFolderKey] = folder;
    // The proof may come from anyone: it reads the documents of its own folder, and others only
    // once the user allowed them for this file.
    auto access = std::make_shared<LinkedFileAccess>();
    access->proofFolder = folder;
    access->allowedFiles = linked_file_permissions::allowedFiles(path);
    decoder.userInfo[linked_file::accessKey] = std::shared_ptr<const LinkedFileAccess>(std::move(access));
    Proof proof = decoder.decode<Proof>(text);

    // Lengths and font sizes are converted first and required attributes added last, since those
    // defaults are already made in the proof's units.
    const auto units = proof.settings.units;
    proof.settings.pageSize.convert(units.layout);
    for (auto& section : proof.sections.items) section.convertLengths(units.layout);
    proof.settings.labels.fontSize.convertWithEpsilon(units.typography);
    for (auto& section : proof.sections.items) section.convertFontSizes(units.typography);
    for (auto& section : proof.sections.items) proof.addMissingRequiredDesignAttributes(section);
    return proof;
}

std::string fileText(const Proof& proof) { return fileEncoder().encode(proof); }

void write(const Proof& proof, const std::filesystem::path& path) {
    // If this throws, nothing below runs and the stored permissions stay as they were.
    files::writeFileAtomically(path, fileText(proof));
    // A save of this proof that was killed before its rename left its temporary file beside it.
    const std::string name = path.filename().string();
    // Compares the whole name, so temporaries of other files in the folder are left alone.
    files::removeStaleTemporaries(path.parent_path(), [&name](std::string_view destination) { return destination == name; });
    // Stored under the path just written, where read looks them up; a proof saved to a new place
    // would otherwise lose its permissions for documents outside its folder.
    linked_file_permissions::rememberReadableFiles(proof, path);
}

std::string transferData(const Proof& proof) { return JSONEncoder{}.encode(proof); }

// No user info is set, so there is no version box, folder or permission list, and the unit
// conversion and required attributes of read are not applied. Data of major version 6 or later
// still throws.
Proof fromTransferData(const std::string& data) { return JSONDecoder{}.decode<Proof>(data); }

// Installing an empty function makes openACopy report a failure to open. A copy already under way
// keeps the opener it took.
void setDocumentOpener(DocumentOpener newOpener) {
    std::lock_guard lock(openerMutex);
    opener() = std::move(newOpener);
}

}  // namespace proof_document

}  // namespace kn
