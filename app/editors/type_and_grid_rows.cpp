/*
 * Builds the editor widget for one OpenType, tracking, vertical position or glyph grid row. The
 * spec's editor kind picks a case, which constructs the editor over the panel's binding for that
 * attribute and names its inner controls. Where an editor depends on a second attribute or a
 * setting, the case maps that binding down to the single value needed and passes it along. A kind
 * with no case gives null.
 */
#include "app/editors/type_and_grid_rows.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/design_editor.hpp"
#include "app/editors/glyph_display_editors.hpp"
#include "app/editors/grid_quantity_editors.hpp"
#include "app/editors/typed_attribute_editors.hpp"
#include "app/editors/typed_list_fields.hpp"

namespace kn {

namespace {

using Kind = DesignAttributeType;
using design_editor::EditorKind;

// Names the field and the Auto check box of a quantity element.
void nameQuantityElement(ui::ToggleElementRow* element, const QString& name) {
    // Both names come from one stem: "gridRowQuantity" gives "gridRowQuantityField" and
    // "gridRowQuantityAuto". Changing a stem therefore renames two controls.
    element->editor()->setObjectName(name + QStringLiteral("Field"));
    element->toggle()->setObjectName(name + QStringLiteral("Auto"));
}

}  // namespace

QWidget* makeTypeAndGridRowEditor(DesignEditor& panel, const design_editor::RowSpec& spec, QWidget* parent) {
    const QString help = QString::fromStdString(spec.help);
    // The section itself, read once now and possibly null; the tracking case needs it just to
    // choose its form.
    const auto section = panel.inputs().section.get();
    switch (spec.editor) {
    case EditorKind::openType: {
        auto* editor = new OpenTypeEditor(panel.attributeBinding<Kind::openType>(), parent);
        // The tag list editor makes its field in its constructor, so the field is already there to
        // be named.
        editor->tagsEditor()->field()->setObjectName(QStringLiteral("featureTagsField"));
        editor->defaultsToggle()->setObjectName(QStringLiteral("defaultFeaturesToggle"));
        editor->link()->setObjectName(QStringLiteral("featureTagsLink"));
        return editor;
    }
    case EditorKind::tracking: {
        // Without a section this is false and the row gets the single number field. The choice is
        // fixed for the editor's life, since its constructor builds either the list or the single
        // field.
        const bool allowMultiple = section && section->lexicon().multipleValueAttributes.contains(Kind::tracking);
        auto* editor = new TrackingEditor(panel.attributeBinding<Kind::tracking>(), allowMultiple, help, parent);
        // field() gives the list's inner field or the single field, so one call serves both forms
        // and the name tells which was built.
        editor->field()->setObjectName(allowMultiple ? QStringLiteral("trackingListField") : QStringLiteral("trackingField"));
        return editor;
    }
    case EditorKind::yPosition: {
        // Maps the unit settings to their layout unit and stays a binding, so the editor can
        // follow a change of the preferred unit while it is shown.
        auto unit = panel.inputs().preferredUnits.map<GraphicLengthUnit>(
            [](const UnitSettings& units) { return units.layout; });
        auto* editor = new YPositionEditor(panel.attributeBinding<Kind::yPosition>(), unit, parent);
        editor->element()->toggle()->setObjectName(QStringLiteral("yPositionAuto"));
        editor->field()->setObjectName(QStringLiteral("yPositionField"));
        return editor;
    }
    case EditorKind::glyphOverlays: {
        auto* editor = new GlyphOverlaysEditor(panel.attributeBinding<Kind::glyphOverlays>(), help, parent);
        editor->menu()->setObjectName(QStringLiteral("glyphOverlaysMenu"));
        return editor;
    }
    case EditorKind::glyphInfoLabels: {
        auto* editor = new GlyphInfoLabelsEditor(panel.attributeBinding<Kind::glyphInfoLabels>(), parent);
        editor->toggle()->setObjectName(QStringLiteral("glyphNameToggle"));
        return editor;
    }
    case EditorKind::glyphSizing: {
        auto* editor = new GlyphSizingEditor(panel.attributeBinding<Kind::glyphSizing>(), help, parent);
        editor->toggle()->setObjectName(QStringLiteral("ignoreEmBoxToggle"));
        return editor;
    }
    case EditorKind::gridColumnQuantity: {
        auto* editor = new GridColumnQuantityEditor(panel.attributeBinding<Kind::gridColumnQuantity>(), help, parent);
        nameQuantityElement(editor->element(), QStringLiteral("gridColumnQuantity"));
        return editor;
    }
    case EditorKind::gridRowQuantity: {
        // Reduces the label settings to the one flag the row editor needs. No write function is
        // given: this editor reads the flag, and the glyphInfoLabels row is where it is edited.
        auto usesLabels = panel.attributeBinding<Kind::glyphInfoLabels>().map<bool>(
            [](const GlyphInfoLabels& labels) { return labels.glyphName; });
        auto* editor = new GridRowQuantityEditor(panel.attributeBinding<Kind::gridRowQuantity>(), usesLabels, help, parent);
        nameQuantityElement(editor->element(), QStringLiteral("gridRowQuantity"));
        editor->alignButton()->setObjectName(QStringLiteral("rowAlignButton"));
        return editor;
    }
    case EditorKind::gridLineAlign: {
        // The two maps return their values unchanged and have no write function. They hand the
        // align editor the direction and the column count as inputs to read, while gridLineAlign
        // is the binding it edits.
        auto direction = panel.attributeBinding<Kind::gridWritingDirection>().map<WritingDirection>(
            [](const WritingDirection& value) { return value; });
        auto itemsPerLine = panel.attributeBinding<Kind::gridColumnQuantity>().map<int64_t>(
            [](const int64_t& value) { return value; });
        auto* editor = new GridLineAlignEditor(panel.attributeBinding<Kind::gridLineAlign>(), direction, itemsPerLine, parent);
        editor->picker()->setObjectName(QStringLiteral("alignLinesPicker"));
        editor->hint()->setObjectName(QStringLiteral("alignLinesHint"));
        return editor;
    }
    default:
        // No widget exists for other kinds, so a caller has to check for null.
        return nullptr;
    }
}

}  // namespace kn
