// The application's style: a scroll bar looks as the platform style draws it, pixel for pixel, and
// its groove, once kept, is not handed to the raster engine's thread pool again.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/runtime/application_style.hpp"

namespace kn::ui {
namespace {

// A backdrop of colour runs in both directions, so that a pixel painted differently shows.
QImage backdrop(QSize size, qreal scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(250, 40, 90));
    gradient.setColorAt(1, QColor(20, 180, 240, 160));
    painter.fillRect(QRect(QPoint(), size), gradient);
    return image;
}

// The pixels that differ, for a failure's message.
std::string differences(const QImage& a, const QImage& b) {
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y) || ++count > 6) continue;
            first += " (" + std::to_string(x) + "," + std::to_string(y) + ": " + QString::number(a.pixel(x, y), 16).toStdString() +
                     " against " + QString::number(b.pixel(x, y), 16).toStdString() + ")";
        }
    }
    return std::to_string(count) + " pixels differ:" + first;
}

// Whether the drawing asked the raster engine's thread pool for help: the pool's one thread is
// held while it draws, so a fill handed to it waits until the holder lets go, which it does after
// half a second at the latest.
bool drawingUsesThePool(const std::function<void()>& draw) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->waitForDone();
    pool->setMaxThreadCount(1);
    auto held = std::make_shared<QSemaphore>();
    auto started = std::make_shared<QSemaphore>();
    auto timedOut = std::make_shared<std::atomic<bool>>(false);
    pool->start([held, started, timedOut] {
        started->release();
        if (!held->tryAcquire(1, 500)) *timedOut = true;
    });
    started->acquire();
    draw();
    held->release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    return *timedOut;
}

struct BarCase {
    const char* what;
    Qt::Orientation orientation;
    QSize size;
    qreal scale;
};

TEST(ApplicationStyle, DrawsAScrollBarAsThePlatformStyle) {
    ASSERT_TRUE(qobject_cast<ApplicationStyle*>(QApplication::style()));
    std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette translucent = QApplication::palette();
    translucent.setColor(QPalette::Button, QColor(200, 200, 200, 120));
    // Kept grooves (standing, 96 rows or more, whole pixels, opaque) and grooves drawn as before.
    for (const auto& [what, orientation, size, scale] :
         {BarCase{"a list's", Qt::Vertical, {15, 700}, 1}, BarCase{"a short", Qt::Vertical, {15, 96}, 1},
          BarCase{"a shorter", Qt::Vertical, {15, 95}, 1}, BarCase{"at 2x", Qt::Vertical, {15, 301}, 2},
          BarCase{"a lying", Qt::Horizontal, {640, 15}, 1}, BarCase{"a translucent", Qt::Vertical, {15, 400}, 1}}) {
        SCOPED_TRACE(what);
        QScrollBar bar(orientation);
        if (std::string(what) == "a translucent") bar.setPalette(translucent);
        bar.setRange(0, 1000);
        bar.setPageStep(120);
        bar.resize(size);
        // Another value, the same groove: the second drawing finds it kept.
        for (const int value : {310, 777}) {
            bar.setStyle(QApplication::style());
            bar.setValue(value);
            QImage ours = backdrop(size, scale);
            QImage plain = ours.copy();
            bar.render(&ours, {}, {}, QWidget::DrawChildren);
            bar.setStyle(platform.get());
            bar.render(&plain, {}, {}, QWidget::DrawChildren);
            EXPECT_TRUE(ours == plain) << differences(ours, plain);
        }
    }
}

TEST(ApplicationStyle, AKeptGrooveIsDrawnOnThePaintingThread) {
    std::unique_ptr<QStyle> platform(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(Qt::Vertical);
    bar.resize(15, 700);
    QStyleOptionSlider groove;
    groove.initFrom(&bar);
    groove.orientation = Qt::Vertical;
    groove.subControls = QStyle::SC_ScrollBarGroove;
    QImage image = backdrop(bar.size(), 1);
    QPainter painter(&image);
    const auto draw = [&](const QStyle& style) { style.drawComplexControl(QStyle::CC_ScrollBar, &groove, &painter, &bar); };
    // The platform style's own groove waits on the pool: what the kept one is for.
    EXPECT_TRUE(drawingUsesThePool([&] { draw(*platform); }));
    draw(*QApplication::style());
    EXPECT_FALSE(drawingUsesThePool([&] { draw(*QApplication::style()); }));
}

}  // namespace
}  // namespace kn::ui
