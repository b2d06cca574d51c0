// The context menu of the wrapped text view: Qt's standard items, rebuilt, and the view's own
// "Text Alignment" and "Layout Orientation" submenus.
#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QTransform>
#include <QWidgetAction>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "app/controls/icons.hpp"
#include "app/controls/wrapped_text_view.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

// Name of the dynamic property that carries an item's tag as an int. The tagging pass writes it,
// and the later search, removal and insertion steps read it back through textMenuTagOf.
constexpr const char* textMenuTagProperty = "menuTag";

using Tag = TextViewMenuTag;

// rebuildContextMenu takes at most one top-level entry out of the menu for each of these tags.
constexpr std::array<Tag, 3> textMenuRemovedTags{Tag::searchWeb, Tag::speech, Tag::systemLayoutOrientation};
// The "Text Editing" header goes in front of whichever of these comes first in the menu; the order
// in this array plays no part.
constexpr std::array<Tag, 4> textMenuEditingTags{Tag::writingTools, Tag::spellingAndGrammar, Tag::substitutions,
                                                 Tag::transformations};
// Looked up twice during a rebuild: before the view's own submenus go in, to find their place, and
// again afterwards, to find where their header belongs.
constexpr std::array<Tag, 2> textMenuInterfaceTags{Tag::textAlignment, Tag::layoutOrientation};

// The items of a top-level menu entry, by the name of their action (Qt names its standard actions
// "edit-cut", ...).
constexpr std::array<std::pair<std::string_view, Tag>, 5> textMenuTopLevelActions{{
    {"_searchWithGoogleFromMenu:", Tag::searchWeb},
    {"edit-cut", Tag::cut},
    {"edit-copy", Tag::copy},
    {"edit-paste", Tag::paste},
    {"_performStandardShareMenuItem:", Tag::share},
}};
// The actions that identify a submenu, tried one after another through the whole submenu.
constexpr std::array<std::pair<std::string_view, Tag>, 12> textMenuSubmenuActions{{
    {"checkSpelling:", Tag::spellingAndGrammar},
    {"toggleGrammarChecking:", Tag::spellingAndGrammar},
    {"showGuessPanel:", Tag::spellingAndGrammar},
    {"replaceQuotesInSelection:", Tag::substitutions},
    {"toggleAutomaticQuoteSubstitution:", Tag::substitutions},
    {"toggleAutomaticTextReplacement:", Tag::substitutions},
    {"uppercaseWord:", Tag::transformations},
    {"capitalizeWord:", Tag::transformations},
    {"startSpeaking:", Tag::speech},
    {"stopSpeaking:", Tag::speech},
    {"changeLayoutOrientation:", Tag::systemLayoutOrientation},
    {"showWritingTools:", Tag::writingTools},
}};

// An action without the property returns an invalid QVariant, so toInt clears ok and the result is
// none. The range check keeps an int outside the enum's span from being cast to a Tag; both bounds
// are themselves accepted.
std::optional<Tag> textMenuTagOf(const QAction* action) {
    bool ok = false;
    const int tag = action->property(textMenuTagProperty).toInt(&ok);
    if (!ok || tag < int(Tag::searchWeb) || tag > int(Tag::textAlignment)) return std::nullopt;
    return Tag(tag);
}

void setTextMenuTag(QAction* action, Tag tag) { action->setProperty(textMenuTagProperty, int(tag)); }

// An untagged action is in no set, so separators and section headers never match.
template <size_t N>
bool textMenuTagIn(const QAction* action, const std::array<Tag, N>& tags) {
    const auto tag = textMenuTagOf(action);
    return tag && std::find(tags.begin(), tags.end(), *tag) != tags.end();
}

// Must run before anything that searches by tag. An entry is first matched by its own object name;
// only if that fails and it has a submenu do the submenu's items decide.
void tagTextMenuPlatformItems(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const std::string name = action->objectName().toStdString();
        bool tagged = false;
        for (const auto& [actionName, tag] : textMenuTopLevelActions) {
            if (name == actionName) {
                setTextMenuTag(action, tag);
                tagged = true;
                break;
            }
        }
        if (tagged || !action->menu()) continue;
        const QList<QAction*> items = action->menu()->actions();
        // The table's order decides, not the submenu's: a submenu holding both "uppercaseWord:"
        // and "checkSpelling:" is tagged spellingAndGrammar, because the "checkSpelling:" row is
        // tried first. Only direct items are looked at, not those of nested submenus.
        for (const auto& [actionName, tag] : textMenuSubmenuActions) {
            const bool found = std::any_of(items.begin(), items.end(), [&](const QAction* item) {
                return item->objectName().toStdString() == actionName;
            });
            if (found) {
                setTextMenuTag(action, tag);
                break;
            }
        }
    }
}

