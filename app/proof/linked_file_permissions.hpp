#pragma once
// The linked documents that the user allowed a proof to read, remembered on this computer for the
// proof's file (the user default "allowedLinkedFiles": the proof file's canonical path to the
// canonical paths of the documents), never in the proof itself, which anyone may have written.
//
// A proof read from a file reads, without asking, only the documents in its own folder and the
// ones remembered for its file (`proof_document::read`); a saved proof remembers the documents
// outside its folder that it may read (chosen in this program or allowed by the user).
#include <filesystem>
#include <set>
#include <string>

#include "app/foundation/url_extensions.hpp"

namespace kn {

struct Proof;

namespace linked_file_permissions {

inline constexpr const char* userDefaultsKey = "allowedLinkedFiles";

// The canonical paths of the documents allowed for the proof file.
std::set<std::string> allowedFiles(const std::filesystem::path& proofFile);
// Remembers the document as allowed for the proof file.
void remember(const std::filesystem::path& proofFile, const url::Url& document);
// Remembers, for the proof file, every document of the proof's sections that it may read and that
// lies outside the file's folder.
void rememberReadableFiles(const Proof& proof, const std::filesystem::path& proofFile);
// Forgets everything remembered for the proof file.
void forget(const std::filesystem::path& proofFile);

// Allows every section of the proof that names the document to read it; whether any changed.
bool allowInProof(Proof& proof, const url::Url& document);

}  // namespace linked_file_permissions

}  // namespace kn
