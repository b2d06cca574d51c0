/*
 * Builds the whole form in the constructor and ties each control to one member of the exported
 * file settings. There is no apply step: typing, picking a placement or ticking a box writes
 * through a binding derived from exportedFiles_, and the placement button's texts are refreshed
 * from the same binding. The validator, the placement word and the help texts come from
 * proof_settings_rules, so this code holds layout and wiring but no naming rules.
 */
#include "app/editors/export_file_name_section.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/editors/models/proof_settings_rules.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace rules = proof_settings_rules;
using Placement = ExportedFileSettings::FileNameAdditionPlacement;

ExportFileNameSection::ExportFileNameSection(ui::Binding<ProofSettings> settings, QWidget* parent)
    : QWidget(parent), exportedFiles_(settings.member(&ProofSettings::exportedFiles)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Export As:"), this));
    ui::PluvoTextField::Options<std::string> nameOptions;
    nameOptions.title = tr("Exported PDF File Name");
    nameOptions.placeholder = tr("Font Proof");
    nameOptions.trailingAccessory = ui::textAccessory(QStringLiteral(".pdf"));
    // The result is wrapped in an optional that is always filled, so a typed name is replaced by
    // its validated form and not refused.
    nameOptions.liveValidator = [](const std::string& typed) {
        return std::optional<std::string>(rules::validatedExportFileName(typed));
    };
    fileNameField_ =
        ui::PluvoTextField::text(exportedFiles_.member(&ExportedFileSettings::fileName), std::move(nameOptions), this);
    fileNameField_->setObjectName("exportFileNameField");
    fileNameField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives the field the width that the label leaves.
    nameRow->addWidget(fileNameField_, 1);
    column->addLayout(nameRow);

    // "Add to the <start|end> of the file name:", the placement word opening its menu.
    auto* phrase = new QHBoxLayout;
    phrase->setSpacing(4);
    phrase->setContentsMargins(0, 5, 0, 3);
    phrase->addWidget(new QLabel(tr("Add to the"), this));
    auto placements = exportedFiles_.member(&ExportedFileSettings::dynamicInfoPlacement);
    // The lambdas here capture the placement binding by value, so they don't depend on the
    // constructor's local variable after it returns.
    placementMenu_ = new ui::MenuButton(ui::MyMenuButtonStyle::subtleHover, Qt::AlignCenter, false,
                                        [placements](QMenu* menu) {
                                            // The placement is read while the menu is being
                                            // filled, so the tick shows the value of that moment.
                                            // Index 0 stands for prefix and 1 for suffix; the
                                            // order of the two labels, this test and the setter
                                            // below must agree.
                                            const int current = placements.get() == Placement::prefix ? 0 : 1;
                                            const auto actions = ui::addMenuPicker(
                                                menu, {QStringLiteral("start"), QStringLiteral("end")}, current,
                                                [placements](int index) {
                                                    placements.set(index == 0 ? Placement::prefix : Placement::suffix);
                                                });
                                            // The actions come back in the order of the labels.
                                            // Their object names are fixed strings that don't
                                            // depend on the shown words.
                                            actions[0]->setObjectName("placement:start");
                                            actions[1]->setObjectName("placement:end");
                                        },
                                        this);
    placementMenu_->setObjectName("placementMenu");
    placementMenu_->setToolTip(tr("Placement of dynamic info"));
    // The button is created without a text and gets its label here, so a placement changed
    // elsewhere also updates the word in the phrase.
    ui::refreshOn(placementMenu_, placements, [this, placements] {
        const QString word = QString::fromUtf8(rules::placementWord(placements.get()));
        placementMenu_->setLabel(word);
        // Read as the phrase it completes, not the one word it shows.
        placementMenu_->setAccessibleName(tr("Add to the %1 of the file name").arg(word));
    });
    phrase->addWidget(placementMenu_);
    phrase->addWidget(new QLabel(tr("of the file name:"), this));
    phrase->addStretch(1);
    column->addLayout(phrase);

    // The parts of the name, in two columns.
    auto* parts = new QGridLayout;
    parts->setHorizontalSpacing(18);
    parts->setContentsMargins(12, 0, 0, 0);
    struct Part {
        const char* title;
        const char* name;
        // A pointer to member lets one loop bind four different booleans: part.field picks the
        // setting that the box reads and writes.
        bool ExportedFileSettings::*field;
        const char* help;
        int row;
        int column;
    };
    // The last two numbers are row and column, so Family Name stands above Date and Style Name
    // above Time. The boxes are created in table order, which is also Qt's default Tab order: down
    // the first column, then down the second.
    const Part partsTable[] = {
        {"Family Name", "addFamilyNameCheckbox", &ExportedFileSettings::addFamilyName, rules::help::addFamilyName, 0, 0},
        {"Date", "addDateCheckbox", &ExportedFileSettings::addDate, rules::help::addDate, 1, 0},
        {"Style Name", "addStyleNameCheckbox", &ExportedFileSettings::addStyleName, rules::help::addStyleName, 0, 1},
        {"Time", "addTimeCheckbox", &ExportedFileSettings::addTime, rules::help::addTime, 1, 1},
    };
    for (const auto& part : partsTable) {
        auto* box = new QCheckBox(tr(part.title), this);
        box->setObjectName(part.name);
        box->setToolTip(tr(part.help));
        ui::bind(box, exportedFiles_.member(part.field));
        parts->addWidget(box, part.row, part.column);
    }
    // Columns 0 and 1 hold the boxes. The empty column 2 takes the spare width, which keeps the
    // two columns together at the leading edge when the panel grows.
    parts->setColumnStretch(2, 1);
    column->addLayout(parts);

    auto* note = new QLabel(tr("Adding the date and time to the file name prevents overwriting an existing PDF."), this);
    note->setWordWrap(true);
    // A palette role, unlike a fixed colour, follows a change between light and dark.
    note->setForegroundRole(QPalette::PlaceholderText);
    note->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    column->addWidget(note);
}

}  // namespace kn
