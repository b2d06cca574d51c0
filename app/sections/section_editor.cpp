/*
 * Builds the pane that edits one section: a preview on top, and below it a scrolling column with
 * the actions menu, the name and layout controls, the design editor and the content editor. The
 * parts share one binding to an optional section. The pane's own edits take a copy of the section,
 * change it and set it back whole; changes of the binding's source then lead to refresh(), which
 * updates the layout picker and the menu's published value. Duplicating and deleting are left to
 * callbacks from the inputs. Without a section, edits and refreshes do nothing.
 */
#include "app/sections/section_editor.hpp"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <optional>
#include <vector>

#include "app/attributes/layout_lexicon.hpp"
#include "app/content/ui/content_editor.hpp"
#include "app/controls/accessibility.hpp"
#include "app/controls/adaptive_scroll_view.hpp"
#include "app/controls/circle_icon_menu_button.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/two_line_menu_entry.hpp"
#include "app/editors/design_editor.hpp"
#include "app/foundation/string_extensions.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/sections/section_list_model.hpp"

namespace kn::sections {

namespace {

// A line across the whole pane: the column's dividers reach past its padding.
QFrame* editorDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame is drawn in its foreground colour, so this role decides the colour of the
    // line.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// An empty place that takes the size of what is put into it later.
QWidget* editorSlot(const QString& name, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Hidden while empty, so that the layout around it gives it no room; fillSlot() shows it once
    // it has content.
    slot->hide();
    return slot;
}

// Replaces the slot's content and deletes the former widget at once, so never pass the widget that
// is already inside, nor call this from one of that widget's own signals. A null content empties
// and hides the slot. The slot must come from editorSlot(), since its layout is cast without a
// check.
void fillSlot(QWidget* slot, QWidget* content) {
    auto* layout = static_cast<QVBoxLayout*>(slot->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        // takeAt() only detaches the item; the widget and the item each have to be deleted, the
        // widget first because it is reached through the item.
        delete item;
    }
    if (content) layout->addWidget(content);
    slot->setVisible(content != nullptr);
}

// The actions menu's entries with the divider (none) before the first secondary item.
std::vector<std::optional<SectionMenuItem>> withDivider(const std::vector<SectionMenuItem>& items) {
    // Items A, B and C with B and C secondary give A, none, B, C. Without a secondary item there
    // is no divider, and a later secondary item adds no second one.
    std::vector<std::optional<SectionMenuItem>> entries;
    bool dividerPlaced = false;
    for (const auto& item : items) {
        if (item.secondary && !dividerPlaced) {
            entries.emplace_back();
            dividerPlaced = true;
        }
        entries.emplace_back(item);
    }
    return entries;
}

QVariantMap menuItemValue(const QString& text, bool checked = false, bool enabled = true) {
    return {{QStringLiteral("text"), text}, {QStringLiteral("checked"), checked}, {QStringLiteral("enabled"), enabled}};
}

}  // namespace

SectionEditor::SectionEditor(SectionEditorInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("sectionEditorPane"));
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);
    previewSlot_ = editorSlot(QStringLiteral("sectionPreviewSlot"), this);
    outer_->addWidget(previewSlot_);
    // The preview keeps its own height; the pane's spare height is the scroll view's.
    previewSlot_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setPreview(makeSectionEditorPreview(inputs_));

    // Made without a parent, as the scroll view that receives it is created only after the column
    // is filled.
    auto* columnWidget = new QWidget;
    column_ = new QVBoxLayout(columnWidget);
    column_->setContentsMargins(0, columnPadding, 0, columnPadding);
    column_->setSpacing(columnSpacing);
    auto padded = [&](QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(columnPadding, 0, columnPadding, 0);
        row->addWidget(widget);
        column_->addLayout(row);
    };
    padded(makeHeader());
    column_->addWidget(editorDivider(columnWidget));
    designSlot_ = editorSlot(QStringLiteral("designEditorSlot"), columnWidget);
    padded(designSlot_);
    // Without proof values the design editor gets default-constructed bindings for the page size
    // and the slant origin.
    setDesignEditor(new DesignEditor({inputs_.section, inputs_.preferredUnits,
                                      inputs_.proofValues ? inputs_.proofValues->pageSize : ui::Binding<SizeMeasurement>(),
                                      inputs_.proofValues ? inputs_.proofValues->slantOrigin
                                                          : ui::Binding<SlantedSideBearingOrigin>()}));
    column_->addWidget(editorDivider(columnWidget));
    contentSlot_ = editorSlot(QStringLiteral("contentEditorSlot"), columnWidget);
    padded(contentSlot_);
    setContentEditor(new content::ContentEditor(inputs_.section));
    // The stretch takes up spare height, which keeps the editors together at the top of a tall
    // pane.
    column_->addStretch(1);

    scroll_ = new ui::AdaptiveScrollView(true, false, columnWidget, this);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer_->addWidget(scroll_);

    // refreshOn() also runs refresh() right away, so these calls must come after makeHeader() has
    // created the layout picker and the actions button.
    ui::refreshOn(this, inputs_.section, [this] { refresh(); });
    // The units matter too, because menuItems() passes them on when it works out the entries.
    ui::refreshOn(this, inputs_.preferredUnits, [this] { refresh(); });
}

