/*
 * Draws and fills a language pop-up and sets up the form rows for it and for the header and label
 * switches. The pop-up's model has a few rows of its own followed by a list of all known languages
 * that pickers with the same fonts share. A choice goes to the binding, and refresh() then records
 * the language as recent, refills the model if the recent ones changed, selects the matching row
 * and publishes the entries as a property. The open list, the closed control and the size hints
 * use the same measuring and drawing helpers with the fonts held by the delegate, so the widths
 * agree with what is painted.
 */
#include "app/editors/header_language_editors.hpp"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QCheckBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/controls/accessibility.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/editors/content_flow_editors.hpp"
#include "app/editors/models/content_flow_rules.hpp"
#include "app/headers/ui/label_content_editors.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// What a row of the language pop-up is.
enum class LanguageRow { none, header, tag, divider };
// The custom roles start one above Qt::UserRole, because Qt::UserRole itself carries the language
// tag.
constexpr int rowKindRole = Qt::UserRole + 1;
constexpr int rowWidthRole = Qt::UserRole + 2;  // the entry's width, measured when it is made
constexpr int languageCheckColumn = 22;
constexpr int languageTrailing = 12;

// An invalid index has no data, which converts to 0 and so reads as LanguageRow::none.
LanguageRow rowKind(const QModelIndex& index) { return LanguageRow(index.data(rowKindRole).toInt()); }

// The fonts of a picker's entries: its own, its own in bold for the header, and the monospaced
// font of the tags at the size of its controls.
struct LanguageEntryFonts {
    // Members are initialised in the order of declaration, and the metrics are built from the
    // fonts, so the fonts have to stay declared first.
    QFont plain, header, tag;
    QFontMetrics plainMetrics, headerMetrics, tagMetrics;
    explicit LanguageEntryFonts(const QWidget* picker)
        : plain(picker->font()),
          header(boldened(picker->font())),
          tag(ui::font_style::font(ui::FontStyle::monospaced, ui::control_size::systemFontSize(ui::Environment::get(
                                                                  picker, ui::keys::controlSize)))),
          plainMetrics(plain),
          headerMetrics(header),
          tagMetrics(tag) {}
    static QFont boldened(QFont font) {
        font.setBold(true);
        return font;
    }
    // Tag rows get the plain font here, because this is the font of the name; the tag in front of
    // it is drawn with `tag` directly.
    const QFont& font(LanguageRow kind) const { return kind == LanguageRow::header ? header : plain; }
    const QFontMetrics& metrics(LanguageRow kind) const {
        return kind == LanguageRow::header ? headerMetrics : plainMetrics;
    }
};

// A tag row: the tag in the monospaced font at 60 % opacity, then EN SPACE, a space and the name.
struct LanguageEntryParts {
    QString tag;
    QString rest;
};
// Splits at the first EN SPACE and leaves that space in `rest`, so the gap is measured and drawn
// along with the name. "DEU", EN SPACE, space, "German" gives "DEU" and the remainder from the EN
// SPACE on. Without an EN SPACE the whole text is `rest`.
LanguageEntryParts entryParts(const QString& text, LanguageRow kind) {
    if (kind != LanguageRow::tag) return {QString(), text};
    const qsizetype split = text.indexOf(QChar(0x2002));
    if (split < 0) return {QString(), text};
    return {text.left(split), text.mid(split)};
}

// Must add up the same pieces that drawEntry paints: a tag 24 wide and a rest 60 wide give 84.
int entryWidth(const LanguageEntryFonts& fonts, const QString& text, LanguageRow kind) {
    const LanguageEntryParts parts = entryParts(text, kind);
    return (parts.tag.isEmpty() ? 0 : fonts.tagMetrics.horizontalAdvance(parts.tag)) +
           fonts.metrics(kind).horizontalAdvance(parts.rest);
}

void drawEntry(QPainter& painter, const LanguageEntryFonts& fonts, QRect rect, const QString& text, LanguageRow kind,
               const QColor& color) {
    const LanguageEntryParts parts = entryParts(text, kind);
    if (!parts.tag.isEmpty()) {
        QColor faint = color;
        faint.setAlphaF(color.alphaF() * 0.6f);
        painter.setFont(fonts.tag);
        painter.setPen(faint);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, parts.tag);
        // The name starts where the tag's measured width ends. `rect` is a copy, so the caller's
        // rectangle does not move.
        rect.setLeft(rect.left() + fonts.tagMetrics.horizontalAdvance(parts.tag));
    }
    painter.setFont(fonts.font(kind));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, parts.rest);
}

