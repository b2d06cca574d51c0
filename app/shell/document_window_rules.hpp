#pragma once
// The rules of a proof window that need no window: the warning for proofs saved by a newer file
// format, the name of the copy opened instead, and the unit changes that convert a whole proof.
#include <filesystem>
#include <optional>
#include <string>

#include "app/foundation/version_number.hpp"
#include "app/proof/proof.hpp"

namespace kn::shell::document_window {

// The alert of a proof saved by a newer version of the file format.
inline constexpr const char* newerFormatTitle = "Proof May Be Incompatible";
inline constexpr const char* openACopyButton = "Open a Copy";
inline constexpr const char* closeTheProofButton = "Close the Proof";
// "This proof was created with a newer version of <appName>. To avoid data loss, close it or open a copy."
std::string newerFormatMessage(const std::string& appName);

// Whether the proof was read from a file of a newer minor format than this version writes:
// format 5.4 or later within major version 5 (a newer major version is never read).
bool showsNewerFileFormatWarning(const ProofInfo& info);

// The display name of the copy: the file's name without its extension, then " (KN <version> Copy)";
// none without a file or an application version (the copy is then "Untitled").
std::optional<std::string> copyName(const std::optional<std::filesystem::path>& file,
                                    const std::optional<VersionNumber>& appVersion);

// The proof's settings as the settings editor writes them: a change of the layout or the
// typographic unit converts the whole proof to the new unit with it.
void applySettings(Proof& proof, const ProofSettings& settings);

}  // namespace kn::shell::document_window