// Creates the actions button, the name field and the layout picker and stores them in the members
// that refresh() relies on. The header itself has no parent until the column's layout takes it in.
QWidget* SectionEditor::makeHeader() {
    auto* header = new QWidget;
    auto* block = new QVBoxLayout(header);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, titleRowTopPadding, 0, header->style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    actions_ = new ui::CircleIconMenuButton(
        tr("Actions"),
        [this](QMenu* menu) {
            // The entries are asked for anew whenever the button has its menu filled, so they
            // match the section and units of that moment.
            for (const auto& entry : withDivider(menuItems())) {
                if (!entry) {
                    menu->addSeparator();
                    continue;
                }
                const SectionMenuItem& item = *entry;
                const QString text = QString::fromStdString(item.title);
                QAction* action = item.action == SectionMenuItem::Action::cleanUp
                                      ? ui::addTwoLineMenuEntry(menu, ui::Icons::icon(item.symbol), text,
                                                                QString::fromUtf8(cleanUpLabel::caption))
                                      : menu->addAction(ui::Icons::icon(item.symbol), text);
                if (item.destructive) action->setProperty("destructive", true);
                // The action is copied into the lambda, because item refers to a list that is gone
                // once the menu has been filled. With this as the context, the connection ends
                // with the editor.
                connect(action, &QAction::triggered, this, [this, kind = item.action] { run(kind); });
            }
        },
        QIcon(), false, ui::circleButtonBackground(), 5, header);
    actions_->setSymbol(QStringLiteral("ellipsis"));
    actions_->setObjectName(QStringLiteral("sectionActionsMenu"));
    actions_->setAccessibleName(tr("Actions"));
    actions_->setToolTip(tr("Actions"));
    // A clear twin of the button on the other side keeps the title centred.
    auto* balance = new QWidget(header);
    balance->setFixedSize(actions_->buttonSize().toSize());
    auto* title = new QLabel(tr("Edit Section"), header);
    title->setObjectName(QStringLiteral("sectionEditorTitle"));
    title->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::headline));
    titleRow->addWidget(balance);
    titleRow->addStretch(1);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(actions_);
    block->addLayout(titleRow);

    auto* form = new QWidget(header);
    ui::Environment::set(form, ui::keys::pluvoFormLabelWidth, formLabelWidth);
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    auto formRow = [&](const QString& label, QWidget* control) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* formLabel = new ui::PluvoFormLabel(label, formLabelTrailingPadding, form);
        // The label names the control for a screen reader (a drop-down's own name is its value).
        formLabel->setBuddy(control);
        // The stretch factors 0 and 1 leave spare width to the control, and the baseline alignment
        // puts label and control text on one line.
        row->addWidget(formLabel, 0, Qt::AlignBaseline);
        row->addWidget(control, 1, Qt::AlignBaseline);
        rows->addLayout(row);
    };

    // Reads as an empty name when there is no section. A write changes only the name in a copy of
    // the current section; with no section it stays none, so typing cannot create one.
    auto nameBinding = inputs_.section.map<std::string>(
        [](const std::optional<ProofSection>& section) { return section ? section->name : std::string(); },
        [](const std::optional<ProofSection>& current, const std::string& name) {
            auto section = current;
            if (section) section->name = name;
            return section;
        });
    ui::PluvoTextField::Options<std::string> nameOptions;
    nameOptions.title = tr("Section Name");
    nameOptions.leadingPadding = ui::TextFieldPadding::loose().modifiedBy(-1);
    nameOptions.trailingPadding = ui::TextFieldPadding::loose().modifiedBy(-1);
    nameOptions.liveValidator = [](const std::string& name) -> std::optional<std::string> {
        return string::trimmingBlanks(name);
    };
    name_ = ui::PluvoTextField::text(nameBinding, nameOptions, form);
    name_->setObjectName(QStringLiteral("sectionNameField"));
    formRow(tr("Name"), name_);

    layout_ = new QComboBox(form);
    layout_->setObjectName(QStringLiteral("layoutPicker"));
    layout_->setAccessibleName(tr("Layout"));
    ui::accessibility::readAsDropDown(layout_);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    // Each entry carries its layout as item data. The code below and refresh() go by that value
    // and not by position, so the menu order can change freely.
    for (const LayoutType layout : layout_type::menuOrder()) {
        // The icon keeps its own distance from the name (as in the add menu).
        layout_->addItem(ui::Icons::icon(layoutIconName(layout), secondary),
                         QString::fromStdString(layout_type::lexicon(layout).name), int(layout));
    }
    // Qt emits activated only for a choice by the user, not for setCurrentIndex(), so the
    // selection made in refresh() does not write back to the section.
    connect(layout_, &QComboBox::activated, this, [this](int index) {
        const auto layout = LayoutType(layout_->itemData(index).toInt());
        edit([layout](ProofSection& section) {
            // Choosing the current layout again skips setLayout(), though edit() still sets the
            // unchanged section.
            if (section.layout() != layout) section.setLayout(layout);
        });
    });
    formRow(tr("Layout"), layout_);
    block->addWidget(form);
    return header;
}

