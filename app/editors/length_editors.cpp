/*
 * Builds the design panel rows for font sizes, column widths and gutters, the glyph grid, line
 * height, image margin and opacity. Each row wraps the model's binding in a narrower one, usually
 * of a number or a list, and gives it to a field along with a check or limit for typed input.
 * Edits go back through that binding into a copy of the held value, so parts the row doesn't show
 * are kept. Units are read from their bindings whenever a number is shown, checked or written,
 * while texts that name a unit are set in the constructor and again by a change callback. Such a
 * callback needs its field in place first, so registration comes after the field is built.
 */
#include "app/editors/length_editors.hpp"

#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/attributes/design_attribute_value.hpp"
#include "app/controls/accessibility.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/size_measurement_editor.hpp"
#include "app/foundation/validation.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

using Usage = GraphicLengthUnit::Usage;

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// The lengths of a multi-unit list in the unit, as a list field's placeholder.
QString placeholderList(const std::vector<MultiUnitMeasurement>& lengths, GraphicLengthUnit unit) {
    // Each length is looked up by unit, so the placeholder shows the figure held for that unit.
    std::vector<Measurement> inUnit;
    for (const auto& length : lengths) inUnit.push_back(length[unit]);
    return fromStd(array::formattedValueList(inUnit));
}

// A binding of the number of a length, written in the length's own unit.
ui::Binding<double> numberOf(const ui::Binding<Measurement>& length) {
    // The field sees a bare number, and the unit comes from the length held at the time of the
    // write. Typing 14 over a length of 12 points gives 14 points, with no conversion.
    return length.map<double>([](const Measurement& value) { return value.value; },
                              [](const Measurement& current, const double& typed) {
                                  return Measurement(typed, current.unit);
                              });
}

}  // namespace

ui::NumberRange fontSizeRange(GraphicLengthUnit unit) {
    // Both ends must be in the unit of the number in the field. The minimum is looked up for that
    // unit, while the maximum is held in points and has to be converted.
    return {minimumFontSize()[unit].value, Measurement(maximumFontSizeInPoints, GraphicLengthUnit::points).converted(unit).value};
}

void MeasurementListRow::setListEditor(ValidatedMeasurementListEditor* list) {
    // The list must be remembered before later help changes, since setHelp reaches the field
    // through this pointer.
    list_ = list;
    list->setMinimumWidth(110);
    setControl(list, Qt::AlignVCenter, true);
    // The row got its help text in its constructor, before there was a list, so the field's
    // description is filled in here for the first time.
    ui::accessibility::setDescription(list->field(), help());
}

void MeasurementListRow::setHelp(const QString& help) {
    DesignFieldRow::setHelp(help);
    // Until setListEditor has run there is no field to describe, and only the row itself takes the
    // new text.
    if (list_) ui::accessibility::setDescription(list_->field(), help);
}

// --- Font sizes.

FontSizeEditor::FontSizeEditor(ui::Binding<MultipleValues<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                               bool allowMultiple, QWidget* parent)
    : MeasurementListRow(allowMultiple ? tr("Font Sizes") : tr("Font Size"), tooltipFor(unit.get(), allowMultiple),
                         parent),
      unit_(unit),
      allowMultiple_(allowMultiple) {
    // Serves only the first texts. The closures below read the unit again on each call, because it
    // can change while the row is open.
    const GraphicLengthUnit current = unit.get();
    if (allowMultiple) {
        auto sizes = value.map<std::vector<Measurement>>(
            [](const MultipleValues<Measurement>& held) { return held.values; },
            [](const MultipleValues<Measurement>& held, const std::vector<Measurement>& written) {
                // Starting from the held value means only the list is replaced, and whatever else
                // it carries survives the edit.
                MultipleValues<Measurement> changed = held;
                changed.values = written;
                return changed;
            });
        auto* list = new ValidatedMeasurementListEditor(
            sizes, unit, tr("Font Sizes"), placeholderList(DesignAttributeValue::defaultFontSizes(), current),
            Usage::fontSize, [](const std::vector<Measurement>& typed) { return validatedFontSizes(typed); }, this);
        list->field()->setObjectName(QStringLiteral("fontSizesField"));
        setListEditor(list);
    } else {
        // The single field works on the first entry of a value that may hold several. With 12 and
        // 18 points held, it shows 12, and typing 14 leaves 14 and 18.
        auto first = value.map<double>(
            [unit](const MultipleValues<Measurement>& held) {
                // An empty list shows the first default size. A held size is converted for display
                // only, so one stored in another unit isn't rewritten until the user edits it.
                const Measurement size = held.values.empty()
                                             ? DesignAttributeValue::defaultFontSizes().front()[unit.get()]
                                             : held.values.front().converted(unit.get());
                return size.value;
            },
            [unit](const MultipleValues<Measurement>& held, const double& typed) {
                MultipleValues<Measurement> changed = held;
                // The typed number is taken in the unit chosen now, so the first entry also
                // changes to that unit when it is written.
                const Measurement size(typed, unit.get());
                if (changed.values.empty()) {
                    // Calling front on an empty list would be undefined, so the first size typed
                    // creates the entry.
                    changed.values = {size};
                } else {
                    changed.values.front() = size;
                }
                return changed;
            });
        DesignNumberFieldSpec<double> spec{
            tr("Font Size"), fromStd(DesignAttributeValue::defaultFontSizes().front()[current].formattedValue()),
            design_field::unitSymbol(current, Usage::fontSize), 56,
            [unit](const double& typed) -> std::optional<double> {
                // A size outside the limits yields no value instead of the nearest limit. The
                // number has to be paired with the current unit first, because 1 in one unit can
                // be allowed and 1 in another not.
                const Measurement size(typed, unit.get());
                if (size < minimumFontSize()[unit.get()] || isBeyondLargestFontSize(size)) return std::nullopt;
                return typed;
            },
            [unit] { return fontSizeRange(unit.get()); }};
        single_ = makeDesignNumberField<double>(first, spec, this);
        single_->setObjectName(QStringLiteral("fontSizeField"));
        setControl(single_);
    }
    // Registered last, as refreshUnit touches whichever field was built above.
    unit_.onChange(this, [this] { refreshUnit(); });
}

