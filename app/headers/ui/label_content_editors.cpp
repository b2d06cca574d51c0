/*
 * Shows for each design attribute whether its label is visible and whether that was set at this
 * level, and lets the user change it. Every display and every edit starts from a
 * LabelContentEditorModel built afresh from the bound settings, the layout and two environment
 * values, so the widgets keep no working copy. The rows editor makes its rows once and then only
 * updates them in refresh; a menu choice writes the model's own settings to the binding, which
 * brings refresh round again. The summary condenses the same model into one line and opens the
 * rows editor in a popover.
 */
#include "app/headers/ui/label_content_editors.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/attributes/layout_lexicon.hpp"
#include "app/controls/box.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/popover_header.hpp"
#include "app/controls/section_editor_heading.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/headers/ui/header_content_editor.hpp"
#include "app/headers/ui/header_label_keys.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The marker's spring: response 0.5 run at 1.2 times its speed.
constexpr int markerFadeMilliseconds = 420;
constexpr int labelRowHeight = 30;
constexpr int markerSide = 6;

QString visibilityName(DesignAttributeLabelVisibility visibility) {
    return QString::fromUtf8(design_attribute_label_visibility::displayName(visibility).data(),
                             qsizetype(design_attribute_label_visibility::displayName(visibility).size()));
}

QString rawName(DesignAttributeType kind) {
    const std::string_view raw = rawValue(kind);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

// The effect is made switched off, so a widget at full opacity paints directly instead of through
// an off-screen pixmap. The widget owns it.
QGraphicsOpacityEffect* opacityEffect(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(1);
    effect->setEnabled(false);
    widget->setGraphicsEffect(effect);
    return effect;
}

// Only values below 1 switch the effect on: 0.5 dims the widget, and back at 1 it paints directly
// again.
void setEffectOpacity(QGraphicsOpacityEffect* effect, double opacity) {
    effect->setOpacity(opacity);
    effect->setEnabled(opacity < 1);
}

}  // namespace

LabelContentEditorModel labelContentEditorModel(const QWidget* view, const LabelContentSettings& own,
                                                std::optional<LayoutType> layout) {
    LabelContentEditorModel model;
    model.own = own;
    model.fallbackStack = ui::Environment::get(view, ui::keys::labelContentSettingsFallbackStack);
    model.inProofSettings = ui::Environment::get(view, ui::keys::inProofSettings);
    // Without a layout, supported and layoutUsesLabels stay as the model's defaults have them.
    // With one, supported is a span over the lexicon's own list, not a copy, so the lexicon has to
    // outlive the model.
    if (layout) {
        const LayoutLexicon& lexicon = layout_type::lexicon(*layout);
        model.supported = std::span<const DesignAttributeType>(lexicon.supportedDesignAttributes);
        model.layoutUsesLabels = lexicon.usesLabels;
    }
    return model;
}

// --- DesignAttributeLabelsEditor

