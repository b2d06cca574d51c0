/*
 * Draws the rows of the section list, sizes them to their names and turns pointer, key and drag
 * events into model changes or callbacks. The view owns one delegate, whose row geometry serves
 * both painting and the hit test of the check box, so a click lands where the box is drawn. Check
 * marks are written to the model through the check state role, while moves, clipboard work and
 * drops go to callbacks that may be unset. Names are measured when the list is laid out, and the
 * result is kept for painting. During a drag, one row offset says where the drop would go, and
 * paintEvent draws its line from it.
 */
#include "app/sections/section_rows_view.hpp"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_rules.hpp"

namespace kn::sections {

namespace {

// Between the parts of a row, and at its two ends.
constexpr int rowSpacing = 8;
// Used by parts(), by the width sum in sizeHint() and by the ends of the drop line, so these stay
// aligned when it changes.
constexpr int rowInset = 8;
constexpr int layoutIconSide = 14;

// An option without a widget, as in drawing outside a view, falls back to the application's style.
const QStyle* styleFor(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// Only Checked turns to Unchecked; a partly checked row, or one without a check state, becomes
// Checked.
Qt::CheckState toggled(const QModelIndex& index) {
    return index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
}

}  // namespace

// Works inwards from both ends of the row, the name taking what is left. For a row 200 wide at x 0
// with a box 16 wide after the name, the content runs from 8 to 192, the box starts at 176, and
// the name runs from 16 plus the icon width up to 168. Painting and clicks both rely on this
// result.
SectionRowDelegate::Parts SectionRowDelegate::parts(const QStyleOptionViewItem& option) const {
    const QStyle* style = styleFor(option);
    const int boxWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int boxHeight = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    const QRect area = option.rect.adjusted(rowInset, 0, -rowInset, 0);
    const int boxTop = area.top() + (area.height() - boxHeight) / 2;
    Parts parts;
    int left = area.left();
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge just
    // past it.
    int right = area.right() + 1;
    if (checkboxBefore_) {
        parts.checkbox = QRect(left, boxTop, boxWidth, boxHeight);
        left += boxWidth + rowSpacing;
    } else {
        parts.checkbox = QRect(right - boxWidth, boxTop, boxWidth, boxHeight);
        right -= boxWidth + rowSpacing;
    }
    parts.icon = QRect(left, area.top(), int(metrics::layoutIconWidth), area.height());
    left += int(metrics::layoutIconWidth) + rowSpacing;
    // In a very narrow row the ends cross; the width then stops at 0, for which nameLines() gives
    // no lines.
    parts.name = QRect(left, area.top(), std::max(0, right - left), area.height());
    return parts;
}

// Lays out only the first line to learn where it breaks, then fits everything after the break into
// one elided line. An empty name or a width of 0 gives an empty list, so callers must not count on
// a first line.
QStringList SectionRowDelegate::nameLines(const QString& name, const QFont& font, int width) {
    QStringList lines;
    if (name.isEmpty() || width <= 0) return lines;
    QTextLayout layout(name, font);
    QTextOption textOption;
    // A word longer than the row is broken inside rather than running past the edge.
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    const int firstLength = first.textLength();
    lines << name.left(firstLength).trimmed();
    const QString rest = name.mid(firstLength).trimmed();
    if (!rest.isEmpty()) lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    return lines;
}

SectionRowDelegate::MeasuredName& SectionRowDelegate::measuredName(const QString& name, const QFont& font,
                                                                  int width) const {
    // The key holds only width and name, so lines measured in another font must go before the
    // lookup. The negative height marks the first use, when there is no font to compare with.
    if (measuredLineHeight_ < 0 || font != measuredFont_) {
        measuredLines_.clear();
        measuredFont_ = font;
        measuredLineHeight_ = QFontMetrics(font).height();
    }
    const std::pair<int, QString> key(width, name);
    if (const auto known = measuredLines_.find(key); known != measuredLines_.end()) return *known;
    // A bound on what a long-lived list keeps of names and widths it no longer shows.
    constexpr qsizetype keptNames = 4096;
    if (measuredLines_.size() >= keptNames) measuredLines_.clear();
    // Only the lines are filled in here; paint() adds the laid out texts the first time the row is
    // drawn. The insertion may move other entries of the hash, and a full table is cleared, so a
    // reference from an earlier call must not be kept.
    return *measuredLines_.insert(key, MeasuredName{nameLines(name, font, width), {}});
}

void SectionRowDelegate::drawCheckbox(QPainter* painter, const QStyleOptionViewItem& box) const {
    const QStyle* style = styleFor(box);
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The position is left out of the key, so rows with boxes that look the same share one
    // picture. Whatever else changes the look has to be part of it.
    const CheckboxKey key{int(box.state), box.rect.size(), box.palette.cacheKey(), box.direction, ratio};
    auto known = std::find_if(checkboxes_.begin(), checkboxes_.end(), [&key](const auto& entry) { return entry.first == key; });
    if (known == checkboxes_.end()) {
        constexpr size_t keptCheckboxes = 32;
        if (checkboxes_.size() >= keptCheckboxes) checkboxes_.clear();
        // The pixmap is sized in device pixels: a 16 by 16 box at ratio 2 gets 32 by 32 pixels and
        // still covers 16 by 16 when drawn.
        QPixmap pixmap(box.rect.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixmap is moved into the cache.
            QPainter boxPainter(&pixmap);
            QStyleOptionViewItem atOrigin = box;
            atOrigin.rect.moveTopLeft(QPoint(0, 0));
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &atOrigin, &boxPainter, box.widget);
        }
        checkboxes_.emplace_back(key, std::move(pixmap));
        // Taken afresh from the end, because clearing or growing the vector invalidates the
        // iterator found above.
        known = std::prev(checkboxes_.end());
    }
    painter->drawPixmap(box.rect.topLeft(), known->second);
}

QPixmap SectionRowDelegate::layoutIcon(LayoutType layout, const QColor& color, double ratio) const {
    // The rows show six symbols in a few tints: each is made once, without the application
    // cache's key of texts.
    const IconKey key{int(layout), color.rgba(), ratio};
    for (const auto& [known, pixmap] : layoutIcons_) {
        if (known == key) return pixmap;
    }
    constexpr size_t keptIcons = 64;
    if (layoutIcons_.size() >= keptIcons) layoutIcons_.clear();
    // The colour's alpha is part of the key too, so the tint already carries the icon's own
    // opacity.
    const QPixmap made = ui::Icons::pixmap(layoutIconName(layout), color, layoutIconSide, ratio);
    layoutIcons_.emplace_back(key, made);
    return made;
}

// Draws from back to front: panel, check box, icon and name, then the focus frame. Only the icon
// and the name are dimmed for an inactive section, so the box is drawn before the opacity is set
// and the frame after it is restored.
void SectionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = styleFor(opt);
    opt.text.clear();
    opt.icon = QIcon();
    // Clearing this flag leaves opt.checkState as it was, so it can still be read below.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    const Parts rowParts = parts(option);
    // initStyleOption has read the check state.
    const bool active = opt.checkState == Qt::Checked;
    QStyleOptionViewItem box = opt;
    box.rect = rowParts.checkbox;
    // Without the focus flag, a focused row and its neighbour can share the same cached box
    // picture.
    box.state &= ~QStyle::State_HasFocus;
    box.state |= active ? QStyle::State_On : QStyle::State_Off;
    drawCheckbox(painter, box);

