/*
 * Provides three rows of the design panel that edit how glyphs are shown: a menu of overlay lines
 * with a small painted picture of its state, and two single check boxes. The overlay row keeps no
 * copy of its value: each menu action reads the binding, changes one copy and writes it back, and
 * the binding's refresh then redraws the label, the picture and a list describing the menu. One
 * table of toggles drives both the menu and that list. The check box rows bind directly to one
 * member of their value.
 */
#include "app/editors/glyph_display_editors.hpp"

#include <QActionGroup>
#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

// --- Icon.

namespace glyph_overlays_icon {

namespace {

// The seven lines of the picture and whether each is on.
struct OverlayLine {
    QRectF rect;
    bool on;
};

// Five flags give seven lines, because the two side bearings share one flag and so do ascender and
// descender. For a 16 by 14 rectangle at the origin and t = 1, the vertical lines start at x = 0
// and 15, and the horizontal ones at y = 0, 2, 4, 10 and 13. The offsets 2, 4 and 3 don't scale
// with the rectangle.
std::array<OverlayLine, 7> overlayLines(const QRectF& r, const GlyphOverlays& o, double t) {
    const double w = r.width();
    const double h = r.height();
    const double x = r.x();
    const double y = r.y();
    return {{{QRectF(x, y, t, h), o.leftRightSideBearings},
             {QRectF(x + w - t, y, t, h), o.leftRightSideBearings},
             {QRectF(x, y, w, t), o.ascenderDescender},
             {QRectF(x, y + 2, w, t), o.capHeight},
             {QRectF(x, y + 4, w, t), o.xHeight},
             {QRectF(x, y + h - t - 3, w, t), o.baseline},
             {QRectF(x, y + h - t, w, t), o.ascenderDescender}}};
}

}  // namespace

void paint(QPainter& painter, const QRectF& rect, const GlyphOverlays& overlays, const QColor& color, bool dark,
           double thickness) {
    const auto lines = overlayLines(rect, overlays, thickness);
    const bool none = overlays.noMetricLines();
    painter.save();
    if (none) {
        // Two right triangles leave a channel along the diagonal from the top-left corner.
        const double inset = 2.5 * thickness;
        QPainterPath triangles;
        triangles.moveTo(rect.bottomLeft());
        triangles.lineTo(rect.left(), rect.top() + inset);
        triangles.lineTo(rect.right() - inset, rect.bottom());
        triangles.closeSubpath();
        triangles.moveTo(rect.topRight());
        triangles.lineTo(rect.left() + inset, rect.top());
        triangles.lineTo(rect.right(), rect.bottom() - inset);
        triangles.closeSubpath();
        painter.setClipPath(triangles);
    }
    // The lines that are on in full; those that are off as one group (no overlap counts twice).
    QRegion dimmed;
    for (const auto& line : lines) {
        if (line.on) {
            painter.fillRect(line.rect, color);
        } else {
            // A region merges overlapping rectangles, so a corner where two dimmed lines cross is
            // painted once and doesn't turn darker. Regions hold whole numbers, so toAlignedRect
            // widens a fractional line outwards: one 0.5 high at y = 2 becomes 1 high.
            dimmed += line.rect.toAlignedRect();
        }
    }
    QColor faint = color;
    // The dimming multiplies the ink's own alpha: an ink of 0.8 dimmed by 0.5 gives 0.4.
    faint.setAlphaF(float(color.alphaF() * dimmedOpacity(dark)));
    for (const QRect& part : dimmed) painter.fillRect(part, faint);
    // The clip has to be gone before the diagonal is drawn, since that stroke lies in the channel
    // the clip cuts out.
    painter.restore();
    if (none) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, thickness, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawLine(rect.bottomRight(), rect.topLeft());
        painter.restore();
    }
}

QImage image(const GlyphOverlays& overlays, const QColor& color, bool dark, double devicePixelRatio) {
    // The buffer is sized in device pixels, while the ratio set next lets the painter work in
    // logical units: at ratio 2 there are twice as many pixels each way, yet the rectangle passed
    // to paint stays at size. The ratio must be set before the painter is opened.
    QImage picture((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new QImage has undefined content, so it is cleared before anything is blended onto it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, QRectF(QPointF(0, 0), size), overlays, color, dark);
    return picture;
}

}  // namespace glyph_overlays_icon