DesignAttributeLabelsEditor::DesignAttributeLabelsEditor(ui::Binding<LabelContentSettings> labelContentSettings,
                                                         std::optional<LayoutType> layout, QWidget* parent)
    : QWidget(parent), settings_(std::move(labelContentSettings)), layout_(layout) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding, 0, padding, padding);

    auto* rowsWidget = new QWidget;
    rowsWidget->setObjectName(QStringLiteral("labelContentTable"));
    auto* rowsLayout = new QVBoxLayout(rowsWidget);
    rowsLayout->setSpacing(0);
    // The set of rows is settled here, from the layout and environment as they are now; later
    // refreshes look up each row by kind and add none.
    const auto kinds = model().rows();
    const int height = tableHeight();
    // Centres the rows vertically: five rows take 5 × 30 = 150, so in a table 170 high they would
    // start 10 down. A table lower than its rows gives 0, and the rows start at the top.
    const int inset = std::max(0, (height - int(kinds.size()) * labelRowHeight) / 2);
    rowsLayout->setContentsMargins(0, inset, 0, 0);
    for (const LabelContentRow& each : kinds) {
        Row row{};
        row.kind = each.kind;
        row.widget = new QWidget;
        row.widget->setFixedHeight(labelRowHeight);
        auto* line = new QHBoxLayout(row.widget);
        line->setContentsMargins(6, 0, 4, 0);
        line->setSpacing(0);
        row.marker = new QLabel;
        row.marker->setObjectName(QStringLiteral("labelSetHere:") + rawName(each.kind));
        row.marker->setFixedSize(markerSide, markerSide);
        row.marker->setProperty("knRole", QStringLiteral("label"));
        row.markerEffect = opacityEffect(row.marker);
        // FadingValue supplies the number and the effect draws it. The effect starts at 1, but the
        // first fadeTo(0) still gets through to hide the marker, because the fade's target starts
        // at -1.
        row.markerOpacity = new FadingValue(row.marker, markerFadeMilliseconds);
        // The pointer is captured, not row: row is a local that is copied into rows_ at the end of
        // the pass.
        QGraphicsOpacityEffect* markerEffect = row.markerEffect;
        connect(row.markerOpacity, &FadingValue::valueChanged, row.marker,
                [markerEffect](double value) { setEffectOpacity(markerEffect, value); });
        line->addWidget(row.marker, 0, Qt::AlignVCenter);
        line->addSpacing(3);
        const QString title = QString::fromUtf8(design_attribute_type::displayName(each.kind).data(),
                                                qsizetype(design_attribute_type::displayName(each.kind).size()));
        row.name = new QLabel(title);
        row.name->setObjectName(QStringLiteral("labelKind:") + rawName(each.kind));
        row.name->setFixedWidth(nameColumnWidth);
        row.name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        row.nameEffect = opacityEffect(row.name);
        line->addWidget(row.name);
        const DesignAttributeType kind = each.kind;
        // The menu is filled later by a callback, which therefore checks that the editor still
        // exists.
        QPointer<DesignAttributeLabelsEditor> self(this);
        row.menu = new ui::MenuButton(ui::MyMenuButtonStyle::borderless, Qt::AlignLeading | Qt::AlignVCenter, false,
                                      [self, kind](QMenu* menu) {
                                          if (self) self->buildMenu(kind, menu);
                                      });
        row.menu->setObjectName(QStringLiteral("labelVisibility:") + rawName(each.kind));
        row.menu->setAccessibleDescription(title + QStringLiteral(" label visibility"));
        row.menuEffect = opacityEffect(row.menu);
        CaptionMenuStyle::apply(row.menu->menu());
        line->addWidget(row.menu, 0, Qt::AlignVCenter);
        line->addStretch(1);
        rowsLayout->addWidget(row.widget);
        rows_.push_back(row);
    }
    rowsLayout->addStretch(1);
    auto* table = ui::box(rowsWidget, false, 0.0);
    table->setFixedHeight(height);
    outer->addWidget(table);
    ui::refreshOn(this, settings_, [this] { refresh(); });
    // What a row shows also depends on the levels above, so a change there needs a refresh though
    // the bound settings stay the same.
    ui::Environment::onChange(this, ui::keys::labelContentSettingsFallbackStack, this,
                              [this](const LabelContentSettings::FallbackStack&) { refresh(); });
    ui::Environment::onChange(this, ui::keys::inProofSettings, this, [this](const bool&) { refresh(); });
}

LabelContentEditorModel DesignAttributeLabelsEditor::model() const {
    return labelContentEditorModel(this, settings_.get(), layout_);
}

int DesignAttributeLabelsEditor::tableHeight() const {
    return int(std::lround(LabelContentEditorModel::tableHeight(model().rows().size())));
}

// Fills the menu of one row from a model built at that moment, so the check mark and the automatic
// entry's text match the current settings and fallbacks. A kind that no longer has a row adds
// nothing to the menu.
void DesignAttributeLabelsEditor::buildMenu(DesignAttributeType kind, QMenu* menu) {
    LabelContentEditorModel current = model();
    for (const LabelContentRow& row : current.rows()) {
        if (row.kind != kind) continue;
        for (const auto& option : row.options) {
            // An empty option is the automatic entry. Its text is composed at run time, so it is
            // passed through literalMnemonicText; the other entries carry their explanation on a
            // second line.
            const QString text = option ? visibilityName(*option) + QLatin1Char('\n') +
                                              QString::fromUtf8(design_attribute_label_visibility::explanation(*option).data())
                                        : ui::literalMnemonicText(QString::fromStdString(current.automaticOptionText(row)));
            QAction* action = menu->addAction(text);
            action->setObjectName(QStringLiteral("visibility:") +
                                  (option ? QString::fromLatin1(rawValue(*option).data()) : QStringLiteral("automatic")));
            action->setCheckable(true);
            // Two empty optionals compare equal, so the automatic entry is checked when the row
            // has no choice of its own.
            action->setChecked(row.selection == option);
            QPointer<DesignAttributeLabelsEditor> self(this);
            connect(action, &QAction::triggered, menu, [self, kind, option] {
                if (!self) return;
                // The model is taken again when the entry is chosen, so the change goes onto the
                // settings of that moment, not onto those the menu was built from.
                LabelContentEditorModel changed = self->model();
                changed.choose(kind, option);
                self->settings_.set(changed.own);
            });
            if (!option) menu->addSeparator();
        }
    }
}