// The index of the first top-level item with one of the tags, or the end of the menu.
template <size_t N>
qsizetype textMenuFirstIndex(const QMenu* menu, const std::array<Tag, N>& tags) {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (textMenuTagIn(actions[i], tags)) return i;
    }
    // One past the last item means no match. insertTextMenuItem turns that index into an append,
    // and rebuildContextMenu compares against it to learn that a group is absent.
    return actions.size();
}

// The index counts the menu's items as they are at this call, so inserting twice at one index puts
// the second item in front of the first. An index at the end becomes a null "before" action, which
// Qt treats as an append.
void insertTextMenuItem(QMenu* menu, qsizetype index, QAction* action) {
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(index < actions.size() ? actions[index] : nullptr, action);
}

// A header in front of a group of items: a disabled item whose text is the title.
QAction* textMenuSectionHeader(const QString& title, QMenu* menu) {
    // The menu is the parent and deletes the header with itself; the caller still has to insert
    // it.
    auto* header = new QAction(title, menu);
    header->setEnabled(false);
    header->setFont(font_style::font(FontStyle::system, 11, QFont::DemiBold));
    return header;
}

// The picture turned about its centre, as large as its turned bounding box.
QIcon textMenuRotated(const QIcon& icon, double degrees) {
    if (icon.isNull()) return {};
    QIcon turned;
    // Pictures are made for normal and doubled pixel density, so that the icon stays sharp on a
    // high-density screen. At scale 2 the 16 by 16 request may give up to 32 by 32 device pixels.
    for (const double scale : {1.0, 2.0}) {
        const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
        if (pixmap.isNull()) continue;
        QPixmap result = pixmap.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
        // Carries the density over to the turned picture: 32 pixels at ratio 2 still measure 16
        // units, where ratio 1 would show them at double size.
        result.setDevicePixelRatio(pixmap.devicePixelRatio());
        turned.addPixmap(result);
    }
    return turned;
}

// The colour is read from the widget's palette at the time of the call, so it reflects the palette
// in force when the menu is built.
QIcon textMenuSymbol(std::string_view name, const QWidget* widget, double degrees) {
    return textMenuRotated(Icons::icon(name, widget->palette().color(QPalette::WindowText)), degrees);
}

QAction* textMenuImageItem(const QString& title, QMenu* menu, const QIcon& icon, const QString& imageDescription) {
    auto* item = new QAction(icon, title, menu);
    item->setStatusTip(imageDescription);
    // Set per item, this overrides an application-wide setting that hides icons in menus.
    item->setIconVisibleInMenu(true);
    return item;
}

// The note under the alignment items: its text in 11-pixel type with the two symbols drawn as
// the application's icons.
class AlignmentNote : public QWidget {
public:
    explicit AlignmentNote(QWidget* parent) : QWidget(parent) {
        setFont(font_style::font(FontStyle::system, 11));
        // The note is only to be read: mouse events pass it by, and the next line keeps it out of
        // keyboard focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // Measures the text the same way paintEvent lays it out, then adds the margins. With a widest
    // line of 180.3 and five lines spaced 13.5 apart, the width is 181 + 28 + 16 = 225 and the
    // height 68 + 2 * 5 = 78.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        double width = 0;
        const QStringList lines = wrapped_text_view::alignmentNoteText().split(QLatin1Char('\n'));
        for (const QString& line : lines) width = std::max(width, lineWidth(line, metrics));
        return QSize(int(std::ceil(width)) + leading + trailing,
                     int(std::ceil(metrics.lineSpacing() * double(lines.size()))) + 2 * vertical);
    }

protected:
    // Walks each line character by character, gathering ordinary text in run and drawing an icon
    // wherever a symbol character stands. x advances by exactly what lineWidth counts, so a change
    // to one must be made in the other or the text may be clipped.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF metrics(font());
        const QColor ink = Appearance::foreground(palette(), ForegroundLevel::secondary);
        painter.setPen(ink);
        double y = vertical;
        for (const QString& line : wrapped_text_view::alignmentNoteText().split(QLatin1Char('\n'))) {
            double x = leading;
            QString run;
            auto flush = [&] {
                // y is the top of the line, while drawText at a point expects the baseline; the
                // ascent makes up the difference.
                painter.drawText(QPointF(x, y + metrics.ascent()), run);
                x += metrics.horizontalAdvance(run);
                run.clear();
            };
            // UCS-4 gives one element per code point, so a symbol outside the basic plane is
            // compared whole and not as two surrogate halves.
            for (const char32_t character : line.toUcs4()) {
                const char* name = iconName(character);
                if (!name) {
                    run += QString::fromUcs4(&character, 1);
                    continue;
                }
                // The text before the symbol has to be drawn first, since that is what moves x to
                // the place of the icon.
                flush();
                const double side = symbolSide(metrics);
                const QPixmap picture = Icons::pixmap(name, ink, int(std::lround(side)), devicePixelRatioF());
                // Centres the icon in the height of the line: with a height of 14 and a side of 12
                // it starts 1 below the top.
                painter.drawPixmap(QRectF(x, y + (metrics.height() - side) / 2, side, side), picture, picture.rect());
                x += side;
            }
            // Draws what follows the last symbol, or the entire line when it has none.
            flush();
            y += metrics.lineSpacing();
        }
    }

