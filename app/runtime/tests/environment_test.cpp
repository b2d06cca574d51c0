// Environment values down the widget tree and through popovers.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"

namespace kn::ui {
namespace {

TEST(Environment, NearestAncestorWinsAndDefaultsFillTheRest) {
    QWidget window;
    auto* group = new QWidget(&window);
    auto* field = new QLineEdit(group);
    EXPECT_EQ(Environment::get(field, keys::controlSize), ControlSize::regular);
    EXPECT_FALSE(Environment::get(field, keys::fontStyle).has_value());

    Environment::set(&window, keys::controlSize, ControlSize::large);
    Environment::set(group, keys::controlSize, ControlSize::small);
    EXPECT_EQ(Environment::get(field, keys::controlSize), ControlSize::small);
    EXPECT_EQ(Environment::get(&window, keys::controlSize), ControlSize::large);

    Environment::reset(group, keys::controlSize);
    EXPECT_EQ(Environment::get(field, keys::controlSize), ControlSize::large);

    Environment::set(group, keys::fontStyle, std::optional<FontStyle>(FontStyle::monospaced));
    EXPECT_EQ(Environment::get(field, keys::fontStyle), FontStyle::monospaced);
}

TEST(Environment, OnChangeHearsAncestorsOnlyAndEndsWithTheWidget) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    QWidget elsewhere;
    std::vector<ControlSize> seen;
    Environment::onChange(field, keys::controlSize, field, [&](const ControlSize& size) { seen.push_back(size); });
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    Environment::set(&elsewhere, keys::controlSize, ControlSize::large);
    Environment::set(&window, keys::colorSchemeContrast, ColorSchemeContrast::increased);
    Environment::reset(&window, keys::controlSize);
    EXPECT_EQ(seen, (std::vector<ControlSize>{ControlSize::mini, ControlSize::regular}));
    delete field;
    Environment::set(&window, keys::controlSize, ControlSize::small);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Environment, OnChangeEndsWithTheContextOrTheConnection) {
    QWidget window;
    auto* context = new QObject;
    int heardByContext = 0;
    int heardByConnection = 0;
    Environment::onChange(&window, keys::controlSize, context, [&](const ControlSize&) { ++heardByContext; });
    auto connection =
        Environment::onChange(&window, keys::controlSize, &window, [&](const ControlSize&) { ++heardByConnection; });
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    delete context;
    QObject::disconnect(connection);
    Environment::set(&window, keys::controlSize, ControlSize::small);
    EXPECT_EQ(heardByContext, 1);
    EXPECT_EQ(heardByConnection, 1);
}

TEST(Environment, PopoverContentReadsTheAnchorsEnvironment) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* anchor = new QPushButton("Edit", &window);
    layout->addWidget(anchor);
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    int entered = 0;
    Environment::set(anchor, keys::onEnterAction, std::function<void()>([&] { ++entered; }));
    window.show();

    auto* content = new QLineEdit;
    Popover popover(anchor, content);
    popover.present(Popover::Edge::bottom);
    EXPECT_EQ(Environment::get(content, keys::controlSize), ControlSize::mini);
    Environment::get(content, keys::onEnterAction)();
    EXPECT_EQ(entered, 1);

    std::vector<ControlSize> seen;
    Environment::onChange(content, keys::controlSize, content, [&](const ControlSize& size) { seen.push_back(size); });
    Environment::set(&window, keys::controlSize, ControlSize::large);
    EXPECT_EQ(seen, std::vector<ControlSize>{ControlSize::large});
    popover.dismiss();
}

TEST(Environment, ALogicalParentCycleEndsTheChain) {
    QWidget a;
    QWidget b;
    Environment::setLogicalParent(&a, &b);
    Environment::setLogicalParent(&b, &a);
    EXPECT_EQ(Environment::get(&a, keys::controlSize), ControlSize::regular);
}

}  // namespace
}  // namespace kn::ui
