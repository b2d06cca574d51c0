/*
 * Builds the General tab's form and keeps it in step with the stored settings. Layout, format and
 * engine run both ways through bindings: a control writes its binding, the binding's source
 * signals the change, and refresh() reads the values back into the controls. The export folder
 * goes through the state exportFolder_ instead: readExportFolder() copies the stored folder into
 * it, and its changed signal writes it back through ExportedFileSettings. The picker for the
 * action after an export is handed its own binding, and refresh() leaves it alone.
 */
#include "app/preferences/ui/general_settings.hpp"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "app/attributes/layout_lexicon.hpp"
#include "app/coding/raw_value.hpp"
#include "app/controls/accessibility.hpp"
#include "app/controls/box.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/export/ui/pdf_action_button.hpp"
#include "app/headers/exported_file_settings.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/preferences/ui/default_pdf_export_folder_editor.hpp"
#include "app/preferences/ui/stored_setting.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/user_default.hpp"

namespace kn::ui {

namespace {

// Used here just to watch for changes, while reads and writes go through ExportedFileSettings.
// Both must mean the same user default, or a change made elsewhere shows no sooner than the next
// Show event.
constexpr const char* generalExportFolderKey = "exportFolder";
// Between the groups of the form, and inside a group between its rows.
constexpr int generalGroupSpacing = 10;
constexpr int generalRowSpacing = 8;

QString settingsText(const char* text) { return QString::fromUtf8(text); }

// A row of the grouped form: the title at the leading edge, the control at the trailing edge.
QWidget* formRow(const QString& title, QWidget* control, const QString& toolTip, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    // The buddy ties the title to its control, so a mnemonic in the title would move the focus
    // there.
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(control);
    row->setToolTip(toolTip);
    // Replaces a tool tip the control already had, even with an empty one, as in the engine's row.
    control->setToolTip(toolTip);
    return row;
}

// One group of the form: its rows in a box.
Box* formGroup(const std::vector<QWidget*>& rows, QWidget* parent) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(generalRowSpacing);
    // The rows arrive as children of the form; adding them to this layout makes them children of
    // content.
    for (QWidget* row : rows) layout->addWidget(row);
    return new Box(content, false, std::nullopt, parent);
}

}  // namespace

// The default named at the end is spelled from FontExportFormat::otf, which is also the fallback
// in fontExportFormat(). Change the two together.
QString general_settings::tooltip_fontExportFormat() {
    return QStringLiteral("Choose which format to use when exporting a Glyphs project for a proof. In most cases there is "
                          "no noticeable difference. Default: ") +
           shortName(FontExportFormat::otf);
}

QString general_settings::exportFolderTooltip(const std::optional<url::Url>& folder) {
    QString tip = settingsText(openDialogMessage);
    if (folder) tip += QStringLiteral("\n\n") + QString::fromStdString(url::tildeAbbreviatedPath(*folder));
    return tip;
}

QString general_settings::shortName(FontExportFormat format) {
    // The label is the stored raw value in capitals, so renaming a raw value also changes what the
    // user reads.
    return QString::fromUtf8(rawValue(format).data(), qsizetype(rawValue(format).size())).toUpper();
}

QString general_settings::description(FontExportFormat format) {
    // Each format other than otf is described as TrueType, so a further format needs a case of its
    // own here.
    return format == FontExportFormat::otf ? QStringLiteral("PostScript CFF OpenType Font") : QStringLiteral("TrueType OpenType Font");
}

const char* general_settings::layoutSymbol(LayoutType layout) {
    switch (layout) {
        case LayoutType::simple: return "text.aligncenter";
        case LayoutType::waterfall: return "custom.waterfall";
        case LayoutType::columns: return "rectangle.split.3x1.fill";
        case LayoutType::styleComparison: return "circle.lefthalf.filled";
        case LayoutType::image: return "photo.fill";
        case LayoutType::glyphGrid: return "square.grid.2x2.fill";
    }
    // Reached just for a value outside the cases above, which then gets the symbol of the simple
    // layout.
    return "text.aligncenter";
}

Binding<LayoutType> general_settings::layoutForNewSections() {
    return rawValueSetting<LayoutType>(layoutForNewSectionsKey, LayoutType::simple);
}

Binding<PDFActionOption> general_settings::afterPDFExportAction() {
    return rawValueSetting<PDFActionOption>(afterPDFExportActionKey, PDFActionOption::openInPreview);
}

Binding<FontExportFormat> general_settings::fontExportFormat() {
    return rawValueSetting<FontExportFormat>(fontExportFormatKey, FontExportFormat::otf);
}

