/*
 * Offers two drop-downs for the layout and typography units and tells the host when a unit
 * changes. Each picker is tied to the settings by a two-way mapping between a unit and its
 * position in the list of choices. Reporting does not depend on the pickers: an observer of the
 * whole settings passes the current units to the reporter, which was given the starting units and
 * both callbacks.
 */
#include "app/editors/proof_settings_units_section.hpp"

#include <QComboBox>
#include <QFormLayout>

#include <algorithm>
#include <span>

#include "app/controls/accessibility.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace rules = proof_settings_rules;

namespace {

// A pop-up of the units, bound to one unit of the settings by its position among them.
QComboBox* makeUnitPicker(QWidget* parent, const char* name, const QString& label, const char* help,
                          std::span<const GraphicLengthUnit> units, ui::Binding<ProofSettings> settings,
                          GraphicLengthUnit UnitSettings::*field) {
    auto* picker = new QComboBox(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(label);
    ui::accessibility::readAsDropDown(picker);
    picker->setToolTip(QObject::tr(help));
    for (const auto& unit : units) {
        // Only the main text is translated; the secondary text is appended as it stands.
        const auto text = rules::unitPickerText(unit);
        picker->addItem(QObject::tr(text.text.c_str()) + QString::fromStdString(text.secondary));
    }
    // The closures below outlive this call and a span does not own its elements, so they hold a
    // copy. Its order must stay that of the items added above, because the index is the only link
    // between an item and its unit.
    const std::vector<GraphicLengthUnit> choices(units.begin(), units.end());
    ui::bind(picker, settings.map<int>(
                         [choices, field](const ProofSettings& value) {
                             // The second choice gives index 1; a unit that is not among the
                             // choices gives -1, which a combo box shows as no selection.
                             const auto found = std::find(choices.begin(), choices.end(), value.units.*field);
                             return found == choices.end() ? -1 : int(found - choices.begin());
                         },
                         [choices, field](const ProofSettings& current, const int& index) {
                             // Starting from the current settings keeps everything but the one
                             // unit named by the member pointer. An index out of range, such as
                             // the -1 of an empty selection, returns the settings unchanged.
                             ProofSettings changed = current;
                             if (index >= 0 && index < int(choices.size())) changed.units.*field = choices[size_t(index)];
                             return changed;
                         }));
    return picker;
}

}  // namespace

ProofSettingsUnitsSection::ProofSettingsUnitsSection(ui::Binding<ProofSettings> settings,
                                                     UnitCallback onLayoutUnitChange,
                                                     UnitCallback onTypographyUnitChange, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
    // Made before the pickers and the observer, so the units at opening are the baseline for the
    // first comparison. It reads settings_, as the parameter has already been moved from.
    reporter_ = std::make_unique<rules::UnitChangeReporter>(settings_.get().units, std::move(onLayoutUnitChange),
                                                            std::move(onTypographyUnitChange));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    layoutPicker_ = makeUnitPicker(this, "layoutUnitPicker", tr("Layout"), rules::help::layoutUnit,
                                   GraphicLengthUnit::layoutUnits, settings_, &UnitSettings::layout);
    typographyPicker_ = makeUnitPicker(this, "typographyUnitPicker", tr("Typography"), rules::help::typographyUnit,
                                       GraphicLengthUnit::typographyUnits, settings_, &UnitSettings::typography);
    form->addRow(tr("Layout:"), layoutPicker_);
    form->addRow(tr("Typography:"), typographyPicker_);
    // Every change of the settings, from these pickers or elsewhere, is compared with the units last
    // seen; the settings already hold the new value then.
    settings_.onChange(this, [this] { reporter_->settingsChanged(settings_.get().units); });
}

}  // namespace kn
