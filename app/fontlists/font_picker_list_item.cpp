/*
 * Builds one row of a font list and keeps it matched to the font it stands for: a tick box, a
 * column of name, notices, axes and file line, and a badge. showFont turns a font into a plain row
 * value, stops if that value is already on show, and otherwise fills the widgets, then settles the
 * hover button and the colours. Hover and palette events re-run just those last two steps from the
 * stored row. Two label classes measure and draw single lines themselves, and notices are created
 * on first need, which keeps a long list cheap.
 */
#include "app/fontlists/font_picker_list_item.hpp"

#include "app/controls/accessibility.hpp"

#include <algorithm>

#include <QCheckBox>
#include <QEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

#include "app/controls/icons.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/notice.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/font_style.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

using ui::FontStyle;
using ui::TextStyle;

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Both notices of a row share these options and differ only in colour.
ui::NoticeOptions rowNoticeOptions(ui::StandardColor color) {
    ui::NoticeOptions options;
    options.customControlSize = ui::ControlSize::mini;
    options.color = color;
    options.neutralBackgroundBelow = 0.75;
    return options;
}

// A label's text colour through its palette: cheaper than a style sheet on every row.
void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    // The brush test matters as well as the colour: a label may show the right colour only by
    // inheriting it, and would lose it when its parent's palette changes.
    if (palette.color(QPalette::WindowText) == color && palette.isBrushSet(QPalette::Active, QPalette::WindowText)) return;
    // All three groups are set, so the text keeps its colour in an inactive window or a disabled
    // row.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
}

PlainLineLabel* rowLabel(QWidget* parent, const QFont& font) {
    auto* label = new PlainLineLabel(parent);
    label->setFont(font);
    return label;
}

}  // namespace

// Plain format shows a name such as "<b>" as typed, and isOneLine() requires it before the quick
// measuring is used.
PlainLineLabel::PlainLineLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// Decides whether sizeHint() may measure the text itself. An ampersand rules it out because a
// label can read it as a shortcut mark. A line break does not, since the font metrics measure
// broken lines too.
bool PlainLineLabel::isOneLine() const {
    // A label that wraps, shows a picture or may read its text as rich text measures as a label.
    return !(wordWrap() || textFormat() != Qt::PlainText || !pixmap().isNull() || text().isEmpty() || text().contains(QLatin1Char('&')));
}