QString FontSizeEditor::tooltipFor(GraphicLengthUnit unit, bool allowMultiple) {
    return (allowMultiple ? tr("Specify one or more font sizes, in %1.") : tr("Specify a font size, in %1."))
        .arg(design_field::unitName(unit, Usage::fontSize));
}

void FontSizeEditor::refreshUnit() {
    const GraphicLengthUnit unit = unit_.get();
    setHelp(tooltipFor(unit, allowMultiple_));
    // A row has either the single field or the list, depending on allowMultiple, and only the
    // single one has a unit symbol to update here.
    if (single_) {
        setDesignFieldTrailingText(single_, design_field::unitSymbol(unit, Usage::fontSize));
        single_->setPlaceholderText(fromStd(DesignAttributeValue::defaultFontSizes().front()[unit].formattedValue()));
    } else if (listEditor()) {
        listEditor()->field()->setPlaceholderText(placeholderList(DesignAttributeValue::defaultFontSizes(), unit));
    }
}

// --- Column widths and gutters.

ColumnWidthsEditor::ColumnWidthsEditor(ui::Binding<std::vector<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                                       const QString& name, QWidget* parent)
    : MeasurementListRow(name, tooltipFor(unit.get()), parent) {
    auto* list = new ValidatedMeasurementListEditor(
        std::move(value), unit, name, placeholderFor(unit.get()), Usage::general,
        [](const std::vector<Measurement>& typed) { return std::optional(validatedColumnWidths(typed)); }, this);
    list->field()->setObjectName(QStringLiteral("columnWidthsField"));
    setListEditor(list);
    // The callback goes through a guarded pointer and does nothing once the row is gone.
    QPointer<ColumnWidthsEditor> self(this);
    unit.onChange(this, [self, unit] {
        if (!self) return;
        self->setHelp(tooltipFor(unit.get()));
        self->listEditor()->field()->setPlaceholderText(placeholderFor(unit.get()));
    });
}

QString ColumnWidthsEditor::tooltipFor(GraphicLengthUnit unit) {
    return tr("Specify one or more explicit column widths, in %1. Leave this blank for automatic equal column widths.")
        .arg(design_field::unitName(unit));
}

QString ColumnWidthsEditor::placeholderFor(GraphicLengthUnit unit) {
    return placeholderList(DesignAttributeValue::exampleColumnWidths(), unit);
}

ColumnGuttersEditor::ColumnGuttersEditor(ui::Binding<std::vector<Measurement>> value,
                                         ui::Binding<GraphicLengthUnit> unit, const QString& name, QWidget* parent)
    : MeasurementListRow(tr("Gutters"), tooltipFor(unit.get()), parent) {
    // The name given goes to the list editor only. The row's own label is fixed as "Gutters".
    auto* list = new ValidatedMeasurementListEditor(
        std::move(value), unit, name, placeholderFor(unit.get()), Usage::general,
        [](const std::vector<Measurement>& typed) { return std::optional(validatedColumnGutters(typed)); }, this);
    list->field()->setObjectName(QStringLiteral("columnGuttersField"));
    setListEditor(list);
    QPointer<ColumnGuttersEditor> self(this);
    unit.onChange(this, [self, unit] {
        if (!self) return;
        self->setHelp(tooltipFor(unit.get()));
        self->listEditor()->field()->setPlaceholderText(placeholderFor(unit.get()));
    });
}