// Paints and measures the rows of the open list without the base class, and holds the fonts that
// the picker also uses for its closed state.
class LanguageEntryDelegate : public QStyledItemDelegate {
public:
    explicit LanguageEntryDelegate(LanguagePicker* picker) : QStyledItemDelegate(picker), picker_(picker) {}

    // The fonts of the picker as it is now; made again when the entries are.
    const LanguageEntryFonts& refreshFonts() {
        fonts_.emplace(picker_);
        return *fonts_;
    }
    // Makes the fonts on first use, in case something is measured before the entries are filled;
    // `fonts_` is mutable because painting and measuring are const. A later change of the picker's
    // font is not noticed here, only in refreshFonts().
    const LanguageEntryFonts& fonts() const {
        if (!fonts_) fonts_.emplace(picker_);
        return *fonts_;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const LanguageRow kind = rowKind(index);
        const QPalette& palette = option.palette;
        painter->save();
        if (kind == LanguageRow::divider) {
            const int y = option.rect.center().y();
            painter->setPen(palette.color(QPalette::Mid));
            painter->drawLine(option.rect.left() + 4, y, option.rect.right() - 4, y);
            painter->restore();
            return;
        }
        // A header is never drawn as highlighted, even if the view marks it as selected.
        const bool active = kind != LanguageRow::header && (option.state & QStyle::State_Selected);
        if (active) painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        const QColor text = kind == LanguageRow::header ? palette.color(QPalette::Disabled, QPalette::Text)
                            : active                    ? palette.color(QPalette::HighlightedText)
                                                        : palette.color(QPalette::Text);
        // The mark belongs to the picker's current entry, which stays put while the highlight
        // moves through the open list.
        if (index.row() == picker_->currentIndex()) {
            const QPixmap mark = ui::Icons::pixmap("checkmark", text, 12, picker_->devicePixelRatioF());
            // Centres the 12 wide mark in its column of 22, so it starts (22 - 12) / 2 = 5 from
            // the left edge.
            painter->drawPixmap(QPointF(option.rect.left() + (languageCheckColumn - 12) / 2.0,
                                        option.rect.top() + (option.rect.height() - 12) / 2.0),
                                mark);
        }
        drawEntry(*painter, fonts(), option.rect.adjusted(languageCheckColumn, 0, -languageTrailing, 0),
                  index.data().toString(), kind, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const LanguageRow kind = rowKind(index);
        if (kind == LanguageRow::divider) return {1, 7};
        // The stored width spares laying out the text of every known language when the list asks
        // for its sizes. A text 84 wide gives a row of 22 + 84 + 12 = 118, the same insets that
        // paint() takes off.
        const QVariant measured = index.data(rowWidthRole);
        const int width = measured.isValid() ? measured.toInt() : entryWidth(fonts(), index.data().toString(), kind);
        return {languageCheckColumn + width + languageTrailing, fonts().plainMetrics.height() + 6};
    }

private:
    LanguagePicker* picker_;
    mutable std::optional<LanguageEntryFonts> fonts_;
};

// The entries of every known language, made and measured once for the fonts they are shown in.
struct KnownLanguageEntry {
    QString text;
    QString otTag;
    int width;
};
struct KnownLanguageEntries {
    std::vector<KnownLanguageEntry> entries;
    QVariantList knItems;  // as knui reads them, unchecked
};

// Nothing is checked here, because the known items are shared by pickers with different values;
// refresh() checks one item in its own copy.
QVariant knEntryItem(const QString& text, LanguageRow kind) {
    return QVariantMap{{QStringLiteral("text"), kind == LanguageRow::divider ? QStringLiteral("-") : text},
                       {QStringLiteral("checked"), false},
                       {QStringLiteral("enabled"), kind != LanguageRow::divider && kind != LanguageRow::header}};
}
// Shared by the pickers' lists, which keep the entries they were made with.
std::shared_ptr<const KnownLanguageEntries> knownLanguageEntries(const LanguageEntryFonts& fonts) {
    // One set of entries is cached at a time. The key leaves out the header font, since tag rows
    // are not measured with it. When the fonts change a new set replaces this one, and lists still
    // holding the old set keep it alive through their shared pointers.
    static QString madeFor;
    static std::shared_ptr<const KnownLanguageEntries> made;
    const QString key = fonts.plain.key() + QLatin1Char('|') + fonts.tag.key();
    if (!made || madeFor != key) {
        auto entries = std::make_shared<KnownLanguageEntries>();
        entries->entries.reserve(LanguageTag::allTags().size());
        entries->knItems.reserve(qsizetype(LanguageTag::allTags().size()));
        for (const auto& tag : LanguageTag::allTags()) {
            const QString text = QString::fromStdString(design_editor::languageEntryText(tag));
            entries->entries.push_back({text, QString::fromStdString(tag.otTag), entryWidth(fonts, text, LanguageRow::tag)});
            entries->knItems << knEntryItem(text, LanguageRow::tag);
        }
        made = std::move(entries);
        madeFor = key;
    }
    return made;
}

// The rows of a language pop-up: its own first rows ("None", the recent languages), then the
// shared entries of every known language, read where they are rather than copied into items.
class LanguageEntryList : public QAbstractListModel {
public:
    struct OwnRow {
        QString text;
        QString otTag;
        LanguageRow kind;
        int width;
    };

