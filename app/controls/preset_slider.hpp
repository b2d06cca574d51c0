#pragma once
// A slider over a short list of whole-number presets, one tick mark per preset, that stops only on
// the presets; and the guides that place a caption at the slider's thumb.
//
// The slider moves over preset indices, so that it reports exactly the presets however unevenly
// they are spaced. A bound value that is no preset leaves the thumb at the nearest preset (the
// lower one on a tie) and the value as it is until the user moves the thumb.
#include <QSlider>
#include <QWidget>

#include <vector>

#include "app/runtime/binding.hpp"

namespace kn::ui {

class PresetSlider : public QSlider {
    Q_OBJECT
public:
    // The presets in ascending order; an empty list makes a slider from 0 to 0 without ticks that
    // writes nothing.
    PresetSlider(Binding<int> value, std::vector<int> presets, QWidget* parent = nullptr);

    const std::vector<int>& presets() const { return presets_; }
    // The index of the preset nearest to a value (the lower one on a tie); 0 without presets.
    static int nearestIndex(const std::vector<int>& presets, int value);
    // The index the thumb shows.
    int presetIndex() const { return value(); }
    // The x of the thumb's centre at a preset index, in the slider's coordinates.
    double thumbCentre(int index) const;
    int handleWidth() const;

    // Brings the thumb in line with the bound value.
    void refresh();

private:
    Binding<int> binding_;
    std::vector<int> presets_;
    bool refreshing_ = false;
};

namespace PresetGuide {
// The x of the tick of preset index of count in a slider of the width: width × index ÷ (count − 1),
// or half the width when count is less than 2.
double sliderGuide(double width, int count, int index);
// The point of a caption of the width that lines up with the tick: its leading edge for the
// first preset (index 0 or less), its trailing edge for the last, its centre otherwise.
double labelGuide(double captionWidth, int index, int count);
}  // namespace PresetGuide

// A caption that names the slider's current preset in a capsule at the thumb: the centre at a
// middle tick, the leading edge at the first and the trailing edge at the last, so that it never
// overhangs the slider's ends. Placed right above the slider, as wide as the slider.
class PresetSliderCaption : public QWidget {
    Q_OBJECT
public:
    PresetSliderCaption(PresetSlider* slider, std::function<QString(int value)> text, QWidget* parent = nullptr);

    QString text() const;
    // The capsule's frame in the caption's coordinates.
    QRectF capsuleRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    PresetSlider* slider_;
    std::function<QString(int)> text_;
};

}  // namespace kn::ui
