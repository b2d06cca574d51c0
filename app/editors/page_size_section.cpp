/*
 * Keeps a preset menu, two orientation segments and a width and height editor in step with one
 * bound page size. The menu and the segments store no size: a pick computes a new size through the
 * rules functions, writes it to the binding and calls refresh, which derives the title, the
 * checked segment and the enabled state from the bound value. Changes that come through the
 * binding from elsewhere lead to the same refresh. The preset entries are made by
 * fillPageSizeMenu, which the menu button reaches through a callback.
 */
#include "app/editors/page_size_section.hpp"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/models/proof_settings_rules.hpp"
#include "app/editors/size_measurement_editor.hpp"
#include "app/foundation/link_constants.hpp"
#include "app/foundation/validation.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace rules = proof_settings_rules;

// Only the pageSize member of the settings is bound; the menu, the segments and the size editor
// all work on this one binding.
PageSizeSection::PageSizeSection(ui::Binding<ProofSettings> settings, QWidget* parent)
    : QWidget(parent), pageSize_(settings.member(&ProofSettings::pageSize)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    menu_ = new ui::MenuButton(ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeft, false,
                               [this](QMenu* menu) { fillPageSizeMenu(menu); }, this);
    menu_->setObjectName("pageSizeMenu");
    menu_->setToolTip(tr(rules::help::pageSizeMenu));
    row->addWidget(menu_, 1);

    // One container holds both segments, so the tool tip, the group role, the enabled state and
    // the dimming can be set for the pair at once.
    orientation_ = new QWidget(this);
    orientation_->setObjectName("orientationPicker");
    orientation_->setAccessibleName(tr("Orientation"));
    ui::accessibility::setRole(orientation_, QAccessible::Grouping);
    orientation_->setToolTip(tr(rules::help::orientation));
    orientation_->setFixedWidth(60);
    auto* segments = new QHBoxLayout(orientation_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    auto makeSegment = [this, segments](const char* name, ui::Icons::Asset asset, PageOrientation orientation,
                                        const QString& title) {
        auto* segment = new QToolButton(orientation_);
        segment->setObjectName(name);
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setIcon(ui::Icons::icon(asset));
        segment->setAccessibleName(title);
        // The two segments are one choice: read as radio buttons of the "Orientation" group.
        ui::accessibility::setRole(segment, QAccessible::RadioButton);
        segment->setToolTip(tr(rules::help::orientation));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The clicked signal comes from the user and not from setChecked, so the checks set by
        // refresh cannot write the page size again.
        connect(segment, &QToolButton::clicked, this, [this, orientation] {
            pageSize_.set(rules::choosingOrientation(orientation, pageSize_.get()));
            // Qt has already flipped the check of the clicked segment. Clicking the checked one
            // unchecks it although the orientation stays the same, so both checks are restored
            // from the bound size here, without relying on the binding to report a change.
            refresh();
        });
        segments->addWidget(segment);
        return segment;
    };
    landscape_ = makeSegment("orientationLandscape", ui::Icons::Asset::rectangleRatio4To3, PageOrientation::landscape,
                             tr("Landscape"));
    portrait_ = makeSegment("orientationPortrait", ui::Icons::Asset::rectangleRatio3To4, PageOrientation::portrait,
                            tr("Portrait"));
    // Installed once and kept: refresh casts the container's effect to this type without a check,
    // so it must not be removed or replaced by another kind.
    orientation_->setGraphicsEffect(new QGraphicsOpacityEffect(orientation_));
    row->addWidget(orientation_);
    column->addLayout(row);

    sizeEditor_ = new SizeMeasurementEditor(pageSize_, [](const SizeMeasurement& size) { return validatedPageSize(size); },
                                            this);
    sizeEditor_->widthField()->setObjectName("pageWidthField");
    sizeEditor_->heightField()->setObjectName("pageHeightField");
    column->addWidget(sizeEditor_);

    // This follows the creation of all the controls because refresh uses the menu button, both
    // segments and the opacity effect without null checks.
    ui::refreshOn(this, pageSize_, [this] { refresh(); });
}

void PageSizeSection::refresh() {
    const SizeMeasurement size = pageSize_.get();
    const QString title = QString::fromStdString(rules::pageSizeMenuTitle(size));
    menu_->setLabel(title);
    // Read by its section's heading, with the size it shows.
    ui::accessibility::setName(menu_, tr("Page Size"));
    ui::accessibility::setDescription(menu_, title);
    const PageOrientation current = size.orientation();
    orientation_->setProperty("knValue", QString::fromUtf8(rules::orientationName(current)));
    landscape_->setChecked(current == PageOrientation::landscape);
    portrait_->setChecked(current == PageOrientation::portrait);
    const bool square = size.isSquare();
    // Turning a square page, say 200 by 200, gives the same size, so there is nothing to choose.
    // Disabling the container disables both segments with it, and the opacity of 0.4 dims them;
    // any other page goes back to full opacity.
    orientation_->setEnabled(!square);
    static_cast<QGraphicsOpacityEffect*>(orientation_->graphicsEffect())->setOpacity(square ? 0.4 : 1);
}

// Entries are appended and nothing is cleared here, so the menu passed in should be empty.
void PageSizeSection::fillPageSizeMenu(QMenu* menu) {
    // A menu that already has the caption style keeps it, so the style is not applied a second
    // time.
    if (!qobject_cast<CaptionMenuStyle*>(menu->style())) CaptionMenuStyle::apply(menu);
    const SizeMeasurement size = pageSize_.get();
    const auto matching = size.matchingPreset();
    const auto groups = rules::pageSizeMenuGroups();
    // The references to size and matching are sound because this helper is only called before the
    // function returns. The triggered handler runs later and therefore takes its own copy of the
    // chosen size.
    auto addPreset = [this, &size, &matching](QMenu* into, const PageSizePreset& preset) {
        const QString description =
            QString::fromStdString(rules::presetSizeForPage(preset, size).formattedDescription());
        // The name, and below it the size in the caption font and the secondary colour.
        auto* action = into->addAction(ui::literalMnemonicText(tr(preset.name().c_str())) + QLatin1Char('\n') + description);
        action->setObjectName(QString::fromStdString("pageSize:" + preset.codeName()));
        action->setCheckable(true);
        // A custom size matches no preset; matching is then empty, must not be dereferenced, and
        // leaves every entry unchecked.
        action->setChecked(matching && *matching == preset);
        // The orientation is the one of the page when the menu was built.
        const SizeMeasurement chosen = rules::choosingPreset(preset, size);
        connect(action, &QAction::triggered, this, [this, chosen] {
            pageSize_.set(chosen);
            refresh();
        });
    };
    for (const auto& preset : groups.topLevel) addPreset(menu, preset);
    menu->addSeparator();
    ui::addMenuSectionHeader(menu, tr("Globally Compatible"));
    for (const auto& preset : groups.globallyCompatible) addPreset(menu, preset);
    auto* link = menu->addAction(ui::Icons::icon("info.circle"),
                                 tr("Learn More About Globally Compatible Page Sizes"));
    link->setObjectName("pageSizeLearnMore");
    connect(link, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromStdString(links::globalPageSizesURL()))); });
    menu->addSeparator();
    auto* others = menu->addMenu(tr("Other Sizes"));
    others->setObjectName("pageSizeOtherSizes");
    // Qt does not hand a widget's style down to its children, so the submenu needs the caption
    // style applied for itself.
    CaptionMenuStyle::apply(others);
    for (const auto& preset : groups.otherSizes) addPreset(others, preset);
}

}  // namespace kn
