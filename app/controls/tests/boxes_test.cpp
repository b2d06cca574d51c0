// Corner presets and their transforms, insettable shapes, boxes (padding, looks, corners, hover,
// the disabled dimming and the capsule overhang) and notices (metrics for every control size, the
// colour rule, layout), with the painted boxes and notices compared to reference images.
#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "app/controls/box.hpp"
#include "app/controls/notice.hpp"
#include "app/controls/system_ui.hpp"
#include "app/runtime/environment_keys.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

using P = CornerRadiusPreset;
using Radii = std::array<double, 4>;

// Both leading corners come first, then both trailing ones, so expected values read as one side
// after the other.
Radii radiiOf(const CornerRadii& r) { return {r.topLeading, r.bottomLeading, r.topTrailing, r.bottomTrailing}; }

// The fixed size makes the expected box sizes independent of fonts and style: 40 × 20 with padding
// 10 on each side must give 60 × 40.
QLabel* fixedBoxContent(QSize size) {
    auto* label = new QLabel;
    label->setFixedSize(size);
    return label;
}

TEST(CornerRadiiPreset, ConstructorsTransformsAndUniform) {
    const CornerRadiiPreset none;
    // The braces list the corners as top leading, bottom leading, top trailing, bottom trailing;
    // nullopt is a corner without a preset. The set-rows also check that the untouched side keeps
    // its old presets.
    const std::vector<std::pair<CornerRadiiPreset, CornerRadiiPreset>> rows{
        {CornerRadiiPreset::none(), {}},
        {CornerRadiiPreset::all(P::tight), {P::tight, P::tight, P::tight, P::tight}},
        {CornerRadiiPreset::top(P::capsule), {P::capsule, std::nullopt, P::capsule, std::nullopt}},
        {CornerRadiiPreset::bottom(P::capsule), {std::nullopt, P::capsule, std::nullopt, P::capsule}},
        {CornerRadiiPreset::leading(P::tight), {P::tight, P::tight, std::nullopt, std::nullopt}},
        {CornerRadiiPreset::trailing(P::tight), {std::nullopt, std::nullopt, P::tight, P::tight}},
        {CornerRadiiPreset::all(P::rounded).settingTop(P::tight), {P::tight, P::rounded, P::tight, P::rounded}},
        {CornerRadiiPreset::all(P::rounded).settingBottom(P::capsule), {P::rounded, P::capsule, P::rounded, P::capsule}},
        {CornerRadiiPreset::all(P::rounded).settingLeading(std::nullopt), {std::nullopt, std::nullopt, P::rounded, P::rounded}},
        {CornerRadiiPreset::leading(P::tight).settingTrailing(P::capsule), {P::tight, P::tight, P::capsule, P::capsule}},
    };
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].first, rows[i].second) << "row " << i;
    EXPECT_EQ(none, CornerRadiiPreset::none());

    // One preset has to stand for four corners. In these rows a single capsule wins over
    // everything, a rounded or missing corner wins over tight, and tight comes out only when all
    // four corners are tight.
    const std::vector<std::pair<CornerRadiiPreset, P>> uniform{
        {{P::tight, std::nullopt, P::tight, P::tight}, P::rounded},
        {{P::rounded, P::capsule, P::tight, P::tight}, P::capsule},
        {CornerRadiiPreset::all(P::tight), P::tight},
        {none, P::rounded},
        {CornerRadiiPreset::trailing(P::capsule), P::capsule},
        {{P::tight, P::rounded, P::tight, P::tight}, P::rounded},
    };
    for (size_t i = 0; i < uniform.size(); ++i) EXPECT_EQ(uniform[i].first.uniform(), uniform[i].second) << "row " << i;

    // The second argument is the control radius: tight halves it, rounded and a missing preset
    // keep it, and a capsule is infinite until the shape's size limits it.
    EXPECT_EQ(corner_radius_preset::radius(P::tight, 5), 2.5);
    EXPECT_EQ(corner_radius_preset::radius(P::rounded, 5), 5);
    EXPECT_EQ(corner_radius_preset::radius(std::nullopt, 5), 5);
    EXPECT_TRUE(std::isinf(corner_radius_preset::radius(P::capsule, 5)));
    EXPECT_EQ(box_style::adaptive(), BoxStyle::standardSimilar);
    // Names must survive the round trip for each listed style, so a new style needs a name that
    // reads back to itself.
    for (BoxStyle style : box_style::allCases) EXPECT_EQ(box_style::named(box_style::name(style)), style);
}

