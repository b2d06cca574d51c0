#include "app/runtime/alerts.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>
#include <mutex>

#include "app/runtime/modal_session.hpp"

namespace kn::ui {

namespace {

Alerts::Hook& installedHook() {
    static Alerts::Hook hook;
    return hook;
}

QMessageBox::Icon iconOf(AlertStyle style) {
    switch (style) {
        case AlertStyle::warning: return QMessageBox::Warning;
        case AlertStyle::informational: return QMessageBox::Information;
        case AlertStyle::critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The title that Escape gives: "Cancel" when there is such a button, else the last one.
std::string escapeTitle(const std::vector<std::string>& buttons) {
    if (std::find(buttons.begin(), buttons.end(), "Cancel") != buttons.end()) return "Cancel";
    return buttons.back();
}

QMessageBox* makeBox(QWidget* parent, const kn::Alert& alert, const std::vector<std::string>& buttons) {
    auto* box = new QMessageBox(parent);
    box->setObjectName("alert");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(iconOf(alert.style));
    // Alerts quote names of files, fonts, projects and versions from feeds: never read as HTML.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(alert.message));
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    for (auto* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    const std::string escape = escapeTitle(buttons);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QString title = QString::fromStdString(buttons[i]);
        auto* button = box->addButton(title, i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        button->setObjectName(QString("alertButton%1").arg(i));
        button->setAccessibleName(title);
        if (i == 0) box->setDefaultButton(button);
        if (buttons[i] == escape) box->setEscapeButton(button);
    }
    return box;
}

// The informative text's room: a list longer than this scrolls inside the alert. What is left of
// the screen's visible height holds the title bar, the message, the buttons and the margins.
int informativeRoom(const QWidget* box) {
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const int visible = screen ? screen->availableGeometry().height() : 768;
    return std::max(visible - 320, visible / 3);
}

// The informative text in a scroll view of its own, as tall as the text for the alert's width
// up to informativeRoom(): QMessageBox takes its fixed height from its layout's height for its
// width, which this view then answers.
class InformativeScroll : public QScrollArea {
public:
    InformativeScroll(QLabel* label, QWidget* box) : box_(box) {
        setObjectName("alertInformativeScroll");
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(false);
        setWidget(label);
        label->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int text = widget()->heightForWidth(std::max(width, 1));
        const int room = informativeRoom(box_);
        if (text <= room) return text;
        return room;
    }
    QSize sizeHint() const override {
        const QSize text = widget()->sizeHint();
        return {text.width() + verticalScrollBar()->sizeHint().width(), std::min(text.height(), informativeRoom(box_))};
    }
    QSize minimumSizeHint() const override {
        return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width(), fontMetrics().height() * 3};
    }

private:
    const QWidget* box_;
};

// A long informative text (the lines of a list) scrolls inside the alert, which fits the screen.
void scrollLongInformativeText(QMessageBox* box) {
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!label || !grid || label->text().isEmpty()) return;
    const int index = grid->indexOf(label);
    if (index < 0) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    // Only a text that might not fit takes the scroll view (at a width below any alert's).
    const QFontMetrics metrics(label->font());
    if (metrics.boundingRect(QRect(0, 0, 300, 1 << 20), Qt::TextWordWrap, label->text()).height() <= informativeRoom(box)) {
        return;
    }
    grid->removeWidget(label);
    auto* scroll = new InformativeScroll(label, box);
    grid->addWidget(scroll, row, column, rows, columns);
}

// Puts the accessory between the texts and the buttons, under the texts' column.
void placeAccessory(QMessageBox* box, QWidget* accessory) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* buttonBox = box->findChild<QDialogButtonBox*>();
    if (!grid || !buttonBox) {
        box->layout()->addWidget(accessory);
        return;
    }
    const int buttonRow = grid->rowCount() - 1;
    const int columns = grid->columnCount();
    grid->removeWidget(buttonBox);
    grid->addWidget(accessory, buttonRow, columns > 1 ? 1 : 0, 1, columns > 1 ? columns - 1 : 1);
    grid->addWidget(buttonBox, buttonRow + 1, 0, 1, columns);
}

std::string clickedTitle(QMessageBox* box, const std::vector<std::string>& buttons) {
    auto* clicked = box->clickedButton();
    for (const auto& title : buttons) {
        if (clicked && clicked->text() == QString::fromStdString(title)) return title;
    }
    return escapeTitle(buttons);
}

}  // namespace

PendingAlert::PendingAlert(kn::Alert alert, QWidget* parent, std::function<void(const std::string&)> onAnswer)
    : alert_(std::move(alert)), buttons_(Alerts::buttonTitles(alert_)), parent_(parent), onAnswer_(std::move(onAnswer)) {}

bool PendingAlert::answer(const std::string& button) {
    if (answered_) return false;
    if (std::find(buttons_.begin(), buttons_.end(), button) == buttons_.end()) return false;
    answered_ = true;
    if (onAnswer_) {
        auto callback = std::move(onAnswer_);
        onAnswer_ = nullptr;
        callback(button);
    }
    return true;
}

void Alerts::setHook(Hook hook) { installedHook() = std::move(hook); }

bool Alerts::hasHook() { return static_cast<bool>(installedHook()); }

std::vector<std::string> Alerts::buttonTitles(const kn::Alert& alert) {
    if (alert.buttons.empty()) return {"OK"};
    return alert.buttons;
}

namespace {

// Shows the alert as a dialog of its own event loop. A hook records it and may answer it, which
// clicks the button; the popovers open meanwhile outlive the dialog.
std::string runAlertBox(QWidget* parent, const kn::Alert& alert, QWidget* accessory) {
    const auto buttons = Alerts::buttonTitles(alert);
    ModalSession session(parent);
    // On the heap: a parent that goes while the alert runs takes the alert with it.
    QPointer<QMessageBox> box = makeBox(parent, alert, buttons);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    scrollLongInformativeText(box);
    if (accessory) placeAccessory(box, accessory);
    auto answer = std::make_shared<std::optional<std::string>>();
    if (auto hook = installedHook()) {
        auto pending = std::make_shared<PendingAlert>(alert, parent, [answer, box](const std::string& button) {
            *answer = button;
            if (!box) return;
            for (QAbstractButton* each : box->buttons()) {
                if (each->text() == QString::fromStdString(button)) {
                    each->click();
                    return;
                }
            }
        });
        // An answer given in the dialog itself settles the recorded alert too.
        QMessageBox* shown = box.data();
        QObject::connect(shown, &QMessageBox::finished, shown, [shown, buttons, pending] { pending->answer(clickedTitle(shown, buttons)); });
        hook(pending);
    }
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (!answer->has_value() && box) box->exec();
    // The keyboard goes back where it was, as after a platform alert.
    if (focused && focused->isVisible() && focused->isEnabled() && focused->window() != box.data()) {
        focused->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (!box) return answer->value_or(escapeTitle(buttons));
    std::string result = answer->value_or(clickedTitle(box, buttons));
    delete box.data();
    return result;
}

// Shows the alert on the parent's window and returns; the callback gets the button clicked, in
// the dialog or through the hook's answer.
void openAlertBox(QWidget* parent, const kn::Alert& alert, QWidget* accessory, std::function<void(const std::string&)> callback) {
    const auto buttons = Alerts::buttonTitles(alert);
    auto session = std::make_shared<ModalSession>(parent);
    QMessageBox* box = makeBox(parent, alert, buttons);
    scrollLongInformativeText(box);
    if (accessory) placeAccessory(box, accessory);
    QPointer<QMessageBox> guarded(box);
    // A click in the dialog settles the recorded alert, whose answer then finds the dialog done.
    auto pending = std::make_shared<PendingAlert>(alert, parent, [guarded](const std::string& button) {
        if (!guarded || guarded->clickedButton()) return;
        for (QAbstractButton* each : guarded->buttons()) {
            if (each->text() == QString::fromStdString(button)) {
                each->click();
                return;
            }
        }
    });
    auto called = std::make_shared<bool>(false);
    // The keyboard goes back where it was once the alert is answered, as after a platform alert.
    QPointer<QWidget> focused = QApplication::focusWidget();
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, pending, called, session, focused, callback = std::move(callback)]() mutable {
        if (*called) return;
        *called = true;
        const std::string title = clickedTitle(box, buttons);
        pending->answer(title);
        session.reset();
        if (focused && focused->isVisible() && focused->isEnabled() && focused->window() != box) {
            focused->setFocus(Qt::ActiveWindowFocusReason);
        }
        if (callback) callback(title);
    });
    if (auto hook = installedHook()) hook(pending);
    if (!guarded) return;
    if (*called) {
        // Answered before it showed.
        guarded->deleteLater();
        return;
    }
    box->open();
}

}  // namespace