    const bool selected = opt.state & QStyle::State_Selected;
    // Rows in a window without focus take the palette's inactive colours.
    const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor textColor = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setOpacity(active ? 1.0 : metrics::inactiveContentOpacity);
    QColor iconColor = textColor;
    // This alpha multiplies with the painter's opacity, so the icon of an inactive section is
    // fainter than its name wherever the alpha is below 1.
    iconColor.setAlphaF(float(metrics::layoutIconOpacity));
    const auto layout = LayoutType(index.data(SectionListModel::LayoutRole).toInt());
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = layoutIcon(layout, iconColor, ratio);
    const QRect iconRect(rowParts.icon.left() + (rowParts.icon.width() - layoutIconSide) / 2,
                         rowParts.icon.top() + (rowParts.icon.height() - layoutIconSide) / 2, layoutIconSide,
                         layoutIconSide);
    painter->drawPixmap(iconRect, icon);

    painter->setFont(opt.font);
    painter->setPen(textColor);
    const QFontMetrics fontMetrics(opt.font);
    MeasuredName& name = measuredName(index.data(Qt::DisplayRole).toString(), opt.font, rowParts.name.width());
    // The sizes differ when the entry has been measured but not yet drawn. An empty name has no
    // lines and no texts, so nothing is built or drawn for it.
    if (name.drawn.size() != size_t(name.lines.size())) {
        // Laid out once: the lines fit the width, and are plain text whatever they hold.
        name.drawn.clear();
        for (const QString& line : name.lines) {
            QStaticText text(line);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), opt.font);
            name.drawn.push_back(std::move(text));
        }
    }
    const int lineHeight = fontMetrics.height();
    // Centres the block of lines: in a row 44 high with two lines of 16, the first starts 6 below
    // the top and the second at 22.
    int top = rowParts.name.top() + (rowParts.name.height() - lineHeight * int(name.drawn.size())) / 2;
    for (const QStaticText& line : name.drawn) {
        painter->drawStaticText(QPoint(rowParts.name.left(), top), line);
        top += lineHeight;
    }
    painter->restore();

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the fields common to all style options, so the focus option keeps its own
        // type.
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect.adjusted(1, 1, -1, -1);
        focus.backgroundColor = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
    }
}