// --- Overlays.

namespace {

struct OverlayToggle {
    const char* title;
    const char* help;
    bool GlyphOverlays::*field;
};

// The macro marks the texts for translation without translating them, as the table is constant;
// tr() looks them up on use. The context has to match the class whose tr() is called, or the
// lookup finds nothing.
constexpr std::array<OverlayToggle, 5> overlayToggles{{
    {QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Left & Right Side Bearings"),
     QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Show lines at the left and right side bearings."),
     &GlyphOverlays::leftRightSideBearings},
    {QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Ascender & Descender"),
     QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor",
                       "Show lines at the ascender and descender heights (the top and bottom of the em box)."),
     &GlyphOverlays::ascenderDescender},
    {QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Cap Height"),
     QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Show a line at the capital height."), &GlyphOverlays::capHeight},
    {QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "x-Height"),
     QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Show a line at the x-height."), &GlyphOverlays::xHeight},
    {QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Baseline"),
     QT_TRANSLATE_NOOP("kn::GlyphOverlaysEditor", "Show a line at the baseline."), &GlyphOverlays::baseline},
}};

// A menu title with "&" shown as such.
QString menuTitle(const QString& title) {
    // Qt takes a single "&" in an action's text as the mark of a shortcut letter, so "Cap & Base"
    // has to be passed as "Cap && Base".
    QString escaped = title;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

GlyphOverlaysEditor::GlyphOverlaysEditor(ui::Binding<GlyphOverlays> value, const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Overlays"), tooltip, parent), value_(std::move(value)) {
    menu_ = new ui::MenuButton(ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false,
                               [this](QMenu* menu) { fillMenu(menu); }, this);
    menu_->setIconSize(glyph_overlays_icon::size.toSize());
    addControl(menu_);
    ui::refreshOn(this, value_, [this] { refresh(); });
}

QString GlyphOverlaysEditor::summaryWord(const GlyphOverlays& overlays) {
    if (overlays.allMetricLines()) return tr("All");
    if (overlays.noMetricLines()) return tr("None");
    return tr("Some");
}

QString GlyphOverlaysEditor::summary(const GlyphOverlays& overlays) {
    return tr("Metric Lines: %1").arg(summaryWord(overlays));
}

void GlyphOverlaysEditor::fillMenu(QMenu* menu) {
    menu->setToolTipsVisible(true);
    // This snapshot decides the ticks and which entries exist. The handlers read the binding
    // again, so a change made while the menu is open isn't overwritten by old values.
    const GlyphOverlays current = value_.get();
    for (const OverlayToggle& toggle : overlayToggles) {
        QAction* action = menu->addAction(menuTitle(tr(toggle.title)));
        action->setCheckable(true);
        action->setChecked(current.*(toggle.field));
        action->setToolTip(tr(toggle.help));
        // The member pointer is captured by value, and the state the action now has arrives as
        // "on". A value that already matches isn't written, which avoids an empty change.
        connect(action, &QAction::triggered, this, [this, field = toggle.field](bool on) {
            GlyphOverlays changed = value_.get();
            if (changed.*field == on) return;
            changed.*field = on;
            value_.set(changed);
        });
    }
    menu->addSeparator();
    // These two conditions are repeated in refresh() for the published list and have to be changed
    // together with it.
    if (!current.allMetricLines()) {
        connect(menu->addAction(tr("Show All Metric Lines")), &QAction::triggered, this, [this] { setAllLinesLater(true); });
    }
    if (current.someMetricLines()) {
        connect(menu->addAction(tr("Hide All Metric Lines")), &QAction::triggered, this, [this] { setAllLinesLater(false); });
    }
    menu->addSeparator();
    ui::addMenuSectionHeader(menu, tr("Extend Metric Lines"));
    const QColor ink = menu->palette().color(QPalette::Text);
    const QList<QAction*> choices =
        ui::addMenuPicker(menu, {tr("to Letterform Edges"), tr("to Side Bearings")}, current.extendMetricLines ? 0 : 1,
                          [this](int index) {
                              GlyphOverlays changed = value_.get();
                              if (changed.extendMetricLines == (index == 0)) return;
                              changed.extendMetricLines = index == 0;
                              value_.set(changed);
                          });
    choices[0]->setIcon(ui::Icons::icon("custom.embox.baseline.extended", ink));
    choices[1]->setIcon(ui::Icons::icon("custom.embox.baseline.nonextended", ink));
}

void GlyphOverlaysEditor::setAllLinesLater(bool on) {
    QPointer<GlyphOverlaysEditor> self(this);
    ui::later(this, [self, on] {
        // The row may be deleted before the deferred call runs, hence the guarded pointer. The
        // value is also read at that time, so changes made in between are kept.
        if (!self) return;
        GlyphOverlays changed = self->value_.get();
        changed.setAll(on);
        if (changed != self->value_.get()) self->value_.set(changed);
    });
}

void GlyphOverlaysEditor::changeEvent(QEvent* event) {
    DesignEditorRow::changeEvent(event);
    // The ink is baked into the icon's pixels, so a new palette needs a newly painted picture.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void GlyphOverlaysEditor::refresh() {
    const GlyphOverlays current = value_.get();
    const bool dark = ui::Appearance::colorScheme(this) == ui::ColorScheme::dark;
    // The ratio is at least 2, so a screen at 1 gets a picture with twice the pixels, while one at
    // 3 gets its own ratio.
    const QImage picture = glyph_overlays_icon::image(current, palette().color(QPalette::ButtonText), dark,
                                                      std::max(2.0, devicePixelRatioF()));
    menu_->setLabel(summary(current), QIcon(QPixmap::fromImage(picture)));
    // The entries as the menu would show them now.
    QVariantList items;
    auto item = [&](const QString& text, std::optional<bool> checked, bool enabled = true) {
        // A text of "-" stands for a separator and is published as disabled. Titles are stored
        // here without the doubled "&" that the real menu needs.
        QVariantMap entry{{QStringLiteral("text"), text}, {QStringLiteral("enabled"), enabled && text != QLatin1String("-")}};
        // Entries that can't be ticked pass no value and are published as unchecked, the same as a
        // toggle that is off.
        entry.insert(QStringLiteral("checked"), checked.value_or(false));
        items << entry;
    };
    for (const OverlayToggle& toggle : overlayToggles) item(tr(toggle.title), current.*(toggle.field));
    item(QStringLiteral("-"), std::nullopt);
    if (!current.allMetricLines()) item(tr("Show All Metric Lines"), std::nullopt);
    if (current.someMetricLines()) item(tr("Hide All Metric Lines"), std::nullopt);
    item(QStringLiteral("-"), std::nullopt);
    item(tr("Extend Metric Lines"), std::nullopt, false);
    item(tr("to Letterform Edges"), current.extendMetricLines);
    item(tr("to Side Bearings"), !current.extendMetricLines);
    menu_->setProperty("knValue", QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("current"), QVariant()}});
}

