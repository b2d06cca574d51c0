// Outside text is shown as it is written: alerts, labels left at the automatic format, and tool
// tips of widgets, items and menu entries never read it as HTML (which would also load what an
// image tag names).
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

#include "app/runtime/alerts.hpp"
#include "app/runtime/plain_text_defaults.hpp"

namespace kn::ui {
namespace {

// A file name or a family name as an outside program may write it. The image names no file, so a
// label that read it as HTML shows "Bold" with a broken image instead of the text.
const QString markup = QStringLiteral("<b>Bold</b> <img src=\"/nonexistent/kn.png\"> &amp; more");

QMessageBox* shownAlert() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->objectName() == "alert" && box->isVisible()) return box;
    }
    return nullptr;
}

TEST(PlainText, AlertsShowTheirMessageAndInformativeTextAsWritten) {
    ASSERT_FALSE(Alerts::hasHook());
    std::string answer;
    Alerts::open(nullptr, kn::Alert{markup.toStdString(), markup.toStdString() + " (informative)", AlertStyle::warning, {}},
                 [&](const std::string& button) { answer = button; });
    QApplication::processEvents();
    QMessageBox* box = shownAlert();
    ASSERT_NE(box, nullptr);
    int texts = 0;
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;  // the icon
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        texts += label->text() == markup || label->text() == markup + " (informative)";
    }
    EXPECT_EQ(texts, 2);
    box->buttons().front()->click();
    QApplication::processEvents();
    EXPECT_EQ(answer, "OK");
}

// The tip that a help event at the point of the widget shows.
QString tipShownAt(QWidget* widget, QPoint at) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(PlainText, TheDefaultsKeepAutomaticLabelsAndEveryTipPlain) {
    const PlainTextDefaults defaults;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* automatic = new QLabel(markup);
    // A label that means rich text says so, and keeps it.
    auto* rich = new QLabel(QStringLiteral("<b>ours</b>"));
    rich->setTextFormat(Qt::RichText);
    auto* tipped = new QLabel(QStringLiteral("tipped"));
    tipped->setToolTip(markup);
    auto* plainTip = new QLabel(QStringLiteral("plain tip"));
    plainTip->setToolTip(QStringLiteral("Sans.ufo\n~/Fonts"));
    auto* list = new QListWidget;
    auto* item = new QListWidgetItem(QStringLiteral("row"), list);
    item->setToolTip(markup);
    for (QWidget* each : {static_cast<QWidget*>(automatic), static_cast<QWidget*>(rich), static_cast<QWidget*>(tipped),
                          static_cast<QWidget*>(plainTip), static_cast<QWidget*>(list)}) {
        column->addWidget(each);
    }
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(automatic->textFormat(), Qt::PlainText);
    EXPECT_EQ(automatic->text(), markup);
    EXPECT_EQ(rich->textFormat(), Qt::RichText);
    // A label made and filled after the window is shown is polished when it shows.
    auto* later = new QLabel(&window);
    later->setText(markup);
    later->show();
    QApplication::processEvents();
    EXPECT_EQ(later->textFormat(), Qt::PlainText);

    // Tips that Qt would take for HTML are shown escaped, so their characters read as written.
    const QString escaped = Qt::convertFromPlainText(markup, Qt::WhiteSpacePre);
    EXPECT_EQ(tipShownAt(tipped, tipped->rect().center()), escaped);
    EXPECT_EQ(tipShownAt(list->viewport(), list->visualItemRect(item).center()), escaped);
    // Other tips are Qt's own.
    EXPECT_EQ(tipShownAt(plainTip, plainTip->rect().center()), QStringLiteral("Sans.ufo\n~/Fonts"));
    QToolTip::hideText();
}

}  // namespace
}  // namespace kn::ui