// The height depends on the width, since a narrower list may push a name onto a second line. The
// width must match the name width of parts(), or the row would be sized for other line breaks than
// it is painted with.
QSize SectionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Only the name's lines in the view's font count, so the rest of the row's options is left
    // unread (and uncopied): the list lays out every row.
    int width = option.rect.width();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
    const int boxWidth = styleFor(option)->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    // The name's width as parts() gives it, wherever the check box stands.
    const int nameWidth = std::max(0, width - 2 * rowInset - boxWidth - int(metrics::layoutIconWidth) - 2 * rowSpacing);
    const auto lineCount = measuredName(index.data(Qt::DisplayRole).toString(), option.font, nameWidth).lines.size();
    // measuredLineHeight_ is set by the measuredName() call above, so this line must follow it. A
    // name without lines still counts as one, which keeps an unnamed row as high as a one-line
    // row.
    const int textHeight = measuredLineHeight_ * std::max<int>(1, int(lineCount)) + 2 * int(metrics::rowNamePadding);
    return {width, std::max(int(metrics::minRowHeight), textHeight)};
}

// Space ticks the current row's box; Ctrl+Space is left to the selection. Clicks on the box are
// the view's (the standard delegate would look for the box where this row draws its icon).
bool SectionRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                     const QModelIndex& index) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) && !(key->modifiers() & Qt::ControlModifier)) {
        // Returns the model's answer, so a change it refuses counts as a key not handled.
        return model->setData(index, toggled(index), Qt::CheckStateRole);
    }
    return false;
}