// --- Glyph info labels.

GlyphInfoLabelsEditor::GlyphInfoLabelsEditor(ui::Binding<GlyphInfoLabels> value, QWidget* parent)
    : DesignEditorRow(tr("Glyph Info"), tr("Show information about each glyph (ex: its glyph name)."), parent) {
    toggle_ = new QCheckBox(tr("Glyph Name"), this);
    toggle_->setToolTip(tr("Show the glyph name. This will be the glyph\u2019s production name in an exported "
                           "font\u2014which might differ from its name in a source project."));
    ui::bind(toggle_, value.member(&GlyphInfoLabels::glyphName));
    // The last argument keeps the check box's own tooltip in place of the row's more general help.
    addControl(toggle_, Qt::AlignVCenter, true);
}

// --- Glyph sizing.

GlyphSizingEditor::GlyphSizingEditor(ui::Binding<GlyphSizing> value, const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Glyph Sizing"), tooltip, parent) {
    toggle_ = new QCheckBox(tr("Ignore Em Box"), this);
    toggle_->setToolTip(tr("Choose whether glyphs should ignore the em box size when determining how much space to "
                           "occupy in the grid, allowing a more densely packed grid. Useful in specific use cases "
                           "like musical notation fonts, where a glyph\u2019s outlines are often much smaller than "
                           "the em box.\n\nConsider hiding metric line overlays."));
    // Binding the member means a click changes this one flag and leaves the rest of the value as
    // it is.
    ui::bind(toggle_, value.member(&GlyphSizing::ignoreEmBox));
    addControl(toggle_, Qt::AlignVCenter, true);
}

}  // namespace kn