// Keeps the last size together with the inputs it came from, so repeated layout passes over
// unchanged rows skip the text measuring.
QSize PlainLineLabel::sizeHint() const {
    if (!isOneLine()) {
        return QLabel::sizeHint();
    }
    // Polishing can change the font and margins, so it has to come before they are read.
    ensurePolished();
    const QFont current = font();
    const QMargins margins = contentsMargins();
    const int frame = frameWidth();
    // Each value the calculation below reads is compared here. If the calculation gains an input,
    // add it to this test and to Measured, or an outdated size will be returned.
    if (measured_ && measured_->text == text() && measured_->font == current && measured_->margins == margins &&
        measured_->margin == margin() && measured_->indent == indent() && measured_->frameWidth == frame &&
        measured_->alignment == alignment() && measured_->minimumSize == minimumSize()) {
        return measured_->size;
    }
    // As the label works out its size for any width.
    const QFontMetrics metrics(current);
    int horizontal = 2 * margin();
    int vertical = horizontal;
    const int align = QStyle::visualAlignment(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    int extra = indent();
    // A negative indent means automatic: with a frame it becomes the width of an "x" less both
    // margins, so 7 px and a margin of 1 give 5. Without a frame it stays negative and adds
    // nothing.
    if (extra < 0 && frame) extra = metrics.horizontalAdvance(QLatin1Char('x')) - margin() * 2;
    if (extra > 0) {
        // The indent counts only along an edge the text is aligned to. With margin 2, indent 5 and
        // text at the left, centred vertically, horizontal is 4 + 5 = 9 and vertical stays 4.
        if ((align & Qt::AlignLeft) || (align & Qt::AlignRight)) horizontal += extra;
        if ((align & Qt::AlignTop) || (align & Qt::AlignBottom)) vertical += extra;
    }
    // Only the size of the measured rectangle is used, so centring plays no part in it.
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    // No word-wrap flag is passed, so this width does not break a longer text; its full width is
    // still measured.
    const int width = (minimumWidth() > 0 ? minimumWidth() : 2000) - (horizontal + margins.left() + margins.right());
    const QRect bounds = metrics.boundingRect(0, 0, width, 2000, flags, text());
    // The minimum size applies last: with no margins and a minimum width of 20, a text 12 px wide
    // reports 20 and one 80 px wide reports 80.
    const QSize size = (QSize(bounds.width() + horizontal, bounds.height() + vertical) +
                        QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
                           .expandedTo(minimumSize());
    measured_ = Measured{text(), current, margins, margin(), indent(), frame, alignment(), minimumSize(), size};
    return size;
}

// A one-line label gives its full size as its minimum too, so a layout does not squeeze the text
// unless the size policy or an explicit minimum overrides the hint.
QSize PlainLineLabel::minimumSizeHint() const {
    return isOneLine() ? sizeHint() : QLabel::minimumSizeHint();
}

// The text held by QLabel serves those who read text(); what is painted comes from layout_.
NameLineLabel::NameLineLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// Does nothing when both line and colour are unchanged, so restyle() can call it freely.
void NameLineLabel::setLine(const font_list_row::NameLine& line, const QColor& suffixColor) {
    if (line_ && *line_ == line && suffixColor_ == suffixColor) return;
    line_ = line;
    suffixColor_ = suffixColor;
    // What the rich text's plain reading gave: its no-break spaces are plain spaces.
    setText(qt(line.text()).replace(QChar::Nbsp, QLatin1Char(' ')));
    relayout();
}

// Fractions round up so that no edge is cut: a line of 83.2 by 17.5 asks for 84 by 18 plus
// margins. Before the first setLine() only the margins remain.
QSize NameLineLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(static_cast<int>(std::ceil(lineSize_.width())) + margins.left() + margins.right(),
                 static_cast<int>(std::ceil(lineSize_.height())) + margins.top() + margins.bottom());
}

// The text layout holds its own copy of the font, so a new font means laying the line out again.
void NameLineLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) relayout();
}

// QLabel's own painting is deliberately not called, as it would draw the plain text over the
// formatted line.
void NameLineLabel::paintEvent(QPaintEvent*) {
    if (!line_) return;
    QPainter painter(this);
    const QRect area = contentsRect();
    // The rich text's colour: the label's foreground, or the disabled text colour.
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled : isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    // The pen colours the family and style; the suffix brings its own colour from its format
    // range.
    painter.setPen(palette().color(group, isEnabled() ? foregroundRole() : QPalette::Text));
    // Centred as the label centred its document: by whole pixels, from the top.
    const int offset = std::max(0, (area.height() - static_cast<int>(std::ceil(lineSize_.height()))) / 2);
    // In an area 24 px high, a 17.5 px line counts as 18 and starts 3 px down. A line taller than
    // the area starts at its top edge, not above it.
    layout_.draw(&painter, QPointF(area.left(), area.top() + offset));
}

