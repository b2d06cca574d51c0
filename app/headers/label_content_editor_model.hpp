#pragma once
// The model of the label content editors: one row per kind that labels can show, with its
// effective and inherited visibility, where it is set, the options offered and what a choice
// stores; the summary, its help text and the table's height.
#include <optional>
#include <string>
#include <vector>

#include "app/headers/label_content_settings.hpp"

namespace kn {

struct LabelContentRow {
    DesignAttributeType kind;
    DesignAttributeLabelVisibility effective;
    DesignAttributeLabelVisibility inherited;
    bool setHere = false;
    bool setInProofSettings = false;
    // The menu's selection: none is the automatic option.
    std::optional<DesignAttributeLabelVisibility> selection;
    // In menu order; none is the automatic option (offered only below the proof settings).
    std::vector<std::optional<DesignAttributeLabelVisibility>> options;
    // The name is drawn dimmed: the resolved visibility is hidden.
    bool dimmed = false;
};

struct LabelContentEditorModel {
    LabelContentSettings own;
    LabelContentSettings::FallbackStack fallbackStack;
    LabelContentSettings::SupportedKinds supported;  // the layout's kinds; none without a layout
    bool inProofSettings = false;
    bool layoutUsesLabels = true;

    LabelContentSettings resolved() const;
    std::vector<LabelContentRow> rows() const;
    // Stores the choice as the kind's configuration of the own settings.
    void choose(DesignAttributeType kind, std::optional<DesignAttributeLabelVisibility> visibility);
    // The summary of the resolved settings, or "All labels are hidden"; and whether any label shows.
    std::pair<std::string, bool> summary() const;
    // "Choose what information to include in labels (ex: font size)."
    std::string tooltip() const;
    // The text of the automatic option: "Automatic:", an en space and the inherited visibility's name.
    std::string automaticOptionText(const LabelContentRow& row) const;
    // rows × 30 + 19.5 with rows at most 10 and 2 below 3 kinds.
    static double tableHeight(size_t kindCount);
};

}  // namespace kn
