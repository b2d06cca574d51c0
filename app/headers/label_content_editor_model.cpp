/*
 * Works out what the label content table shows and records choices in own. Settings come from
 * three levels, the app default, the optional proof settings and own, which resolved merges into
 * the visibilities in force. rows also combines the levels above own, to tell what applies when
 * nothing is chosen here. Rows are computed afresh on each call, so those obtained before a call
 * of choose do not reflect it.
 */
#include "app/headers/label_content_editor_model.hpp"

#include <algorithm>

namespace kn {

LabelContentSettings LabelContentEditorModel::resolved() const {
    return LabelContentSettings::merged(fallbackStack.appDefault, fallbackStack.proofSettings, own);
}

std::vector<LabelContentRow> LabelContentEditorModel::rows() const {
    const LabelContentSettings merged = resolved();
    std::vector<LabelContentSettings> above;
    if (fallbackStack.proofSettings) above.push_back(*fallbackStack.proofSettings);
    above.push_back(fallbackStack.appDefault);
    // The list is never empty, because appDefault is pushed without a condition; the unchecked
    // dereference relies on that.
    const LabelContentSettings inheritedSettings = *LabelContentSettings::combined(above);

    std::vector<LabelContentRow> result;
    for (DesignAttributeType kind : LabelContentSettings::labelKinds(supported)) {
        LabelContentRow row{kind, LabelContentSettings::defaultVisibility(kind),
                            LabelContentSettings::defaultVisibility(kind)};
        row.effective = merged.visibility(kind).value_or(row.effective);
        row.inherited = inheritedSettings.visibility(kind).value_or(row.inherited);
        auto entry = own.designAttributes.find(kind);
        row.setHere = entry != own.designAttributes.end() && entry->second.visibility.has_value();
        row.setInProofSettings = fallbackStack.proofSettings && fallbackStack.proofSettings->visibility(kind);
        // In the proof settings the row selects the effective visibility and gets no empty option.
        // Elsewhere none is a valid selection and matches the empty option put first.
        row.selection = inProofSettings ? std::optional(row.effective) : own.visibility(kind);
        if (!inProofSettings) row.options.push_back(std::nullopt);
        for (auto visibility : allCases<DesignAttributeLabelVisibility>()) {
            if (kind == DesignAttributeType::fontSize && visibility == DesignAttributeLabelVisibility::ifNotDefault) {
                continue;
            }
            row.options.emplace_back(visibility);
        }
        row.dimmed = merged.visibility(kind) == DesignAttributeLabelVisibility::hidden;
        result.push_back(std::move(row));
    }
    return result;
}

void LabelContentEditorModel::choose(DesignAttributeType kind, std::optional<DesignAttributeLabelVisibility> visibility) {
    // Choosing none stores an entry without a visibility instead of erasing it. rows tests
    // has_value as well, so such an entry does not count as set here.
    own.designAttributes[kind] = DesignAttributeLabelConfiguration{visibility};
}

std::pair<std::string, bool> LabelContentEditorModel::summary() const {
    auto [text, any] = resolved().summaryText(supported);
    return {any ? text : "All labels are hidden", any};
}

std::string LabelContentEditorModel::tooltip() const {
    return std::string("Choose what information to include in labels") +
           (!supported || layoutUsesLabels ? " (ex: font size)" : "") + ".";
}

std::string LabelContentEditorModel::automaticOptionText(const LabelContentRow& row) const {
    // Shows the inherited visibility rather than the effective one, which may come from own.
    std::string text = "Automatic:\u2002" + std::string(design_attribute_label_visibility::displayName(row.inherited));
    if (row.setInProofSettings) text += "\nInherited from Proof Settings";
    return text;
}

double LabelContentEditorModel::tableHeight(size_t kindCount) {
    // Keeps the row count between 2 and 10: counts 0 to 2 give 2 * 30 + 19.5 = 79.5, a count of 3
    // gives 109.5, and 10 or more give 319.5.
    const size_t rows = kindCount < 3 ? 2 : std::min<size_t>(kindCount, 10);
    return static_cast<double>(rows) * 30 + 19.5;
}

}  // namespace kn
