#pragma once
// The "Empty Glyphs" button that the content editor of a section places: a small rounded button
// whose menu holds one toggle, "Show Empty (Undesigned) Glyphs". The toggle shows the section's
// stored choice, or without one the default of its content and layout; flipping it stores a
// choice. Looking never writes.
#include <QToolButton>

#include <optional>

#include "app/design/content_kinds.hpp"
#include "app/design/layout_type.hpp"
#include "app/design/missing_glyph_options.hpp"
#include "app/runtime/binding.hpp"

class QMenu;

namespace kn {

class MissingGlyphOptionsEditor : public QToolButton {
    Q_OBJECT
public:
    MissingGlyphOptionsEditor(ui::Binding<MissingGlyphOptions> missingGlyphs, LayoutType layout,
                              std::optional<StringInterpretation> stringInterpretation, double height,
                              QWidget* parent = nullptr);

    // Whether the toggle shows on now.
    bool showsEmptyGlyphs() const;
    // Flips the toggle as its menu entry does.
    void flip();
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fillMenu(QMenu* menu);
    void refresh();

    ui::Binding<MissingGlyphOptions> missingGlyphs_;
    LayoutType layout_;
    std::optional<StringInterpretation> interpretation_;
    double height_;
    bool hovered_ = false;
};

}  // namespace kn
