#pragma once
// The rows of how a glyph grid draws each cell: the metric lines over every glyph (a menu whose
// button sums them up beside a small picture of the lines), the glyph name under each glyph, and
// whether glyphs ignore the em box when the grid sizes its cells.
#include <QColor>
#include <QImage>
#include <QSizeF>

#include "app/design/glyph_sizing.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/glyphgrid/glyph_labels.hpp"
#include "app/glyphgrid/glyph_overlays.hpp"
#include "app/runtime/binding.hpp"

class QCheckBox;
class QPainter;

namespace kn {

namespace ui {
class MenuButton;
}

namespace glyph_overlays_icon {

inline constexpr QSizeF size{11, 12};
inline constexpr double lineThickness = 1;
// The opacity of the lines that are off: 0.28 in the light scheme, 0.4 in the dark one.
inline double dimmedOpacity(bool dark) { return dark ? 0.4 : 0.28; }

// Paints the picture of the overlays in `color` into the rectangle (of the icon's size): the lines
// that are on in full, the others dimmed; with none on, every line dimmed, cut along the diagonal
// from the top-left to the bottom-right corner, and struck through.
void paint(QPainter& painter, const QRectF& rect, const GlyphOverlays& overlays, const QColor& color, bool dark,
           double thickness = lineThickness);
// The picture at a device pixel ratio.
QImage image(const GlyphOverlays& overlays, const QColor& color, bool dark, double devicePixelRatio);

}  // namespace glyph_overlays_icon

class GlyphOverlaysEditor : public DesignEditorRow {
    Q_OBJECT
public:
    GlyphOverlaysEditor(ui::Binding<GlyphOverlays> value, const QString& tooltip, QWidget* parent = nullptr);

    // "All", "None" or "Some" for the five line switches (the extension counts for none).
    static QString summaryWord(const GlyphOverlays& overlays);
    // "Metric Lines: " and the word.
    static QString summary(const GlyphOverlays& overlays);

    ui::MenuButton* menu() const { return menu_; }
    // Fills a menu with the entries for the current value (the button's menu does it as it opens).
    void fillMenu(QMenu* menu);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // Sets the five line switches on the next turn of the main queue.
    void setAllLinesLater(bool on);

    ui::Binding<GlyphOverlays> value_;
    ui::MenuButton* menu_;
};

class GlyphInfoLabelsEditor : public DesignEditorRow {
    Q_OBJECT
public:
    explicit GlyphInfoLabelsEditor(ui::Binding<GlyphInfoLabels> value, QWidget* parent = nullptr);
    QCheckBox* toggle() const { return toggle_; }

private:
    QCheckBox* toggle_;
};

class GlyphSizingEditor : public DesignEditorRow {
    Q_OBJECT
public:
    GlyphSizingEditor(ui::Binding<GlyphSizing> value, const QString& tooltip, QWidget* parent = nullptr);
    QCheckBox* toggle() const { return toggle_; }

private:
    QCheckBox* toggle_;
};

}  // namespace kn
