#pragma once
// The content of the glyph grid's row alignment popover: where, in percent of a fixed row's height
// from its top, every glyph's baseline sits. The percentage with a stepper beside it, a vertical
// slider whose top is the top of the row, and a picture of a row whose red line marks the baseline
// all stay in step; every change is written at once.
#include <QDoubleSpinBox>
#include <QWidget>

#include "app/runtime/binding.hpp"

class QLabel;

namespace kn {

namespace ui {
class PopoverHeader;
class VerticalSlider;
}  // namespace ui

// The picture of a row: a tinted panel, a red line at the offset and four glyph boxes standing on
// it, with label bars under them when the section labels its glyphs.
class RowAlignmentPicture : public QWidget {
    Q_OBJECT
public:
    // panelInset: the room above and below the panel, into which the sketch may reach.
    RowAlignmentPicture(ui::Binding<double> offset, bool usesGlyphInfoLabels, double panelInset,
                        QWidget* parent = nullptr);
    // The red line's centre in a panel of height h.
    static double baselineY(double offset, double height) { return offset / 100 * height; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::Binding<double> offset_;
    bool usesGlyphInfoLabels_;
    double panelInset_;
};

class RowAlignmentEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 260;
    static constexpr int pictureHeight = 81;

    RowAlignmentEditor(ui::Binding<double> verticalAlignmentOffset, bool usesGlyphInfoLabels, double edgePadding,
                       QWidget* parent = nullptr);

    ui::PopoverHeader* header() const { return header_; }
    QLabel* percent() const { return percent_; }
    QDoubleSpinBox* stepper() const { return stepper_; }
    ui::VerticalSlider* slider() const { return slider_; }
    RowAlignmentPicture* picture() const { return picture_; }

private:
    void refresh();

    ui::Binding<double> offset_;
    ui::PopoverHeader* header_;
    QLabel* percent_;
    QDoubleSpinBox* stepper_;
    ui::VerticalSlider* slider_;
    RowAlignmentPicture* picture_;
};

}  // namespace kn
