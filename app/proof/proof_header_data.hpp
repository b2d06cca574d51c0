#pragma once
// Every text that a proof's page headers and font labels show, gathered once before an export or a
// section preview: a font information header per font, the section names, the labels that tell the
// fonts of a style comparison apart and each section's label contents, with the header arrangement
// chosen for the whole proof.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/date_helpers.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/headers/proof_header_layout.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

struct Proof;
struct ProofFont;

struct FinalHeaderAndLabelData {
    ProofHeader::Layout headerLayout = ProofHeader::Layout::singleLine;
    // One entry per section of the proof, inactive ones included, in list order; none for a section
    // that carries no header data.
    std::vector<std::optional<AllHeadersAndLabels::HeaderAndLabelContents>> allSectionHeadersAndLabels;
};

namespace proof_header_data {

using LabelContentsBySection = std::map<Uuid, LabelContent>;

// Each text that occurs more than once followed by " (n)", n counting its occurrences in order.
std::vector<std::string> numberedDuplicates(const std::vector<std::string>& texts);

// The fonts that get a single-style font information header: every font in stored order when each
// font gets its own PDF, else the default style alone (nothing without one).
std::vector<ProofFont> headerFonts(const Proof& proof, bool multiplePDFs);

// The single-style header of one font.
AllHeadersAndLabels::FontInfoLabel fontInfoLabel(const Proof& proof, const ProofFont& font,
                                                 const std::optional<std::string>& proofFileName);

// Every header and label text of the proof. proofFileName: the document's file name without its
// extension, none for a proof without a file.
AllHeadersAndLabels allHeadersAndLabels(const Proof& proof, const std::optional<std::string>& proofFileName,
                                        const LabelContentsBySection& labelContents);

// The header arrangement of every page, measured in the label font (each proof font's own file, or
// the one named label font) with the date of `now`.
ProofHeader::Layout headerLayout(const Proof& proof, const AllHeadersAndLabels& headers, Date now);

// The date the header shows: the fixed header date when one is set, else now.
Date headerDate();

// The assembly, each section's entry in list order, and the layout decision over the assembly.
FinalHeaderAndLabelData headerAndLabelContentsInSectionOrder(const Proof& proof,
                                                             const std::optional<std::string>& proofFileName,
                                                             const LabelContentsBySection& labelContents);

}  // namespace proof_header_data
}  // namespace kn
