/*
 * A single offset, a percentage held in a binding, feeds four views: a text label, the arrows of a
 * spin box, a vertical slider and a painted sketch of a row. The spin box and the slider both
 * write to the binding, the picture repaints itself from it, and refresh() looks after the label.
 * The editor and the picture share one piece of geometry, the inset above and below the panel,
 * which has to be the same in the area's height and in the picture's constructor.
 */
#include "app/editors/row_alignment_editor.hpp"

#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "app/controls/popover_header.hpp"
#include "app/controls/vertical_slider.hpp"
#include "app/editors/models/glyph_grid_editor_rules.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The glyph boxes of the picture: width and label bar widths.
struct SketchBox {
    double width;
    double bar;
    double secondBar;  // 0: none
};
// The boxes are 132 wide together, or 153 with the three gaps of 7. The second box's bar, 27 on a
// width of 24, reaches 1.5 past the box on each side.
constexpr std::array<SketchBox, 4> sketchBoxes{{{32, 20, 0}, {24, 27, 17}, {44, 10, 0}, {32, 20, 0}}};
constexpr double sketchBoxHeight = 40;
constexpr double sketchSpacing = 7;
// Room kept free at the right when the boxes are centred.
constexpr double sketchTrailing = 55;

}  // namespace

// --- Picture.

