#pragma once
// The section editor: the pane of the section list's editor popover in which one section is
// edited. A title row with the actions menu, the name and layout fields, then the design and
// content editors between dividers, in a column that scrolls under the live preview pinned above
// it. The editor owns no data: every edit goes through the section binding into the proof.
#include <QWidget>

#include <functional>
#include <optional>

#include "app/fonts/proof_font_collection.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/runtime/binding.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/units/unit_settings.hpp"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace kn::ui {
class AdaptiveScrollView;
class CircleIconMenuButton;
class StepperTextField;
}  // namespace kn::ui

namespace kn {
struct Proof;
}

namespace kn::sections {

// The proof-wide values a section editor hands its live preview and its design editor. The window
// of the proof makes them once with ofProof() and gives them to its section list
// (SectionListView::setProofValues); an editor without them shows no preview.
struct SectionEditorProofValues {
    ui::Binding<SizeMeasurement> pageSize;
    // Reads halfXHeight while the fonts have no origin; writes store the chosen one.
    ui::Binding<SlantedSideBearingOrigin> slantOrigin;
    ui::Binding<ProofFontCollection> fonts;          // read only
    ui::Binding<ProofSettings> settings;             // read only
    ui::Binding<std::vector<ProofFont>> fontsInUse;  // read only: the fonts the export prepares

    // The values of the proof behind the binding, announced by its source.
    static SectionEditorProofValues ofProof(const ui::Binding<Proof>& proof);
};

// What a section editor is made with.
struct SectionEditorInputs {
    Uuid sectionID;
    // The edited section (reads none once it has left the list; writes go into the list).
    ui::Binding<std::optional<ProofSection>> section;
    ui::Binding<UnitSettings> preferredUnits;
    // Deletes the section (closing the editor first); the menu offers "Delete Section" with one.
    std::function<void()> deleteAction;
    // Puts a copy after the section and opens its editor; the menu offers "Duplicate Section" with one.
    std::function<void()> duplicateAction;
    // The proof's values for the preview and the design editor; none: no preview.
    std::optional<SectionEditorProofValues> proofValues;
};

// The place of the live preview above the editor column, following the section and the proof
// values; none without proof values.
QWidget* makeSectionEditorPreview(const SectionEditorInputs& inputs);

class SectionEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnSpacing = 18;
    static constexpr int columnPadding = 10;
    static constexpr double formLabelWidth = 50;
    static constexpr double formLabelTrailingPadding = 12;
    static constexpr int titleRowTopPadding = 5;

    explicit SectionEditor(SectionEditorInputs inputs, QWidget* parent = nullptr);

    // The places of the live preview (pinned above the scrolling column) and of the design and
    // content editors; empty until they are given a widget.
    void setPreview(QWidget* preview);
    void setDesignEditor(QWidget* editor);
    void setContentEditor(QWidget* editor);

    // The actions menu as it stands for the section now.
    std::vector<SectionMenuItem> menuItems() const;
    // Runs an item of the actions menu.
    void run(SectionMenuItem::Action action);

    ui::StepperTextField* nameField() const { return name_; }
    QComboBox* layoutPicker() const { return layout_; }
    ui::CircleIconMenuButton* actionsMenu() const { return actions_; }
    ui::AdaptiveScrollView* scrollView() const { return scroll_; }

private:
    QWidget* makeHeader();
    void refresh();
    // Changes the section in place and writes it back; nothing when it has left the list.
    void edit(const std::function<void(ProofSection&)>& change);

    SectionEditorInputs inputs_;
    QVBoxLayout* outer_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* previewSlot_ = nullptr;
    QWidget* designSlot_ = nullptr;
    QWidget* contentSlot_ = nullptr;
    ui::AdaptiveScrollView* scroll_ = nullptr;
    ui::StepperTextField* name_ = nullptr;
    QComboBox* layout_ = nullptr;
    ui::CircleIconMenuButton* actions_ = nullptr;
};

}  // namespace kn::sections
