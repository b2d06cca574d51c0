// Menu buttons and the remove button overlay. Rows:
// - menuButtonOpensFortyItems: a press on a MenuButton whose 40-item menu is built as it opens, up
//   to the painted menu (target under 10 ms, within 2× the reference). The reference does the same
//   work with plain Qt: a QToolButton with an instant pop-up whose menu is filled with the same 40
//   checkable entries as it opens. The counter "prebuilt" gives, for comparison, the same plain
//   button with its menu made once beforehand, which a menu that reflects the current state cannot
//   be.
// - removeOverlayHoverEnter: the pointer entering an item with a remove button, up to the repainted
//   window (target under 2 ms): the reference is the same item without the overlay.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>
#include <vector>

#include "app/controls/menu_button.hpp"
#include "app/controls/remove_button_overlay.hpp"
#include "app/runtime/environment_keys.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

using kn::bench::mouse;

// Presses the button and waits for its menu to show and paint; the menu then closes.
void openAndClose(QWidget* window, QToolButton* button) {
    QMenu* menu = button->menu();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        QTimer::singleShot(0, menu, [menu] {
            menu->repaint();
            menu->close();
        });
    }, Qt::SingleShotConnection);
    const QPoint at = button->mapTo(window, button->rect().center());
    mouse(window, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    mouse(window, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    QApplication::processEvents();
}

QStringList fortyTitles() {
    QStringList titles;
    for (int i = 1; i <= 40; ++i) titles << QStringLiteral("Sort Criterion %1").arg(i);
    return titles;
}

void menuButtonOpensFortyItems(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    const QStringList titles = fortyTitles();
    auto* ours = new kn::ui::MenuButton(kn::ui::MyMenuButtonStyle::subtleHover, Qt::AlignLeft, false,
                                        [titles](QMenu* menu) { kn::ui::addMenuPicker(menu, titles, 3, [](int) {}); }, &window);
    ours->setLabel(QStringLiteral("Order"));
    auto plainButton = [&window] {
        auto* button = new QToolButton(&window);
        button->setText(QStringLiteral("Order"));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(new QMenu(button));
        return button;
    };
    auto fill = [titles](QMenu* menu) {
        for (const QString& title : titles) menu->addAction(title)->setCheckable(true);
    };
    QToolButton* plain = plainButton();
    QMenu* plainMenu = plain->menu();
    QObject::connect(plainMenu, &QMenu::aboutToShow, plainMenu, [plainMenu, fill] {
        plainMenu->clear();
        fill(plainMenu);
    });
    QToolButton* prebuilt = plainButton();
    fill(prebuilt->menu());
    row->addWidget(ours);
    row->addWidget(plain);
    row->addWidget(prebuilt);
    window.resize(360, 60);
    window.show();
    QApplication::processEvents();
    // As kn::bench::compare, with the made-beforehand menu timed alongside.
    std::vector<double> oursTimes, plainTimes, prebuiltTimes;
    for (auto _ : state) {
        oursTimes.push_back(kn::bench::millisecondsOf([&] { openAndClose(&window, ours); }));
        plainTimes.push_back(kn::bench::millisecondsOf([&] { openAndClose(&window, plain); }));
        prebuiltTimes.push_back(kn::bench::millisecondsOf([&] { openAndClose(&window, prebuilt); }));
    }
    for (auto* times : {&oursTimes, &plainTimes, &prebuiltTimes}) times->erase(times->begin());  // warm-up
    kn::bench::reportComparison(state, kn::bench::median(oursTimes), kn::bench::median(plainTimes), 2.0);
    state.counters["prebuilt"] = kn::bench::median(prebuiltTimes);
    state.counters["target_ms"] = 10;
}
BENCHMARK(menuButtonOpensFortyItems)->Unit(benchmark::kMillisecond)->Iterations(30);

QFrame* benchRow(QWidget* parent, bool removable) {
    auto* item = new QFrame(parent);
    item->setObjectName(removable ? QStringLiteral("removableRow") : QStringLiteral("plainRow"));
    item->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(item);
    layout->addWidget(new QLabel(QStringLiteral("Tracking"), item));
    layout->addWidget(new QLabel(QStringLiteral("0.05 em"), item));
    item->setFixedSize(240, 28);
    if (removable) {
        kn::ui::Environment::set(item, kn::ui::keys::removeAction,
                                 std::optional<kn::ui::RemoveAction>(kn::ui::RemoveAction{QStringLiteral("Remove Tracking"), [] {}}));
        kn::ui::RemoveButtonOverlay::install(item);
    }
    return item;
}

void removeOverlayHoverEnter(benchmark::State& state) {
    kn::bench::offscreenApplication();
    QWidget window;
    auto* column = new QHBoxLayout(&window);
    column->setContentsMargins(30, 30, 30, 30);
    QFrame* removable = benchRow(&window, true);
    QFrame* plain = benchRow(&window, false);
    column->addWidget(removable);
    column->addWidget(plain);
    window.resize(620, 100);
    window.show();
    QApplication::processEvents();
    const QPoint away(2, 2);
    auto enter = [&](QFrame* item) {
        const QPoint at = item->mapTo(&window, QPoint(40, 14));
        const double ms = kn::bench::millisecondsOf([&] {
            mouse(&window, at, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
            window.repaint();
        });
        mouse(&window, away, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
        window.repaint();
        return ms;
    };
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        ours.push_back(enter(removable));
        reference.push_back(enter(plain));
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 3.0);
    state.counters["target_ms"] = 2;
}
BENCHMARK(removeOverlayHoverEnter)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