SectionRowsView::SectionRowsView(QWidget* parent) : QListView(parent), delegate_(new SectionRowDelegate(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // Row heights follow the viewport's width, so a resize has to lay the rows out again.
    setResizeMode(QListView::Adjust);
    // Rows have one or two lines of text; uniform sizes would give them all the same height.
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setDragDropMode(QAbstractItemView::DragDrop);
    viewport()->setAcceptDrops(true);
    // The list draws where a drop goes itself.
    setDropIndicatorShown(false);
}

void SectionRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // The base class goes first, so the view has taken in the change before a screen reader is
    // told of it.
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (!QAccessible::isActive() || !roles.contains(Qt::CheckStateRole) || !topLeft.isValid()) return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    if (!list) return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        QAccessibleInterface* item = list->child(row);
        if (!item) continue;
        QAccessible::State changed;
        // This marks which state changed, not its new value; it is set for a cleared box as well.
        changed.checked = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    }
    // A screen reader says "checked" as a row's box is ticked, but nothing as it is cleared (Qt 6.4
    // does not tell it the rows are checkable): the change is said in words, for the row with the
    // keyboard or the rows a menu changed.
    if (!isActiveWindow() || topLeft.row() != bottomRight.row()) return;
    const QModelIndex index = topLeft;
    const bool shown = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    ui::accessibility::announce(this, tr("%1 %2").arg(index.data(Qt::DisplayRole).toString(), shown ? tr("shown") : tr("hidden")));
}

// Builds the option from the row's current place in the viewport, so the result follows scrolling
// and must be asked for again rather than kept.
QRect SectionRowsView::checkboxRect(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return delegate_->parts(option).checkbox;
}

void SectionRowsView::mousePressEvent(QMouseEvent* event) {
    // A right click opens the menu of the rows as they are selected.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // The box reacts 2 pixels beyond each edge, so one of 16 by 16 takes clicks in 20 by 20.
    // Press, release and double click use the same margin and should be changed together.
    if (event->button() == Qt::LeftButton && index.isValid() &&
        checkboxRect(index).adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        // Only remembers the row; the tick happens on release. The index is persistent, so it
        // follows the row if others are inserted or removed meanwhile, and becomes invalid if the
        // row itself goes. The base class does not see the press, which keeps the selection
        // unchanged.
        pressedCheckbox_ = index;
        event->accept();
        return;
    }
    // Drops a press whose release never arrived, so it cannot swallow the moves and release of
    // this one.
    pressedCheckbox_ = QPersistentModelIndex();
    QListView::mousePressEvent(event);
}

void SectionRowsView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (pressedCheckbox_.isValid()) {
        const QModelIndex index = pressedCheckbox_;
        // Cleared before the model is changed, so code that reacts to the change finds no press
        // under way. The row was copied out just above for this reason.
        pressedCheckbox_ = QPersistentModelIndex();
        // Releasing the pointer away from the box cancels the tick, as with an ordinary button.
        if (event->button() == Qt::LeftButton && checkboxRect(index).adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
            model()->setData(index, toggled(index), Qt::CheckStateRole);
        }
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void SectionRowsView::mouseMoveEvent(QMouseEvent* event) {
    // A drag that started on a check box selects nothing.
    if (pressedCheckbox_.isValid()) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

// Qt sends this event in place of the second press, so a press on the box is recorded here too and
// the next release ticks it. Elsewhere the row is reported with rowDoubleClicked.
void SectionRowsView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() &&
        checkboxRect(index).adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        // The second click of a double click on a check box ticks it again.
        pressedCheckbox_ = index;
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid()) emit rowDoubleClicked(index);
}

void SectionRowsView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    if (!model() || model()->rowCount() == 0) return;
    QModelIndex current = currentIndex();
    if (!current.isValid()) {
        const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
        // Model indexes compare by row first, so the smallest is the topmost selected row whatever
        // order the selection lists them in.
        current = selected.isEmpty() ? model()->index(0, 0) : *std::min_element(selected.begin(), selected.end());
        // NoUpdate sets the current row without selecting it, so merely entering the list changes
        // no selection.
        if (selectionModel()) selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    // A screen reader is then on the current row, and hears its check box change.
    ui::accessibility::focusCurrentItem(this);
}