private:
    // sizeHint reserves these margins and paintEvent starts at leading and vertical. The trailing
    // margin appears only in the size.
    static constexpr int leading = 28;
    static constexpr int trailing = 16;
    static constexpr int vertical = 5;

    // Null means an ordinary character. Measuring and painting both ask here, so a new symbol
    // needs adding only once.
    static const char* iconName(char32_t character) {
        if (character == wrapped_text_view::infoSymbol) return "info.circle";
        if (character == wrapped_text_view::plusSymbol) return "plus";
        return nullptr;
    }
    // Slightly larger than the ascent and rounded to a whole number: an ascent of 10.4 gives 11.
    static double symbolSide(const QFontMetricsF& metrics) { return std::round(metrics.ascent() + 1); }
    // Breaks the line into the same runs as paintEvent and measures each by itself, because the
    // advance of a whole string can differ from the sum of its parts through kerning.
    static double lineWidth(const QString& line, const QFontMetricsF& metrics) {
        double width = 0;
        QString run;
        for (const char32_t character : line.toUcs4()) {
            if (iconName(character)) {
                width += metrics.horizontalAdvance(run) + symbolSide(metrics);
                run.clear();
            } else {
                run += QString::fromUcs4(&character, 1);
            }
        }
        return width + metrics.horizontalAdvance(run);
    }
};

}  // namespace

namespace wrapped_text_view {

// The line breaks are fixed here and nothing wraps later: AlignmentNote splits at each newline.
// The two symbol characters stay in the string, which also serves as the text of the note's
// action.
QString alignmentNoteText() {
    const char32_t info = infoSymbol;
    const char32_t plus = plusSymbol;
    return QString::fromUcs4(&info, 1) + QString::fromStdString(string::enSpace) +
           QStringLiteral("This only affects the text editor UI\n"
                          "—not the proof. To change the text\n"
                          "alignment in the proof, click the ") +
           QString::fromUcs4(&plus, 1) +
           QStringLiteral(" plus\n"
                          "button in the Design area above, then\n"
                          "choose the Text Alignment attribute.");
}

}  // namespace wrapped_text_view

// Tags the items first, since each later step finds its place by tag. It then removes the unwanted
// entries, puts a header before the editing group, and adds the view's own submenus under a second
// header.
void WrappedTextView::rebuildContextMenu(QMenu* menu) {
    tagTextMenuPlatformItems(menu);
    for (const Tag tag : textMenuRemovedTags) {
        // actions() returns a list of its own, so removing from the menu does not disturb the
        // loop. removeAction takes the entry out without deleting it.
        for (QAction* action : menu->actions()) {
            if (textMenuTagOf(action) == tag) {
                menu->removeAction(action);
                break;
            }
        }
    }
    const qsizetype editing = textMenuFirstIndex(menu, textMenuEditingTags);
    if (editing < menu->actions().size()) insertTextMenuItem(menu, editing, textMenuSectionHeader(QStringLiteral("Text Editing"), menu));

    // Both submenus go in at the same index, the later one in front. If 6 items remain and none is
    // the view's own, the index is 6: Layout Orientation lands at 6, then Text Alignment takes 6
    // and pushes it to 7.
    const qsizetype ownItems = textMenuFirstIndex(menu, textMenuInterfaceTags);
    insertTextMenuItem(menu, ownItems, layoutOrientationMenuItem(menu));
    insertTextMenuItem(menu, ownItems, textAlignmentMenuItem(menu));

    // The same trick again: the header goes in at the found index and the separator then takes
    // that index, giving separator, header, Text Alignment, Layout Orientation.
    const qsizetype header = textMenuFirstIndex(menu, textMenuInterfaceTags);
    insertTextMenuItem(menu, header, textMenuSectionHeader(QStringLiteral("User Interface"), menu));
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    insertTextMenuItem(menu, header, separator);
}

