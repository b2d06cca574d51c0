// The preset slider and its guides, the vertical slider's mapping, drags, sizes and colours (and
// its look against reference pictures), and the resize handle's limits, threshold and hover.
#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "app/controls/preset_slider.hpp"
#include "app/controls/resize_handle.hpp"
#include "app/controls/tests/pointer_support.hpp"
#include "app/controls/vertical_slider.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/state.hpp"

namespace kn::ui {
namespace {

// The slider runs on indices while the bound state holds the preset itself. Each case checks first
// that building the slider writes nothing back, then moves it from the user's side, and last
// changes the state from outside.
TEST(PresetSlider, ReportsExactlyThePresets) {
    struct Case {
        std::vector<int> presets;
        int initial;
        int initialIndex;
        std::vector<int> reported;  // for indices 0, 1, ...
    };
    // 35 is 5 away from both 30 and 40 and index 1 is expected, so a tie goes to the lower preset.
    // 7 is 3 away from 4 but 1 away from 8, so it lands on index 3. The uneven steps of 1, 2, 4, 8
    // show that the thumb moves by position in the list and not in proportion to the value.
    for (const Case& c : {Case{{20, 30, 40, 50}, 35, 1, {20, 30, 40, 50}}, Case{{1, 2, 4, 8}, 1, 0, {1, 2, 4, 8}},
                          Case{{1, 2, 4, 8}, 7, 3, {1, 2, 4, 8}}}) {
        State<int> value(c.initial);
        PresetSlider slider(value.binding(), c.presets);
        EXPECT_EQ(slider.minimum(), 0);
        EXPECT_EQ(slider.maximum(), int(c.presets.size()) - 1);
        EXPECT_EQ(slider.tickPosition(), QSlider::TicksBelow);
        // A value that is no preset: the thumb at the nearest, the value unchanged.
        EXPECT_EQ(slider.presetIndex(), c.initialIndex);
        EXPECT_EQ(value.get(), c.initial);
        // Each index the user moves to reports its preset.
        for (int i = 0; i < int(c.reported.size()); ++i) {
            // A Qt slider signals only a real change of its value, so an index it already stands
            // on would report nothing.
            if (i == c.initialIndex) continue;
            slider.setValue(i);
            EXPECT_EQ(value.get(), c.reported[size_t(i)]);
        }
        // This moves the thumb in the last case: its loop skipped index 3 and stopped at 4, and
        // the action takes it on to 8. In the other two the loop has already ended on the last
        // preset, and the action must leave it there.
        slider.triggerAction(QSlider::SliderToMaximum);
        EXPECT_EQ(value.get(), c.reported.back());
        QApplication::processEvents();
        // The opposite direction: the state changes and the thumb has to follow. Events run before
        // the index is read, so an update that arrives through the event loop counts too.
        value.set(c.presets[1]);
        QApplication::processEvents();
        EXPECT_EQ(slider.presetIndex(), 1);
    }
}

// With no presets the range shrinks to 0..0 and there is no preset to report, so the bound value
// has to survive whatever the user does.
TEST(PresetSlider, EmptyPresetsAndGuides) {
    State<int> value(3);
    PresetSlider empty(value.binding(), {});
    EXPECT_EQ(empty.minimum(), 0);
    EXPECT_EQ(empty.maximum(), 0);
    EXPECT_EQ(empty.tickPosition(), QSlider::NoTicks);
    // Maximum and minimum are both 0, so the action has nowhere to go and 3 stays.
    empty.triggerAction(QSlider::SliderToMaximum);
    EXPECT_EQ(value.get(), 3);

    // The arguments are width, count and index. The presets split the width into count - 1 gaps,
    // so index 2 of 4 in 300 sits at 300 * 2 / 3 = 200. One preset or none leaves no gap to divide
    // by, and the middle is expected instead.
    EXPECT_EQ(PresetGuide::sliderGuide(200, 1, 0), 100);
    EXPECT_EQ(PresetGuide::sliderGuide(200, 0, 0), 100);
    EXPECT_EQ(PresetGuide::sliderGuide(300, 4, 0), 0);
    EXPECT_EQ(PresetGuide::sliderGuide(300, 4, 2), 200);
    EXPECT_EQ(PresetGuide::sliderGuide(300, 4, 3), 300);
    // Here the index comes before the count, the reverse of sliderGuide. The first label is held
    // by its left edge, the last by its right edge and those between by their middle, so the end
    // labels do not stick out past the slider. An index of -1 counts as the first.
    EXPECT_EQ(PresetGuide::labelGuide(40, -1, 4), 0);
    EXPECT_EQ(PresetGuide::labelGuide(40, 0, 4), 0);
    EXPECT_EQ(PresetGuide::labelGuide(40, 2, 4), 20);
    EXPECT_EQ(PresetGuide::labelGuide(40, 3, 4), 40);
}

TEST(PresetSlider, CaptionSitsAtTheThumbWithinTheSlider) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    State<int> value(20);
    auto* slider = new PresetSlider(value.binding(), {20, 30, 40, 50, 60, 70, 80});
    auto* caption = new PresetSliderCaption(slider, [](int v) { return QString::number(v); });
    column->addWidget(caption);
    column->addWidget(slider);
    window.resize(260, 80);
    window.show();
    QApplication::processEvents();
    // Caption and slider are siblings in the column, so the difference of their x positions turns
    // slider coordinates into the caption's own, in which capsuleRect is given.
    const int sliderLeft = slider->x() - caption->x();
    const int sliderRight = sliderLeft + slider->width();
    for (int index = 0; index < 7; ++index) {
        slider->setValue(index);
        const QRectF capsule = caption->capsuleRect();
        EXPECT_EQ(caption->text(), QString::number(20 + 10 * index));
        EXPECT_GE(capsule.left() + 1, sliderLeft) << index;
        EXPECT_LE(capsule.right() - 1, sliderRight) << index;
        const double thumb = sliderLeft + slider->thumbCentre(index);
        // At the ends the capsule lines up with the outer edge of the thumb, half a handle from
        // its centre, because centring it there could push it past the slider. Away from the ends
        // it is centred. The 1 px allows for rounding.
        if (index == 0) { EXPECT_NEAR(capsule.left(), thumb - slider->handleWidth() / 2.0, 1); }
        if (index == 6) { EXPECT_NEAR(capsule.right(), thumb + slider->handleWidth() / 2.0, 1); }
        if (index == 3) { EXPECT_NEAR(capsule.center().x(), thumb, 1); }
    }
    // The loop ended on index 6, and the state followed the slider there: 20 + 10 * 6.
    EXPECT_EQ(value.get(), 80);
}

using Range = VerticalSlider::Range;

// A move with the left button held (the test pointer's moves hold no button).
void sliderDragMove(QWidget* window, QPoint position) {
    // Pointer keeps its clock private, so these moves count their own time, 10 ms apart.
    static int clock = 500000;
    clock += 10;
    QWindow* handle = window->windowHandle();
    // The held button goes in the state and the changed button is none, which is how a drag
    // differs from a press. With an empty state, widgets would see a plain hover move.
    qt_handleMouseEvent(handle, position, handle->mapToGlobal(position), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove,
                        Qt::NoModifier, clock);
    QApplication::processEvents();
}

TEST(VerticalSlider, MapsValuesToThePuckAndBack) {
    // Reader 136 high (a 120 frame and the overhang of a 16 puck): lower at 128, upper at 8.
    EXPECT_EQ(VerticalSlider::puckCentreY(0, {0, 100}, 136, 16), 128);
    // The puck's centre travels over the height less one diameter, 136 - 16 = 120, starting half a
    // puck from either end. Half the range is therefore 128 - 60 = 68.
    EXPECT_EQ(VerticalSlider::puckCentreY(100, {0, 100}, 136, 16), 8);
    EXPECT_EQ(VerticalSlider::puckCentreY(50, {0, 100}, 136, 16), 68);
    EXPECT_EQ(VerticalSlider::puckCentreY(150, {0, 100}, 136, 16), -52);  // not clamped
    EXPECT_EQ(VerticalSlider::puckCentreY(5, {5, 5}, 136, 16), 128);      // equal bounds: the bottom
    struct Case {
        double y;
        Range range;
        std::optional<double> step;
        double value;
    };
    // The inverse is (128 - y) / 120 of the range, with the result kept inside the bounds. For
    // 67.3 that is 50.58, which a step of 1 rounds to 51; for 80 in 0..10 it is 4, exactly one
    // step of 4. Equal bounds must give the bound itself, with or without a step.
    for (const Case& c : {Case{128, {0, 100}, std::nullopt, 0}, Case{8, {0, 100}, std::nullopt, 100},
                          Case{500, {0, 100}, std::nullopt, 0}, Case{-500, {0, 100}, std::nullopt, 100},
                          Case{68, {0, 100}, std::nullopt, 50}, Case{67.3, {0, 100}, 1.0, 51},
                          Case{-500, {0, 10}, 4.0, 10},  // 10 ÷ 4 rounds to 3 steps, 12: kept at 10
                          Case{80, {0, 10}, 4.0, 4}, Case{30, {5, 5}, std::nullopt, 5}, Case{30, {5, 5}, 1.0, 5}}) {
        const double value = VerticalSlider::valueAt(c.y, c.range, c.step, 136, 16);
        EXPECT_DOUBLE_EQ(value, c.value) << c.y << " in " << c.range.lower << "…" << c.range.upper;
        EXPECT_FALSE(std::isnan(value));
    }
    // The sweep also covers the half puck at either end, above 8 and below 128, where the value
    // rests on a bound. With a step of 1 each result must be a whole number.
    for (double y = 0; y <= 136; y += 0.7) {
        const double value = VerticalSlider::valueAt(y, {0, 100}, 1.0, 136, 16);
        EXPECT_EQ(value, std::round(value));
    }
}

TEST(VerticalSlider, SizesOverhangAndAccent) {
    struct Case {
        ControlSize size;
        double diameter;
        double track;
    };
    QWidget host;
    State<double> value(0);
    // Both sliders share one state and one parent, so a single change of the value or of the
    // parent's environment reaches the two layouts alike.
    auto* overhanging = new VerticalSlider(value.binding(), {0, 100}, 1.0, false, {}, &host);
    auto* inside = new VerticalSlider(value.binding(), {0, 100}, 1.0, true, {}, &host);
    overhanging->setFrameSize({30, 120});
    inside->setFrameSize({30, 120});
    for (const Case& c : {Case{ControlSize::mini, 13, 3}, Case{ControlSize::small, 16, 4}, Case{ControlSize::regular, 20, 4},
                          Case{ControlSize::extraLarge, 20, 4}}) {
        Environment::set(&host, keys::controlSize, c.size);
        EXPECT_EQ(overhanging->diameter(), c.diameter);
        EXPECT_EQ(overhanging->trackRect().width(), c.track);
        // Half a puck is added above and below the frame, rounded up to whole pixels: a 13 puck
        // gives 120 + 2 * 7 = 134, a 20 puck 140. The inside layout keeps the frame's height and
        // shortens the puck's travel instead.
        EXPECT_EQ(overhanging->height(), 120 + 2 * int(std::ceil(c.diameter / 2)));
        EXPECT_EQ(inside->height(), 120);
    }
    // The loop left the size at extraLarge. The positions below rely on a puck of 16 with a radius
    // of 8.
    Environment::set(&host, keys::controlSize, ControlSize::small);
    // Lower bound: the centre on the frame's bottom edge (overhanging), or the puck's bottom edge
    // on it (inside); the accent part is empty.
    EXPECT_EQ(overhanging->puckCentre().y(), 8 + 120);
    EXPECT_EQ(inside->puckCentre().y() + 8, 120);
    EXPECT_EQ(overhanging->accentRect().height(), 0);
    value.set(100);
    EXPECT_EQ(overhanging->puckCentre().y(), 8);
    // At the upper bound the accent covers the whole track, which is as long as the frame and not
    // as the taller widget.
    EXPECT_EQ(overhanging->accentRect().height(), overhanging->trackRect().height());
    EXPECT_EQ(overhanging->trackRect().height(), 120);
}

TEST(VerticalSlider, ColoursByScheme) {
    const QColor primary(Qt::black);
    struct Case {
        ColorScheme scheme;
        ColorSchemeContrast contrast;
        double trackAlpha;
        QColor fill;
        QColor ring;
        double ringWidth;
    };
    // Takes the colour by value, so the caller's stays unchanged.
    const auto alpha = [](QColor c, double a) {
        c.setAlphaF(float(a));
        return c;
    };
    for (const Case& c : {Case{ColorScheme::light, ColorSchemeContrast::standard, 0.12, Qt::white, alpha(Qt::black, 0.04), 0.5},
                          Case{ColorScheme::light, ColorSchemeContrast::increased, 0.5, Qt::white, alpha(Qt::black, 0.67), 1},
                          Case{ColorScheme::dark, ColorSchemeContrast::standard, 0.18, QColor(0x98, 0x97, 0x97), alpha(Qt::black, 0.16), 0.5},
                          Case{ColorScheme::dark, ColorSchemeContrast::increased, 0.45, QColor(0x5e, 0x5e, 0x5e), alpha(Qt::white, 0.7), 1}}) {
        const auto colours = VerticalSlider::colors(c.scheme, c.contrast, primary);
        // QColor stores channels as 16-bit integers, so an alpha such as 0.12 does not come back
        // exactly. The fill is compared without its alpha, the ring with it.
        EXPECT_NEAR(colours.track.alphaF(), c.trackAlpha, 0.002);
        EXPECT_EQ(colours.puckFill.rgb(), c.fill.rgb());
        EXPECT_EQ(colours.puckRing.rgba(), c.ring.rgba());
        EXPECT_EQ(colours.ringWidth, c.ringWidth);
    }
    // Increased contrast changes the ring, not the puck's place.
    QWidget host;
    State<double> value(30);
    auto* slider = new VerticalSlider(value.binding(), {0, 100}, std::nullopt, false, {}, &host);
    const QPointF before = slider->puckCentre();
    // Set on the parent after the slider exists, so the slider has to pick up an inherited change
    // while it is alive.
    Environment::set(&host, keys::colorSchemeContrast, ColorSchemeContrast::increased);
    EXPECT_EQ(slider->currentColors().ringWidth, 1);
    EXPECT_EQ(slider->puckCentre(), before);
}

TEST(VerticalSlider, DragsThatStartOnThePuckMoveIt) {
    QWidget window;
    window.resize(100, 220);
    State<double> value(50);
    // Records the edit callback in order: true for a drag that took hold, false for the end of a
    // gesture.
    std::vector<bool> editing;
    auto* slider = new VerticalSlider(value.binding(), {0, 100}, 1.0, false, [&](bool on) { editing.push_back(on); }, &window);
    Environment::set(slider, keys::controlSize, ControlSize::small);
    slider->setFrameSize({30, 120});
    slider->move(35, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::Pointer pointer(&window);
    // At 50 the centre is at y 68 of 136. The first gesture leaves the value alone, so this point
    // is still on the puck for the second.
    const QPointF puck = slider->puckCentre();

    // Started 20 px (1.25 × 16) above the puck: nothing moves, the end is still reported.
    pointer.moveTo(slider, puck - QPointF(0, 20));
    pointer.press(pointer.in(slider, puck - QPointF(0, 20)));
    sliderDragMove(&window, pointer.in(slider, {15, 5}));
    pointer.release(pointer.in(slider, {15, 5}));
    EXPECT_EQ(value.get(), 50);
    // A lone false: the end is reported even though no start was, so a receiver must accept an end
    // without a beginning.
    EXPECT_EQ(editing, std::vector<bool>{false});

    // Dragged from the puck to far below and far above the slider: exactly the bounds.
    editing.clear();
    pointer.moveTo(slider, puck);
    pointer.press(pointer.in(slider, puck));
    EXPECT_TRUE(slider->isValidDrag());
    // With the slider at y 40 in a window 220 high, this point and the one at -60 lie outside the
    // window. The pressed widget still gets the moves, and the value must stop at the bounds.
    sliderDragMove(&window, pointer.in(slider, {15, 200}));
    EXPECT_EQ(value.get(), 0);
    sliderDragMove(&window, pointer.in(slider, {15, -60}));
    EXPECT_EQ(value.get(), 100);
    pointer.release(pointer.in(slider, {15, -60}));
    EXPECT_FALSE(slider->isValidDrag());
    EXPECT_EQ(editing, (std::vector<bool>{true, false}));
    EXPECT_EQ(slider->puckCentre().y(), 8);

    // The keyboard steps by the step and stops at the bounds.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(value.get(), 99);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(value.get(), 0);
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_EQ(value.get(), 0);
}

// Sliders at 0, 50 and 100 in the four looks against reference pictures.
QImage verticalSliderStrip(bool dark) {
    // A fixed palette, filled background and fixed size keep the system's theme out of the
    // picture.
    QWidget host;
    QPalette palette(dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black), dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    // Six sliders, 40 px apart from x 10, make 250 px. Each is 136 high with its overhang and
    // starts at y 7, so it ends at 143 of 150.
    host.setFixedSize(6 * 40 + 10, 150);
    // Held by pointer so that each state keeps its address when the vector grows, as the sliders
    // are bound to the earlier ones by then.
    std::vector<std::unique_ptr<State<double>>> states;
    int x = 10;
    for (ColorSchemeContrast contrast : {ColorSchemeContrast::standard, ColorSchemeContrast::increased}) {
        for (double v : {0.0, 50.0, 100.0}) {
            states.push_back(std::make_unique<State<double>>(v));
            auto* slider = new VerticalSlider(states.back()->binding(), {0, 100}, 1.0, false, {}, &host);
            Environment::set(slider, keys::controlSize, ControlSize::small);
            Environment::set(slider, keys::colorSchemeContrast, contrast);
            // Otherwise showing the window could give one slider the focus and change how it is
            // drawn.
            slider->setFocusPolicy(Qt::NoFocus);
            slider->setFrameSize({30, 120});
            slider->move(x, 7);
            x += 40;
        }
    }
    host.show();
    QApplication::processEvents();
    return host.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(VerticalSlider, LooksMatchTheirReferences) {
    for (bool dark : {false, true}) {
        const QImage image = verticalSliderStrip(dark);
        const QString path = QStringLiteral(KN_CONTROLS_REFERENCES "/vertical-slider-%1.png").arg(dark ? "dark" : "light");
        // With the variable set, the run writes new pictures and compares nothing, so a pass in
        // that mode says nothing about the look.
        if (std::getenv("KN_WRITE_REFERENCES")) {
            ASSERT_TRUE(image.save(path));
            continue;
        }
        const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << path.toStdString();
        // Stops here on a mismatch, since the loops read both images at the same coordinates. A
        // screen scale other than 1 also changes the grabbed size.
        ASSERT_EQ(image.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                // A pixel counts as different when its worst colour channel is off by more than 24
                // of 255, which lets small differences in edge smoothing pass.
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 24) {
                    ++differing;
                }
            }
        }
        // Half a percent of the pixels may differ: 250 * 150 / 200 is 187 in whole numbers.
        EXPECT_LE(differing, image.width() * image.height() / 200) << path.toStdString();
    }
}

TEST(ResizeHandle, ProposedHeights) {
    // Halves move equally far both ways: 155.5 becomes 156 and 144.5 becomes 144, where std::round
    // on the sum would give 145. The limits themselves are allowed, so 280 passes while 283 and 99
    // give no height at all.
    EXPECT_EQ(ResizeHandle::proposedHeight(150, 5.5, 100, 280), 156);
    EXPECT_EQ(ResizeHandle::proposedHeight(150, -5.5, 100, 280), 144);
    EXPECT_EQ(ResizeHandle::proposedHeight(150, 130, 100, 280), 280);
    EXPECT_EQ(ResizeHandle::proposedHeight(150, 133, 100, 280), std::nullopt);  // not clamped
    EXPECT_EQ(ResizeHandle::proposedHeight(150, -51, 100, 280), std::nullopt);
}

// A shown window with one handle bound to a height of 150 and limited to 100..280. The handle sits
// outside any layout, so it stays put while the height changes and offsets can be measured from
// one starting point. The action captures this, so a stage has to stay where it was built.
struct HandleStage {
    QWidget window;
    State<double> height{150};
    int ends = 0;
    // Owned by the window as its child.
    ResizeHandle* handle;
    test::Pointer pointer{&window};

