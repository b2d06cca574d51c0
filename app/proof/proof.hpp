#pragma once
// The proof: its information block, ordered sections, settings and fonts. Its document file
// (.knproof) is the JSON form of one proof, written as version 5.3.1 with sorted, indented keys and
// read back from every older version; files of a newer major version are refused.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/fonts/proof_font_collection.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/proof/proof_section_list.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/values/proof_version.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

class Encoder;
class Decoder;
class JSONEncoder;

class ProofDecodingError : public Error {
public:
    enum class Code { incompatibleNewerVersion };
    // "This proof was saved by a newer version of Kerniva, and is not compatible with this version."
    explicit ProofDecodingError(Code code);
};

struct Proof {
    // The proof's document type, its clipboard and drag type.
    static constexpr const char* mimeType = "application/x-kerniva-proof";
    static constexpr const char* fileExtension = "knproof";

    Uuid id = Uuid::random();
    ProofInfo info;
    ProofSectionList sections;
    ProofSettings settings;
    ProofFontCollection fonts;

    // Every part optional: one new section (in the settings' units), the saved default settings or
    // the defaults, a new info block, an empty font collection.
    explicit Proof(std::optional<ProofSectionList> sections = std::nullopt,
                   std::optional<ProofSettings> settings = std::nullopt, std::optional<ProofInfo> info = std::nullopt,
                   std::optional<ProofFontCollection> fonts = std::nullopt);

    // A new proof from opened files: font files become its fonts, text documents and images its
    // sections (a style comparison of "Hello" for two or more fonts and nothing else); the default
    // new proof when nothing in the list can be used.
    static Proof fromURLs(const std::vector<url::Url>& urls);

    // {"info", "sections", "settings", "fonts"}. Reading fills the decoder's file version box right
    // after "info", refuses major versions from 6 on and marks the info as current.
    void encode(Encoder& encoder) const;
    static Proof decode(const Decoder& decoder);

    // The layout unit becomes unit (also stored in the settings): the page size and the lengths of every section, active or not,
    // are converted to it (font sizes stay).
    void changeLayoutUnit(GraphicLengthUnit unit);
    // The typographic unit becomes unit (also stored in the settings): the label font size and the font sizes of every section are
    // converted to it (lengths stay).
    void changeTypographyUnit(GraphicLengthUnit unit);

    // Gives the section the layout-aware defaults of the attributes its layout requires and it lacks.
    void addMissingRequiredDesignAttributes(ProofSection& section) const;

    // Opens a copy of this proof as a new untitled document named name ("Untitled" without one),
    // through a temporary file handed to the document-opening hook; failures are reported.
    void openACopy(const std::optional<std::string>& name) const;
};

// Opening a copy of a proof (the cases of ProofDocument.OpenACopyError, reported with the generic
// failure text) and reading a proof file that is no proof (corruptFile).
class ProofDocumentError : public Error, public WithoutOwnMessage {
public:
    enum class Code { encodingForTempFile, savingTempFile, openingTempFile, deletingTempFile, corruptFile, tooLarge };
    ProofDocumentError(Code code, const std::string& detail = {});
};

namespace proof_document {

// The encoder of proof files: sorted keys, indented, slashes not escaped.
const JSONEncoder& fileEncoder();
// The largest proof file that is read (64 MiB): larger files are refused (tooLarge) before they
// are read.
inline constexpr uint64_t maximumFileBytes = uint64_t{64} << 20;
// Reads a proof file and normalises it (lengths in the proof's units, required attributes added);
// a folder or an empty file is a corrupt file, a file above maximumFileBytes too large. Safe on
// any thread.
Proof read(const std::filesystem::path& path);
// The file's text; written atomically.
std::string fileText(const Proof& proof);
void write(const Proof& proof, const std::filesystem::path& path);

// The clipboard and drag form of a proof (Proof::mimeType): its JSON without coding options. Read
// back without a file version, so only the repairs that need none apply.
std::string transferData(const Proof& proof);
Proof fromTransferData(const std::string& data);

// Opens a proof file as a new untitled document with a display name; the application shell
// installs it (tests install a recorder). Throws when the document cannot be opened.
using DocumentOpener = std::function<void(const std::filesystem::path& file, const std::string& displayName)>;
void setDocumentOpener(DocumentOpener opener);

}  // namespace proof_document

}  // namespace kn