Binding<bool> general_settings::useLayoutEngineExporter() { return boolSetting(useLayoutEngineExporterKey, true); }

// Makes the controls, then the rows and the tab order, then the connections, and ends with a first
// refresh(). Keep refresh() last: it uses the pickers, the toggle, the folder row and the editor
// without checking for null.
GeneralSettings::GeneralSettings(QWidget* parent)
    : QWidget(parent),
      layout_(general_settings::layoutForNewSections()),
      format_(general_settings::fontExportFormat()),
      engine_(general_settings::useLayoutEngineExporter()),
      exportFolder_(new State<std::optional<url::Url>>(std::nullopt, this)) {
    using namespace general_settings;
    setObjectName(QStringLiteral("generalSettings"));
    // Runs before the state's changed signal is connected below, so this first value is not
    // written back to the store.
    readExportFolder();

    // 1. The layout of new sections.
    layoutPicker_ = new QComboBox(this);
    layoutPicker_->setObjectName(QStringLiteral("newSectionLayoutPicker"));
    layoutPicker_->setAccessibleName(settingsText(title_layoutForNewSections));
    // Qt emits activated for a choice by the user, not for setCurrentIndex(), so filling the list
    // in refresh() writes nothing. The index counts into menuOrder(), the order in which refresh()
    // adds the items: the third item has index 2 and stands for order[2].
    connect(layoutPicker_, &QComboBox::activated, this, [this](int index) {
        const auto& order = layout_type::menuOrder();
        if (index >= 0 && index < int(order.size())) layout_.set(order[size_t(index)]);
    });

    // 2. The export folder and the action after an export.
    folderEditor_ = new DefaultPDFExportFolderEditor(exportFolder_->binding(), settingsText(openDialogMessage), this);
    folderEditor_->setFixedWidth(exportFolderEditorWidth);
    // Kept as a member because refresh() renews the tool tip on the row as well as on the editor.
    folderRow_ = formRow(settingsText(exportFolderTitle), folderEditor_, exportFolderTooltip(exportFolder_->value()), this);
    auto* afterExport = new PDFActionPicker(afterPDFExportAction(), this);
    afterExportPicker_ = afterExport;

    // 3. The format of fonts exported from font projects.
    formatPicker_ = new MenuButton(MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false, [this](QMenu* menu) {
        CaptionMenuStyle::apply(menu);
        // Read when the menu is filled, not when the button is made, so the check mark shows the
        // format of that moment.
        const FontExportFormat current = format_.get();
        for (const FontExportFormat format : allCases<FontExportFormat>()) {
            const QString name = shortName(format);
            QAction* entry = menu->addAction(name + QLatin1Char('\n') + description(format));
            entry->setObjectName(QStringLiteral("fontExportFormat:") + QString::fromUtf8(rawValue(format).data()));
            // Without its own icon text the action would derive one from the two-line text; this
            // keeps the name alone.
            entry->setIconText(name);
            entry->setCheckable(true);
            entry->setChecked(format == current);
            // The format is captured by value because the loop variable is gone by the time the
            // entry is chosen. The button's label is not set here; it follows when the binding's
            // source signals the change.
            connect(entry, &QAction::triggered, this, [this, format] { format_.set(format); });
        }
    }, this);
    formatPicker_->setObjectName(QStringLiteral("fontExportFormatPicker"));
    formatPicker_->setFixedWidth(fontExportFormatPickerWidth);
    // The drop-downs are read by their labels with their choices, as the section editor's are.
    accessibility::readAsDropDown(layoutPicker_);
    accessibility::readAsDropDown(afterExport);

    // 4. The engine that writes exported PDFs.
    engineToggle_ = new Switch(this);
    engineToggle_->setObjectName(QStringLiteral("layoutEngineToggle"));
    engineToggle_->setCheckable(true);
    engineToggle_->setAccessibleName(settingsText(layoutEngineTitle));
    // Qt emits clicked for the user's click but not for setChecked(), so refresh() can set the
    // switch without writing the setting.
    connect(engineToggle_, &QAbstractButton::clicked, this, [this](bool on) { engine_.set(on); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(generalGroupSpacing);
    column->addWidget(formGroup({formRow(settingsText(title_layoutForNewSections), layoutPicker_, settingsText(tooltip_layoutForNewSections), this)}, this));
    column->addWidget(formGroup({folderRow_, formRow(QStringLiteral("After PDF Export"), afterExportPicker_, settingsText(tooltip_actionAfterPDFExport), this)}, this));
    column->addWidget(formGroup({formRow(settingsText(title_fontExportFormat), formatPicker_, tooltip_fontExportFormat(), this)}, this));
    column->addWidget(formGroup({formRow(settingsText(layoutEngineTitle), engineToggle_, QString(), this)}, this));

    // Each call puts its second control right after its first, so the calls form a chain and keep
    // this order. They follow the building of the groups because moving widgets to new parents can
    // alter the focus chain.
    setTabOrder(layoutPicker_, folderEditor_);
    setTabOrder(folderEditor_, afterExportPicker_);
    setTabOrder(afterExportPicker_, formatPicker_);
    setTabOrder(formatPicker_, engineToggle_);

    // Each change of the folder shown is stored; a change of the stored folder made elsewhere shows.
    connect(exportFolder_, &Observable::changed, this, [this] {
        const auto folder = exportFolder_->value();
        std::optional<LinkedFile> linked;
        if (folder) linked = LinkedFile{*folder};
        // When the folder cannot be stored, the state goes back to what the store holds, so the
        // form does not go on showing a folder that was not kept. Without a folder, linked stays
        // empty and is passed on that way.
        if (!ExportedFileSettings::setDefaultExportFolder(linked)) readExportFolder();
        refresh();
    });
    auto storedFolder = detail::userDefaultSource(generalExportFolderKey);
    // The lambda holds storedFolder by value, which keeps the watched object alive as long as the
    // connection.
    connect(storedFolder.get(), &Observable::changed, this, [this, storedFolder] { readExportFolder(); });
    for (Observable* source : {layout_.source(), format_.source(), engine_.source()}) {
        if (source) connect(source, &Observable::changed, this, [this] { refresh(); });
    }
    refresh();
}

// Leaves the tool tips alone: once the constructor has connected the state's changed signal, that
// handler calls refresh().
void GeneralSettings::readExportFolder() {
    const auto stored = ExportedFileSettings::defaultExportFolder();
    exportFolder_->set(stored ? std::optional<url::Url>(stored->url) : std::nullopt);
}

void GeneralSettings::refresh() {
    using namespace general_settings;
    // Clearing and refilling the list moves its current index; unblocked, those steps would signal
    // changes that nobody made.
    const QSignalBlocker blockLayout(layoutPicker_);
    layoutPicker_->clear();
    const LayoutType layout = layout_.get();
    // The icons are tinted with a colour of the present palette, which is why a palette change has
    // to rebuild the list.
    const QColor secondary = Appearance::foreground(this, ForegroundLevel::secondary);
    int index = 0;
    for (const LayoutType candidate : layout_type::menuOrder()) {
        layoutPicker_->addItem(Icons::icon(layoutSymbol(candidate), secondary), QString::fromStdString(layout_type::name(candidate)));
        // The first item added to an empty combo box becomes current by itself, so a layout that
        // is not in menuOrder() leaves that first item selected.
        if (candidate == layout) layoutPicker_->setCurrentIndex(index);
        ++index;
    }

    const FontExportFormat format = format_.get();
    formatPicker_->setLabel(shortName(format));
    // A menu button is read by its label with the choice it shows, as the page size menu is.
    accessibility::setName(formatPicker_, settingsText(title_fontExportFormat));
    accessibility::setDescription(formatPicker_, shortName(format));
    QVariantList items;
    for (const FontExportFormat candidate : allCases<FontExportFormat>()) {
        // Repeats the text and check marks that the menu's filling function in the constructor
        // gives its entries; a change to one belongs in the other too.
        items.append(QVariantMap{{QStringLiteral("text"), shortName(candidate) + QLatin1Char('\n') + description(candidate)},
                                 {QStringLiteral("checked"), candidate == format},
                                 {QStringLiteral("enabled"), true}});
    }
    formatPicker_->setProperty("knValue", QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("current"), shortName(format)}});

    // The setting is written from clicked, which setChecked() does not emit; the blocker keeps
    // toggled quiet as well.
    const QSignalBlocker blockEngine(engineToggle_);
    engineToggle_->setChecked(engine_.get());

    const QString folderTip = exportFolderTooltip(exportFolder_->value());
    folderRow_->setToolTip(folderTip);
    folderEditor_->setToolTip(folderTip);
}

bool GeneralSettings::event(QEvent* event) {
    // The folder row comes on screen: the stored folder may have been changed meanwhile.
    if (event->type() == QEvent::Show) readExportFolder();
    if (event->type() == QEvent::PaletteChange) refresh();
    return QWidget::event(event);
}

}  // namespace kn::ui