std::string Alerts::run(QWidget* parent, const kn::Alert& alert) { return runAlertBox(parent, alert, nullptr); }

std::string Alerts::run(QWidget* parent, const kn::Alert& alert, QWidget* accessory) {
    return runAlertBox(parent, alert, accessory);
}

void Alerts::open(QWidget* parent, const kn::Alert& alert, std::function<void(const std::string&)> callback) {
    openAlertBox(parent, alert, nullptr, std::move(callback));
}

void Alerts::open(QWidget* parent, const kn::Alert& alert, QWidget* accessory,
                  std::function<void(const std::string&)> callback) {
    openAlertBox(parent, alert, accessory, std::move(callback));
}

namespace {

// The window in front: the last window activated, or a window shown after it. A new window is in
// front as it shows (as a platform's new key window is), though the window manager activates it
// turns later: an alert about the files of a new proof stands over that proof, not over the
// window that was active before it.
class FrontWindow : public QObject {
public:
    using QObject::QObject;

    QWidget* window() const {
        if (front_ && front_->isVisible()) return front_.data();
        return QApplication::activeWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType kind = widget->windowType();
            if (widget->isWindow() && (type == QEvent::WindowActivate ? kind != Qt::Popup && kind != Qt::ToolTip
                                                                      : kind == Qt::Window)) {
                front_ = widget;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> front_;
};

FrontWindow* frontWindow() {
    static QPointer<FrontWindow> tracker;
    if (!tracker && qApp) {
        tracker = new FrontWindow(qApp);
        qApp->installEventFilter(tracker);
    }
    return tracker.data();
}

}  // namespace

void Alerts::install() {
    frontWindow();
    kn::setAlertPresenter([](const kn::Alert& alert) {
        // Alerts shown from other threads wait for the main thread.
        QMetaObject::invokeMethod(
            qApp,
            [alert] {
                FrontWindow* front = frontWindow();
                open(front ? front->window() : QApplication::activeWindow(), alert);
            },
            QThread::currentThread() == qApp->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
    });
}

}  // namespace kn::ui