// Rebuilds the line as one string with format ranges over it. The size is cleared first, so
// without a line the label measures as empty.
void NameLineLabel::relayout() {
    lineSize_ = QSizeF();
    if (!line_) return;
    // The separator belongs to the family's run and so keeps the normal weight.
    const QString family = qt(line_->family + line_->separator);
    const QString style = qt(line_->style);
    const QString suffix = qt(line_->suffix);
    layout_.setText(family + style + suffix);
    layout_.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    if (!style.isEmpty()) {
        // Ranges count QString units, so lengths are taken after conversion from UTF-8. If family
        // and separator take 6 units and the style 4, the style covers 6 to 9 and the suffix
        // starts at 10.
        QTextLayout::FormatRange part{static_cast<int>(family.size()), static_cast<int>(style.size()), {}};
        part.format.setFontWeight(600);
        formats.push_back(part);
    }
    if (!suffix.isEmpty()) {
        QTextLayout::FormatRange part{static_cast<int>(family.size() + style.size()), static_cast<int>(suffix.size()), {}};
        part.format.setForeground(suffixColor_);
        formats.push_back(part);
    }
    layout_.setFormats(formats);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    // One line, never wrapped: any width beyond the text's.
    line.setLineWidth(1e6);
    layout_.endLayout();
    // The natural width is that of the text itself, not the huge line width set above.
    lineSize_ = QSizeF(line.naturalTextWidth(), line.height());
    // The parent layout must ask for the new size, and a repaint is needed even when the size
    // stays the same.
    updateGeometry();
    update();
}

