/*
 * Builds the widget that edits one text row of the design panel. A switch on the spec's editor
 * kind constructs the matching editor over bindings taken from the panel, so a change made in the
 * widget goes to the attribute without passing through here again. Three of the editors also share
 * a read-only view of the section's content flow, because what they offer depends on more than
 * their own attribute. Several child controls then get object names, and a kind with no case gives
 * null.
 */
#include "app/editors/text_row_editors.hpp"

#include <QCheckBox>
#include <QComboBox>

#include "app/controls/menu_button.hpp"
#include "app/editors/content_flow_editors.hpp"
#include "app/editors/design_editor.hpp"
#include "app/editors/header_language_editors.hpp"
#include "app/editors/models/content_flow_rules.hpp"
#include "app/editors/slanted_glyph_options_editor.hpp"

namespace kn {

QWidget* makeTextRowEditor(DesignEditor& panel, const design_editor::RowSpec& spec, QWidget* parent) {
    using Kind = DesignAttributeType;
    using design_editor::EditorKind;
    const QString label = QString::fromStdString(spec.label);
    const QString help = QString::fromStdString(spec.help);
    // Kept as a binding, not as the section it holds now: the flow lambda copies it and asks it
    // again at each read, and its source tells the flow's readers of changes.
    const auto section = panel.inputs().section;
    // The section's layout, arrangement, limit and ending visibilities, read at each change.
    const ui::Binding<design_editor::ContentFlowContext> flow(
        [section] {
            // Without a current section the editors get a default-constructed context instead of a
            // dereferenced null.
            const auto current = section.get();
            return current ? design_editor::contentFlowContext(*current) : design_editor::ContentFlowContext{};
        },
        nullptr, section.source());
    // EditorKind chooses the widget, Kind the stored attribute. Names often match but a row may
    // need more than one attribute: contentOverflow and lineLimit both bind
    // consistentContentEnding as well.
    switch (spec.editor) {
    case EditorKind::changeCase: {
        auto* editor = new ChangeCaseEditor(panel.attributeBinding<Kind::changeCase>(), help, parent);
        editor->picker()->setObjectName(QStringLiteral("changeCasePicker"));
        editor->caseSensitiveForms()->setObjectName(QStringLiteral("caseSensitiveFormsToggle"));
        editor->capitalSpacing()->setObjectName(QStringLiteral("capitalSpacingToggle"));
        return editor;
    }
    case EditorKind::contentOverflow:
        return new ContentOverflowEditor(panel.attributeBinding<Kind::contentOverflow>(),
                                         panel.attributeBinding<Kind::consistentContentEnding>(), flow, help, parent);
    case EditorKind::continuousContent: {
        // The editor keeps the callback below, so it holds the panel weakly: once the panel is
        // destroyed the pointer reads null and the call does nothing.
        QPointer<DesignEditor> target(&panel);
        auto* editor = new ContinuousContentEditor(panel.attributeBinding<Kind::continuousContent>(), flow,
                                                   [target] {
                                                       if (target) target->applyALineLimit();
                                                   },
                                                   parent);
        editor->picker()->setObjectName(QStringLiteral("continuousContentPicker"));
        editor->hint()->setObjectName(QStringLiteral("lineLimitHint"));
        return editor;
    }
    case EditorKind::lineLimit:
        return new LineLimitEditor(panel.attributeBinding<Kind::lineLimit>(),
                                   panel.attributeBinding<Kind::consistentContentEnding>(), flow, label,
                                   QStringLiteral("1"), help, parent);
    case EditorKind::pageLimit:
        return new PageLimitEditor(panel.attributeBinding<Kind::pageLimit>(), label, QStringLiteral("1"), help, parent);
    case EditorKind::headerLabels: {
        // Read once, while the row is built. The layout is passed as a plain value, so this
        // argument does not follow a later change of section or layout.
        const auto current = section.get();
        return new HeaderLabelsEditor(panel.attributeBinding<Kind::headerLabels>(),
                                      current ? current->layout() : LayoutType::simple, parent);
    }
    case EditorKind::language: {
        auto* editor = new LanguageEditor(panel.attributeBinding<Kind::language>(), help, parent);
        editor->picker()->setObjectName(QStringLiteral("languagePicker"));
        return editor;
    }
    case EditorKind::slantedGlyphs:
        return new SlantedGlyphOptionsEditor(panel.attributeBinding<Kind::slantedGlyphs>(), panel.inputs().slantOrigin,
                                             parent);
    default:
        // Nothing is built for other kinds, so test the result before using it.
        return nullptr;
    }
}

}  // namespace kn