std::vector<SectionMenuItem> SectionEditor::menuItems() const {
    const auto section = inputs_.section.get();
    if (!section) return {};
    // The two flags tell whether the callbacks for duplicating and deleting were supplied.
    return editorMenuItems(*section, inputs_.preferredUnits.get(), bool(inputs_.duplicateAction),
                           bool(inputs_.deleteAction));
}

// Switching active and cleaning up change the section through edit(); duplicating and removing go
// to the callbacks, which may be empty and are checked first.
void SectionEditor::run(SectionMenuItem::Action action) {
    switch (action) {
    case SectionMenuItem::Action::toggleActive:
        edit([](ProofSection& section) { section.active = !section.active; });
        break;
    case SectionMenuItem::Action::duplicate:
        if (inputs_.duplicateAction) inputs_.duplicateAction();
        break;
    case SectionMenuItem::Action::remove:
        if (inputs_.deleteAction) inputs_.deleteAction();
        break;
    case SectionMenuItem::Action::cleanUp: {
        const UnitSettings units = inputs_.preferredUnits.get();
        // Capturing the units by reference works because edit() calls the change before it
        // returns.
        edit([&units](ProofSection& section) { section.design.cleanUpAttributes(section.layout(), units); });
        break;
    }
    }
}

// All changes made by one call reach the binding in a single set, so its observers do not see a
// half-changed section. Without a section the change is not called at all.
void SectionEditor::edit(const std::function<void(ProofSection&)>& change) {
    auto section = inputs_.section.get();
    if (!section) return;
    change(*section);
    inputs_.section.set(section);
}

void SectionEditor::refresh() {
    const auto section = inputs_.section.get();
    // With no section, the picker and the menu value keep what they last showed.
    if (!section) return;
    // A layout missing from the menu order gives -1, which clears the picker's selection.
    const int index = layout_->findData(int(section->layout()));
    if (index != layout_->currentIndex()) layout_->setCurrentIndex(index);
    // Publishes the menu's titles as a property on the button, in the order in which the menu
    // shows them. The divider becomes the text "-", so entries A, none, B read as A, -, B. The
    // current value stays invalid, as no entry of an actions menu is a lasting choice.
    QVariantList items;
    for (const auto& entry : withDivider(menuItems())) {
        if (entry) items << menuItemValue(QString::fromStdString(entry->title));
        else items << QVariantMap{{QStringLiteral("text"), QStringLiteral("-")}};
    }
    actions_->setProperty("knValue", QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("current"), QVariant()}});
}

// These three setters fill the slots at construction and can replace the parts later; the former
// widget is deleted, and null leaves the slot hidden.
void SectionEditor::setPreview(QWidget* preview) { fillSlot(previewSlot_, preview); }
void SectionEditor::setDesignEditor(QWidget* editor) { fillSlot(designSlot_, editor); }
void SectionEditor::setContentEditor(QWidget* editor) { fillSlot(contentSlot_, editor); }

}  // namespace kn::sections