// Gives a null pixmap when there is no file or no icon, which callers use to hide the icon or draw
// a substitute. It uses QPixmapCache, so call it on the GUI thread.
QPixmap fontListFileIcon(const std::optional<url::Url>& file, int side) {
    if (!file) return {};
    static QFileIconProvider provider;
    const std::string path = url::plainPath(*file);
    const QFileInfo info(QString::fromStdString(path));
    // The icon goes by the file's type: made once for each kind of file (the provider reads the
    // icon's image files each time), again when the icon theme changes.
    const auto status = paths::fileStatus(path);
    const bool exists = status.has_value();
    // "A.OTF" and "b.otf" share one entry because the suffix is lower-cased, while a folder with
    // the same suffix has its own. Missing files leave the suffix blank and share an entry for
    // each theme, size and pixel ratio.
    const QString key = QStringLiteral("kn.fontListFileIcon|%1|%2|%3|%4|%5")
                            .arg(exists ? (status->isDirectory ? QStringLiteral("folder") : QStringLiteral("file")) : QStringLiteral("missing"),
                                 exists ? info.suffix().toLower() : QString(), QIcon::themeName())
                            .arg(side)
                            .arg(qApp ? qApp->devicePixelRatio() : 1.0);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    const QIcon icon = exists ? provider.icon(info) : provider.icon(QFileIconProvider::File);
    // A null icon is not cached, so the next call tries again.
    if (icon.isNull()) return {};
    pixmap = icon.pixmap(side, side);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Creates the widgets each row needs; the parents given here own them. The text arrives later,
// through showFont().
FontPickerListItem::FontPickerListItem(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setObjectName(name("fontRow"));
    ui::accessibility::setRole(this, QAccessible::Grouping);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 8, 3);

    active_ = new QCheckBox(this);
    active_->setObjectName(name("fontActive"));
    active_->setAccessibleName(QStringLiteral("Active"));
    // The list is the keyboard's stop and its Space ticks the current row's box: a box of a row is
    // no Tab stop of its own (a screen reader finds no such control in the list).
    active_->setFocusPolicy(Qt::NoFocus);
    connect(active_, &QCheckBox::toggled, this, &FontPickerListItem::activeToggled);
    layout->addWidget(active_, 0, Qt::AlignVCenter);

    column_ = new QWidget(this);
    columnOpacity_ = new QGraphicsOpacityEffect(column_);
    columnOpacity_->setOpacity(1);
    // An enabled effect draws the column through an off-screen image, so it stays off while the
    // column is fully opaque. The tick box and badge lie outside the column and are never dimmed
    // by it.
    columnOpacity_->setEnabled(false);
    column_->setGraphicsEffect(columnOpacity_);
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    const QFont nameFont = ui::font_style::font(FontStyle::highlyLegible, ui::control_size::systemFontSize(ui::ControlSize::regular));
    name_ = new NameLineLabel(column_);
    name_->setObjectName(name("fontName"));
    name_->setFont(nameFont);
    column->addWidget(name_);
    // The notices are made when a row first needs one: most rows show neither.

    details_ = new QWidget(column_);
    auto* details = new QVBoxLayout(details_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    axes_ = rowLabel(details_, ui::font_style::font(FontStyle::highlyLegible, TextStyle::caption2));
    axes_->setObjectName(name("fontAxes"));
    details->addWidget(axes_);
    auto* fileLine = new QHBoxLayout;
    fileLine->setSpacing(0);
    editorIcon_ = new QLabel(details_);
    editorIcon_->setObjectName(name("fontEditorIcon"));
    editorIcon_->setContentsMargins(0, 6, 5, 6);
    fileLine->addWidget(editorIcon_);
    fileIcon_ = new QLabel(details_);
    fileIcon_->setFixedWidth(16);
    fileIcon_->setAlignment(Qt::AlignCenter);
    fileLine->addWidget(fileIcon_);
    fileLine->addSpacing(4);
    file_ = rowLabel(details_, ui::font_style::font(FontStyle::highlyLegible, TextStyle::caption));
    file_->setObjectName(name("fontFile"));
    file_->setMinimumWidth(20);
    // The file name's length is ignored, so a long one cannot widen the row; the minimum of 20
    // keeps it from vanishing, and the stretch gives it the spare width.
    file_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fileLine->addWidget(file_, 1);
    indicatorSlot_ = new QWidget(details_);
    indicatorSlot_->setFixedSize(0, 11);
    fileLine->addWidget(indicatorSlot_);
    details->addLayout(fileLine);
    column->addWidget(details_);
    layout->addWidget(column_, 1);

    badge_ = new QLabel(QString::fromUtf8(font_list_row::defaultBadgeText), this);
    badge_->setObjectName(name("fontDefaultBadge"));
    badge_->setFont(ui::font_style::font(FontStyle::system, TextStyle::caption2));
    badge_->setToolTip(QString::fromUtf8(font_list_row::defaultBadgeToolTip));
    layout->addWidget(badge_, 0, Qt::AlignVCenter);
    restyle();
}

// Creates the notice on the first call and returns the same one afterwards. The caller sets its
// title and visibility.
ui::Notice* FontPickerListItem::missingNotice() {
    if (notice_) return notice_;
    notice_ = new ui::Notice(QString(), rowNoticeOptions(ui::StandardColor::red), column_);
    notice_->setObjectName(name("fontNotice"));
    notice_->label()->setFont(ui::font_style::font(FontStyle::highlyLegible, TextStyle::caption2));
    // The question mark sits in the label's leading margin, 5 pt before the title.
    notice_->label()->setContentsMargins(15, 0, 0, 0);
    // A child of the notice's label, so it hides and is destroyed with it. Its width of 10 and the
    // gap of 5 make up the margin of 15.
    noticeSymbol_ = new QLabel(notice_->label());
    noticeSymbol_->setFixedSize(10, 10);
    // Under the name line.
    static_cast<QVBoxLayout*>(column_->layout())->insertWidget(1, notice_, 0, Qt::AlignLeft);
    // Comes after the font is set, because the symbol is centred on the label's height.
    restyleNoticeSymbol();
    return notice_;
}

// Lives in details_, below the file line, so it disappears whenever the details are hidden. Its
// title is fixed and is set once here, unlike that of the missing notice.
ui::Notice* FontPickerListItem::notOpenNotice() {
    if (notOpen_) return notOpen_;
    notOpen_ = new ui::Notice(QString::fromUtf8(font_list_row::projectNotOpenTitle), rowNoticeOptions(ui::StandardColor::purple),
                              details_);
    notOpen_->setToolTip(QString::fromUtf8(font_list_row::projectNotOpenToolTip));
    notOpen_->setProperty("text", QString::fromUtf8(font_list_row::projectNotOpenTitle));
    static_cast<QVBoxLayout*>(details_->layout())->addWidget(notOpen_, 0, Qt::AlignLeft);
    return notOpen_;
}

// Makes object names unique within the list: part "fontRow" at index 3 gives "fontRow:3".
QString FontPickerListItem::name(const char* part) const {
    return QLatin1String(part) + QLatin1Char(':') + QString::number(index_);
}

void FontPickerListItem::showFont(const ProofFont& font, const font_list_row::RowContext& context,
                                  const std::optional<ActiveCompanionPlugin>& editor) {
    // Holds what the row draws from, including the two URLs behind the icons. Anything new drawn
    // from the arguments must be part of this value, or a change to it alone will be skipped by
    // the test below.
    Shown shown{font_list_row::makeRow(font, context), font.active, font.fileURL(),
                editor ? editor->venueURL : std::optional<url::Url>()};
    if (shown_ == shown) return;
    row_ = shown.row;
    // After the move the local value must not be read; the code below uses row_ and shown_.
    shown_ = std::move(shown);
    setToolTip(qt(row_.toolTip));
    // The row is read by its font's name, as the context of the controls in it.
    setAccessibleName(row_.name ? QString::fromStdString(row_.name->text()) : QString());
    {
        // Without the blocker, filling the row would emit activeToggled as if the user had clicked
        // the box.
        const QSignalBlocker blocker(active_);
        active_->setChecked(font.active);
    }
    active_->setToolTip(qt(row_.activeToolTip));
    columnOpacity_->setOpacity(row_.textOpacity);
    columnOpacity_->setEnabled(row_.textOpacity < 1);
    column_->setProperty("knValue", row_.textOpacity);
    name_->setVisible(row_.name.has_value());
    name_->setToolTip(qt(row_.toolTip));
    name_->setProperty("knValue", row_.textOpacity);

    if (row_.notice) {
        auto* notice = missingNotice();
        notice->setVisible(true);
        notice->label()->setText(qt(row_.notice->title));
        notice->setToolTip(qt(row_.notice->message));
        notice->setProperty("text", qt(row_.notice->title));
        // The name is given again each time, because hiding the notice clears it.
        notice->setObjectName(name("fontNotice"));
        notice->updateGeometry();
    } else if (notice_) {
        notice_->hide();
        // The row's notice is the one that shows: the hidden one goes unnamed.
        notice_->setObjectName(QString());
    }
    details_->setVisible(row_.showsDetails);
    axes_->setVisible(row_.axisLine.has_value());
    axes_->setText(row_.axisLine ? qt(*row_.axisLine) : QString());
    QPixmap editorPixmap;
    if (editor && editor->venueURL) {
        editorPixmap = fontListFileIcon(editor->venueURL, 10);
        // Names the editor by its file name without the extension: "Editor.app" reads "Currently
        // open in Editor".
        editorIcon_->setToolTip(QStringLiteral("Currently open in ") +
                                QString::fromStdString(url::Url(url::plainPath(*editor->venueURL)).stem().string()));
    }
    editorIcon_->setPixmap(editorPixmap);
    editorIcon_->setVisible(!editorPixmap.isNull());
    const QPixmap filePixmap = fontListFileIcon(shown_->file, 16);
    // A font without a file, or whose file yields no icon, gets the document symbol instead.
    fileIcon_->setPixmap(filePixmap.isNull() ? ui::Icons::pixmap("doc.fill", ui::Appearance::foreground(this, ui::ForegroundLevel::secondary), 11,
                                                                 devicePixelRatioF())
                                             : filePixmap);
    file_->setText(qt(row_.file.text));
    file_->setToolTip(qt(row_.file.toolTip));
    file_->setFont(ui::font_style::font(FontStyle::highlyLegible, row_.file.neverSaved ? TextStyle::caption2 : TextStyle::caption));
    if (row_.showsProjectNotOpenNotice) {
        notOpenNotice()->setVisible(true);
        // "fontNotice" goes to the first notice showing. At index 3, both together are
        // "fontNotice:3" and "fontNotOpenNotice:3"; this one alone is "fontNotice:3".
        notOpen_->setObjectName(name(row_.notice ? "fontNotOpenNotice" : "fontNotice"));
    } else if (notOpen_) {
        notOpen_->hide();
        notOpen_->setObjectName(QString());
    }
    badge_->setVisible(row_.showsDefaultBadge);
    // The row may change under a resting pointer, so the button is settled here too, once the
    // notice exists or is hidden.
    refreshOpenButton();
    // Also puts the name line's text in place, as nothing above hands it to name_.
    restyle();
}

void FontPickerListItem::setHovered(bool hovered) {
    if (hovered == isHovered_) return;
    isHovered_ = hovered;
    refreshOpenButton();
}

// Keeps the button in existence exactly while the pointer is over a row whose project notice
// shows. Comparing with the present state makes repeated calls harmless.
void FontPickerListItem::refreshOpenButton() {
    const bool wanted = isHovered_ && row_.showsProjectNotOpenNotice;
    // No notice has been needed yet, so there is nothing to hold a button.
    if (!notOpen_) return;
    if (wanted == (notOpen_->trailingButton() != nullptr)) return;
    if (wanted) {
        QPushButton* open = notOpen_->setTrailingButton(QString::fromUtf8(font_list_row::openButtonTitle));
        open->setObjectName(name("fontOpenButton"));
        open->setAccessibleName(QString::fromUtf8(font_list_row::openButtonTitle));
        open->setFont(ui::font_style::font(FontStyle::system, TextStyle::caption2));
        connect(open, &QPushButton::clicked, this, &FontPickerListItem::openProjectClicked);
    } else {
        // Deleting the button also drops its click connection.
        delete notOpen_->trailingButton();
    }
    notOpen_->updateGeometry();
}

void FontPickerListItem::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void FontPickerListItem::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void FontPickerListItem::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are worked out from the palette, so they are renewed with it. The palettes
    // restyle() sets belong to child labels, whose change events do not come back here.
    if (event->type() == QEvent::PaletteChange) restyle();
}

