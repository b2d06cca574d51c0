/*
 * Draws a flat tool button whose menu holds one checkable entry for showing empty glyphs. The
 * options live in the binding and nowhere else: the check mark and the published property are
 * worked out from it through the shared rules, together with the layout and the string
 * interpretation given at construction. Choosing the entry writes toggled options back to the
 * binding, whose change then runs the refresh. Size hint and painting add up the same constants,
 * so a change to one has to be matched in the other.
 */
#include "app/editors/missing_glyph_options_editor.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

#include <cmath>

#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/system_ui.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/editors/models/typed_field_rules.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

namespace missing_glyph_rules = missing_glyph_options_editor;

// The label's measures: 10 on both sides, a further 6 (small and mini surroundings) or 8 at the
// trailing side, 6 between the image and the text, and 2 after the menu.
constexpr double missingGlyphsSidePadding = 10;
constexpr double missingGlyphsImageSpacing = 6;
constexpr double missingGlyphsMenuTrailing = 2;
constexpr int missingGlyphsImageSide = 12;  // the small image scale of the small controls

// Relies on the control sizes being ordered from small to large: everything up to small gets 6,
// the rest 8.
double missingGlyphsExtraTrailing(ui::ControlSize size) { return size <= ui::ControlSize::small ? 6 : 8; }

QFont missingGlyphsFont() {
    return ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::small));
}

}  // namespace

MissingGlyphOptionsEditor::MissingGlyphOptionsEditor(ui::Binding<MissingGlyphOptions> missingGlyphs, LayoutType layout,
                                                     std::optional<StringInterpretation> stringInterpretation,
                                                     double height, QWidget* parent)
    : QToolButton(parent),
      missingGlyphs_(std::move(missingGlyphs)),
      layout_(layout),
      interpretation_(stringInterpretation),
      height_(height) {
    setObjectName(QStringLiteral("missingGlyphsButton"));
    setText(tr(missing_glyph_rules::buttonTitle));
    setAccessibleName(tr(missing_glyph_rules::buttonTitle));
    // Size hint and painting both read this font back through font(), so the measured text and the
    // drawn text agree.
    setFont(missingGlyphsFont());
    setAttribute(Qt::WA_Hover);
    // Reached with the Tab key only; a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // The height stays at the size hint's, which is the constructor's height rounded up; only the
    // width gives way to the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ui::attachBuiltMenu(this, [this](QMenu* menu) { fillMenu(menu); });
    ui::refreshOn(this, missingGlyphs_, [this] { refresh(); });
}

bool MissingGlyphOptionsEditor::showsEmptyGlyphs() const {
    return missing_glyph_rules::showsEmptyGlyphs(missingGlyphs_.get(), layout_, interpretation_);
}

// The new state is the opposite of what the binding yields at this moment, not the check mark of
// the menu entry, so an outdated mark cannot decide what is written.
void MissingGlyphOptionsEditor::flip() {
    missingGlyphs_.set(missing_glyph_rules::toggled(missingGlyphs_.get(), !showsEmptyGlyphs()));
}

void MissingGlyphOptionsEditor::fillMenu(QMenu* menu) {
    // The toggle's title in the surroundings' control size (one point larger below regular), the
    // caption under it.
    QWidgetAction* entry =
        addTwoLineMenuEntry(menu, QIcon(), tr(missing_glyph_rules::toggleTitle), tr(missing_glyph_rules::toggleCaption));
    entry->setObjectName(QStringLiteral("showEmptyGlyphsToggle"));
    entry->setCheckable(true);
    entry->setChecked(showsEmptyGlyphs());
    // The triggered signal comes from activating the entry, not from setChecked, so setting the
    // mark never writes to the binding.
    connect(entry, &QAction::triggered, this, [this] { flip(); });
}

void MissingGlyphOptionsEditor::refresh() {
    // A snapshot of the menu's state as a dynamic property, with the same title and check state
    // the entry gets. It goes stale unless this runs after each change of the options.
    setProperty("knValue", QVariantMap{{QStringLiteral("items"),
                                        QVariantList{QVariantMap{{QStringLiteral("text"), tr(missing_glyph_rules::toggleTitle)},
                                                                 {QStringLiteral("checked"), showsEmptyGlyphs()},
                                                                 {QStringLiteral("enabled"), true}}}},
                                       {QStringLiteral("current"), QVariant()}});
    update();
}

QSize MissingGlyphOptionsEditor::sizeHint() const {
    const ui::ControlSize size = ui::Environment::get(this, ui::keys::controlSize);
    const QFontMetricsF metrics(font());
    const double width = missingGlyphsSidePadding + missingGlyphsImageSide + missingGlyphsImageSpacing +
                         metrics.horizontalAdvance(text()) + missingGlyphsSidePadding +
                         missingGlyphsExtraTrailing(size) + missingGlyphsMenuTrailing;
    // Rounded up so that the text is not cut: in small surroundings the fixed parts add up to 46,
    // and a text 61.3 wide gives 107.3, hence 108.
    return {int(std::ceil(width)), int(std::ceil(height_))};
}

// Hover events arrive because the constructor sets WA_Hover. They are still passed on, so the base
// class keeps its own handling.
bool MissingGlyphOptionsEditor::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        hovered_ = event->type() == QEvent::HoverEnter;
        update();
    }
    return QToolButton::event(event);
}

// Paints everything itself without calling the base class, so the style draws no frame, label or
// menu arrow.
void MissingGlyphOptionsEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The secondary colour at 15 %, drawn at 90 % under the pointer and 55 % otherwise.
    QColor fill = palette().color(QPalette::PlaceholderText);
    // The factors multiply the palette colour's own alpha: an opaque colour ends at 0.135 under
    // the pointer or while pressed, and at 0.0825 otherwise.
    fill.setAlphaF(float(fill.alphaF() * 0.15 * (hovered_ || isDown() ? 0.9 : 0.55)));
    // The last 2 units on the right stay unpainted, the trailing space the size hint reserves.
    const QRectF frame = QRectF(rect()).adjusted(0, 0, -missingGlyphsMenuTrailing, 0);
    const double radius = ui::SystemUI::CornerRadius::control();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, radius, radius);
    if (ui::showsKeyboardFocus(this)) {
        QColor ring = palette().color(QPalette::Highlight);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide straddles its path, so the inset of 1 keeps the ring inside the filled
        // frame.
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
    }
    // The image in the text colour at 70 %, then the text.
    const QColor ink = palette().color(QPalette::ButtonText);
    QColor image = ink;
    image.setAlphaF(float(image.alphaF() * 0.7));
    const double imageY = (height() - missingGlyphsImageSide) / 2.0;
    painter.drawPixmap(QPointF(missingGlyphsSidePadding, imageY),
                       ui::Icons::pixmap("custom.glyph.xmark", image, missingGlyphsImageSide, devicePixelRatioF()));
    painter.setPen(ink);
    painter.setFont(font());
    // The text starts at 10 + 12 + 6 = 28; its rectangle runs to the widget's right edge, and left
    // alignment leaves the spare width behind the text.
    const double textX = missingGlyphsSidePadding + missingGlyphsImageSide + missingGlyphsImageSpacing;
    painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace kn
