#pragma once
// The label texts of proof sections: the overview line that states a section's design values
// (font size, tracking, kerning, OpenType features) and the inline labels of its items (columns,
// waterfall sizes, compared fonts) when the items differ. Pure computation over the values given.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/headers/header_labels_options.hpp"
#include "app/headers/label_content_settings.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

class ProofSection;
struct Proof;

namespace section_label_contents {

// The text of a tracking value: "+" only above 0, then U+FEFF, the value, U+00A0 "units", U+FEFF
// "/" U+FEFF "SB".
std::string trackingText(int64_t value);

// The label texts of a section under the label content settings in effect for it; none when the
// section's overview labels are off. The item count is fontCount, or the design's slot count when
// usesDesignSlotCount is set (callers pass the active available fonts for a style comparison with
// the flag off, else 0 with the flag on).
std::optional<LabelContent> labelContents(const ProofSection& section, const LabelContentSettings& settings,
                                          int64_t fontCount, bool usesDesignSlotCount);

// The label content settings in effect for a section: its own over the proof's over the
// application's default.
LabelContentSettings settingsForSection(const ProofSection& section, const LabelContentSettings& proofSettings);

// The label texts of every active section that has some, by section id.
std::map<Uuid, LabelContent> labelContentsBySection(const Proof& proof);

}  // namespace section_label_contents
}  // namespace kn
