#pragma once
// The form of a proof's proof-wide settings, shown in the popover of the proof settings button:
// the exported file name, the header and labels, the units, the page size, and at its foot the
// control that makes the settings the default of new proofs. Every change goes into the settings
// at once; the host hears of unit changes through the two callbacks and converts the stored
// lengths itself.
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"


namespace kn {

namespace ui {
class Popover;
}
class DefaultProofSettingsButton;
class ExportFileNameSection;
class HeaderLabelSection;
class PageSizeSection;
class ProofSettingsUnitsSection;

class ProofSettingsEditor : public QWidget {
    Q_OBJECT
public:
    using UnitCallback = std::function<void(GraphicLengthUnit)>;
    static constexpr int width = 280;

    ProofSettingsEditor(ui::Binding<ProofSettings> settings, UnitCallback onLayoutUnitChange,
                        UnitCallback onTypographyUnitChange, QWidget* parent = nullptr);

    ExportFileNameSection* exportFileName() const { return exportFileName_; }
    HeaderLabelSection* headerLabels() const { return headerLabels_; }
    ProofSettingsUnitsSection* units() const { return units_; }
    PageSizeSection* pageSize() const { return pageSize_; }
    DefaultProofSettingsButton* defaultSettings() const { return defaultSettings_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ExportFileNameSection* exportFileName_ = nullptr;
    HeaderLabelSection* headerLabels_ = nullptr;
    ProofSettingsUnitsSection* units_ = nullptr;
    PageSizeSection* pageSize_ = nullptr;
    DefaultProofSettingsButton* defaultSettings_ = nullptr;
};

// The gear button of a proof window's toolbar: opens the proof settings editor in a popover,
// 280 wide, and takes no clicks while it shows (it is checked then).
class ProofSettingsPopoverButton : public QToolButton {
    Q_OBJECT
public:
    ProofSettingsPopoverButton(ui::Binding<ProofSettings> settings, ProofSettingsEditor::UnitCallback onLayoutUnitChange,
                               ProofSettingsEditor::UnitCallback onTypographyUnitChange, QWidget* parent = nullptr);

    bool popoverIsVisible() const { return popover_ != nullptr; }
    ui::Popover* popover() const { return popover_; }
    void showPopover();

private:
    ui::Binding<ProofSettings> settings_;
    ProofSettingsEditor::UnitCallback onLayoutUnitChange_;
    ProofSettingsEditor::UnitCallback onTypographyUnitChange_;
    ui::Popover* popover_ = nullptr;
};

}  // namespace kn
