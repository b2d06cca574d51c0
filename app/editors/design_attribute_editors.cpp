/*
 * Builds the design panel's rows for single attributes, each a label, a control and a trailing
 * stretch laid out by DesignEditorRow. The value lives behind a binding, not in the control: a
 * choice is written to the binding, and the control is brought in line with what the binding then
 * holds. Rows that need more than a plain ui::bind subscribe a refresh() as the last step of their
 * constructor, since it runs at once and uses the widgets made before. Several pickers cast
 * between list index and enum value, so their entries must stay in the order of the enumerators.
 */
#include "app/editors/design_attribute_editors.hpp"

#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/remove_button_overlay.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/editors/models/design_editor_rules.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// Passes the length along because a string_view need not end in a null character.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

// Draws a widget (and its children) at an opacity: 1 removes the effect.
void setDrawnOpacity(QWidget* widget, double opacity) {
    // Setting a null effect deletes the old one, so a fully opaque widget is painted directly
    // again instead of through an effect.
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // An existing opacity effect is reused. An effect of another type fails the cast and is
    // replaced, and so deleted, by setGraphicsEffect().
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// The items of a list as knui reads a picker or menu button.
QVariantMap pickerValue(const QStringList& titles, int current) {
    QVariantList items;
    for (int i = 0; i < titles.size(); ++i) {
        items << QVariantMap{{QStringLiteral("text"), titles[i]}, {QStringLiteral("checked"), i == current},
                             {QStringLiteral("enabled"), true}};
    }
    // An index outside the list, such as -1, checks no item and gives an invalid current value.
    // With the titles Left and Right and current 1, the second item is checked and current is
    // Right.
    return {{QStringLiteral("items"), items},
            {QStringLiteral("current"), current >= 0 && current < titles.size() ? QVariant(titles[current]) : QVariant()}};
}

// Runs refresh once during the call and again when a source changes. A source listed twice is
// watched once, so that its change does not refresh twice: for a, b, a the refresh runs at once
// for a, b is added silently and the second a is skipped.
void refreshOnEach(QWidget* widget, std::initializer_list<ui::Observable*> sources, const std::function<void()>& refresh) {
    std::vector<ui::Observable*> seen;
    for (ui::Observable* source : sources) {
        if (std::find(seen.begin(), seen.end(), source) != seen.end()) continue;
        seen.push_back(source);
        if (seen.size() == 1) {
            ui::refreshOn(widget, source, refresh);
            continue;
        }
        // Watched without the refresh that refreshOn makes at once: the first one has just run.
        auto watched = std::make_shared<bool>(false);
        // The flag is shared, not a local captured by reference, because the callback outlives
        // this pass of the loop. It is still false during the immediate call inside refreshOn and
        // turns true right after it.
        ui::refreshOn(widget, source, [watched, refresh] {
            if (*watched) refresh();
        });
        *watched = true;
    }
}

namespace {

// A writing direction's menu icon: the symbol padded 5 points above, below and on the leading
// side and 4 on the trailing side, rendered at three times the scale and made 26 points on its
// long side, in the menu's text colour; each direction and colour is rendered once.
QIcon writingDirectionMenuIcon(WritingDirection direction, const QColor& color) {
    static QHash<QString, QIcon> rendered;
    const std::string_view symbolName = design_editor::writingDirectionSymbol(direction);
    // The colour is part of the key, alpha included, so a change of the menu's text colour renders
    // a new icon instead of returning one in the old colour.
    const QString key = fromView(symbolName) + color.name(QColor::HexArgb);
    if (auto found = rendered.constFind(key); found != rendered.constEnd()) return *found;
    constexpr int symbolSide = 20;  // the large image scale
    constexpr double scale = 3;
    // 20 + 5 + 4 gives 29 points of width and 20 + 5 + 5 gives 30 of height, so the canvas at
    // three times the scale is 87 by 90 pixels.
    const QSizeF padded(symbolSide + 5 + 4, symbolSide + 5 + 5);
    QPixmap canvas((padded * scale).toSize());
    canvas.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is changed and copied into the icon.
        QPainter painter(&canvas);
        const QPixmap symbol = ui::Icons::pixmap(symbolName, color, int(symbolSide * scale));
        painter.drawPixmap(QPointF(5 * scale, 5 * scale), symbol);
    }
    // Shrinks by the device pixel ratio instead of resampling. The factor is the smaller of 26 /
    // 29 and 26 / 30, about 0.867, so the ratio becomes about 3.46 and the 90 pixels of height
    // measure 26 points.
    const double factor = std::min(26 / padded.width(), 26 / padded.height());
    canvas.setDevicePixelRatio(scale / factor);
    QIcon icon(canvas);
    rendered.insert(key, icon);
    return icon;
}

}  // namespace