TEST(InsettableShape, InsetsAddUpAndReduceTheRadii) {
    const auto shape = InsettableShape::roundedRectangle(CornerRadii::all(6));
    // Insetting returns a new shape and leaves `shape` unchanged, which is why it can be inset
    // afresh by other amounts below.
    const auto twice = shape.inset(2).inset(3);
    EXPECT_EQ(twice.insetAmount(), 5);
    const QRectF rect(0, 0, 100, 40);
    // 5 off each side of 100 × 40 leaves 90 × 30 starting at (5, 5).
    EXPECT_EQ(twice.path(rect).boundingRect(), QRectF(5, 5, 90, 30));
    EXPECT_EQ(twice.path(rect).boundingRect(), shape.inset(5).path(rect).boundingRect());
    // The corner radius shrinks with the inset: a point just inside the original corner curve.
    EXPECT_TRUE(shape.inset(2).path(rect).contains(QPointF(2.6, 2.6)) == false);
    // An inset of 5.5 leaves a radius of 0.5 around (6, 6), and the point lies about 0.28 from
    // there, so it is inside. With the radius still at 6 the centre would be (11.5, 11.5) and the
    // point, about 8.1 away, would fall outside.
    EXPECT_TRUE(shape.inset(5.5).path(rect).contains(QPointF(5.8, 5.8)));
    // A capsule's ends are half circles of half the shorter side.
    const QPainterPath capsule = InsettableShape::capsule().path(QRectF(0, 0, 80, 30));
    // The left end has radius 15 around (15, 15): (2, 2) is about 18.4 away and outside, while (1,
    // 15) is 14 away and inside.
    EXPECT_FALSE(capsule.contains(QPointF(2, 2)));
    EXPECT_TRUE(capsule.contains(QPointF(1, 15)));
    EXPECT_EQ(shape.size(QSizeF(7, 8)), QSizeF(7, 8));
    // The limit is half the shorter side, 30 / 2 = 15. It caps both 100 and infinity and leaves
    // the smaller radii 1 and 3 alone.
    EXPECT_EQ((CornerRadii{100, 1, std::numeric_limits<double>::infinity(), 3}.limited({80, 30})), (CornerRadii{15, 1, 15, 3}));
}

TEST(Box, PaddingLooksAndCorners) {
    Box defaults(fixedBoxContent({40, 20}));
    // The default padding of 10 counts on both sides: 40 + 20 by 20 + 20.
    EXPECT_EQ(defaults.sizeHint(), QSize(60, 40));
    EXPECT_EQ(defaults.padding(), 10);
    Box zero(fixedBoxContent({40, 20}), false, 0);
    EXPECT_EQ(zero.sizeHint(), QSize(40, 20));
    EXPECT_EQ(defaults.style(), BoxStyle::standardSimilar);
    EXPECT_EQ(defaults.cornerRadius(), CornerRadiiPreset::none());

    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* box = new Box(fixedBoxContent({80, 30}), true, 0);
    layout->addWidget(box);
    // The host is never shown in this test, so the size is set by hand. It matters because the
    // height of 30 limits the capsule radius below.
    box->resize(80, 30);
    // Read from the generation in use, whereas the literals 5 and 2.5 further down hold only for
    // the classic control radius of 5; glass has 12.
    const double r = SystemUI::CornerRadius::control();
    EXPECT_EQ(radiiOf(box->drawnRadii()), (Radii{r, r, r, r}));
    Environment::set(box, keys::boxCornerRadius, CornerRadiiPreset{std::nullopt, std::nullopt, P::tight, std::nullopt});
    EXPECT_EQ(radiiOf(box->drawnRadii()), (Radii{5, 5, 2.5, 5}));
    Environment::set(box, keys::boxCornerRadius, CornerRadiiPreset::leading(P::capsule));
    // The infinite capsule radius is cut to 30 / 2 = 15 on the leading corners; the trailing
    // corners have no preset and keep the control radius.
    EXPECT_EQ(radiiOf(box->drawnRadii()), (Radii{15, 15, 5, 5}));
    // Both leading corners are capsules, which is what earns that side its one pixel of overhang.
    EXPECT_EQ(box->leadingOverhang(), 1);
    EXPECT_EQ(box->trailingOverhang(), 0);
    // The system look keeps the control radius on every corner; the overhang follows the presets.
    Environment::set(&host, keys::boxStyle, BoxStyle::standardSystem);
    EXPECT_EQ(radiiOf(box->drawnRadii()), (Radii{5, 5, 5, 5}));
    EXPECT_EQ(box->leadingOverhang(), 1);
    // One capsule corner on a side is no overhang.
    Environment::set(box, keys::boxCornerRadius, CornerRadiiPreset{P::capsule, P::tight, P::capsule, P::capsule});
    EXPECT_EQ(box->leadingOverhang(), 0);
    EXPECT_EQ(box->trailingOverhang(), 1);
}

