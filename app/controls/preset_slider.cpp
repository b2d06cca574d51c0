/*
 * Ties a horizontal slider to a bound integer by letting the slider count preset indices and
 * translating on both sides. A thumb move looks up the preset at the new index and writes it to
 * the binding; a change of the binding goes through refresh(), which looks up the nearest index
 * and moves the thumb. The caption listens to the same valueChanged signal and reads its text and
 * position back from the slider, so it keeps no copy of the value. Both share the arithmetic in
 * PresetGuide.
 */
#include "app/controls/preset_slider.hpp"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cstdlib>

#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

PresetSlider::PresetSlider(Binding<int> value, std::vector<int> presets, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), binding_(std::move(value)), presets_(std::move(presets)) {
    const int count = int(presets_.size());
    // Five presets give the range 0 to 4. An empty list would give an upper end of -1, so it is
    // held at 0.
    setRange(0, std::max(0, count - 1));
    setSingleStep(1);
    setPageStep(1);
    setTickInterval(1);
    setTickPosition(count > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this](int index) {
        // refreshing_ marks moves made by refresh(). Without that test, a bound 17 with presets
        // 10, 20 and 30 would be overwritten by 20 as soon as the thumb was placed. The index test
        // keeps an empty list from being read.
        if (refreshing_ || index < 0 || index >= int(presets_.size())) return;
        const int chosen = presets_[size_t(index)];
        if (binding_.get() != chosen) binding_.set(chosen);
    });
    refreshOn(this, binding_, [this] { refresh(); });
}

int PresetSlider::nearestIndex(const std::vector<int>& presets, int value) {
    int best = 0;
    // The strict comparison keeps the earlier index on a tie: for presets 10 and 20 and the value
    // 15, 5 < 5 fails and index 0 stays. The difference is taken in 64 bits because two ints far
    // apart, such as 2000000000 and -2000000000, differ by more than an int holds.
    for (int i = 1; i < int(presets.size()); ++i) {
        if (std::abs(int64_t(presets[size_t(i)]) - value) < std::abs(int64_t(presets[size_t(best)]) - value)) best = i;
    }
    return best;
}

void PresetSlider::refresh() {
    const int index = nearestIndex(presets_, binding_.get());
    if (index == value()) return;
    // The flag is used rather than blocked signals: valueChanged still goes out, and the caption
    // needs it to follow the thumb.
    refreshing_ = true;
    setValue(index);
    refreshing_ = false;
}

int PresetSlider::handleWidth() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).width();
}

double PresetSlider::thumbCentre(int index) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // The centre can travel only the groove's width less one handle, starting half a handle in.
    // With a groove of 210 at x 0, a handle of 10 and five presets, index 1 gives 0 + 5 + 200 × 1
    // ÷ 4 = 55.
    const int span = groove.width() - handle.width();
    return groove.x() + handle.width() / 2.0 + PresetGuide::sliderGuide(span, int(presets_.size()), index);
}

double PresetGuide::sliderGuide(double width, int count, int index) {
    if (count < 2) return width * 0.5;
    return width * index / (count - 1);
}

double PresetGuide::labelGuide(double captionWidth, int index, int count) {
    if (index <= 0) return 0;
    if (index < count - 1) return captionWidth / 2;
    return captionWidth;
}

// The slider is not owned and is read on each paint, so it must live as long as the caption does.
PresetSliderCaption::PresetSliderCaption(PresetSlider* slider, std::function<QString(int)> text, QWidget* parent)
    : QWidget(parent), slider_(slider), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(slider_, &QSlider::valueChanged, this, &PresetSliderCaption::refresh);
    refresh();
}

QString PresetSliderCaption::text() const {
    const auto& presets = slider_->presets();
    // This return must come before the clamp, whose upper bound would otherwise be -1, below its
    // lower bound.
    if (presets.empty()) return {};
    return text_(presets[size_t(std::clamp(slider_->presetIndex(), 0, int(presets.size()) - 1))]);
}

QRectF PresetSliderCaption::capsuleRect() const {
    const QFontMetricsF metrics(font());
    const double width = std::ceil(metrics.horizontalAdvance(text())) + 12;
    const double height = std::ceil(metrics.height()) + 2;
    const int count = int(slider_->presets().size());
    const int index = slider_->presetIndex();
    // The thumb's centre in this widget's coordinates; the first and last captions line up with
    // the thumb's outer edge, which is where the slider's track ends.
    const QPoint centre = mapFrom(window(), slider_->mapTo(window(), QPoint(int(std::round(slider_->thumbCentre(index))), 0)));
    double anchor = centre.x();
    // At index 0 a centre of 8 and a handle 16 wide give the anchor 0, and labelGuide takes
    // nothing off, so the capsule starts at 0. At the last index the anchor is the thumb's right
    // edge and the whole width is taken off.
    if (count >= 2 && index <= 0) anchor -= slider_->handleWidth() / 2.0;
    if (count >= 2 && index >= count - 1) anchor += slider_->handleWidth() / 2.0;
    const double left = anchor - PresetGuide::labelGuide(width, index, count);
    return {std::round(left), 0, width, height};
}

QSize PresetSliderCaption::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The paddings of 12 and 2 must match those in capsuleRect(), or the fixed height would no
    // longer fit the capsule.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 12, int(std::ceil(metrics.height())) + 2};
}

// The zero width lets a layout make the caption narrower than its current text.
QSize PresetSliderCaption::minimumSizeHint() const { return {0, sizeHint().height()}; }

void PresetSliderCaption::refresh() {
    setAccessibleName(text());
    setProperty("knValue", text());
    update();
}

void PresetSliderCaption::paintEvent(QPaintEvent*) {
    if (slider_->presets().empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(capsule, Qt::AlignCenter, text());
}

}  // namespace kn::ui