    using QAbstractListModel::QAbstractListModel;

    // Both parts are exchanged inside one reset, so a view does not see new own rows against old
    // known ones. The combo box need not keep its current row through this, so the row is selected
    // again afterwards.
    void reset(std::vector<OwnRow> own, std::shared_ptr<const KnownLanguageEntries> known) {
        beginResetModel();
        own_ = std::move(own);
        known_ = std::move(known);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The list is flat: no row has children.
        if (parent.isValid()) return 0;
        // known_ is null until the first fill, when the list counts as empty.
        return int(own_.size() + (known_ ? known_->entries.size() : 0));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
        const auto row = size_t(index.row());
        const bool own = row < own_.size();
        // Rows past the own ones are offset by their number. With "None", a divider, "Recent", two
        // languages and a divider there are 6 own rows, so row 6 is known entry 0.
        const QString& text = own ? own_[row].text : known_->entries[row - own_.size()].text;
        const LanguageRow kind = own ? own_[row].kind : LanguageRow::tag;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return text;
        // "None" has an empty tag, which the picker turns into no language. Headers and dividers
        // are empty too, but their flags keep them from being chosen.
        case Qt::UserRole: return own ? own_[row].otTag : known_->entries[row - own_.size()].otTag;
        case rowKindRole: return int(kind);
        case rowWidthRole:
            if (kind == LanguageRow::divider) return {};
            return own ? own_[row].width : known_->entries[row - own_.size()].width;
        case Qt::AccessibleDescriptionRole:
            return kind == LanguageRow::divider ? QVariant(QStringLiteral("separator")) : QVariant();
        default: return {};
        }
    }

    // Type-ahead finds a language by its tag ("DEU") as the text starts, else by its name
    // ("German"), which follows the tag.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags matching) const override {
        // The standard search on the whole text goes first, and the search by name runs only when
        // it finds nothing. Other roles and other kinds of matching keep the standard result.
        QModelIndexList found = QAbstractListModel::match(start, role, value, hits, matching);
        const Qt::MatchFlags kind = matching & Qt::MatchTypeMask;
        if (!found.isEmpty() || role != Qt::DisplayRole || kind != Qt::MatchStartsWith || !start.isValid()) return found;
        const QString typed = value.toString();
        const Qt::CaseSensitivity sensitivity = (matching & Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const int rows = rowCount();
        // Visits each row at most once, beginning at `start`: with 10 rows and a start at 8 it
        // looks at 8, 9 and then, if wrapping is allowed, 0 to 7.
        for (int step = 0; step < rows; ++step) {
            int row = start.row() + step;
            if (row >= rows) {
                if (!(matching & Qt::MatchWrap)) break;
                row -= rows;
            }
            const QModelIndex each = index(row);
            if (!(flags(each) & Qt::ItemIsEnabled) || rowKind(each) != LanguageRow::tag) continue;
            // The rest still begins with the EN SPACE and the space, so without trimming no name
            // would start with the typed text.
            const QString name = entryParts(data(each, Qt::DisplayRole).toString(), LanguageRow::tag).rest.trimmed();
            if (!name.startsWith(typed, sensitivity)) continue;
            found.push_back(each);
            // A `hits` of -1 asks for all matches.
            if (hits != -1 && found.size() >= hits) break;
        }
        return found;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        const auto row = size_t(index.row());
        // Without flags, dividers and headers cannot be selected; the name search above skips them
        // for the same reason.
        if (row < own_.size() && (own_[row].kind == LanguageRow::divider || own_[row].kind == LanguageRow::header))
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }

private:
    std::vector<OwnRow> own_;
    std::shared_ptr<const KnownLanguageEntries> known_;
};

// Reduces the languages to their tags, so that the list shown can be compared with the current
// recent ones.
std::vector<std::string> tagsOf(const std::vector<LanguageTag>& tags) {
    std::vector<std::string> names;
    names.reserve(tags.size());
    for (const auto& tag : tags) names.push_back(tag.otTag);
    return names;
}

}  // namespace

