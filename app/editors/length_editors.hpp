#pragma once
// The editors of the design panel's lengths and plain numbers: font sizes (a list or one size),
// column widths and gutters (lists), the glyph grid's font size and gutters, the line height, the
// image margin and the image opacity. Lengths are shown and typed in the unit the row hands over;
// the help texts name that unit and follow it.
#include <QPointer>

#include "app/design/multiple_values.hpp"
#include "app/editors/design_number_field.hpp"
#include "app/editors/measurement_list_field.hpp"
#include "app/glyphgrid/grid_gutters.hpp"
#include "app/runtime/binding.hpp"
#include "app/units/size_measurement.hpp"
#include "app/units/unit_settings.hpp"

class QCheckBox;

namespace kn {

class SizeMeasurementEditor;

// The font sizes a font size field takes in the unit: from the smallest font size to the largest
// the export sets.
ui::NumberRange fontSizeRange(GraphicLengthUnit unit);

// A row that shows a list of lengths in one field.
class MeasurementListRow : public DesignFieldRow {
    Q_OBJECT
public:
    MeasurementListRow(const QString& label, const QString& tooltip, QWidget* parent = nullptr)
        : DesignFieldRow(label, tooltip, parent) {}
    ValidatedMeasurementListEditor* listEditor() const { return list_; }
    // The row's help, which is also what a screen reader reads as the list field's description
    // (the field's placeholder, an example list, says neither what it is nor its unit).
    void setHelp(const QString& help);

protected:
    void setListEditor(ValidatedMeasurementListEditor* list);

private:
    ValidatedMeasurementListEditor* list_ = nullptr;
};

// The font sizes: a list field where the layout takes several, else one number (the first size).
class FontSizeEditor : public MeasurementListRow {
    Q_OBJECT
public:
    FontSizeEditor(ui::Binding<MultipleValues<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                   bool allowMultiple, QWidget* parent = nullptr);

    static QString tooltipFor(GraphicLengthUnit unit, bool allowMultiple);
    // The single size's field; none in list mode.
    ui::StepperTextField* singleField() const { return single_; }

private:
    void refreshUnit();
    ui::Binding<GraphicLengthUnit> unit_;
    bool allowMultiple_;
    ui::StepperTextField* single_ = nullptr;
};

// The column widths (empty: automatic equal widths) and the column gutters (empty: the default).
class ColumnWidthsEditor : public MeasurementListRow {
    Q_OBJECT
public:
    ColumnWidthsEditor(ui::Binding<std::vector<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                       const QString& name, QWidget* parent = nullptr);
    static QString tooltipFor(GraphicLengthUnit unit);
    static QString placeholderFor(GraphicLengthUnit unit);
};

class ColumnGuttersEditor : public MeasurementListRow {
    Q_OBJECT
public:
    ColumnGuttersEditor(ui::Binding<std::vector<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                        const QString& name, QWidget* parent = nullptr);
    static QString tooltipFor(GraphicLengthUnit unit);
    static QString placeholderFor(GraphicLengthUnit unit);
};

// The glyph grid's font size: the number of the bound length, kept in its unit.
class GridFontSizeEditor : public DesignFieldRow {
    Q_OBJECT
public:
    GridFontSizeEditor(ui::Binding<Measurement> value, const QString& name, QWidget* parent = nullptr);
    static QString tooltipFor(GraphicLengthUnit unit);
    ui::StepperTextField* field() const { return field_; }

private:
    ui::Binding<Measurement> value_;
    ui::StepperTextField* field_;
};

// The glyph grid's gutters: width and height (absent gutters show as resolved) and whether the
// space may grow to avoid collisions. Inner gutters are never written.
class GridGuttersEditor : public DesignFieldRow {
    Q_OBJECT
public:
    // The units and the orientation are read whenever the gutters are shown.
    GridGuttersEditor(ui::Binding<GridGutters> value, ui::Binding<UnitSettings> preferredUnits,
                      ui::Binding<LayoutOrientation> writingOrientation, const QString& name, QWidget* parent = nullptr);
    static QString tooltipFor(GraphicLengthUnit layoutUnit);
    SizeMeasurementEditor* sizeEditor() const { return size_; }
    QCheckBox* avoidCollisions() const { return avoidCollisions_; }

private:
    SizeMeasurementEditor* size_;
    QCheckBox* avoidCollisions_;
};

// The line height as a multiple of the font size (0.1 to 100).
class LineHeightEditor : public DesignFieldRow {
    Q_OBJECT
public:
    LineHeightEditor(ui::Binding<double> value, const QString& name, const QString& fontSizeParenthetical,
                     QWidget* parent = nullptr);
    ui::StepperTextField* field() const { return field_; }

private:
    ui::StepperTextField* field_;
};

// The image margin, limited against the page (it may be zero or negative).
class MarginEditor : public DesignFieldRow {
    Q_OBJECT
public:
    MarginEditor(ui::Binding<Measurement> value, ui::Binding<SizeMeasurement> layoutArea, const QString& name,
                 QWidget* parent = nullptr);
    static QString tooltipFor(GraphicLengthUnit unit);
    ui::StepperTextField* field() const { return field_; }

private:
    ui::Binding<Measurement> value_;
    ui::StepperTextField* field_;
};

// The image opacity in percent (0 to 100).
class OpacityEditor : public DesignFieldRow {
    Q_OBJECT
public:
    enum class Usage { image };
    OpacityEditor(ui::Binding<double> value, Usage usage, const QString& name, QWidget* parent = nullptr);
    ui::StepperTextField* field() const { return field_; }

private:
    ui::StepperTextField* field_;
};

}  // namespace kn