TEST(Box, HoverHighlightDimmingAndGlass) {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* interactive = new Box(fixedBoxContent({40, 20}), true);
    auto* plain = new Box(fixedBoxContent({40, 20}), false);
    layout->addWidget(interactive);
    layout->addWidget(plain);
    host.show();
    for (Box* box : {interactive, plain}) {
        // The event is made by hand and delivered synchronously, so the test needs no real
        // pointer, and its checks can follow at once.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(box, &enter);
        // Hover is tracked for both boxes; being interactive decides only whether hover also
        // highlights, as the checks after the loop show.
        EXPECT_TRUE(box->isHovered());
    }
    EXPECT_TRUE(interactive->isHighlighted());
    EXPECT_EQ(interactive->highlightOpacity(), 1);  // no animations in tests
    EXPECT_FALSE(plain->isHighlighted());

    // Disabling the host disables its children too, so both boxes are tested without being touched
    // themselves.
    host.setEnabled(false);
    EXPECT_FALSE(interactive->isHighlighted());
    EXPECT_EQ(interactive->highlightOpacity(), 0);
    EXPECT_EQ(interactive->backgroundOpacity(), 0.6);
    EXPECT_EQ(plain->backgroundOpacity(), 1);  // a non-interactive box never dims
    EXPECT_TRUE(interactive->hasBackground());

    // Glass: no background, except for an interactive box that is disabled.
    Environment::set(&host, keys::boxStyle, BoxStyle::glass);
    // The host is still disabled here, which is the exception being tested. Enabling it before
    // this check would remove the background.
    EXPECT_TRUE(interactive->hasBackground());
    EXPECT_FALSE(plain->hasBackground());
    host.setEnabled(true);
    EXPECT_FALSE(interactive->hasBackground());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(interactive, &leave);
    EXPECT_FALSE(interactive->isHovered());
}

TEST(Box, TheCapsuleEndReachesBeyondTheLayoutFrame) {
    QWidget host;
    // The window colour gives the backdrop a known grey of 0xEE, against which the pixel checks
    // below detect the overhang.
    host.setPalette(QPalette(Qt::black, QColor(0xEE, 0xEE, 0xEE)));
    host.setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* rounded = new Box(fixedBoxContent({40, 20}), false, 0);
    auto* capsule = new Box(fixedBoxContent({40, 20}), false, 0);
    Environment::set(capsule, keys::boxCornerRadius, CornerRadiiPreset::all(P::capsule));
    layout->addWidget(rounded);
    layout->addWidget(capsule);
    host.show();
    // Lets pending layout work finish before any geometry is read or the picture is taken.
    QApplication::processEvents();
    // The layout places both alike; only the background of the capsule reaches one pixel further.
    EXPECT_EQ(capsule->size(), rounded->size());
    // The left edge moves one pixel out and the right edge one pixel out, so a 40 wide box gets a
    // 42 wide background while its geometry stays the same.
    EXPECT_EQ(capsule->backgroundGeometry(), capsule->geometry().adjusted(-1, 0, 1, 0));
    EXPECT_EQ(rounded->backgroundGeometry(), rounded->geometry());
    // The lookups use widget coordinates directly as image coordinates, which holds at a device
    // pixel ratio of 1.
    const QImage image = host.grab().toImage();
    const auto grey = [&](QPoint p) { return qGray(image.pixel(p)); };
    // The middle row is where the half-circle ends reach furthest; nearer the top or bottom the
    // curve would leave the outer column unpainted.
    const int middle = capsule->geometry().center().y();
    // 0xEE is 238, so the pixel must be darker than 235 to count as painted. The margin of 3 rules
    // out a barely tinted edge, while the rounded box's neighbours must match the backdrop
    // exactly.
    EXPECT_LT(grey({capsule->geometry().left() - 1, middle}), 0xEE - 3);
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the first column
    // outside it.
    EXPECT_LT(grey({capsule->geometry().right() + 1, middle}), 0xEE - 3);
    EXPECT_EQ(grey({rounded->geometry().left() - 1, middle}), 0xEE);
    EXPECT_EQ(grey({rounded->geometry().right() + 1, middle}), 0xEE);
}

