#pragma once
// The rows of how a glyph grid fills its pages: glyphs per row and rows per page (a number of 1 to
// 100, or "Auto" stored as 0 while the field remembers its number), the Align button of a fixed
// number of rows with its popover, and the alignment of the lines of glyphs, which matters only
// while the columns are Auto.
#include <QPointer>

#include <cstdint>

#include "app/editors/design_attribute_editors.hpp"
#include "app/foundation/alignment.hpp"
#include "app/glyphgrid/grid_option_types.hpp"
#include "app/runtime/binding.hpp"

class QButtonGroup;
class QLabel;
class QToolButton;

namespace kn {

namespace ui {
class Popover;
class StepperTextField;
class ToggleElementRow;
}  // namespace ui

// The quantity control of both rows: the number field and its "Auto" check box.
ui::ToggleElementRow* makeGridQuantityElement(ui::Binding<int64_t> value, int64_t revealValue, const QString& name,
                                              const QString& tooltip, QWidget* parent);

class GridColumnQuantityEditor : public DesignEditorRow {
    Q_OBJECT
public:
    GridColumnQuantityEditor(ui::Binding<int64_t> value, const QString& tooltip, QWidget* parent = nullptr);
    ui::ToggleElementRow* element() const { return element_; }

private:
    ui::ToggleElementRow* element_;
};

class GridRowQuantityEditor : public DesignEditorRow {
    Q_OBJECT
public:
    // usesGlyphInfoLabels: whether the section labels its glyphs (read when the popover opens).
    GridRowQuantityEditor(ui::Binding<GridRowQuantity> value, ui::Binding<bool> usesGlyphInfoLabels,
                          const QString& tooltip, QWidget* parent = nullptr);

    ui::ToggleElementRow* element() const { return element_; }
    QToolButton* alignButton() const { return align_; }
    // The row alignment popover while it is shown.
    ui::Popover* popover() const;
    bool alignmentEditorIsVisible() const;
    // Shows or closes the popover as the Align button does.
    void toggleAlignmentEditor();

private:
    void refresh();

    ui::Binding<GridRowQuantity> value_;
    ui::Binding<bool> usesGlyphInfoLabels_;
    ui::ToggleElementRow* element_;
    QToolButton* align_;
    QPointer<ui::Popover> popover_;
};

class GridLineAlignEditor : public DesignEditorRow {
    Q_OBJECT
public:
    // writingDirection and itemsPerLine are the section's grid writing direction and column quantity.
    GridLineAlignEditor(ui::Binding<GridLineAlignmentPair> value, ui::Binding<WritingDirection> writingDirection,
                        ui::Binding<int64_t> itemsPerLine, QWidget* parent = nullptr);

    QWidget* picker() const { return picker_; }
    QButtonGroup* group() const { return group_; }
    QLabel* hint() const { return hint_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshHintColor();

    ui::Binding<GridLineAlignmentPair> value_;
    ui::Binding<WritingDirection> writingDirection_;
    ui::Binding<int64_t> itemsPerLine_;
    QWidget* picker_;
    QButtonGroup* group_;
    QLabel* hint_ = nullptr;
};

}  // namespace kn
