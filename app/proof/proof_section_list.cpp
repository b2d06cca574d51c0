/*
 * Looks up, inserts, moves, removes and stores the sections of a proof, which sit in items in the
 * order they are shown. Callers name sections by id or by offset; offsets() turns ids into
 * offsets, which hold only until the list next changes. Lookups return copies, so changing a
 * result does not change the list. Offsets beyond the end are skipped when they pick sections and
 * clamped when they name a place to insert.
 */
#include "app/proof/proof_section_list.hpp"

#include <algorithm>
#include <unordered_set>

#include "app/coding/coding.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

// With 3 sections, -1 becomes 0 and 7 becomes 3, the place after the last. The sign is tested
// first because a negative offset cast to size_t would be huge.
size_t clamped(std::ptrdiff_t offset, size_t count) {
    if (offset < 0) return 0;
    return std::min(static_cast<size_t>(offset), count);
}

}  // namespace

std::vector<ProofSection> ProofSectionList::activeSections() const {
    std::vector<ProofSection> result;
    for (const auto& section : items) {
        if (section.active) result.push_back(section);
    }
    return result;
}

std::vector<ProofSection> ProofSectionList::sections(const std::set<size_t>& offsets) const {
    std::vector<ProofSection> result;
    for (size_t offset : offsets) {
        if (offset < items.size()) result.push_back(items[offset]);
    }
    return result;
}

// The result follows the order of the list, not of the ids; ids that are not in the list are
// ignored.
std::vector<ProofSection> ProofSectionList::sections(const std::set<Uuid>& ids) const {
    std::vector<ProofSection> result;
    for (const auto& section : items) {
        if (ids.contains(section.id)) result.push_back(section);
    }
    return result;
}

std::set<size_t> ProofSectionList::offsets(const std::set<Uuid>& ids) const {
    std::set<size_t> result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (ids.contains(items[i].id)) result.insert(i);
    }
    return result;
}

std::ptrdiff_t ProofSectionList::insertionOffset(const std::set<Uuid>& selectedIDs) const {
    const auto selected = offsets(selectedIDs);
    // Right after the last selected section: a selection at 1 and 3 gives 4. With nothing
    // selected, or only ids that are not in the list, it is the end.
    return static_cast<std::ptrdiff_t>(selected.empty() ? items.size() : *selected.rbegin() + 1);
}

bool ProofSectionList::hasActiveStyleComparison() const {
    return std::ranges::any_of(items, [](const ProofSection& s) {
        return s.active && s.layout() == LayoutType::styleComparison;
    });
}

bool ProofSectionList::hasActiveNonStyleComparison() const {
    return std::ranges::any_of(items, [](const ProofSection& s) {
        return s.active && s.layout() != LayoutType::styleComparison;
    });
}

bool ProofSectionList::hasActiveGlyphGridWithoutText() const {
    return std::ranges::any_of(items, [](const ProofSection& s) {
        if (!s.active || s.layout() != LayoutType::glyphGrid) return false;
        // An all-glyphs grid counts at once, without its text being asked for.
        if (s.content.contentType() == ContentKind::allGlyphs) return true;
        const auto text = s.content.contentText();
        return !text || text->empty();
    });
}

std::string ProofSectionList::uniqueCharacters() const {
    // A cluster met before byte for byte needs no canonical comparison: proof texts repeat their
    // letters thousands of times, and each canonical look-up normalises the cluster.
    std::unordered_set<std::string> met;
    std::unordered_set<std::string, unicode::CanonicalHash, unicode::CanonicalEqual> seen;
    std::string result;
    for (const auto& section : items) {
        if (!section.active) continue;
        const auto text = section.content.contentText();
        if (!text) continue;
        for (auto& cluster : unicode::graphemeClusters(*text)) {
            // The order matters: met records each spelling, seen compares canonically. An é in one
            // code point is added; the same letter as e with a combining accent is new to met but
            // found in seen, so it is left out.
            if (!met.insert(cluster).second || seen.contains(cluster)) continue;
            // Appended before the move below empties the cluster.
            result += cluster;
            seen.insert(std::move(cluster));
        }
    }
    return result;
}

std::set<Uuid> ProofSectionList::insert(std::vector<ProofSection> inserted, std::ptrdiff_t offset, bool assignNewIDs,
                                        const std::optional<UnitSettings>& units) {
    if (assignNewIDs) {
        // Units are applied only together with new ids; sections that keep their ids also keep
        // their units.
        for (auto& section : inserted) {
            section.id = Uuid::random();
            if (units) section.convert(*units);
        }
    }
    std::set<Uuid> ids;
    // Collected before the sections are moved out of the vector.
    for (const auto& section : inserted) ids.insert(section.id);
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(clamped(offset, items.size()));
    items.insert(at, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
    return ids;
}

void ProofSectionList::move(const std::set<size_t>& offsets, std::ptrdiff_t destination) {
    const size_t count = items.size();
    // The destination counts in the list as it is before the move. With A B C D, moving 0 and 2 to
    // 3 gives insertAt 1, as only B is kept before D, and the result B A C D.
    const size_t target = clamped(destination, count);
    std::vector<ProofSection> moved;
    std::vector<ProofSection> kept;
    size_t insertAt = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i == target) insertAt = kept.size();
        if (offsets.contains(i)) {
            moved.push_back(std::move(items[i]));
        } else {
            kept.push_back(std::move(items[i]));
        }
    }
    // The loop does not reach an index equal to count, so a move to the end is settled here.
    if (target == count) insertAt = kept.size();
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    items = std::move(kept);
}

// Both the removed and the remaining sections keep their order, so the result can be handed to
// insert as it is.
std::vector<ProofSection> ProofSectionList::remove(const std::set<size_t>& offsets) {
    std::vector<ProofSection> removed;
    std::vector<ProofSection> kept;
    for (size_t i = 0; i < items.size(); ++i) {
        (offsets.contains(i) ? removed : kept).push_back(std::move(items[i]));
    }
    items = std::move(kept);
    return removed;
}

void ProofSectionList::setActive(bool active, const std::set<Uuid>& ids) {
    if (ids.empty() || items.empty()) return;
    size_t changed = 0;
    for (auto& section : items) {
        if (!ids.contains(section.id)) continue;
        section.active = active;
        // Stops once as many sections were changed as there are ids, which relies on each id
        // occurring once in the list.
        if (++changed == ids.size()) return;
    }
}

void ProofSectionList::encode(Encoder& encoder) const { encoder.encodeValue(items); }

ProofSectionList ProofSectionList::decode(const Decoder& decoder) {
    ProofSectionList list;
    // Sections are read in file order and get new ids, so ids held from before do not match them.
    for (const auto& element : decoder.elements()) list.items.push_back(element.decode<ProofSection>());
    return list;
}

}  // namespace kn