// --- The editor row.

DesignEditorRow::DesignEditorRow(const QString& label, const QString& tooltip, QWidget* parent)
    : QWidget(parent), tooltip_(tooltip) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    label_ = new ui::PluvoFormLabel(label, labelTrailingPadding, this);
    if (!tooltip.isEmpty()) ui::Environment::set(label_, ui::keys::inheritedTooltip, std::optional<QString>(tooltip));
    ui::RemoveButtonOverlay::install(label_);
    layout_->addWidget(label_, 0, Qt::AlignVCenter);
    // This stretch has to stay the layout's last item, since addControl() inserts just before the
    // last one. It takes up the spare width and keeps the controls next to the label.
    layout_->addStretch(1);
}

// With ownHelp the control's tooltip is left untouched. The focus policy is read during this call,
// so it must be set beforehand; a control with Qt::NoFocus, such as a plain container, does not
// become the label's buddy. The font is set only where it differs, which spares the control a
// needless font change.
void DesignEditorRow::addControl(QWidget* control, Qt::Alignment alignment, bool ownHelp) {
    if (!ownHelp && !tooltip_.isEmpty()) control->setToolTip(tooltip_);
    // The row's label names its first control for a screen reader.
    if (!label_->buddy() && control->focusPolicy() != Qt::NoFocus) label_->setBuddy(control);
    // Text in the system font of the rows' control size.
    if (const QFont font = controlFont(); control->font() != font) control->setFont(font);
    // Before the spacer.
    layout_->insertWidget(layout_->count() - 1, control, 0, alignment);
}

// Reads the control size in force at this row on each call. addControl() applies the result once,
// when a control is added.
QFont DesignEditorRow::controlFont() const {
    return ui::font_style::font(ui::FontStyle::system,
                                ui::control_size::systemFontSize(ui::Environment::get(this, ui::keys::controlSize)));
}

// --- Switch.

DesignAttrEditorSwitch::DesignAttrEditorSwitch(const QString& label, ui::Binding<bool> value, const QString& tooltip,
                                               QWidget* parent)
    : DesignEditorRow(label, tooltip, parent) {
    switch_ = new ui::Switch(this);
    // Set on the switch alone, so the row's own control size, and with it controlFont(), is
    // unaffected.
    ui::Environment::set(switch_, ui::keys::controlSize, ui::ControlSize::mini);
    switch_->setAccessibleName(tr("Toggle %1").arg(label));
    switch_->setProperty("knRole", QStringLiteral("checkbox"));
    ui::bind(switch_, std::move(value));
    addControl(switch_);
}

// --- Avoid header.

AvoidHeaderEditor::AvoidHeaderEditor(ui::Binding<bool> value, ui::Binding<bool> headerIsVisible,
                                     const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Arrange"), tooltip, parent), value_(value), headerIsVisible_(std::move(headerIsVisible)) {
    auto* stack = new QWidget(this);
    // Given before the picker is made, so that the picker inherits the font from the start and
    // addControl() finds nothing to change.
    stack->setFont(controlFont());
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    picker_ = new QComboBox(stack);
    picker_->setAccessibleName(tr("Arrange Image"));
    ui::accessibility::readAsDropDown(picker_);
    picker_->addItem(ui::Icons::icon("line.above.square.fill"), tr("Below the header"), true);
    picker_->addItem(ui::Icons::icon("line.top.square.fill"), tr("Behind the header"), false);
    // Index 0 stands for true and any other index for false, so the order of the two items above
    // is part of this mapping.
    ui::bind(picker_, value.map<int>([](const bool& below) { return below ? 0 : 1; },
                                     [](const bool&, const int& index) { return index == 0; }));
    note_ = new QLabel(tr("No effect when header is hidden."), stack);
    note_->setWordWrap(true);
    note_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    QPalette faint = note_->palette();
    QColor secondary = faint.color(QPalette::PlaceholderText);
    // Fades the placeholder colour further by scaling its alpha: 0.5 would become 0.4. The result
    // goes into WindowText, the role a label draws its text with.
    secondary.setAlphaF(float(secondary.alphaF() * 0.8));
    faint.setColor(QPalette::WindowText, secondary);
    note_->setPalette(faint);
    column->addWidget(picker_, 0, Qt::AlignLeft);
    column->addWidget(note_);
    stack->setToolTip(tooltip);
    // Picker and note enter the row as one control, aligned to the top because the stack grows
    // downwards when the note appears.
    addControl(stack, Qt::AlignTop, true);
    ui::refreshOn(this, headerIsVisible_, [this] { refresh(); });
}

