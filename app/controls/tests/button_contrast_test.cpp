// The text of every drawn button stays readable (WCAG AA, 4.5:1) in each state, in a light and a
// dark palette, measured from the pixels: the same button is drawn with its text and without, and
// every pixel that the text changes is compared with the pixel the button shows there without it.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/button_styles.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/controls/tests/pointer_support.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/state.hpp"

namespace kn::ui {
namespace {

// The lowest contrast among the strongest text pixels: the text's contrast is that of its most
// covered pixel (antialiased edges fade into the background by design), taken as the highest of
// the pixels the text changes.
double textContrast(const QImage& withText, const QImage& withoutText) {
    double best = 0;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QRgb text = withText.pixel(x, y);
            const QRgb under = withoutText.pixel(x, y);
            if (text == under) continue;
            best = std::max(best, contrastRatio(QColor(text), QColor(under)).value_or(0));
        }
    }
    return best;
}

QImage picture(QWidget* widget) {
    widget->repaint();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One kind of button: makes it with a text (an empty one for the picture without text); face is
// the part that is pressed.
struct Kind {
    const char* name;
    std::function<QWidget*(const QString& text, QWidget* parent)> make;
    std::function<QAbstractButton*(QWidget* button)> face = [](QWidget* button) { return qobject_cast<QAbstractButton*>(button); };
};

std::vector<Kind> kinds(State<std::optional<url::Url>>& link) {
    std::vector<Kind> all{
        {"subtle hover",
         [](const QString& text, QWidget* parent) -> QWidget* {
             auto* button = new StyledButton(std::make_shared<SubtleHoverButtonStyle>(false), parent);
             button->setText(text);
             return button;
         }},
    };
    for (auto [name, style] : {std::pair{"menu default", MyMenuButtonStyle::defaultStyle},
                               std::pair{"menu subtle hover", MyMenuButtonStyle::subtleHover},
                               std::pair{"menu borderless", MyMenuButtonStyle::borderless}}) {
        all.push_back({name, [style](const QString& text, QWidget* parent) -> QWidget* {
                           auto* button = new MenuButton(style, Qt::AlignLeading, false, [](QMenu* menu) { menu->addAction("One"); }, parent);
                           button->setLabel(text);
                           return button;
                       }});
    }
    for (auto [name, boxStyle] : {std::pair{"file button", false}, std::pair{"boxed file button", true}}) {
        all.push_back({name,
                       [&link, boxStyle](const QString& text, QWidget* parent) -> QWidget* {
                           return new PluvoFileButton(link.binding(), {ContentType::folder()}, text.isEmpty() ? QString(" ") : text,
                                                      std::nullopt, std::nullopt, boxStyle, false, false, {}, {}, parent);
                       },
                       [](QWidget* button) -> QAbstractButton* { return button->findChild<QPushButton*>(); }});
    }
    return all;
}

TEST(ButtonContrast, everyButtonKeepsItsTextReadableInEveryStateAndScheme) {
    const QPalette original = QApplication::palette();
    State<std::optional<url::Url>> link;
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? driverDarkPalette() : QApplication::style()->standardPalette());
        for (const Kind& kind : kinds(link)) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            QWidget* shown = kind.make("Export To & Go", &window);
            QWidget* bare = kind.make("", &window);
            layout->addWidget(shown);
            layout->addWidget(bare);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const QSize size = shown->sizeHint().expandedTo(bare->sizeHint());
            shown->setFixedSize(size);
            bare->setFixedSize(size);
            QApplication::processEvents();
            const std::string scheme = dark ? " dark" : " light";

            // Both pictures in one state: the state is set on both buttons alike.
            auto check = [&](const char* state, const std::function<void(QWidget*)>& set, const std::function<void(QWidget*)>& unset) {
                set(shown);
                const QImage text = picture(shown);
                unset(shown);
                set(bare);
                const QImage without = picture(bare);
                unset(bare);
                EXPECT_GE(textContrast(text, without), readableTextContrast) << kind.name << " " << state << scheme;
            };
            auto nothing = [](QWidget*) {};
            check("idle", nothing, nothing);
            test::Pointer pointer(&window);
            check("hovered", [&](QWidget* w) { pointer.moveTo(w, QPointF(w->width() / 2.0, w->height() / 2.0)); },
                  [&](QWidget*) { pointer.moveTo(QPoint(window.width() - 1, window.height() - 1)); });
            check("pressed", [&](QWidget* w) { kind.face(w)->setDown(true); }, [&](QWidget* w) { kind.face(w)->setDown(false); });
            check("focused", [&](QWidget* w) { kind.face(w)->setFocus(Qt::TabFocusReason); }, [&](QWidget* w) { w->clearFocus(); });
            check("disabled", [](QWidget* w) { w->setEnabled(false); }, [](QWidget* w) { w->setEnabled(true); });
        }
    }
    QApplication::setPalette(original);
}

// A dimmed text that already reads stays as dim as the palette has it; one that does not is
// brought back only as far as it needs to.
TEST(ButtonContrast, aDisabledTextIsDimmedNoFurtherThanItReads) {
    QWidget widget;
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Button, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x50, 0x50, 0x50));
    widget.setPalette(palette);
    widget.setEnabled(false);
    EXPECT_EQ(controlInk(widget, QPalette::ButtonText), QColor(0x50, 0x50, 0x50));

    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xd0, 0xd0, 0xd0));
    widget.setPalette(palette);
    const QColor ink = controlInk(widget, QPalette::ButtonText);
    EXPECT_GE(*contrastRatio(ink, Qt::white), readableTextContrast);
    EXPECT_GT(ink.lightness(), 0x40) << "still dimmer than the enabled text";
    widget.setEnabled(true);
    EXPECT_EQ(controlInk(widget, QPalette::ButtonText), QColor(Qt::black));
}

}  // namespace
}  // namespace kn::ui