QString ColumnGuttersEditor::tooltipFor(GraphicLengthUnit unit) {
    // The text contains the default gutter as well as the unit's name, so a change of unit alters
    // a number in it too. It must be built afresh from the unit.
    const Measurement gutter = DesignAttributeValue::defaultColumnGutter()[unit];
    return tr("Specify one or more explicit column gutters, in %1. Gutters are the space between columns. Leave this "
              "blank to use the default gutters (%2).")
        .arg(design_field::unitName(unit), fromStd(gutter.formatted(GraphicLengthUnit::Width::abbreviated)));
}

QString ColumnGuttersEditor::placeholderFor(GraphicLengthUnit unit) {
    return fromStd(DesignAttributeValue::defaultColumnGutter()[unit].formattedValue());
}

// --- Glyph grid.

GridFontSizeEditor::GridFontSizeEditor(ui::Binding<Measurement> value, const QString& name, QWidget* parent)
    : DesignFieldRow(name, tooltipFor(value.get().unit), parent), value_(value) {
    // There is no separate unit setting for this row: the held size carries its own unit, which
    // can change along with the value.
    const GraphicLengthUnit unit = value.get().unit;
    DesignNumberFieldSpec<double> spec{
        name, fromStd(DesignAttributeValue::defaultGridFontSize()[unit].formattedValue()),
        design_field::unitSymbol(unit, Usage::fontSize), 56, [value](const double& typed) -> std::optional<double> {
            // Validation only decides whether the size is accepted. The number passed on is the
            // one typed, not the validated result.
            if (!validatedFontSize(Measurement(typed, value.get().unit))) return std::nullopt;
            return typed;
        }};
    field_ = makeDesignNumberField<double>(numberOf(value_), spec, this);
    field_->setObjectName(QStringLiteral("gridFontSizeField"));
    setControl(field_);
    // Any change of the value can bring another unit, so help, symbol and placeholder are all
    // renewed on each one.
    ui::refreshOn(this, value_, [this] {
        const GraphicLengthUnit shown = value_.get().unit;
        setHelp(tooltipFor(shown));
        setDesignFieldTrailingText(field_, design_field::unitSymbol(shown, Usage::fontSize));
        field_->setPlaceholderText(fromStd(DesignAttributeValue::defaultGridFontSize()[shown].formattedValue()));
    });
}

QString GridFontSizeEditor::tooltipFor(GraphicLengthUnit unit) {
    return tr("Specify a font size, in %1.").arg(design_field::unitName(unit, Usage::fontSize));
}

GridGuttersEditor::GridGuttersEditor(ui::Binding<GridGutters> value, ui::Binding<UnitSettings> preferredUnits,
                                     ui::Binding<LayoutOrientation> writingOrientation, const QString& name,
                                     QWidget* parent)
    : DesignFieldRow(name, tooltipFor(preferredUnits.get().layout), parent) {
    // The size shown changes with the gutters, the units and the orientation.
    auto* sizeChanges = new ui::Observable(this);
    // The size binding below can name only one source of changes, so this observable passes on
    // those of all three inputs. Without it, a change of units or orientation wouldn't be
    // announced to the size fields. An input may have no source, and is then skipped.
    for (ui::Observable* source : {value.source(), preferredUnits.source(), writingOrientation.source()}) {
        if (source) connect(source, &ui::Observable::changed, sizeChanges, &ui::Observable::notifyChanged);
    }
    ui::Binding<SizeMeasurement> size(
        [value, preferredUnits, writingOrientation] {
            // What is shown is the resolved size, which depends on the layout unit and the
            // orientation as well as on the gutters held.
            return value.get().resolved(preferredUnits.get().layout, writingOrientation.get()).gutters;
        },
        value.isReadOnly() ? ui::Binding<SizeMeasurement>::Setter{}
                           : ui::Binding<SizeMeasurement>::Setter{[value](const SizeMeasurement& written) {
                                 // The copy keeps the avoid collisions setting. A read-only value
                                 // gets an empty setter instead, so the size is read-only too.
                                 GridGutters changed = value.get();
                                 changed.gutters = written;
                                 value.set(changed);
                             }},
        sizeChanges);
    auto* stack = new QWidget(this);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    size_ = new SizeMeasurementEditor(design_field::mergedPerFocusedField(size, QPointer<QWidget>(stack)),
                                      validatedGlyphGridGutters, stack);
    size_->widthField()->setObjectName(QStringLiteral("gridGuttersWidthField"));
    size_->heightField()->setObjectName(QStringLiteral("gridGuttersHeightField"));
    size_->setToolTip(tooltip());
    avoidCollisions_ = new QCheckBox(tr("Avoid Collisions"), stack);
    avoidCollisions_->setObjectName(QStringLiteral("avoidCollisionsToggle"));
    avoidCollisions_->setToolTip(
        tr("Choose whether the space between glyphs can increase to avoid collisions with neighboring glyphs or "
           "labels. Collisions are most often caused by negative size bearings."));
    avoidCollisions_->setContentsMargins(0, 0, 0, 1);
    // The switch and the size fields write to different parts of the same gutters value.
    ui::bind(avoidCollisions_, value.member(&GridGutters::avoidCollisions));
    column->addWidget(size_);
    column->addWidget(avoidCollisions_, 0, Qt::AlignLeft);
    setControl(stack, Qt::AlignTop, false, true);
    // The label stands beside the fields, not beside the middle of the stack.
    rowLayout()->setAlignment(label(), Qt::AlignTop);
    // Both are aligned to the top, so the label takes at least the fields' height: a label 16 high
    // beside fields 22 high becomes 22. The height is worked out once, after the size fields
    // exist.
    label()->setFixedHeight(std::max(label()->sizeHint().height(), size_->sizeHint().height()));
    QPointer<GridGuttersEditor> self(this);
    preferredUnits.onChange(this, [self, preferredUnits] {
        if (!self) return;
        // The row's help must be set first, because the next line copies it to the size fields.
        self->setHelp(tooltipFor(preferredUnits.get().layout));
        self->size_->setToolTip(self->help());
    });
}