// Returns the submenu's own menuAction, not yet inserted. The menu owns the submenu and the
// submenu owns the action, so all of it goes when the menu is destroyed.
QAction* WrappedTextView::textAlignmentMenuItem(QMenu* menu) {
    // In vertical layout the titles read Top and Bottom and the icons are turned a quarter, while
    // the object names and the slots stay the same.
    const bool vertical = orientation_ == LayoutOrientation::vertical;
    const double degrees = vertical ? -90 : 0;
    auto* submenu = new QMenu(QStringLiteral("Text Alignment"), menu);
    submenu->setObjectName(QStringLiteral("textAlignmentMenu"));
    struct Row {
        QString title;
        const char* name;
        const char* symbolName;
        QString description;
        void (WrappedTextView::*action)();
    };
    const std::array<Row, 3> rows{{
        {vertical ? QStringLiteral("Top") : QStringLiteral("Left"), "alignLeftItem", "text.alignleft",
         QStringLiteral("Align Left/Top"), &WrappedTextView::alignLeft},
        {QStringLiteral("Center"), "alignCenterItem", "text.aligncenter", QStringLiteral("Align Center"),
         &WrappedTextView::alignCenter},
        {vertical ? QStringLiteral("Bottom") : QStringLiteral("Right"), "alignRightItem", "text.alignright",
         QStringLiteral("Align Right/Bottom"), &WrappedTextView::alignRight},
    }};
    const Qt::Alignment current = textAlignment();
    // An index into rows. Whatever is neither right nor centred, justified text included, checks
    // the first row.
    const size_t checked = (current & Qt::AlignRight) ? 2 : (current & Qt::AlignHCenter) ? 1 : 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        QAction* item = textMenuImageItem(rows[i].title, submenu, textMenuSymbol(rows[i].symbolName, this, degrees), rows[i].description);
        item->setObjectName(QString::fromLatin1(rows[i].name));
        item->setCheckable(true);
        item->setChecked(i == checked);
        // triggered is not emitted by setChecked, so setting the initial check mark does not
        // change the alignment.
        connect(item, &QAction::triggered, this, rows[i].action);
        submenu->addAction(item);
    }
    submenu->addSeparator();
    auto* note = new QWidgetAction(submenu);
    note->setObjectName(QStringLiteral("alignmentNote"));
    note->setText(wrapped_text_view::alignmentNoteText());
    // The action takes ownership of its default widget.
    note->setDefaultWidget(new AlignmentNote(submenu));
    submenu->addAction(note);

    QAction* item = submenu->menuAction();
    item->setObjectName(QStringLiteral("textAlignmentItem"));
    setTextMenuTag(item, Tag::textAlignment);
    return item;
}

QAction* WrappedTextView::layoutOrientationMenuItem(QMenu* menu) {
    const Qt::Alignment current = textAlignment();
    // Both items show the symbol of the current alignment, the vertical one turned a quarter.
    // Unlike the alignment submenu, this one tells justified text apart.
    const char* symbolName = (current & Qt::AlignJustify)  ? "text.justify"
                             : (current & Qt::AlignRight)   ? "text.alignright"
                             : (current & Qt::AlignHCenter) ? "text.aligncenter"
                                                            : "text.alignleft";
    auto* submenu = new QMenu(QStringLiteral("Layout Orientation"), menu);
    submenu->setObjectName(QStringLiteral("layoutOrientationMenu"));
    QAction* horizontal = textMenuImageItem(QStringLiteral("Horizontal"), submenu, textMenuSymbol(symbolName, this, 0),
                                   QStringLiteral("Horizontal Writing Direction"));
    horizontal->setObjectName(QStringLiteral("layoutHorizontallyItem"));
    QAction* vertical = textMenuImageItem(QStringLiteral("Vertical"), submenu, textMenuSymbol(symbolName, this, -90),
                                 QStringLiteral("Vertical Writing Direction"));
    vertical->setObjectName(QStringLiteral("layoutVerticallyItem"));
    const bool isVertical = orientation_ == LayoutOrientation::vertical;
    // The two check marks are set from one flag below, so exactly one item is checked when the
    // menu is built.
    for (QAction* each : {horizontal, vertical}) {
        each->setCheckable(true);
        submenu->addAction(each);
    }
    horizontal->setChecked(!isVertical);
    vertical->setChecked(isVertical);
    connect(horizontal, &QAction::triggered, this, &WrappedTextView::layoutHorizontally);
    connect(vertical, &QAction::triggered, this, &WrappedTextView::layoutVertically);

    QAction* item = submenu->menuAction();
    item->setObjectName(QStringLiteral("layoutOrientationItem"));
    setTextMenuTag(item, Tag::layoutOrientation);
    return item;
}

}  // namespace kn::ui
