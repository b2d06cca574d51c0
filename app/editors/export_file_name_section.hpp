#pragma once
// The first section of the proof settings editor: the name of the exported PDF, where the dynamic
// parts of the name go ("start" or "end"), the four parts that can be added, and a note on why
// the date and time help.
#include <QWidget>

#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"

class QCheckBox;

namespace kn {

namespace ui {
class MenuButton;
class StepperTextField;
}  // namespace ui

class ExportFileNameSection : public QWidget {
    Q_OBJECT
public:
    explicit ExportFileNameSection(ui::Binding<ProofSettings> settings, QWidget* parent = nullptr);

    ui::StepperTextField* fileNameField() const { return fileNameField_; }
    ui::MenuButton* placementMenu() const { return placementMenu_; }

private:
    ui::Binding<ExportedFileSettings> exportedFiles_;
    ui::StepperTextField* fileNameField_ = nullptr;
    ui::MenuButton* placementMenu_ = nullptr;
};

}  // namespace kn