// --- Header and labels.

HeaderLabelsEditor::HeaderLabelsEditor(ui::Binding<HeaderLabelsOptions> value, LayoutType layout, QWidget* parent)
    : DesignEditorRow(layout_type::lexicon(layout).usesLabels ? tr("Labels") : tr("Header"),
                      QString::fromStdString(design_editor::headerLabelsTooltip(layout_type::lexicon(layout).usesLabels)),
                      parent),
      value_(std::move(value)) {
    auto* stack = new QWidget(this);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(5);
    showHeader_ = new QCheckBox(tr("Show Header"), stack);
    showHeader_->setObjectName(QStringLiteral("showHeaderToggle"));
    ui::bind(showHeader_, value_.member(&HeaderLabelsOptions::header));
    column->addWidget(showHeader_);
    // For a layout without labels the second check box and the summary are not made. The refresh
    // is registered inside this branch because it uses summary_ without a null check.
    if (layout_type::lexicon(layout).usesLabels) {
        showLabels_ = new QCheckBox(tr("Show Labels"), stack);
        showLabels_->setObjectName(QStringLiteral("showLabelsToggle"));
        ui::bind(showLabels_, value_.member(&HeaderLabelsOptions::overviewLabels));
        column->addWidget(showLabels_);
        summary_ = new LabelContentSettingsSummary(layout, value_.member(&HeaderLabelsOptions::labelContent), stack);
        summary_->setObjectName(QStringLiteral("labelContentSummary"));
        summary_->setToolTip(tr("Choose what information to include in the labels."));
        column->addWidget(summary_);
        ui::refreshOn(this, value_, [this] { refresh(); });
    }
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addControl(stack, Qt::AlignTop);
    fillRowWidth(this, stack);
    // The constructor's `layout` parameter hides the member function of that name, hence the
    // explicit `this`.
    this->layout()->setAlignment(label(), Qt::AlignTop);
    // The 4 makes up for the stack's margins of 2 above and below, so the label covers the same
    // band as the first check box: with a check box 18 high and a label 16 high it becomes 22.
    label()->setFixedHeight(std::max(label()->sizeHint().height(), showHeader_->sizeHint().height() + 4));
}

void HeaderLabelsEditor::refresh() { summary_->setVisible(value_.get().overviewLabels); }

// --- Language.

LanguagePicker::LanguagePicker(ui::Binding<std::optional<LanguageTag>> value, QWidget* parent)
    : QComboBox(parent), value_(std::move(value)) {
    // The model and delegate must be of these two classes, as other methods cast to them without
    // checking, and both must be in place before the first refresh.
    setModel(new LanguageEntryList(this));
    setItemDelegate(new LanguageEntryDelegate(this));
    setMaxVisibleItems(24);
    // Remembers the starting value before any refresh, so merely showing a section does not move
    // its language to the top of the recent ones.
    lastSeen_ = value_.get();
    // activated is emitted for a user's choice, also when the same entry is picked again, so the
    // binding is set only if the value differs.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString otTag = itemData(index).toString();
        const std::optional<LanguageTag> chosen =
            otTag.isEmpty() ? std::nullopt : LanguageTag::tag(otTag.toStdString());
        if (value_.get() != chosen) value_.set(chosen);
    });
    ui::refreshOn(this, value_, [this] { refresh(); });
}

void LanguagePicker::fillEntries(const std::vector<LanguageTag>& recent) {
    // Keeps the combo box from announcing index changes while the model is reset. The model is a
    // separate object, so the view still hears of the reset.
    const QSignalBlocker quiet(this);
    const LanguageEntryFonts& fonts = static_cast<LanguageEntryDelegate*>(itemDelegate())->refreshFonts();
    std::vector<LanguageEntryList::OwnRow> own;
    // The 4 extra rows are "None", the divider after it, the "Recent" header and the divider that
    // closes that group.
    own.reserve(recent.size() + 4);
    QVariantList items;
    // Appends to both lists at once, so that an item and its model row keep the same index, which
    // refresh() depends on.
    auto add = [&own, &items, &fonts](const QString& text, const QString& otTag, LanguageRow kind) {
        items << knEntryItem(text, kind);
        own.push_back({text, otTag, kind, kind == LanguageRow::divider ? 0 : entryWidth(fonts, text, kind)});
    };
    add(tr("None"), QString(), LanguageRow::none);
    add(QString(), QString(), LanguageRow::divider);
    // With no recent languages the whole group is left out, which avoids an empty heading and two
    // dividers in a row.
    if (!recent.empty()) {
        add(tr("Recent"), QString(), LanguageRow::header);
        for (const auto& tag : recent) {
            add(QString::fromStdString(design_editor::languageEntryText(tag)), QString::fromStdString(tag.otTag),
                LanguageRow::tag);
        }
        add(QString(), QString(), LanguageRow::divider);
    }
    auto known = knownLanguageEntries(fonts);
    items << known->knItems;
    knItems_ = std::move(items);
    static_cast<LanguageEntryList*>(model())->reset(std::move(own), std::move(known));
    // Records which recent languages the rows were made for; refresh() and showPopup() refill only
    // when this no longer matches.
    filledRecent_ = tagsOf(recent);
}