// Tries the clipboard keys first, then the move keys, then the single keys; what no callback takes
// goes on to the base class, except Return and Enter.
void SectionRowsView::keyPressEvent(QKeyEvent* event) {
    const std::pair<QKeySequence::StandardKey, std::function<void()>*> clipboardKeys[] = {
        {QKeySequence::Cut, &onCut}, {QKeySequence::Copy, &onCopy}, {QKeySequence::Paste, &onPaste}};
    for (const auto& [key, action] : clipboardKeys) {
        // A clipboard key without a callback falls through to the handling below.
        if (event->matches(key) && *action) {
            (*action)();
            event->accept();
            return;
        }
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
    // Masking drops the keypad flag, which macOS sets on arrow keys and which would make the exact
    // comparison below fail.
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (onMoveByOne) onMoveByOne(event->key() == Qt::Key_Up ? -1 : 1);
        // Accepted even without a callback, so these keys never reach the view's own handling and
        // alter the selection.
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onReturn && onReturn()) {
            event->accept();
            return;
        }
        // Left unaccepted so that the parent widget can act on it; the view itself never handles
        // Return here.
        event->ignore();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (plain && onDelete && onDelete()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void SectionRowsView::cut() {
    if (onCut) onCut();
}

void SectionRowsView::copy() {
    if (onCopy) onCopy();
}

void SectionRowsView::paste() {
    if (onPaste) onPaste();
}

// --- Drags and drops.

int SectionRowsView::dropDestination(const QPoint& position) const {
    const int count = model() ? model()->rowCount() : 0;
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        if (count > 0 && position.y() < visualRect(model()->index(0, 0)).top()) return 0;
        return count;
    }
    return index.row() + (position.y() >= visualRect(index).center().y() ? 1 : 0);
}

void SectionRowsView::setDropIndicator(int destination) {
    // Moves within the same gap repaint nothing. When it does change, the whole viewport is
    // updated, which covers both the old line and the new one.
    if (dropIndicator_ == destination) return;
    dropIndicator_ = destination;
    viewport()->update();
}

QPixmap SectionRowsView::dragPixmap(const QModelIndexList& rows) const {
    constexpr int shownRows = 5;
    std::vector<QPixmap> pictures;
    int height = 0;
    int width = 0;
    for (const QModelIndex& index : rows) {
        if (int(pictures.size()) == shownRows) break;
        // Rows scrolled out of view are skipped and do not count towards the five; a row partly in
        // view adds only its visible part.
        const QRect rect = visualRect(index).intersected(viewport()->rect());
        if (rect.isEmpty()) continue;
        pictures.push_back(viewport()->grab(rect));
        height += rect.height();
        width = std::max(width, rect.width());
    }
    if (pictures.empty()) return {};
    const double ratio = devicePixelRatioF();
    QPixmap stacked(QSize(width, height) * ratio);
    stacked.setDevicePixelRatio(ratio);
    stacked.fill(Qt::transparent);
    QPainter painter(&stacked);
    painter.setOpacity(0.8);
    int top = 0;
    for (const QPixmap& picture : pictures) {
        painter.drawPixmap(0, top, picture);
        // The picture's height is in device pixels: 80 at ratio 2 advances the stack by 40.
        top += int(picture.height() / picture.devicePixelRatio());
    }
    return stacked;
}

void SectionRowsView::startDrag(Qt::DropActions) {
    // Without a callback, or when it returns null, no drag starts.
    if (!dragData) return;
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection gives its rows in no particular order; sorting stacks the picture from top to
    // bottom and makes the front row the topmost for the hot spot.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QMimeData* data = dragData();
    if (!data) return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, so dragData has to return a new object each time.
    drag->setMimeData(data);
    const QPixmap picture = dragPixmap(rows);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
        const QRect first = rows.isEmpty() ? QRect() : visualRect(rows.front());
        // Measured from the first selected row and held within its size: with that row 40 high at
        // y 80, a pointer at y 100 gives 20, and one on a lower row at y 170 gives 40.
        drag->setHotSpot(QPoint(std::clamp(pointer.x() - first.left(), 0, first.width()),
                                std::clamp(pointer.y() - first.top(), 0, first.height())));
    }
    // Within the list the rows move; anywhere else they are copied.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

namespace {

// The list's rows move within it; data from elsewhere is copied in.
void takeDrop(QDropEvent* event, const QObject* list) {
    const Qt::DropAction action = event->source() == list ? Qt::MoveAction : Qt::CopyAction;
    if (event->possibleActions() & action) {
        event->setDropAction(action);
        event->accept();
    } else {
        // If the source does not offer the wanted action, the one it proposes is taken instead.
        event->acceptProposedAction();
    }
}

}  // namespace

void SectionRowsView::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptsDrop || !acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    setState(DraggingState);
    takeDrop(event, this);
    setDropIndicator(dropDestination(event->position().toPoint()));
}