    explicit HandleStage(bool withAction) {
        window.resize(200, 300);
        // Without an action the handle gets an empty function, which it must not call when a drag
        // ends.
        handle = new ResizeHandle(height.binding(), 100, 280, withAction ? std::function<void()>([this] { ++ends; }) : nullptr, 7, &window);
        handle->move(75, 100);
        window.show();
        // EXPECT because the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QPoint centre() const { return pointer.in(handle, handle->rect().center()); }
    // Presses at the handle's centre, moves by each offset in turn with the button held and
    // releases where the last move ended.
    void drag(std::initializer_list<QPoint> offsets) {
        const QPoint start = centre();
        pointer.moveTo(start);
        pointer.press(start);
        QPoint last = start;
        for (QPoint offset : offsets) sliderDragMove(&window, last = start + offset);
        pointer.release(last);
    }
};

TEST(ResizeHandle, DragsWithinTheLimits) {
    HandleStage stage(true);
    EXPECT_EQ(stage.handle->size(), QSize(50, 18));
    // Shorter than 10 px: nothing.
    stage.drag({QPoint(6, 6)});
    // The move is about 8.5 px long, under the threshold on either axis and along the diagonal. No
    // drag began, so the release does not run the action.
    EXPECT_EQ(stage.height.get(), 150);
    EXPECT_EQ(stage.ends, 0);
    EXPECT_FALSE(stage.handle->isDragging());

    // Down to 278, then a step that would give 283: the height stays at 278.
    const QPoint start = stage.centre();
    // Pressed by hand and not through drag(), because the state is checked while the button is
    // still down.
    stage.pointer.press(start);
    sliderDragMove(&stage.window, start + QPoint(0, 40));
    EXPECT_TRUE(stage.handle->isDragging());
    // The full 40 px count, including the stretch used up by the threshold.
    EXPECT_EQ(stage.height.get(), 190);
    sliderDragMove(&stage.window, start + QPoint(0, 128));
    // Offsets are measured from the press and added to the height at that time: 150 + 128, not 190
    // + 128.
    EXPECT_EQ(stage.height.get(), 278);
    sliderDragMove(&stage.window, start + QPoint(0, 133));
    EXPECT_EQ(stage.height.get(), 278);
    stage.pointer.release(start + QPoint(0, 133));
    EXPECT_EQ(stage.ends, 1);
    EXPECT_FALSE(stage.handle->isDragging());

    // Up past the minimum: the last height inside.
    stage.drag({QPoint(0, -170), QPoint(0, -190)});
    // This drag starts from 278. The first move gives 108; the second would give 88, below 100,
    // and is dropped without clamping to the minimum.
    EXPECT_EQ(stage.height.get(), 108);
    EXPECT_EQ(stage.ends, 2);

    // Without an action a drag ends quietly.
    HandleStage quiet(false);
    quiet.drag({QPoint(0, 20)});
    EXPECT_EQ(quiet.height.get(), 170);
    EXPECT_EQ(quiet.ends, 0);
}

TEST(ResizeHandle, HoverBrightensWithTheWidgetsOwnCursor) {
    HandleStage stage(true);
    EXPECT_EQ(stage.handle->barOpacity(), ResizeHandle::restingOpacity);
    EXPECT_EQ(stage.handle->cursor().shape(), Qt::SizeVerCursor);
    // Inside the margin but off the bar still counts.
    stage.pointer.moveTo(stage.handle, {3, 3});
    EXPECT_TRUE(stage.handle->isHovered());
    EXPECT_EQ(stage.handle->barOpacity(), ResizeHandle::hoveredOpacity);
    // The resize cursor belongs to the widget and not to the application, so there is no override
    // to restore when the pointer leaves.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    stage.pointer.moveTo(QPoint(5, 5));
    EXPECT_FALSE(stage.handle->isHovered());
    EXPECT_EQ(stage.handle->barOpacity(), ResizeHandle::restingOpacity);
    // The handle going away under the pointer leaves no cursor behind.
    stage.pointer.moveTo(stage.centre());
    // Deleting a child also removes it from its parent, so the window does not delete it again. An
    // override cursor would outlive the handle, because no leave event could come to take it back.
    delete stage.handle;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace kn::ui