void LanguagePicker::refresh() {
    const std::optional<LanguageTag> current = value_.get();
    // This has to come before the recent tags are read below, so that a new language is already
    // among them when the list is filled. lastSeen_ keeps later refreshes with the same value from
    // adding it again.
    if (current != lastSeen_) {
        // Every language that reaches the row, chosen here or not, becomes the most recent.
        if (current) current->addToRecentTags();
        lastSeen_ = current;
    }
    const auto recent = LanguageTag::recentTags();
    // filledRecent_ is unset at first, so the first refresh always fills the list.
    if (!filledRecent_ || *filledRecent_ != tagsOf(recent)) fillEntries(recent);
    int row = 0;
    if (current) {
        // The entry in the full list, which follows the recent ones.
        const QString otTag = QString::fromStdString(current->otTag);
        // A recent language has two rows with the same tag, and counting down meets the one in the
        // full list first. If no row matches, `row` stays 0 and "None" is shown.
        for (int i = count() - 1; i > 0; --i) {
            if (itemData(i).toString() == otTag) {
                row = i;
                break;
            }
        }
    }
    if (currentIndex() != row) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(row);
    }
    // The entries as knui reads them were made with the entries; only the check mark changes here.
    QVariantList items = knItems_;
    // The map is taken out, changed and put back, because toMap() returns a copy. knItems_ itself
    // stays unchecked, ready for the next value.
    QVariantMap checked = items[row].toMap();
    checked[QStringLiteral("checked")] = true;
    items[row] = checked;
    setProperty("knValue", QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("current"), itemText(row)}});
    // The closed control is sized for its current entry, so a new choice may change its width.
    updateGeometry();
    update();
}

// Measures the current entry alone and not the widest one, which would make the closed control as
// wide as the longest language name. The 2 added matches the indent of the text in paintEvent.
QSize LanguagePicker::sizeHint() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With nothing selected the index is -1, and the first row is measured instead; paintEvent
    // falls back in the same way.
    const int index = std::max(0, currentIndex());
    const QModelIndex current = model()->index(index, 0);
    const QSize text(entryWidth(static_cast<const LanguageEntryDelegate*>(itemDelegate())->fonts(), current.data().toString(),
                                rowKind(current)) + 2, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

// The minimum equals the hint, so a layout that respects it does not squeeze the entry's text.
QSize LanguagePicker::minimumSizeHint() const { return sizeHint(); }

// Another picker may have changed the recent languages since the last refresh, so they are
// compared again on opening. After a refill, refresh() has to select the row once more.
void LanguagePicker::showPopup() {
    const auto recent = LanguageTag::recentTags();
    if (!filledRecent_ || *filledRecent_ != tagsOf(recent)) {
        fillEntries(recent);
        refresh();
    }
    // The closed control may be much narrower than the longest entry, so the list gets its own
    // minimum width before it is shown.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 4);
    QComboBox::showPopup();
}

void LanguagePicker::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style draws just the frame and arrow; the entry, with
    // its two fonts, is painted on top by drawEntry.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QModelIndex current = model()->index(std::max(0, currentIndex()), 0);
    drawEntry(painter, static_cast<const LanguageEntryDelegate*>(itemDelegate())->fonts(), field.adjusted(2, 0, 0, 0), current.data().toString(), rowKind(current),
              ui::controlInk(*this, QPalette::ButtonText));
}

LanguageEditor::LanguageEditor(ui::Binding<std::optional<LanguageTag>> value, const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Language"), tooltip, parent) {
    picker_ = new LanguagePicker(std::move(value), this);
    picker_->setAccessibleName(tr("Language & Locale"));
    ui::accessibility::readAsDropDown(picker_);
    addControl(picker_);
    // The font of the row's controls reaches the closed pop-up's size.
    picker_->updateGeometry();
}

}  // namespace kn
