#pragma once
// The design panel of the section editor: the "Design" heading with the add menu, then one row per
// design attribute of the section that its layout offers, the required ones first and the optional
// ones after a divider. Optional rows can be removed (their value is kept for adding them again);
// a row's context menu offers "Remove" and the clean-up of default attributes.
//
// The panel owns no data: it reads the section through its binding and makes every change on a
// copy of the whole section that it writes back once, so that one action is one change of the
// proof, one undo step and one refresh of the preview. Rows are kept by attribute kind: a change
// of the section only inserts and removes rows, the others keep their widgets and state.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

#include "app/editors/models/design_editor_rules.hpp"
#include "app/runtime/binding.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "app/units/size_measurement.hpp"
#include "app/units/unit_settings.hpp"

class QLabel;
class QMenu;
class QVBoxLayout;

namespace kn::ui {
class CircleIconMenuButton;
}

namespace kn {

struct DesignEditorInputs {
    // The edited section (none once it has left the proof: the panel then does nothing).
    ui::Binding<std::optional<ProofSection>> section;
    ui::Binding<UnitSettings> preferredUnits;
    ui::Binding<SizeMeasurement> pageSize;
    ui::Binding<SlantedSideBearingOrigin> slantOrigin;
};

class DesignAttributeRow;

class DesignEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double formLabelWidth = 74;
    static constexpr int rowSpacing = 9;
    static constexpr int minimumRowHeight = 20;
    // The user default that offers the glyph sizing attribute in the add menu.
    static constexpr const char* showGlyphSizingOptionsKey = "showGlyphSizingOptions";

    explicit DesignEditor(DesignEditorInputs inputs, QWidget* parent = nullptr);

    // Changes a copy of the section and writes it back once (the arrangement's row and column
    // attributes follow a changed style arrangement in the same write); nothing without a section.
    void edit(const std::function<void(ProofSection&)>& change);

    // The actions of the add menu, the rows and their context menus.
    void toggleAttribute(DesignAttributeType kind, bool isPresent);
    void removeAttribute(DesignAttributeType kind);
    void cleanUpAttributes();
    void applyALineLimit();

    // The add menu's entries as built now (the user default read now).
    std::vector<design_editor::AddMenuEntry> addMenuEntries() const;
    // Fills a row's context menu: nothing for a required row.
    void fillContextMenu(QMenu* menu, DesignAttributeType kind, bool removable);

    // The binding of one attribute's value, read from the section (or the default) and written
    // through edit().
    template <DesignAttributeType K>
    ui::Binding<DesignAttributeValue::Payload<K>> attributeBinding();

    const DesignEditorInputs& inputs() const { return inputs_; }
    ui::CircleIconMenuButton* addMenu() const { return addMenu_; }
    // The row of a kind; none when the panel shows none.
    DesignAttributeRow* row(DesignAttributeType kind) const;
    // The kinds of the rows, top to bottom.
    std::vector<DesignAttributeType> rowKinds() const;

private:
    // Tells a screen reader that the row of the kind went (no focus moves to say it).
    void announceRemoval(DesignAttributeType kind);
    void refresh();
    QWidget* makeEditor(DesignAttributeType kind, const design_editor::RowSpec& spec, QWidget* parent);
    std::optional<ProofSection> section() const { return inputs_.section.get(); }

    DesignEditorInputs inputs_;
    ui::CircleIconMenuButton* addMenu_ = nullptr;
    QWidget* emptyHint_ = nullptr;
    QWidget* divider_ = nullptr;
    QWidget* area_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::map<DesignAttributeType, DesignAttributeRow*> rowWidgets_;
};

// The frame of one row: the editor, the remove action of an optional row, the context menu
// anywhere in the row and the minimum height.
class DesignAttributeRow : public QWidget {
    Q_OBJECT
public:
    // Made inside the panel's attribute area, so that its editor reads the area's environment
    // (label width, control size) from the start.
    DesignAttributeRow(DesignEditor* panel, DesignAttributeType kind, design_editor::RowSpec spec, QWidget* area);
    void setEditor(QWidget* editor);

    DesignAttributeType kind() const { return kind_; }
    const design_editor::RowSpec& spec() const { return spec_; }
    QWidget* editor() const { return editor_; }
    bool isRemovable() const { return removable_; }
    // Optional rows carry the remove action; required rows none.
    void setRemovable(bool removable);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DesignEditor* panel_;
    DesignAttributeType kind_;
    design_editor::RowSpec spec_;
    QWidget* editor_ = nullptr;
    bool removable_ = false;
};

template <DesignAttributeType K>
ui::Binding<DesignAttributeValue::Payload<K>> DesignEditor::attributeBinding() {
    using T = DesignAttributeValue::Payload<K>;
    auto sectionBinding = inputs_.section;
    auto units = inputs_.preferredUnits;
    QPointer<DesignEditor> self(this);
    return ui::Binding<T>(
        [sectionBinding, units]() -> T {
            const auto current = sectionBinding.get();
            if (!current) return *DesignAttributeValue::defaultValue(K).template get<K>();
            const DesignAttributeContainer& design = current->design;
            if constexpr (K == DesignAttributeType::fontSize) {
                // Absent sizes: the default sizes made in the typography unit.
                if (!design.contains(K)) {
                    return *DesignAttributeValue::defaultValue(K, units.get().typography, design).template get<K>();
                }
                return design.fontSize(units.get().typography);
            } else if constexpr (K == DesignAttributeType::gridGutters) {
                return design.gridGutters(units.get().layout);
            } else if constexpr (K == DesignAttributeType::gridFontSize) {
                // An absent grid font size: its default in the typographic unit it is shown in.
                return *design.valueOrDefault(K, units.get().typography).template get<K>();
            } else {
                return *design.valueOrDefault(K).template get<K>();
            }
        },
        [self](const T& value) {
            if (!self) return;
            self->edit([&value](ProofSection& section) {
                if constexpr (K == DesignAttributeType::changeCase) {
                    section.design.setChangeCase(value);
                } else if constexpr (K == DesignAttributeType::openType) {
                    section.design.setOpenType(value);
                } else {
                    section.design.set(DesignAttributeValue::make<K>(value));
                }
            });
        },
        inputs_.section.source());
}

}  // namespace kn
