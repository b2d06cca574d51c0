#pragma once
// One row of a proof's font list: the check box that takes the font into the exported proof, the
// names, the default badge and, below the names, the font's details (axis values, the font editor
// that has its project open, its file) or the notice of what is missing. Everything shown is
// worked out again from the font at each refresh (font_list_row::makeRow).
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/fontlists/models/font_list_row.hpp"
#include "app/projects/active_companion_plugin.hpp"

class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace kn::ui {
class Notice;
}

namespace kn {

// A row's name line: the family and the separator in the label's font, the style in semibold (600)
// and the suffix in its own colour, laid out once as one line with a format for each part and drawn
// from that layout. It measures and draws as a rich-text label of the same parts did (the same
// size, the line centred in its height by whole pixels, the same pixels) without its document,
// which was parsed and laid out three or four times for each name shown. Its text is the plain
// line that the rich text read as.
class NameLineLabel : public QLabel {
public:
    explicit NameLineLabel(QWidget* parent = nullptr);
    void setLine(const font_list_row::NameLine& line, const QColor& suffixColor);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    std::optional<font_list_row::NameLine> line_;
    QColor suffixColor_;
    QTextLayout layout_;
    QSizeF lineSize_;
};

// A label of one line of plain text that works out its size once: a plain-text label measures its
// text three times for its minimum size (at its width, at no width and at any width), which for a
// line that never wraps are the same. Sizes and pixels are the plain label's.
class PlainLineLabel : public QLabel {
public:
    explicit PlainLineLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Whether it is one line of plain text that this label measures itself; otherwise it measures
    // as a label.
    bool isOneLine() const;
    // What the size was worked out from.
    struct Measured {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = -1;
        int frameWidth = 0;
        Qt::Alignment alignment;
        QSize minimumSize;
        QSize size;
    };
    mutable std::optional<Measured> measured_;
};

class FontPickerListItem : public QWidget {
    Q_OBJECT
public:
    // The row at an index of the list; its parts are named after it ("fontName:3").
    explicit FontPickerListItem(int index, QWidget* parent = nullptr);

    // Shows the font. `editor` is the companion plug-in that has the font's project open, if any.
    void showFont(const ProofFont& font, const font_list_row::RowContext& context,
                  const std::optional<ActiveCompanionPlugin>& editor);

    const font_list_row::Row& row() const { return row_; }
    QCheckBox* activeBox() const { return active_; }
    bool isHovered() const { return isHovered_; }
    void setHovered(bool hovered);

signals:
    void activeToggled(bool on);
    // The Open button of the project-not-open notice.
    void openProjectClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshOpenButton();
    void restyle();
    void restyleNoticeSymbol();
    ui::Notice* missingNotice();
    ui::Notice* notOpenNotice();
    QString name(const char* part) const;

    int index_ = 0;
    bool isHovered_ = false;
    font_list_row::Row row_;
    // What the row was last drawn from: showing the same again changes nothing.
    struct Shown {
        font_list_row::Row row;
        bool active = false;
        std::optional<url::Url> file;
        std::optional<url::Url> editorVenue;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> shown_;
    QCheckBox* active_ = nullptr;
    QWidget* column_ = nullptr;
    QGraphicsOpacityEffect* columnOpacity_ = nullptr;
    NameLineLabel* name_ = nullptr;
    ui::Notice* notice_ = nullptr;
    QLabel* noticeSymbol_ = nullptr;
    QWidget* details_ = nullptr;
    PlainLineLabel* axes_ = nullptr;
    QLabel* editorIcon_ = nullptr;
    QLabel* fileIcon_ = nullptr;
    PlainLineLabel* file_ = nullptr;
    // The compilation indicator's place in the file line, 4 pt after the file label.
    QWidget* indicatorSlot_ = nullptr;
    ui::Notice* notOpen_ = nullptr;
    QLabel* badge_ = nullptr;
};

// The icon of a file's type from the desktop's icon theme, at a side in points; null for none.
QPixmap fontListFileIcon(const std::optional<url::Url>& file, int side);

}  // namespace kn
