/*
 * Breaks a caption and its colon into at most two lines, caches the result and paints it in place
 * of QLabel's own drawing. The size hint, the paint event and the public queries share one path:
 * layoutText() takes the font and column width from the environment and breaks the text again only
 * when one of them has changed. A change in the environment arrives through refresh(), which
 * resets the fixed width and asks for a new layout and repaint.
 */
#include "app/controls/pluvo_form_label.hpp"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <utility>
#include <vector>

#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

// The text broken into lines of the width, as (start, length) with trailing spaces dropped; at
// most `limit` lines are returned, and `overflow` tells whether text was left over.
std::vector<std::pair<int, int>> breakLines(const QString& text, const QFont& font, double width, int limit, bool& overflow) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<int, int>> lines;
    overflow = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Checked only once a further valid line exists, so a text that ends exactly on the last
        // permitted line does not count as overflow. With a limit of 2, it is the third line that
        // sets the flag.
        if (int(lines.size()) == limit) {
            overflow = true;
            break;
        }
        // Start and length index into `text`, so callers can cut the same string. A line of
        // nothing but spaces ends up with length 0.
        int length = line.textLength();
        while (length > 0 && text.at(line.textStart() + length - 1).isSpace()) --length;
        lines.emplace_back(line.textStart(), length);
    }
    layout.endLayout();
    return lines;
}

QStringList textsOf(const QString& text, const std::vector<std::pair<int, int>>& lines) {
    QStringList texts;
    for (const auto& [start, length] : lines) texts << text.mid(start, length);
    return texts;
}

}  // namespace

PluvoFormLabel::PluvoFormLabel(const QString& labelString, double trailingPadding, QWidget* parent)
    : QLabel(labelString + QLatin1Char(':'), parent), labelString_(labelString), trailingPadding_(trailingPadding) {
    // The accessible name leaves out the colon that the drawn text carries.
    setAccessibleName(labelString);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    Environment::onChange<double>(this, keys::pluvoFormLabelWidth, this, [this](const double&) { refresh(); });
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { refresh(); });
    refresh();
}

double PluvoFormLabel::labelWidth() const { return Environment::get(this, keys::pluvoFormLabelWidth); }

ControlSize PluvoFormLabel::controlSize() const { return Environment::get(this, keys::controlSize); }

PluvoFormLabel::Layout PluvoFormLabel::layoutText() const {
    const QFont font = font_style::font(FontStyle::system, control_size::systemFontSize(controlSize()), QFont::Medium);
    const double width = labelWidth();
    // The control size needs no entry of its own here because it reaches the layout only through
    // the font. The caption needs none either, as it is never changed after construction.
    if (laidOut_ && laidOutWidth_ == width && laidOutFont_ == font) return *laidOut_;
    laidOut_ = layoutText(font, width);
    laidOutFont_ = font;
    laidOutWidth_ = width;
    return *laidOut_;
}

// Tries three forms in turn: the plain font, the same font with tighter letters, then a cut last
// line. Each step runs only if the one before left text over.
PluvoFormLabel::Layout PluvoFormLabel::layoutText(const QFont& font, double width) const {
    Layout result;
    result.font = font;
    const QString whole = labelString_ + QLatin1Char(':');
    bool overflow = false;
    auto lines = breakLines(whole, result.font, width, maximumLines, overflow);
    result.lines = textsOf(whole, lines);
    if (!overflow) return result;
    // Squeezed a little before it is cut short.
    result.tightened = true;
    // The spacing is taken from the pixel size, so the font must be one set in pixels. At 20
    // pixels, each letter moves 1 pixel closer to the next.
    result.font.setLetterSpacing(QFont::AbsoluteSpacing, -0.05 * result.font.pixelSize());
    lines = breakLines(whole, result.font, width, maximumLines, overflow);
    result.lines = textsOf(whole, lines);
    if (!overflow) return result;
    // The lines as they break, the last one holding the rest of the caption cut short before the
    // colon.
    result.truncated = true;
    // Overflow means that the limit was reached, so `lines` cannot be empty. The colon is the last
    // character of `whole`, so an index into it is valid for labelString_ too.
    const int lastStart = lines.back().first;
    const QString rest = labelString_.mid(lastStart).trimmed();
    const QFontMetricsF metrics(result.font);
    const double colon = metrics.horizontalAdvance(QLatin1Char(':'));
    // The colon's width is set aside before eliding: in a column of 60 with a colon 4 wide, the
    // rest gets 56. The metrics are those of the squeezed font.
    result.lines.back() = metrics.elidedText(rest, Qt::ElideRight, width - colon) + QLatin1Char(':');
    return result;
}

QStringList PluvoFormLabel::lines() const { return layoutText().lines; }

// Stays true for a truncated caption too, since cutting starts from the squeezed form.
bool PluvoFormLabel::isTightened() const { return layoutText().tightened; }

bool PluvoFormLabel::isTruncated() const { return layoutText().truncated; }

QSize PluvoFormLabel::sizeHint() const {
    const Layout layout = layoutText();
    const QFontMetricsF metrics(layout.font);
    // Rounded up so that the last line is not clipped: two lines of 15.2 give 30.4, hence 31.
    const int height = int(std::ceil(metrics.height() * double(std::max<qsizetype>(1, layout.lines.size()))));
    return {int(std::lround(labelWidth() + trailingPadding_)), height};
}

// Equal to the size hint, so that a layout short of height does not squeeze the label below its
// lines.
QSize PluvoFormLabel::minimumSizeHint() const { return sizeHint(); }

void PluvoFormLabel::refresh() {
    setFixedWidth(int(std::lround(labelWidth() + trailingPadding_)));
    // A new control size can change the height while the width stays the same, so the layout is
    // told explicitly.
    updateGeometry();
    update();
}

bool PluvoFormLabel::event(QEvent* event) {
    // The direction affects only where lines are drawn, not how they break, so a repaint is
    // enough.
    if (event->type() == QEvent::LayoutDirectionChange) update();
    return QLabel::event(event);
}

void PluvoFormLabel::paintEvent(QPaintEvent*) {
    const Layout layout = layoutText();
    QPainter painter(this);
    painter.setFont(layout.font);
    QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    // Multiplied with the palette's own alpha, not put in its place: a colour at 0.5 is drawn at
    // 0.35.
    color.setAlphaF(float(color.alphaF() * textOpacity));
    painter.setPen(color);
    const QFontMetricsF metrics(layout.font);
    const double lineHeight = metrics.height();
    const double textHeight = lineHeight * double(layout.lines.size());
    // The text block sits in the middle of the label's height, right-aligned in the column (the
    // trailing padding stays free).
    double y = (height() - textHeight) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double column = labelWidth();
    for (const QString& line : layout.lines) {
        const double advance = metrics.horizontalAdvance(line);
        const double x = rtl ? trailingPadding_ : column - advance;
        // drawText takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPointF(x, y + metrics.ascent()), line);
        y += lineHeight;
    }
}

}  // namespace kn::ui