TEST(Notice, MetricsForEveryControlSize) {
    using G = UIGeneration;
    // The first five fields are the inputs and the rest the expected metrics. An empty padding or
    // radius means that the size and generation decide it; an empty font means that no font size
    // is set.
    struct Row {
        ControlSize size;
        std::optional<QSizeF> padding;
        std::optional<double> radius;
        bool button;
        G generation;
        QSizeF expectedPadding;
        double cornerRadius;
        bool capsule;
        double spacing;
        double trailing;
        std::optional<double> font;
    };
    const auto S = [](double w, double h) { return std::optional<QSizeF>(QSizeF(w, h)); };
    // Some rules can be read across the rows. Trailing padding equals the horizontal padding, or 3
    // with a button. Spacing is 0.8 of the horizontal padding, rounded: 9 gives 7.2, so 7. Glass
    // without its own radius uses a capsule and widens the size's horizontal padding by 3 (regular
    // 6 to 9), but leaves a custom padding as given.
    const std::vector<Row> rows{
        {ControlSize::mini, {}, {}, false, G::classic, {4, 2}, 4, false, 3, 4, 10},
        {ControlSize::small, {}, {}, false, G::classic, {6, 3}, 4, false, 5, 6, 10},
        {ControlSize::regular, {}, {}, false, G::classic, {6, 4}, 6, false, 5, 6, {}},
        {ControlSize::large, {}, {}, false, G::classic, {8, 5}, 8, false, 6, 8, {}},
        {ControlSize::extraLarge, {}, {}, false, G::classic, {8, 5}, 8, false, 6, 8, {}},
        {ControlSize::regular, {}, {}, true, G::classic, {6, 4}, 6, false, 5, 3, {}},
        {ControlSize::regular, {}, {}, false, G::glass, {9, 4}, 6, true, 7, 9, {}},
        {ControlSize::mini, {}, {}, false, G::glass, {7, 2}, 4, true, 6, 7, 10},
        {ControlSize::regular, {}, 3.0, false, G::glass, {6, 4}, 3, false, 5, 6, {}},
        {ControlSize::small, {}, 12.0, true, G::classic, {6, 3}, 12, false, 5, 3, 10},
        {ControlSize::regular, S(10, 6), {}, true, G::classic, {10, 6}, 6, false, 8, 3, {}},
        {ControlSize::large, S(10, 6), {}, false, G::glass, {10, 6}, 8, true, 8, 10, {}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The inputs go in by position; the row number in each message tells which table line
        // failed, since all rows run even after a failure.
        const auto m = NoticeMetrics::make(row.size, row.padding, row.radius, row.button, row.generation);
        EXPECT_EQ(m.contentPadding, row.expectedPadding) << "row " << i;
        EXPECT_EQ(m.cornerRadius, row.cornerRadius) << "row " << i;
        EXPECT_EQ(m.usesCapsule, row.capsule) << "row " << i;
        EXPECT_EQ(m.spacing, row.spacing) << "row " << i;
        EXPECT_EQ(m.trailingPadding, row.trailing) << "row " << i;
        EXPECT_EQ(m.fontSize, row.font) << "row " << i;
    }
}

TEST(Notice, ColourRuleSizeAndControlSize) {
    // Declared before the notices so that it outlives them: locals are destroyed in reverse order,
    // and each stack notice leaves its parent before the host deletes its remaining children.
    QWidget host;
    const Notice red(QStringLiteral("Missing"), {}, &host);
    EXPECT_EQ(red.textColor(), DynamicColor(NamedColor::redText));
    EXPECT_EQ(red.backgroundColor(), DynamicColor(StandardColor::red));
    // Naming red explicitly is not the same as leaving the colour out: the default text uses the
    // separate redText colour, while an explicit red is taken literally.
    const Notice explicitRed(QStringLiteral("Missing"), {.color = StandardColor::red, .background = StandardColor::red}, &host);
    EXPECT_EQ(explicitRed.textColor(), DynamicColor(StandardColor::red));
    // With only a colour given, the background follows it; the next case shows that a given
    // background stays independent of the text.
    const Notice orange(QStringLiteral("Old"), {.color = StandardColor::orange}, &host);
    EXPECT_EQ(orange.textColor(), DynamicColor(StandardColor::orange));
    EXPECT_EQ(orange.backgroundColor(), DynamicColor(StandardColor::orange));
    const Notice tinted(QStringLiteral("Old"), {.color = Qt::black, .background = StandardColor::green}, &host);
    EXPECT_EQ(tinted.textColor(), DynamicColor(Qt::black));
    EXPECT_EQ(tinted.backgroundColor(), DynamicColor(StandardColor::green));

    auto* notice = new Notice(QStringLiteral("File not found"), {}, &host);
    const QSize label = notice->label()->sizeHint();
    // 12 and 8 are twice the classic regular padding of 6 × 4.
    EXPECT_EQ(notice->sizeHint(), QSize(label.width() + 12, label.height() + 8));
    host.show();
    QPushButton* find = notice->setTrailingButton(QStringLiteral("Find"));
    const QSize withButton = notice->sizeHint();
    // From left to right: padding 6, label, spacing 5, button, trailing padding 3. The hint is
    // read again because the button changes both the content and the trailing padding.
    EXPECT_EQ(withButton.width(), 6 + notice->label()->sizeHint().width() + 5 + find->sizeHint().width() + 3);
    notice->resize(notice->sizeHint());
    // The last column of the notice is width - 1, and the trailing padding of 3 lies between it
    // and the button.
    EXPECT_EQ(find->geometry().right(), notice->width() - 1 - 3);
    EXPECT_EQ(notice->label()->x(), 6);

    // The environment's control size, unless the notice has its own.
    Environment::set(&host, keys::controlSize, ControlSize::mini);
    EXPECT_EQ(notice->effectiveControlSize(), ControlSize::mini);
    // Mini sets a font size of 10, so an already built notice must restyle its label when the
    // environment changes.
    EXPECT_EQ(notice->label()->font().pixelSize(), 10);
    const Notice own(QStringLiteral("x"), {.customControlSize = ControlSize::large}, &host);
    EXPECT_EQ(own.effectiveControlSize(), ControlSize::large);
    Environment::set(&host, keys::controlSize, ControlSize::regular);
    // Regular sets no font size of its own, so the label's size depends on the inherited font; the
    // test can only require that the 10 is gone.
    EXPECT_NE(notice->label()->font().pixelSize(), 10);
}

// Painted controls against stored pictures. KN_WRITE_REFERENCES=1 writes the pictures instead.
class PaintedReferences : public testing::Test {
protected:
    // Runs once before the first test of the fixture. The font has to be registered before
    // `prepare` asks for its family by name, and Qt reports a failed load as -1.
    static void SetUpTestSuite() {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(test::dejaVuPath("DejaVuSans.ttf").string()));
        ASSERT_GE(id, 0);
    }

    static QPalette palette(bool dark) {
        // The constructor derives the other roles from these two colours, so the text and
        // highlight roles are set afterwards to pin them down.
        QPalette p(dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black), dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xEE, 0xEE, 0xEE));
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black));
        p.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
        return p;
    }

    // Children inherit the font and palette from the host. A bundled font at a fixed pixel size
    // without hinting keeps the pictures from depending on the machine's own fonts.
    static void prepare(QWidget& host, bool dark) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        font.setHintingPreference(QFont::PreferNoHinting);
        host.setFont(font);
        host.setPalette(palette(dark));
        host.setAutoFillBackground(true);
    }

    static void compare(const QImage& actual, const QString& name) {
        // KN_CONTROLS_REFERENCES must be a string literal, because it is joined with the slash at
        // compile time.
        const QString path = QStringLiteral(KN_CONTROLS_REFERENCES "/") + name + QStringLiteral(".png");
        // Both pictures are brought to the same format, so that a difference in storage cannot
        // show up as a difference in colour.
        const QImage image = actual.convertToFormat(QImage::Format_ARGB32);
        // The variable only has to be set; its value is not read, so even 0 switches to writing.
        // Nothing is compared in that mode.
        if (std::getenv("KN_WRITE_REFERENCES")) {
            ASSERT_TRUE(image.save(path)) << path.toStdString();
            return;
        }
        const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << "missing reference " << path.toStdString();
        // Must stop here on a mismatch, since the loops take their bounds from `image` and would
        // read outside a smaller `expected`.
        ASSERT_EQ(image.size(), expected.size()) << name.toStdString();
        // Counts clearly different pixels; one percent may differ. For the 330 × 50 picture of
        // boxes that is 16500 / 100 = 165 pixels.
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                // The largest difference of the three colour channels counts and alpha is ignored:
                // grey 200 against (200, 155, 200) gives 45, which is over the threshold, while
                // exactly 40 still passes.
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (d > 40) ++differing;
            }
        }
        // Text may come out a little differently with another FreeType; shapes may not.
        EXPECT_LE(differing, image.width() * image.height() / 100) << name.toStdString();
    }

    static QImage boxes(bool dark) {
        QWidget host;
        prepare(host, dark);
        host.setFixedSize(330, 50);
        // Places each box by hand at 50 × 30 without a layout. The host becomes the owner, and
        // because this happens before `host.show()` the boxes appear together with it.
        const auto place = [&](Box* box, int x) {
            box->setParent(&host);
            box->setGeometry(x, 10, 50, 30);
            return box;
        };
        place(new Box(fixedBoxContent({50, 30}), false, 0), 10);
        auto* system = place(new Box(fixedBoxContent({50, 30}), false, 0), 70);
        Environment::set(system, keys::boxStyle, BoxStyle::standardSystem);
        // This box covers x 131 to 180 and the next starts at 182, so a single column separates
        // their tight ends. Their capsule ends point outwards, where each has room for its
        // overhang.
        auto* leading = place(new Box(fixedBoxContent({50, 30}), true, 0), 131);
        Environment::set(leading, keys::boxCornerRadius, CornerRadiiPreset::leading(P::capsule).settingTrailing(P::tight));
        auto* trailing = place(new Box(fixedBoxContent({50, 30}), true, 0), 182);
        Environment::set(trailing, keys::boxCornerRadius, CornerRadiiPreset::leading(P::tight).settingTrailing(P::capsule));
        // Puts the pointer over the box without a real one, so that the picture includes the hover
        // highlight.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(trailing, &enter);
        // Interactive and disabled, the combination that dims the background.
        auto* disabled = place(new Box(fixedBoxContent({50, 30}), true, 0), 250);
        disabled->setEnabled(false);
        host.show();
        QApplication::processEvents();
        return host.grab().toImage();
    }

    static QImage notices(bool dark) {
        QWidget host;
        prepare(host, dark);
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(8, 8, 8, 8);
        // Created without a parent; adding it to the layout hands it to the host, which deletes it
        // on return.
        layout->addWidget(new Notice(QStringLiteral("File not found")));
        layout->addWidget(new Notice(QStringLiteral("File not found"), {.customControlSize = ControlSize::small}));
        auto* button = new Notice(QStringLiteral("Missing"));
        button->setTrailingButton(QStringLiteral("Find"));
        layout->addWidget(button);
        // The custom padding replaces the size's own, so this notice also shows the wider spacing
        // that follows from it: 8 instead of 5.
        auto* custom = new Notice(QStringLiteral("Missing"), {.customPadding = QSizeF(10, 6), .color = StandardColor::orange});
        custom->setTrailingButton(QStringLiteral("Fix"));
        layout->addWidget(custom);
        host.show();
        // Fixes the host at what its content asks for, so the picture's size follows from the
        // notices; a changed metric can therefore already fail the size check in `compare`.
        host.setFixedSize(host.sizeHint());
        QApplication::processEvents();
        return host.grab().toImage();
    }
};

TEST_F(PaintedReferences, Boxes) {
    // A fatal assertion leaves only `compare`, not the test, so the dark picture is still checked
    // when the light one fails.
    compare(boxes(false), QStringLiteral("boxes-light"));
    compare(boxes(true), QStringLiteral("boxes-dark"));
}

TEST_F(PaintedReferences, Notices) {
    compare(notices(false), QStringLiteral("notices-light"));
    compare(notices(true), QStringLiteral("notices-dark"));
}

}  // namespace
}  // namespace kn::ui
