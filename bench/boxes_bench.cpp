// Boxes, notices and colours: painting 50 boxes and 50 notices (target under 8 ms), and reading
// 100,000 colours from hexadecimal text (target under 100 ms). References: the same rounded
// shapes and texts painted directly with QPainter, and Qt's own reading of "#RRGGBB".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls/box.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/notice.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

// Times two jobs against plain Qt counterparts: rendering a widget tree of boxes and notices into
// an image, and parsing a batch of colour texts. Both benchmarks prepare their widgets, rectangles
// or strings first and then hand two lambdas to compare, which keeps the set-up out of the
// measured work. The reference painting depends on the laid-out widgets, because their rectangles
// and texts are copied from them beforehand.
void paintFiftyBoxesAndFiftyNotices(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget host;
    auto* grid = new QGridLayout(&host);
    for (int i = 0; i < 50; ++i) {
        auto* content = new QLabel(QStringLiteral("Box %1").arg(i));
        content->setFixedSize(60, 20);
        // Boxes fill rows 0 to 4 and notices rows 5 to 9, ten to a row: i = 37 puts its box at row
        // 3, column 7 and its notice at row 8, column 7.
        grid->addWidget(new kn::ui::Box(content, i % 2 == 0), i / 10, i % 10);
        auto* notice = new kn::ui::Notice(QStringLiteral("Missing %1").arg(i));
        if (i % 5 == 0) notice->setTrailingButton(QStringLiteral("Find"));
        grid->addWidget(notice, 5 + i / 10, i % 10);
    }
    host.show();
    // The layout has to be settled here, since the image size and the rectangles below are read
    // from the widgets just once.
    QApplication::processEvents();
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    // The least the same picture takes: its shapes and texts painted directly.
    std::vector<QRect> boxes;
    std::vector<std::pair<QRect, QString>> notices;
    for (auto* box : host.findChildren<kn::ui::Box*>()) boxes.push_back(box->geometry());
    for (auto* notice : host.findChildren<kn::ui::Notice*>()) notices.emplace_back(notice->geometry(), notice->label()->text());
    QImage reference(host.size(), QImage::Format_ARGB32_Premultiplied);
    kn::bench::compare(
        state, 4.0,
        [&] {
            image.fill(Qt::transparent);
            host.render(&image);
        },
        [&] {
            // QWidget::render draws the host's background by default, so the reference starts from
            // the window colour too.
            reference.fill(host.palette().color(QPalette::Window));
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const QRect& rect : boxes) {
                QPainterPath path;
                path.addRoundedRect(QRectF(rect), 5, 5);
                painter.fillPath(path, QColor(0, 0, 0, 8));
                painter.setPen(QPen(QColor(0, 0, 0, 15), 0.6));
                painter.drawPath(path);
                painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Box"));
            }
            for (const auto& [rect, text] : notices) {
                QPainterPath path;
                path.addRoundedRect(QRectF(rect), 6, 6);
                painter.fillPath(path, QColor(255, 59, 48, 25));
                painter.setPen(QColor(200, 36, 28));
                painter.drawText(rect, Qt::AlignCenter, text);
            }
        });
    state.counters["target_ms"] = 8;
}
BENCHMARK(paintFiftyBoxesAndFiftyNotices)->Unit(benchmark::kMillisecond)->Iterations(12);

void colorFromHexHundredThousand(benchmark::State& state) {
    kn::bench::offscreenApplication();
    std::vector<std::string> texts;
    std::vector<QString> qtTexts;
    for (int i = 0; i < 100000; ++i) {
        char text[8];
        // The multiplier is odd, so the low 24 bits differ for each i below 2^24 and no colour
        // repeats: i = 1 gives #3779B1, i = 2 gives #6EF362. Seven characters and the terminator
        // exactly fill the 8 bytes.
        std::snprintf(text, sizeof text, "#%06X", (i * 2654435761u) & 0xFFFFFF);
        texts.emplace_back(text);
        // Converted ahead of time, so that the reference does not pay for making a QString.
        qtTexts.push_back(QString::fromLatin1(text));
    }
    kn::bench::compare(
        state, 3.0,
        [&] {
            for (const auto& text : texts) benchmark::DoNotOptimize(kn::ui::colorFromHex(text, 1));
        },
        [&] {
            for (const auto& text : qtTexts) benchmark::DoNotOptimize(QColor::fromString(text));
        });
    // For the whole batch, which comes to 1 µs a colour.
    state.counters["target_ms"] = 100;
}
BENCHMARK(colorFromHexHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