QString GridGuttersEditor::tooltipFor(GraphicLengthUnit layoutUnit) {
    return tr("Specify the minimum horizontal and vertical gutter spacing between glyphs, in %1.")
        .arg(design_field::unitName(layoutUnit));
}

// --- Line height, margin, opacity.

LineHeightEditor::LineHeightEditor(ui::Binding<double> value, const QString& name,
                                   const QString& fontSizeParenthetical, QWidget* parent)
    : DesignFieldRow(name, tr("Specify a line height, as a multiple of the font size%1.").arg(fontSizeParenthetical),
                     parent) {
    // The limits 0.1 and 100 are given twice, for typed numbers and for the field's range, and
    // must be changed together.
    field_ = makeDesignNumberField<double>(std::move(value),
                                           {name, QStringLiteral("1.2"), QStringLiteral("\u00D7 font size"), 102,
                                            design_field::clamping(0.1, 100.0), design_field::rangeOf(0.1, 100.0)},
                                           this);
    field_->setObjectName(QStringLiteral("lineHeightField"));
    setControl(field_);
}

MarginEditor::MarginEditor(ui::Binding<Measurement> value, ui::Binding<SizeMeasurement> layoutArea,
                           const QString& name, QWidget* parent)
    : DesignFieldRow(name, tooltipFor(value.get().unit), parent), value_(value) {
    const GraphicLengthUnit unit = value.get().unit;
    DesignNumberFieldSpec<double> spec{
        name, fromStd(DesignAttributeValue::defaultImageMargin()[unit].formattedValue()),
        design_field::unitSymbol(unit), 56, [value, layoutArea](const double& typed) -> std::optional<double> {
            // An entry is replaced by its limited margin, not refused. The layout area is read at
            // that moment, so a later change of area doesn't adjust a margin already held.
            return limitedImageMargin(Measurement(typed, value.get().unit), layoutArea.get()).value;
        }};
    field_ = makeDesignNumberField<double>(numberOf(value_), spec, this);
    field_->setObjectName(QStringLiteral("imageMarginField"));
    setControl(field_);
    // The unit belongs to the margin itself, so the texts follow the value and not a unit setting.
    ui::refreshOn(this, value_, [this] {
        const GraphicLengthUnit shown = value_.get().unit;
        setHelp(tooltipFor(shown));
        setDesignFieldTrailingText(field_, design_field::unitSymbol(shown));
        field_->setPlaceholderText(fromStd(DesignAttributeValue::defaultImageMargin()[shown].formattedValue()));
    });
}

QString MarginEditor::tooltipFor(GraphicLengthUnit unit) {
    return tr("Specify the minimum space around the image, in %1. This can be zero or negative.")
        .arg(design_field::unitName(unit));
}

OpacityEditor::OpacityEditor(ui::Binding<double> value, Usage, const QString& name, QWidget* parent)
    : DesignFieldRow(name, tr("Specify the image opacity, as a percentage."), parent) {
    // The bound number is itself a percentage from 0 to 100: half opacity is 50, not 0.5.
    field_ = makeDesignNumberField<double>(
        std::move(value), {name, QStringLiteral("100"), QStringLiteral("%"), 56, design_field::clamping(0.0, 100.0), design_field::rangeOf(0.0, 100.0)},
        this);
    field_->setObjectName(QStringLiteral("opacityField"));
    setControl(field_);
}

}  // namespace kn