void SectionRowsView::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptsDrop || !acceptsDrop(event->mimeData())) {
        event->ignore();
        setDropIndicator(-1);
        return;
    }
    // Scrolls near the edges.
    QAbstractItemView::dragMoveEvent(event);
    // Comes after the base handler, which accepts or ignores the event by its own rules; the
    // list's answer has to be the last.
    takeDrop(event, this);
    setDropIndicator(dropDestination(event->position().toPoint()));
}

void SectionRowsView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropIndicator(-1);
    QAbstractItemView::dragLeaveEvent(event);
}

void SectionRowsView::dropEvent(QDropEvent* event) {
    const int destination = dropDestination(event->position().toPoint());
    // The base dropEvent is not called, so the line, the scrolling and the drag state are reset
    // here, before the check that may refuse the drop.
    setDropIndicator(-1);
    stopAutoScroll();
    setState(NoState);
    if (!acceptsDrop || !acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    takeDrop(event, this);
    if (event->source() == this) {
        // The set gives ascending rows without duplicates. The destination counts the rows as they
        // stand before the move: dragging row 0 to the lower half of row 2 passes 3, not 2.
        std::set<size_t> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows()) rows.insert(size_t(index.row()));
        if (onMove && !rows.empty()) onMove(rows, destination);
        // The list's own rows never reach onDrop, even when no onMove is set.
        return;
    }
    if (onDrop) onDrop(event->mimeData(), destination);
}

void SectionRowsView::paintEvent(QPaintEvent* event) {
    // The rows are painted first, so the drop line lies on top of them.
    QListView::paintEvent(event);
    if (dropIndicator_ < 0 || !model()) return;
    const int count = model()->rowCount();
    int y = 1;
    if (count > 0) {
        // The line stands at the top of the destination row, or just under the last row when the
        // drop goes to the end.
        y = dropIndicator_ < count ? visualRect(model()->index(dropIndicator_, 0)).top()
                                   : visualRect(model()->index(count - 1, 0)).bottom() + 1;
    }
    // Keeps the line and its ring from being cut off at the edges: in a viewport 300 high, y stays
    // between 2 and 297. The inner maximum keeps the upper bound from falling below the lower one
    // in a tiny viewport, which std::clamp does not allow.
    y = std::clamp(y, 2, std::max(2, viewport()->height() - 3));
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // The active colour is used even when the window is not active, as when the drag comes from
    // another program.
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    constexpr double ring = 3;
    const double left = rowInset;
    // With an inset of 8 the ring spans x 8 to 14, and the line starts at 14, leaving the ring
    // hollow.
    painter.drawEllipse(QPointF(left + ring, y), ring, ring);
    painter.drawLine(QPointF(left + 2 * ring, y), QPointF(viewport()->width() - rowInset, y));
}

}  // namespace kn::sections
