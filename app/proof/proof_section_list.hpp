#pragma once
// The ordered sections of a proof, addressed by offset (rows of the list) or by id (selections),
// with the questions the proof asks about its active sections.
#include <set>
#include <string>
#include <vector>

#include "app/proof/proof_section.hpp"

namespace kn {

class ProofSectionList {
public:
    std::vector<ProofSection> items;

    ProofSectionList() = default;
    explicit ProofSectionList(std::vector<ProofSection> sections) : items(std::move(sections)) {}

    std::vector<ProofSection> activeSections() const;
    // The sections at the offsets in ascending order; offsets past the end are skipped.
    std::vector<ProofSection> sections(const std::set<size_t>& offsets) const;
    std::vector<ProofSection> sections(const std::set<Uuid>& ids) const;
    std::set<size_t> offsets(const std::set<Uuid>& ids) const;
    // Where a section made while these are selected goes: right after the selected section that
    // stands lowest in the list (ids of no section count for nothing), else at the end.
    std::ptrdiff_t insertionOffset(const std::set<Uuid>& selectedIDs) const;

    bool hasActiveStyleComparison() const;
    bool hasActiveNonStyleComparison() const;
    bool hasActiveGlyphGridWithoutText() const;
    // The characters of the active sections' texts, each grapheme cluster kept at its first
    // occurrence (canonically equivalent clusters are one).
    std::string uniqueCharacters() const;

    // Inserts before the offset (clamped); with new ids, copies are inserted, converted to the
    // units when given. The ids of the inserted sections.
    std::set<Uuid> insert(std::vector<ProofSection> sections, std::ptrdiff_t offset, bool assignNewIDs,
                          const std::optional<UnitSettings>& units = std::nullopt);
    // Moves the sections at the offsets (past the end skipped) as one block before the section
    // that stood at the destination (clamped).
    void move(const std::set<size_t>& offsets, std::ptrdiff_t destination);
    std::vector<ProofSection> remove(const std::set<size_t>& offsets);
    void setActive(bool active, const std::set<Uuid>& ids);

    // An array of sections; the first that fails ends the reading.
    void encode(Encoder& encoder) const;
    static ProofSectionList decode(const Decoder& decoder);
};

}  // namespace kn
