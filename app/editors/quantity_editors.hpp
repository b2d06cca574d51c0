#pragma once
// The editors of how many columns or rows a page holds and of the space between rows: the column
// and row quantities (a number field, or "Auto" stored as 0 beside it) and the row spacing slider
// over its presets with a label under the knob while the pointer rests on it.
#include <QPointer>

#include <cstdint>

#include "app/design/layout_type.hpp"
#include "app/design/row_spacing_preset.hpp"
#include "app/editors/design_number_field.hpp"
#include "app/runtime/binding.hpp"

class QLabel;

namespace kn {

namespace ui {
class Notice;
class PresetSlider;
class StepperTextField;
class ToggleElementRow;
}  // namespace ui

// The column quantity: in the style comparison layout always a number of 1 to 20 (a stored number
// outside that range is put right as a quiet fix-up when the field comes on screen, files rely on
// it); in other layouts the number or Auto, with the number of columns Auto makes beside the check
// box.
class ColumnQuantityEditor : public DesignFieldRow {
    Q_OBJECT
public:
    static constexpr int fieldWidth = 78;
    static constexpr int64_t revealValue = 2;

    ColumnQuantityEditor(ui::Binding<int64_t> value, ui::Binding<LayoutType> layout, int64_t finalSlotCount,
                         const QString& name, const QString& placeholder, QWidget* parent = nullptr);

    // The help text of the row in a layout.
    static QString tooltipFor(LayoutType layout);
    // "1 Column", "3 Columns".
    static QString slotCountText(int64_t count);

    ui::StepperTextField* field() const { return field_; }
    // The Auto element and its notice; none in the style comparison layout.
    ui::ToggleElementRow* autoElement() const { return element_; }
    ui::Notice* notice() const { return notice_; }
    void setFinalSlotCount(int64_t count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void correctOutOfRangeCount();
    void refreshNotice();

    ui::Binding<int64_t> value_;
    int64_t finalSlotCount_;
    ui::StepperTextField* field_ = nullptr;
    ui::ToggleElementRow* element_ = nullptr;
    ui::Notice* notice_ = nullptr;
};

// The row quantity: the number (1 to 100) or Auto.
class RowQuantityEditor : public DesignFieldRow {
    Q_OBJECT
public:
    static constexpr int fieldWidth = 113;
    static constexpr int64_t revealValue = 4;

    RowQuantityEditor(ui::Binding<int64_t> value, const QString& name, const QString& placeholder,
                      const QString& tooltip, QWidget* parent = nullptr);

    ui::StepperTextField* field() const;
    ui::ToggleElementRow* autoElement() const { return element_; }

private:
    ui::ToggleElementRow* element_ = nullptr;
};

// The row spacing: a slider with one tick per preset. The legacy preset is offered only when the
// section used it as the editor was made, and stays offered while the editor lives. While the
// pointer rests on the slider a label under the knob names the preset; after half a second of
// hovering the slider takes the keyboard focus.
class RowSpacingEditor : public DesignFieldRow {
    Q_OBJECT
public:
    static constexpr int hoverFocusDelayMs = 500;

    explicit RowSpacingEditor(ui::Binding<RowSpacingPreset> value, QWidget* parent = nullptr);

    static QString presetName(RowSpacingPreset preset);
    ui::PresetSlider* slider() const { return slider_; }
    // The label under the knob (shown while hovered).
    QWidget* hoverLabel() const { return hoverLabel_; }
    bool offersLegacy() const { return showLegacyOption_; }
    bool isHovered() const { return hovered_; }
    // The pointer entered or left the slider.
    void setHovered(bool hovered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeHoverLabel();

    ui::Binding<RowSpacingPreset> value_;
    bool showLegacyOption_;
    bool hovered_ = false;
    // Each change of the hover state ends the wait for focus that the previous one started.
    uint64_t hoverGeneration_ = 0;
    ui::PresetSlider* slider_ = nullptr;
    QPointer<QWidget> hoverLabel_;
};

}  // namespace kn