void FontPickerListItem::restyleNoticeSymbol() {
    if (!noticeSymbol_) return;
    const QColor red = ui::NamedColors::color(ui::NamedColor::redText, this);
    noticeSymbol_->setPixmap(ui::Icons::pixmap("questionmark.diamond.fill", red, 10, devicePixelRatioF()));
    // Centres the 10 px symbol on the title: a label 16 px high puts it at 3, and one lower than
    // 10 px puts it at 0.
    noticeSymbol_->move(0, std::max(0, (notice_->label()->sizeHint().height() - 10) / 2));
}

// Applies the colours that depend on the palette and on row_, so row_ must be up to date before
// the call.
void FontPickerListItem::restyle() {
    const QColor secondary = ui::Appearance::foreground(this, ui::ForegroundLevel::secondary);
    if (row_.name) {
        QColor suffix = secondary;
        // Scales the alpha the colour already has: 0.5 becomes 0.3.
        suffix.setAlphaF(suffix.alphaF() * 0.6);
        name_->setLine(*row_.name, suffix);
    }
    restyleNoticeSymbol();
    setTextColor(axes_, secondary);
    setTextColor(file_, row_.file.neverSaved ? ui::NamedColors::color(ui::NamedColor::orangeText, this) : secondary);
    // A style sheet is parsed and the label polished again each time one is set: only the default
    // style's row shows its badge, and it takes the sheet when it first shows it.
    if (!row_.showsDefaultBadge) return;
    const QColor green = ui::NamedColors::color(ui::NamedColor::greenText, this);
    const QString badgeStyle =
        QStringLiteral("QLabel{color:%1;background:rgba(52,199,89,38);border-radius:4px;padding:2px 4px;}").arg(green.name());
    // The sheet contains the green, so a palette change that alters it gives a different string
    // and the sheet is set again.
    if (badge_->styleSheet() != badgeStyle) badge_->setStyleSheet(badgeStyle);
}

}  // namespace kn
