#pragma once
// The units section of the proof settings editor: the pop-ups of the layout unit and of the
// typographic unit. Each choice is written into the settings at once; the host hears of every real
// change of a unit, whatever made it, after the settings hold the new unit.
#include <QWidget>

#include <functional>
#include <memory>

#include "app/editors/models/proof_settings_rules.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"

class QComboBox;

namespace kn {

class ProofSettingsUnitsSection : public QWidget {
    Q_OBJECT
public:
    using UnitCallback = std::function<void(GraphicLengthUnit)>;
    ProofSettingsUnitsSection(ui::Binding<ProofSettings> settings, UnitCallback onLayoutUnitChange,
                              UnitCallback onTypographyUnitChange, QWidget* parent = nullptr);

    QComboBox* layoutPicker() const { return layoutPicker_; }
    QComboBox* typographyPicker() const { return typographyPicker_; }

private:
    ui::Binding<ProofSettings> settings_;
    std::unique_ptr<proof_settings_rules::UnitChangeReporter> reporter_;
    QComboBox* layoutPicker_ = nullptr;
    QComboBox* typographyPicker_ = nullptr;
};

}  // namespace kn