void DesignAttributeLabelsEditor::refresh() {
    const LabelContentEditorModel current = model();
    const auto rows = current.rows();
    const QColor markerColor = [this] {
        QColor color = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
        color.setAlphaF(0.3f);
        return color;
    }();
    for (Row& row : rows_) {
        auto found = std::find_if(rows.begin(), rows.end(), [&](const LabelContentRow& each) { return each.kind == row.kind; });
        if (found == rows.end()) continue;
        const double nameOpacity = found->dimmed ? 0.5 : 1.0;
        setEffectOpacity(row.nameEffect, nameOpacity);
        row.name->setProperty("knValue", nameOpacity);
        row.menu->setLabel(visibilityName(found->effective));
        setEffectOpacity(row.menuEffect, found->effective == DesignAttributeLabelVisibility::hidden ? 0.5 : 1.0);
        // The pixmap has its colour and pixel density baked in, so it is made again on each
        // refresh; changeEvent calls refresh on a palette change for this reason.
        row.marker->setPixmap(ui::Icons::pixmap("circlebadge.fill", markerColor, markerSide, devicePixelRatioF()));
        // The marker means that the value is set at this level. Inside the proof settings its
        // target is 0 for each row.
        row.markerOpacity->fadeTo(found->setHere && !current.inProofSettings ? 1.0 : 0.0);
    }
}

// Environment values come from widgets above, which the constructor can't count on; by the time it
// is shown, the editor has its place.
void DesignAttributeLabelsEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void DesignAttributeLabelsEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

// --- LabelContentEditor

LabelContentEditor::LabelContentEditor(std::optional<LayoutType> layout, ui::Binding<LabelContentSettings> labelContentSettings,
                                       QWidget* parent)
    : QWidget(parent) {
    setMinimumWidth(minimumWidth);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 6, 0, 0);
    layoutBox->setSpacing(8);
    auto* heading = new ui::SectionEditorHeading(QStringLiteral("Design"));
    // The heading's own leading padding is cancelled; the editor's padding applies instead.
    heading->setContentsMargins(DesignAttributeLabelsEditor::padding, 0, DesignAttributeLabelsEditor::padding, 0);
    layoutBox->addWidget(heading);
    layoutBox->addWidget(new DesignAttributeLabelsEditor(std::move(labelContentSettings), layout));
}

// --- LabelContentSettingsSummary

LabelContentSettingsSummary::LabelContentSettingsSummary(std::optional<LayoutType> layout,
                                                         ui::Binding<LabelContentSettings> labelContentSettings,
                                                         QWidget* parent)
    : EditorSummaryBox(
          QStringLiteral("labelContent"), QStringLiteral("Label Content"),
          [layout, labelContentSettings] {
              // The captured binding is a copy, taken while the base class is initialized and so
              // before the move into settings_. The size set on content keeps the editor regular
              // even when the summary is small.
              auto* content = new QWidget;
              ui::Environment::set(content, ui::keys::controlSize, ui::ControlSize::regular);
              auto* stack = new QVBoxLayout(content);
              stack->setContentsMargins(0, 0, 0, 0);
              stack->setSpacing(0);
              stack->addWidget(new ui::PopoverHeader(QStringLiteral("Label Content:")));
              stack->addWidget(new LabelContentEditor(layout, labelContentSettings));
              return content;
          },
          parent),
      layout_(layout),
      settings_(std::move(labelContentSettings)) {
    ui::refreshOn(this, settings_, [this] { refresh(); });
    ui::Environment::onChange(this, ui::keys::controlSize, this, [this](const ui::ControlSize&) { refresh(); });
    ui::Environment::onChange(this, ui::keys::labelContentSettingsFallbackStack, this,
                              [this](const LabelContentSettings::FallbackStack&) { refresh(); });
}

void LabelContentSettingsSummary::showEvent(QShowEvent* event) {
    EditorSummaryBox::showEvent(event);
    refresh();
}

void LabelContentSettingsSummary::refresh() {
    const LabelContentEditorModel current = labelContentEditorModel(this, settings_.get(), layout_);
    const auto [text, any] = current.summary();
    const ui::ControlSize size = ui::Environment::get(this, ui::keys::controlSize);
    // A system size of 13, for example, gives 12.5 and a letter spacing of 0.02 × 12.5 = 0.25.
    const double pixelSize = ui::control_size::systemFontSize(size) - 0.5;
    QFont font = ui::font_style::font(ui::FontStyle::system, pixelSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.02 * pixelSize);
    summaryText()->setFont(font);
    const int sidePadding = size < ui::ControlSize::regular ? 2 : 5;
    summaryText()->setContentsMargins(sidePadding, 0, sidePadding, 0);
    summaryText()->setText(QString::fromStdString(text));
    // any comes with the text from summary(); when it is false, the usual 0.8 is multiplied by the
    // secondary level's opacity, which sets the text apart from a summary with any true.
    summaryText()->setTextOpacity(any ? 0.8 : 0.8 * ui::Appearance::foregroundOpacity(ui::ForegroundLevel::secondary));
    summaryText()->setProperty("knValue", summaryText()->textOpacity());
    setHelpText(QString::fromStdString(current.tooltip()));
}

}  // namespace kn