RowAlignmentPicture::RowAlignmentPicture(ui::Binding<double> offset, bool usesGlyphInfoLabels, double panelInset,
                                         QWidget* parent)
    : QWidget(parent), offset_(std::move(offset)), usesGlyphInfoLabels_(usesGlyphInfoLabels), panelInset_(panelInset) {
    setObjectName(QStringLiteral("rowAlignmentPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui::refreshOn(this, offset_, [this] { update(); });
}

void RowAlignmentPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ui::Appearance::colorScheme(this) == ui::ColorScheme::dark;
    const QColor primary = palette().color(QPalette::WindowText);
    // The panel runs on beyond the trailing edge.
    QColor panel = primary;
    panel.setAlphaF(float(dark ? 0.16 : 0.12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(panel);
    // The panel leaves room above and below it, where the sketch may stand out of it.
    const double panelTop = panelInset_;
    // The inset comes off twice, so the offset is measured against the panel and not the widget:
    // in a panel 81 high, an offset of 65 puts the line's centre 52.65 below the panel's top.
    const double h = height() - 2 * panelInset_;
    // The extra 20 pushes the right-hand rounded corners outside the widget, where they are
    // clipped, so the panel seems to continue.
    painter.drawRoundedRect(QRectF(0, panelTop, width() + 20, h), 5, 5);

    const double offset = offset_.get();
    // The red line, its centre at the offset.
    painter.fillRect(QRectF(0, panelTop + baselineY(offset, h) - 0.5, width() + 20, 1), QColor(255, 59, 48));

    // Four glyph boxes whose baseline (70 % down) lies on the line, centred before a trailing room.
    double total = -sketchSpacing;
    // The total starts one gap below zero because the loop adds a gap after every box, the last
    // included: 132 + 28 - 7 = 153.
    for (const auto& box : sketchBoxes) total += box.width + sketchSpacing;
    // For a width of 220 this gives (220 - 55 - 153) / 2 = 6. Rounding keeps the boxes on whole
    // pixels, which the half-pixel inset of their outlines counts on.
    double x = std::round((width() - sketchTrailing - total) / 2);
    // The baseline sits 28 below a box's top. At offset 0 the boxes therefore begin 28 above the
    // panel, and at 100 they end 12 below it, which is what the inset makes room for.
    const double top = panelTop + baselineY(offset, h) - 0.7 * sketchBoxHeight;
    QColor stroke = primary;
    stroke.setAlphaF(float(stroke.alphaF() * 0.8));
    QColor bar = stroke;
    // The factors multiply: with an opaque text colour the bars end at 0.8 * 0.25 = 0.2 in light
    // and 0.28 in dark.
    bar.setAlphaF(float(bar.alphaF() * (dark ? 0.35 : 0.25)));
    for (const auto& box : sketchBoxes) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(stroke, 1));
        // A pen of width 1 is centred on its path, so the half-pixel inset lets the outline fill
        // whole pixels inside the box.
        painter.drawRoundedRect(QRectF(x + 0.5, top + 0.5, box.width - 1, sketchBoxHeight - 1), 2, 2);
        if (usesGlyphInfoLabels_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(bar);
            // The first bar starts 5 below the box and is 2 high; the second starts 5.5 further
            // down, which leaves 3.5 between them.
            const double barTop = top + sketchBoxHeight + 7 - 2;
            painter.drawRoundedRect(QRectF(x + (box.width - box.bar) / 2, barTop, box.bar, 2), 1, 1);
            if (box.secondBar > 0) {
                painter.drawRoundedRect(QRectF(x + (box.width - box.secondBar) / 2, barTop + 3.5 + 2, box.secondBar, 2),
                                        1, 1);
            }
        }
        x += box.width + sketchSpacing;
    }
}

// --- Editor.

RowAlignmentEditor::RowAlignmentEditor(ui::Binding<double> verticalAlignmentOffset, bool usesGlyphInfoLabels,
                                       double edgePadding, QWidget* parent)
    : QWidget(parent), offset_(std::move(verticalAlignmentOffset)) {
    setObjectName(QStringLiteral("rowAlignmentEditor"));
    setFixedWidth(width);
    ui::Environment::set(this, ui::keys::controlSize, ui::ControlSize::small);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new ui::PopoverHeader(tr("Alignment Within Row:"), edgePadding, this);
    header_->setContentsMargins(int(4 + edgePadding), int(edgePadding), int(edgePadding), 0);
    // Done as wide as its word (the style's wide minimum would leave the title no room).
    QPushButton* done = header_->doneButton();
    done->setMinimumWidth(0);
    // Measured once from the present word and font, with 12 to spare on each side.
    done->setFixedWidth(done->fontMetrics().horizontalAdvance(done->text()) + 24);
    column->addWidget(header_);

    // "Position every glyph’s baseline [65%] [stepper] from the top of the row."
    auto* valueLine = new QWidget(this);
    auto* valueColumn = new QVBoxLayout(valueLine);
    valueColumn->setContentsMargins(int(edgePadding), 8, int(edgePadding), 0);
    valueColumn->setSpacing(2);
    auto* lead = new QLabel(tr("Position every glyph\u2019s baseline"), valueLine);
    valueColumn->addWidget(lead, 0, Qt::AlignHCenter);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addStretch(1);
    percent_ = new QLabel(valueLine);
    percent_->setObjectName(QStringLiteral("rowAlignmentPercent"));
    // Digits of equal width keep the centred line from shifting while the percentage counts up or
    // down.
    percent_->setFont(ui::font_style::font(ui::FontStyle::monospacedDigit, QFontInfo(percent_->font()).pixelSize()));
    line->addWidget(percent_);
    stepper_ = new QDoubleSpinBox(valueLine);
    stepper_->setObjectName(QStringLiteral("rowAlignmentStepper"));
    stepper_->setAccessibleName(tr("Increment the alignment position"));
    // The range is set before ui::bind(), because a QDoubleSpinBox starts with a maximum of 99.99
    // and would cut an offset of 100.
    stepper_->setRange(0, 100);
    stepper_->setSingleStep(1);
    stepper_->setDecimals(2);
    stepper_->setKeyboardTracking(false);
    // The arrows alone: the percentage beside them shows the value.
    stepper_->findChild<QLineEdit*>()->hide();
    // With the text field hidden the box need only hold its arrows; the style's scroll bar width
    // serves as the measure, so 16 gives 20.
    stepper_->setFixedWidth(stepper_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, stepper_) + 4);
    stepper_->setContentsMargins(0, 0, 0, 0);
    ui::bind(stepper_, offset_);
    line->addSpacing(-2 + 4);
    line->addWidget(stepper_);
    line->addSpacing(2);
    line->addWidget(new QLabel(tr("from the top of the row."), valueLine));
    line->addStretch(1);
    valueColumn->addLayout(line);
    column->addWidget(valueLine);

    // The slider and the picture, their upper edge fading in.
    auto* area = new QWidget(this);
    // For an edge padding of 16 the area is 81 + 2 * 26 = 133 high. The picture below gets the
    // same 26 as its inset, which leaves a panel of exactly 81 beside the centred slider; changing
    // one of the two alone would put them out of line.
    area->setFixedHeight(int(pictureHeight + 2 * (edgePadding + 10)));
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(int(edgePadding), 0, 0, 0);
    areaLayout->setSpacing(8);
    // The two mapping functions have to undo each other, or a drag would store an offset that puts
    // the knob somewhere else.
    slider_ = new ui::VerticalSlider(
        offset_.map<double>(glyph_grid_editor::sliderValue,
                            [](const double&, const double& value) { return glyph_grid_editor::offsetForSlider(value); }),
        {0, 100}, 1.0, false, {}, area);
    slider_->setObjectName(QStringLiteral("rowAlignmentSlider"));
    slider_->setAccessibleName(tr("Alignment Within Row"));
    slider_->setFrameSize(QSize(30, pictureHeight - 1));
    areaLayout->addWidget(slider_, 0, Qt::AlignVCenter);
    picture_ = new RowAlignmentPicture(offset_, usesGlyphInfoLabels, edgePadding + 10, area);
    areaLayout->addWidget(picture_, 1);
    auto* fade = new QGraphicsOpacityEffect(area);
    // The mask runs from clear to opaque over the top fifth, 26.6 of a height of 133. It can be
    // computed before any layout has run because the height was fixed above. The effect sits on
    // the area, so slider and picture fade as one.
    QLinearGradient mask(0, 0, 0, area->height() * 0.2);
    mask.setColorAt(0, Qt::transparent);
    mask.setColorAt(1, Qt::black);
    fade->setOpacityMask(mask);
    area->setGraphicsEffect(fade);
    column->addWidget(area);

    // The keys move the slider from the moment the popover opens.
    setFocusProxy(slider_);
    ui::refreshOn(this, offset_, [this] { refresh(); });
}

// Only the label and the test property are set here; the spin box, the slider and the picture
// follow the offset through their own bindings.
void RowAlignmentEditor::refresh() {
    const double offset = offset_.get();
    percent_->setText(QString::fromStdString(glyph_grid_editor::offsetPercentText(offset)));
    stepper_->setProperty("knValue", offset);
}

}  // namespace kn