// Only dims the label and picker: the picker stays enabled, so the arrangement can still be chosen
// while the header is hidden.
void AvoidHeaderEditor::refresh() {
    const bool visible = headerIsVisible_.get();
    setDrawnOpacity(label(), visible ? 1 : 0.5);
    setDrawnOpacity(picker_, visible ? 1 : 0.5);
    note_->setVisible(!visible);
}

// --- Style arrangement.

StyleArrangementEditor::StyleArrangementEditor(ui::Binding<StyleArrangement> value, const QString& tooltip,
                                               QWidget* parent)
    : DesignEditorRow(tr("Arrange"), tooltip, parent) {
    // The pop-up button is made in the rows' control font (the label draws in its own), which
    // spares it a font change: that would make its list before it is ever opened.
    setFont(controlFont());
    picker_ = new QComboBox(this);
    picker_->setAccessibleName(QStringLiteral("Style Arrangement"));
    ui::accessibility::readAsDropDown(picker_);
    for (const StyleArrangement arrangement : {StyleArrangement::rows, StyleArrangement::columns}) {
        // tr() takes a C string, so the title behind data() must end in a null character.
        picker_->addItem(ui::Icons::icon(design_editor::arrangementSymbol(arrangement)),
                         tr(design_editor::arrangementTitle(arrangement).data()));
    }
    // The index is cast straight to StyleArrangement and back, so the loop above must add the
    // entries in the order of the enumerators' values, starting at 0.
    ui::bind(picker_, value.map<int>([](const StyleArrangement& arrangement) { return int(arrangement); },
                                     [](const StyleArrangement&, const int& index) { return StyleArrangement(index); }));
    addControl(picker_);
}

// --- Text alignment.

TextAlignEditor::TextAlignEditor(ui::Binding<KNTextAlignment> value, const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Align Text"), tooltip, parent), value_(std::move(value)) {
    segments_ = new QWidget(this);
    segments_->setAccessibleName(tr("Alignments"));
    // The segments run in this order under right-to-left interface languages too.
    segments_->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(segments_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_ = new QButtonGroup(segments_);
    group_->setExclusive(true);
    static const char* const titles[] = {QT_TR_NOOP("Script Based"), QT_TR_NOOP("Left"), QT_TR_NOOP("Center"),
                                         QT_TR_NOOP("Right"), QT_TR_NOOP("Justified")};
    // One index serves as the KNTextAlignment value, the position in titles and the button's id. A
    // further alignment needs the same place in each of them and a higher bound here.
    for (int index = 0; index < 5; ++index) {
        const auto alignment = KNTextAlignment(index);
        auto* segment = new QToolButton(segments_);
        segment->setObjectName(QStringLiteral("textAlign:") + fromView(rawValue(alignment)));
        segment->setIcon(ui::Icons::icon(design_editor::textAlignSymbol(alignment)));
        segment->setText(tr(titles[index]));
        segment->setToolButtonStyle(Qt::ToolButtonIconOnly);
        segment->setAccessibleName(tr(titles[index]));
        segment->setCheckable(true);
        // One of the five is chosen: a screen reader reads them as radio buttons.
        ui::accessibility::setRole(segment, QAccessible::RadioButton);
        segment->setAutoRaise(false);
        segment->setIconSize(QSize(14, 14));
        segment->setFixedSize(28, 20);
        segment->setToolTip(tooltip);
        group_->addButton(segment, index);
        row->addWidget(segment);
    }
    ui::accessibility::setGroupLabel(segments_, label());
    // idClicked comes from clicks, not from setChecked(), so refresh() can check a segment without
    // writing back to the binding. A click on the segment already checked still arrives here, and
    // the comparison spares the binding a write of the same value.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        if (value_.get() != KNTextAlignment(index)) value_.set(KNTextAlignment(index));
    });
    addControl(segments_);
    ui::refreshOn(this, value_, [this] { refresh(); });
}

