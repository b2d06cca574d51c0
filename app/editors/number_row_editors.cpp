/*
 * Builds the widget for one number or length row by switching on the editor kind in its spec, and
 * hands it a binding to the matching attribute of the panel. Values an editor only reads, such as
 * the layout, the slot count or the grid's orientation, are computed from the section by
 * sectionValue. Units travel as bindings mapped from the preferred units, not as values fixed when
 * the row is made. A kind without a case here yields null.
 */
#include "app/editors/number_row_editors.hpp"

#include <QPointer>

#include "app/editors/design_editor.hpp"
#include "app/editors/length_editors.hpp"
#include "app/editors/quantity_editors.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

using Kind = DesignAttributeType;
using design_editor::EditorKind;

// A value read from the panel's section (the fallback while the section is gone), following it.
template <class T>
ui::Binding<T> sectionValue(const DesignEditorInputs& inputs, std::function<T(const ProofSection&)> read, T fallback) {
    // Copied so that the closure below owns its binding: it runs long after this call, when the
    // inputs reference may no longer be usable.
    auto section = inputs.section;
    // The null argument stands in the setter's place, since this value is derived and only read.
    // The section's source is passed on so that followers of the result hear of changes to the
    // section.
    return ui::Binding<T>(
        [section, read = std::move(read), fallback] {
            const auto current = section.get();
            return current ? read(*current) : fallback;
        },
        nullptr, section.source());
}

}  // namespace

QWidget* makeNumberRowEditor(DesignEditor& panel, const design_editor::RowSpec& spec, QWidget* parent) {
    const DesignEditorInputs& inputs = panel.inputs();
    const QString label = QString::fromStdString(spec.label);
    const QString help = QString::fromStdString(spec.help);
    auto layoutUnit = inputs.preferredUnits.map<GraphicLengthUnit>([](const UnitSettings& units) { return units.layout; });
    auto typographyUnit =
        inputs.preferredUnits.map<GraphicLengthUnit>([](const UnitSettings& units) { return units.typography; });
    switch (spec.editor) {
    case EditorKind::columnQuantity: {
        auto layout = sectionValue<LayoutType>(
            inputs, [](const ProofSection& section) { return section.layout(); }, LayoutType::columns);
        auto slotCount = sectionValue<int64_t>(
            inputs, [](const ProofSection& section) { return section.design.finalSlotCount(); }, 0);
        // The layout goes in as a binding, but the slot count as a plain number, so this is only
        // the starting count and later ones must be pushed in by the refresh below.
        auto* editor = new ColumnQuantityEditor(panel.attributeBinding<Kind::columnQuantity>(), layout, slotCount.get(),
                                                label, QStringLiteral("2"), parent);
        // The count that Auto makes follows the section's lists.
        QPointer<ColumnQuantityEditor> shown(editor);
        // The guarded pointer becomes null when the editor is destroyed, so a late refresh does
        // nothing.
        ui::refreshOn(editor, slotCount, [shown, slotCount] {
            if (shown) shown->setFinalSlotCount(slotCount.get());
        });
        return editor;
    }
    case EditorKind::rowQuantity:
        return new RowQuantityEditor(panel.attributeBinding<Kind::rowQuantity>(), label, QStringLiteral("2"), help,
                                     parent);
    case EditorKind::rowSpacing:
        return new RowSpacingEditor(panel.attributeBinding<Kind::rowSpacing>(), parent);
    case EditorKind::columnWidths:
        return new ColumnWidthsEditor(panel.attributeBinding<Kind::columnWidths>(), layoutUnit, label, parent);
    case EditorKind::columnGutters:
        return new ColumnGuttersEditor(panel.attributeBinding<Kind::columnGutters>(), layoutUnit,
                                       QStringLiteral("Column Gutters"), parent);
    case EditorKind::fontSize: {
        // The exact label decides the behaviour: "Font Sizes" allows several sizes, any other
        // wording just one. Rewording or translating that label in the spec would change what the
        // field accepts.
        const bool allowMultiple = label == QStringLiteral("Font Sizes");
        return new FontSizeEditor(panel.attributeBinding<Kind::fontSize>(), typographyUnit, allowMultiple, parent);
    }
    case EditorKind::gridFontSize:
        return new GridFontSizeEditor(panel.attributeBinding<Kind::gridFontSize>(), label, parent);
    case EditorKind::gridGutters: {
        auto orientation = sectionValue<LayoutOrientation>(
            inputs,
            [](const ProofSection& section) {
                // Only a vertical grid gives vertical; a section without one counts as horizontal,
                // the same as the fallback.
                return section.design.hasVerticalGrid() ? LayoutOrientation::vertical : LayoutOrientation::horizontal;
            },
            LayoutOrientation::horizontal);
        return new GridGuttersEditor(panel.attributeBinding<Kind::gridGutters>(), inputs.preferredUnits, orientation,
                                     label, parent);
    }
    case EditorKind::lineHeight:
        return new LineHeightEditor(panel.attributeBinding<Kind::lineHeight>(), label, QString(), parent);
    case EditorKind::imageMargin:
        return new MarginEditor(panel.attributeBinding<Kind::imageMargin>(), inputs.pageSize, label, parent);
    case EditorKind::opacity:
        return new OpacityEditor(panel.attributeBinding<Kind::opacity>(), OpacityEditor::Usage::image, label, parent);
    default:
        // Callers must check for null before they use the result.
        return nullptr;
    }
}

}  // namespace kn
