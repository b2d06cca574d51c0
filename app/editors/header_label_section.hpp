#pragma once
// The "Header & Labels" section of the proof settings editor: the summaries that open the editors
// of the header's and the labels' content, and the row of the labels' font: the installed font
// (chosen in a popover), its size in the typographic unit, and whether the current font is used
// instead.
#include <QWidget>

#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"

class QCheckBox;
class QToolButton;

namespace kn {

namespace ui {
class Popover;
class StepperTextField;
}  // namespace ui

class HeaderLabelSection : public QWidget {
    Q_OBJECT
public:
    explicit HeaderLabelSection(ui::Binding<ProofSettings> settings, QWidget* parent = nullptr);

    QToolButton* fontButton() const { return fontButton_; }
    ui::StepperTextField* sizeField() const { return sizeField_; }
    QCheckBox* currentFontCheckbox() const { return currentFont_; }
    // Whether the installed font picker shows.
    bool installedFontPickerIsVisible() const { return picker_ != nullptr; }
    // Opens the installed font picker under the font button.
    void showInstalledFontPicker();

private:
    void refresh();

    ui::Binding<LabelSettings> labels_;
    QToolButton* fontButton_ = nullptr;
    ui::StepperTextField* sizeField_ = nullptr;
    QCheckBox* currentFont_ = nullptr;
    ui::Popover* picker_ = nullptr;
};

}  // namespace kn