void TextAlignEditor::refresh() {
    const int current = int(value_.get());
    // A value without a button leaves the checked segment as it was.
    if (auto* button = group_->button(current); button && !button->isChecked()) button->setChecked(true);
    QStringList titles;
    // The buttons come in the order they were added, which is that of their ids, so current can
    // serve as an index into titles.
    for (auto* button : group_->buttons()) titles << button->text();
    segments_->setProperty("knValue", pickerValue(titles, current));
}

// --- Writing direction.

WritingDirectionEditor::WritingDirectionEditor(ui::Binding<WritingDirection> value, bool usesGlyphClusters,
                                               QWidget* parent)
    : DesignEditorRow(tr("Direction"), QString::fromStdString(design_editor::writingDirectionHelp(usesGlyphClusters)),
                      parent),
      value_(std::move(value)) {
    menu_ = new ui::MenuButton(
        ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false,
        [this](QMenu* menu) {
            // Belongs to the menu and is deleted with it; the group keeps the four entries
            // exclusive.
            auto* choices = new QActionGroup(menu);
            const WritingDirection current = value_.get();
            // Taken from the menu itself, so the icons match the text they stand beside in either
            // colour scheme.
            const QColor text = menu->palette().color(QPalette::Text);
            for (int index = 0; index < 4; ++index) {
                const auto direction = WritingDirection(index);
                QWidgetAction* entry = addTwoLineMenuEntry(
                    menu, writingDirectionMenuIcon(direction, text), tr(writing_direction::displayName(direction).data()),
                    tr(writing_direction::writingSystems(direction).data()));
                entry->setCheckable(true);
                entry->setChecked(direction == current);
                entry->setActionGroup(choices);
                connect(entry, &QAction::triggered, this, [this, direction] {
                    // Choosing the entry already checked triggers it too; nothing is written then.
                    if (value_.get() != direction) value_.set(direction);
                });
            }
        },
        this);
    menu_->setAccessibleName(tr("Writing Direction"));
    addControl(menu_);
    ui::refreshOn(this, value_, [this] { refresh(); });
}

void WritingDirectionEditor::refresh() {
    const WritingDirection current = value_.get();
    menu_->setLabel(tr(writing_direction::shortName(current).data()),
                    ui::Icons::icon(design_editor::writingDirectionSymbol(current)));
    // Set after setLabel(), so that the name ends as that of the attribute, whatever the button's
    // label now reads.
    menu_->setAccessibleName(tr("Writing Direction"));
    QStringList titles;
    // Lists the full display names by enum value, while the button itself shows the short name of
    // the current direction.
    for (int index = 0; index < 4; ++index) {
        titles << tr(writing_direction::displayName(WritingDirection(index)).data());
    }
    menu_->setProperty("knValue", pickerValue(titles, int(current)));
}

// --- Placeholder.

PlaceholderAttributeEditor::PlaceholderAttributeEditor(const QString& label, ui::Binding<QString> valueText,
                                                       const QString& tooltip, QWidget* parent)
    : DesignEditorRow(label, tooltip, parent) {
    value_ = new QLabel(this);
    // A palette role instead of a fixed colour, so the text follows a change of palette.
    value_->setForegroundRole(QPalette::PlaceholderText);
    // Long values wrap rather than widen the panel.
    value_->setWordWrap(true);
    value_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    value_->setMinimumWidth(0);
    ui::bind(value_, std::move(valueText));
    // A plain label takes no focus, so addControl() gives the row's label no buddy here.
    addControl(value_);
}

}  // namespace kn
