#include "tools/knui/runner.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/controls/alerts.hpp"

// The synthetic input entry points of Qt GUI (as Qt Test uses them, without its event processing).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace kn::knui {

namespace {

constexpr int targetWaitMilliseconds = 1000;
constexpr int pollMilliseconds = 10;
// A chooser reads its folder in a thread of its own.
constexpr int chooserWaitMilliseconds = 5000;

int eventClock = 1000;

int nextTimestamp(int step = 1) {
    eventClock += step;
    return eventClock;
}

QWindow* handleOf(const Step& step, QWidget* window) {
    if (!window || !window->windowHandle()) throw ScriptError(step.number, step.kind, "the target's window is not shown");
    return window->windowHandle();
}

void mouse(QWindow* window, QPoint position, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type) {
    if (!window) return;
    const QPointF global = window->mapToGlobal(position);
    qt_handleMouseEvent(window, position, global, state, button, type, Qt::NoModifier, nextTimestamp());
}

// The text a key produces, as the X11 platform gives it: Ctrl turns the characters from "@" to "~"
// and the space into control characters (Ctrl+Space is NUL, Ctrl+A is 0x01); Alt and Meta leave
// the text as it is.
QString keyText(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\x08");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    default:
        break;
    }
    if (key < 0x20 || key >= 0x01000000) return {};
    const char32_t character = char32_t(key);
    QString text = QString::fromUcs4(&character, 1);
    text = modifiers & Qt::ShiftModifier ? text.toUpper() : text.toLower();
    if (modifiers & Qt::ControlModifier) {
        const char16_t code = text.at(0).unicode();
        if ((code >= u'@' && code < 0x7f) || code == u' ') return QString(QChar(char16_t(code & 0x1f)));
    }
    return text;
}

void sendKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
    if (window) qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
}

// The key of a typed character (Qt's key codes are the upper-case Latin-1 characters).
int keyOf(char32_t character) {
    switch (character) {
    case '\n':
    case '\r':
        return Qt::Key_Return;
    case '\t':
        return Qt::Key_Tab;
    case '\b':
        return Qt::Key_Backspace;
    default:
        break;
    }
    if (character < 0x80) return QChar(char16_t(character)).toUpper().unicode();
    if (character < 0x100) return int(character);
    return Qt::Key_unknown;
}

QString describeList(const std::vector<std::string>& items) {
    QStringList quoted;
    for (const auto& item : items) quoted << QLatin1Char('"') + QString::fromStdString(item) + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

QWidget* focusWindowWidget(const WindowOrder& windows) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return windows.frontWindow();
}

void writeFile(const Step& step, const std::string& path, const std::string& contents) {
    const QFileInfo info(QString::fromStdString(path));
    QDir().mkpath(info.absolutePath());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) throw ScriptError(step.number, step.kind, "cannot write " + path);
}

}  // namespace

Runner::Runner(Script script, Session& session) : script_(std::move(script)), session_(session) {
    qApp->installEventFilter(this);
}

void Runner::start() {
    QTimer::singleShot(0, this, [this] {
        try {
            open();
        } catch (const ScriptError& error) {
            std::fprintf(stderr, "knui: %s: %s\n", error.kind.c_str(), error.what());
            stopped_ = true;
            QCoreApplication::exit(1);
            return;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "knui: open: %s cannot open: %s\n", script_.open.c_str(), error.what());
            stopped_ = true;
            QCoreApplication::exit(1);
            return;
        }
        QTimer::singleShot(0, this, [this] { runStep(0); });
    });
}

void Runner::open() {
    auto registered = findWindow(script_.open);
    if (!registered) {
        throw ScriptError(0, "open", "unknown window \"" + script_.open + "\"");
    }
    OpenRequest request{script_.open, registered->second, script_.proof, script_.files, script_.size};
    session_.opened() = registered->first.opener(request);
    QWidget* window = session_.opened().window;
    if (!window && session_.opened().windowless) return;
    if (!window) throw ScriptError(0, "open", "\"" + script_.open + "\" did not open a window");
    if (script_.size) window->resize(*script_.size);
    if (!window->isVisible()) window->show();
    window->raise();
    window->activateWindow();
}

void Runner::runStep(size_t index) {
    if (stopped_) return;
    QCoreApplication::sendPostedEvents();
    if (index >= script_.steps.size()) {
        finish();
        return;
    }
    const Step& step = script_.steps[index];
    const Action next = [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index + 1); }); };
    try {
        const std::string& kind = step.kind;
        if (kind == "click" || kind == "doubleClick" || kind == "rightClick") {
            runClick(step);
        } else if (kind == "type") {
            runType(step);
        } else if (kind == "key") {
            runKey(step);
        } else if (kind == "select") {
            runSelect(step);
        } else if (kind == "check") {
            runCheck(step);
        } else if (kind == "drop") {
            runDrop(step);
        } else if (kind == "drag") {
            runDrag(step);
        } else if (kind == "answer") {
            runAnswer(step);
        } else if (kind == "chooseFiles") {
            runChooseFiles(step);
        } else if (kind == "menu") {
            runMenu(step);
        } else if (kind == "wait") {
            QTimer::singleShot(int(step.body["wait"].get<double>()), this, [this, index] { runStep(index + 1); });
        } else if (kind == "screenshot") {
            sequence(step, {[this, step] { runScreenshot(step); }}, next);
        } else if (kind == "dump") {
            sequence(step, {[this, step] { runDump(step); }}, next);
        } else if (kind == "save") {
            sequence(step, {[this, step] { runSave(step); }}, next);
        }
    } catch (const ScriptError& error) {
        failLater(step, error.what());
    }
}

void Runner::finish() {
    if (stopped_) return;
    auto print = [this] {
        if (stopped_) return;
        stopped_ = true;
        const std::string text = session_.output().dump(2);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (session_.opened().afterOutput) {
            try {
                session_.opened().afterOutput();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "knui: after the output: %s\n", error.what());
            }
        }
        QCoreApplication::exit(0);
    };
    if (session_.opened().finish) {
        Step last{int(script_.steps.size()) + 1, "finish", {}};
        sequence(last, {[this] { session_.opened().finish(); }}, [this, print] { QTimer::singleShot(0, this, print); });
    } else {
        print();
    }
}

void Runner::fail(const Step& step, const std::string& message) { throw ScriptError(step.number, step.kind, message); }

void Runner::failLater(const Step& step, const std::string& message) {
    if (stopped_) return;
    stopped_ = true;
    if (step.number > 0 && step.kind != "finish") {
        std::fprintf(stderr, "knui: step %d (%s): %s\n", step.number, step.kind.c_str(), message.c_str());
    } else {
        std::fprintf(stderr, "knui: %s: %s\n", step.kind.c_str(), message.c_str());
    }
    std::fflush(stderr);
    QCoreApplication::exit(1);
}

void Runner::awaitTarget(const Step& step, const TargetSpec& spec, std::function<void(const Hit&)> then, int attempt) {
    if (stopped_) return;
    try {
        if (auto hit = findTarget(session_.windows(), spec)) {
            hit->reveal();
            then(*hit);
            return;
        }
        if (attempt * pollMilliseconds >= targetWaitMilliseconds) fail(step, "no target " + spec.describe());
    } catch (const ScriptError& error) {
        failLater(step, error.what());
        return;
    } catch (const std::exception& error) {
        failLater(step, error.what());
        return;
    }
    QTimer::singleShot(pollMilliseconds, this, [=, this] { awaitTarget(step, spec, then, attempt + 1); });
}

void Runner::sequence(const Step& step, std::vector<Action> actions, Action then) {
    if (stopped_) return;
    if (actions.empty()) {
        then();
        return;
    }
    auto rest = std::make_shared<std::vector<Action>>(actions.begin() + 1, actions.end());
    auto continued = std::make_shared<bool>(false);
    auto proceed = [this, step, rest, then, continued] {
        if (*continued) return;
        *continued = true;
        sequence(step, std::move(*rest), then);
    };
    // Fires only when the action enters a nested event loop.
    QPointer<QTimer> guard = new QTimer(this);
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, this, proceed);
    guard->start(0);
    try {
        actions.front()();
    } catch (const ScriptError& error) {
        delete guard;
        failLater(step, error.what());
        return;
    } catch (const std::exception& error) {
        delete guard;
        failLater(step, error.what());
        return;
    }
    delete guard;
    if (!*continued) {
        *continued = true;
        QTimer::singleShot(0, this, [this, step, rest, then] { sequence(step, std::move(*rest), then); });
    }
}

void Runner::runClick(const Step& step) {
    const size_t index = size_t(step.number);
    awaitTarget(step, step.target(step.kind.c_str()), [this, step, index](const Hit& hit) {
        QPointer<QWindow> window = handleOf(step, hit.window());
        const Qt::MouseButton button = step.kind == "rightClick" ? Qt::RightButton : Qt::LeftButton;
        // Where the target is when the pointer comes: layouts still pending when the target was
        // found (a window just shown, rows whose height follows the list's width) move it first.
        auto position = std::make_shared<QPoint>();
        std::vector<Action> actions;
        // The pointer enters the window first, so that hover effects show.
        actions.push_back([=] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            hit.reveal();
            *position = hit.centreInWindow();
            // A row that the window cuts off or another widget covers would take the click
            // elsewhere: the step fails instead.
            if (auto* view = qobject_cast<QAbstractItemView*>(hit.widget.data()); view && hit.row.isValid()) {
                QWidget* under = view->window()->childAt(*position);
                if (under != view->viewport() && !view->viewport()->isAncestorOf(under)) {
                    throw ScriptError(step.number, step.kind, "the row is not where it can be clicked (cut off or covered)");
                }
            }
            mouse(window, *position, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
        });
        const int clicks = step.kind == "doubleClick" ? 2 : 1;
        for (int click = 0; click < clicks; ++click) {
            actions.push_back([=] { mouse(window, *position, button, button, QEvent::MouseButtonPress); });
            actions.push_back([=] { mouse(window, *position, Qt::NoButton, button, QEvent::MouseButtonRelease); });
        }
        actions.push_back([] { nextTimestamp(1000); });  // no double click with the next step's click
        sequence(step, std::move(actions), [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
    });
}

void Runner::runType(const Step& step) {
    const size_t index = size_t(step.number);
    const QString text = QString::fromStdString(step.text("type"));
    auto typeInto = [this, step, index, text](QPointer<QWidget> target) {
        std::vector<Action> actions;
        if (target) {
            actions.push_back([target] {
                if (!target) return;
                target->window()->activateWindow();
                target->setFocus(Qt::OtherFocusReason);
            });
        }
        for (const char32_t character : text.toUcs4()) {
            actions.push_back([this, step, target, character] {
                QWidget* window = target ? target->window() : focusWindowWidget(session_.windows());
                if (QWidget* popup = QApplication::activePopupWidget()) window = popup;
                const QString characterText = QString::fromUcs4(&character, 1);
                sendKey(handleOf(step, window), keyOf(character), Qt::NoModifier, characterText);
            });
        }
        sequence(step, std::move(actions), [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
    };
    if (auto into = step.optionalTarget("into")) {
        awaitTarget(step, *into, [typeInto](const Hit& hit) {
            QWidget* widget = hit.widget;
            typeInto(widget);
        });
    } else {
        typeInto(nullptr);
    }
}

void Runner::runKey(const Step& step) {
    const size_t index = size_t(step.number);
    const QKeySequence sequenceOfKeys = QKeySequence::fromString(QString::fromStdString(step.text("key")), QKeySequence::PortableText);
    std::vector<Action> actions;
    for (int i = 0; i < sequenceOfKeys.count(); ++i) {
        const QKeyCombination combination = sequenceOfKeys[i];
        actions.push_back([this, step, combination] {
            QWidget* window = focusWindowWidget(session_.windows());
            if (!window) fail(step, "no window has the focus");
            const int key = combination.key();
            sendKey(handleOf(step, window), key, combination.keyboardModifiers(), keyText(key, combination.keyboardModifiers()));
        });
    }
    sequence(step, std::move(actions), [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
}

void Runner::runSelect(const Step& step) {
    const size_t index = size_t(step.number);
    const nlohmann::json item = step.body["item"];
    awaitTarget(step, step.target("select"), [this, step, index, item](const Hit& hit) {
        QPointer<QWidget> widget = hit.widget;
        const bool byIndex = item.is_number_integer();
        const int itemIndex = byIndex ? item.get<int>() : -1;
        const QString itemText = byIndex ? QString() : QString::fromStdString(item.get<std::string>());
        const std::string itemName = item.dump();
        auto choose = [this, step, widget, byIndex, itemIndex, itemText, itemName] {
            if (!widget) fail(step, "the target closed");
            if (!widget->isEnabled()) fail(step, "the target is disabled");
            const QMetaObject* meta = widget->metaObject();
            if (int method = meta->indexOfMethod("knSelect(QVariant)"); method >= 0) {
                bool chosen = false;
                const QVariant argument = byIndex ? QVariant(itemIndex) : QVariant(itemText);
                meta->method(method).invoke(widget, Qt::DirectConnection, Q_RETURN_ARG(bool, chosen), Q_ARG(QVariant, argument));
                if (!chosen) fail(step, "no item " + itemName);
                return;
            }
            if (auto* box = qobject_cast<QComboBox*>(widget.data())) {
                int found = byIndex ? itemIndex : -1;
                for (int i = 0; !byIndex && i < box->count(); ++i) {
                    if (box->itemText(i) == itemText) {
                        found = i;
                        break;
                    }
                }
                if (found < 0 || found >= box->count()) fail(step, "no item " + itemName);
                box->setCurrentIndex(found);
                emit box->activated(found);
                emit box->textActivated(box->itemText(found));
                return;
            }
            QMenu* menu = nullptr;
            if (auto* button = qobject_cast<QPushButton*>(widget.data())) menu = button->menu();
            if (auto* button = qobject_cast<QToolButton*>(widget.data())) menu = button->menu();
            if (menu) {
                emit menu->aboutToShow();
                int position = 0;
                for (QAction* action : menu->actions()) {
                    if (action->isSeparator() || !action->isVisible()) continue;
                    const bool matches = byIndex ? position == itemIndex : withoutMnemonic(action->text()) == itemText;
                    ++position;
                    if (!matches) continue;
                    if (!action->isEnabled()) fail(step, "item " + itemName + " is disabled");
                    action->trigger();
                    return;
                }
                fail(step, "no item " + itemName);
            }
            if (auto* view = qobject_cast<QAbstractItemView*>(widget.data())) {
                QModelIndex found;
                const QAbstractItemModel* model = view->model();
                int position = 0;
                std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                    for (int row = 0; model && row < model->rowCount(parent); ++row) {
                        const QModelIndex each = model->index(row, 0, parent);
                        if (byIndex ? position == itemIndex : each.data().toString() == itemText) {
                            found = each;
                            return true;
                        }
                        ++position;
                    }
                    return false;
                };
                walk(view->rootIndex());
                if (!found.isValid()) fail(step, "no row " + itemName);
                view->scrollTo(found);
                if (view->selectionModel()) {
                    view->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                } else {
                    view->setCurrentIndex(found);
                }
                return;
            }
            if (auto* slider = qobject_cast<QAbstractSlider*>(widget.data())) {
                bool ok = byIndex;
                const int value = byIndex ? itemIndex : itemText.toInt(&ok);
                if (!ok || value < slider->minimum() || value > slider->maximum()) fail(step, "no value " + itemName + " on the slider");
                slider->setSliderPosition(value);
                slider->setValue(value);
                return;
            }
            QTabBar* tabs = qobject_cast<QTabBar*>(widget.data());
            if (auto* tabWidget = qobject_cast<QTabWidget*>(widget.data())) tabs = tabWidget->tabBar();
            if (tabs) {
                int found = byIndex ? itemIndex : -1;
                for (int i = 0; !byIndex && i < tabs->count(); ++i) {
                    if (withoutMnemonic(tabs->tabText(i)) == itemText) found = i;
                }
                if (found < 0 || found >= tabs->count()) fail(step, "no tab " + itemName);
                tabs->setCurrentIndex(found);
                return;
            }
            fail(step, "cannot select in a " + roleOf(widget).toStdString());
        };
        sequence(step, {choose}, [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
    });
}

void Runner::runCheck(const Step& step) {
    const size_t index = size_t(step.number);
    const bool on = step.body["on"].get<bool>();
    awaitTarget(step, step.target("check"), [this, step, index, on](const Hit& hit) {
        QPointer<QWidget> widget = hit.widget;
        QPointer<QAction> action = hit.action;
        const QPersistentModelIndex row = hit.row;
        auto check = [step, widget, action, row, on] {
            if (action) {
                if (!action->isCheckable()) throw ScriptError(step.number, step.kind, "the menu entry is not checkable");
                if (action->isChecked() != on) action->trigger();
                return;
            }
            if (row.isValid()) {
                // A row's check box, through its model as a click on the box goes.
                auto* model = const_cast<QAbstractItemModel*>(row.model());
                if (!(model->flags(row) & Qt::ItemIsUserCheckable)) {
                    throw ScriptError(step.number, step.kind, "the row has no check box");
                }
                if (widget && !widget->isEnabled()) throw ScriptError(step.number, step.kind, "the target is disabled");
                const bool checked = row.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
                if (checked != on) model->setData(row, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
                return;
            }
            if (auto* button = qobject_cast<QAbstractButton*>(widget.data()); button && button->isCheckable()) {
                if (!button->isEnabled()) throw ScriptError(step.number, step.kind, "the target is disabled");
                if (button->isChecked() != on) button->click();
                return;
            }
            if (auto* group = qobject_cast<QGroupBox*>(widget.data()); group && group->isCheckable()) {
                if (group->isChecked() != on) {
                    group->setChecked(on);
                    emit group->clicked(on);
                }
                return;
            }
            throw ScriptError(step.number, step.kind, "the target is not a switch or check box");
        };
        sequence(step, {check}, [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
    });
}

void Runner::runDrop(const Step& step) {
    const size_t index = size_t(step.number);
    const auto paths = step.texts("drop");
    awaitTarget(step, step.target("on"), [this, step, index, paths](const Hit& hit) {
        QPointer<QWidget> target = hit.widget;
        const QPoint centre = hit.centreInWindow();
        auto drop = [step, target, centre, paths] {
            if (!target) throw ScriptError(step.number, step.kind, "the target closed");
            QWidget* receiver = target;
            while (receiver && !receiver->acceptDrops() && !receiver->isWindow()) receiver = receiver->parentWidget();
            if (!receiver || !receiver->acceptDrops()) return;  // dropped where nothing takes files
            QList<QUrl> urls;
            QStringList texts;
            for (const auto& path : paths) {
                const QString absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
                urls << QUrl::fromLocalFile(absolute);
                texts << absolute;
            }
            QMimeData data;
            data.setUrls(urls);
            data.setText(texts.join(QLatin1Char('\n')));
            const QPointF position = receiver->mapFrom(receiver->window(), centre);
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
            QDragEnterEvent enter(position.toPoint(), actions, &data, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(receiver, &enter);
            if (!enter.isAccepted()) return;
            QDragMoveEvent move(position.toPoint(), actions, &data, Qt::NoButton, Qt::NoModifier);
            move.setDropAction(enter.dropAction());
            QApplication::sendEvent(receiver, &move);
            if (!move.isAccepted()) {
                QDragLeaveEvent leave;
                QApplication::sendEvent(receiver, &leave);
                return;
            }
            QDropEvent dropEvent(position, actions, &data, Qt::NoButton, Qt::NoModifier);
            dropEvent.setDropAction(move.dropAction());
            QApplication::sendEvent(receiver, &dropEvent);
        };
        sequence(step, {drop}, [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
    });
}

void Runner::runDrag(const Step& step) {
    const size_t index = size_t(step.number);
    awaitTarget(step, step.target("drag"), [this, step, index](const Hit& from) {
        awaitTarget(step, step.target("to"), [this, step, index, from](const Hit& to) {
            QPointer<QWidget> fromWindow = from.window();
            QPointer<QWindow> window = handleOf(step, fromWindow);
            auto start = std::make_shared<QPoint>();
            auto end = std::make_shared<QPoint>();
            std::vector<Action> actions;
            // Where both are once in view ("to" first, so that the press is where "from" is then).
            actions.push_back([=] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                to.reveal();
                from.reveal();
                if (!fromWindow || !to.window()) throw ScriptError(step.number, step.kind, "the target closed");
                *start = from.centreInWindow();
                *end = fromWindow->mapFromGlobal(to.window()->mapToGlobal(to.centreInWindow()));
                mouse(window, *start, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
            });
            actions.push_back([=] { mouse(window, *start, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress); });
            for (int move = 1; move <= 10; ++move) {
                actions.push_back([=] {
                    const QPoint position = *start + (*end - *start) * move / 10;
                    mouse(window, position, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
                });
            }
            actions.push_back([=] { mouse(window, *end, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease); });
            actions.push_back([] { nextTimestamp(1000); });
            sequence(step, std::move(actions), [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
        });
    });
}

void Runner::runAnswer(const Step& step, int attempt) {
    if (stopped_) return;
    const size_t index = size_t(step.number);
    const std::string button = step.text("answer");
    auto pending = session_.pendingAlert();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!pending && !box) {
        if (attempt * pollMilliseconds >= targetWaitMilliseconds) {
            failLater(step, "no alert is shown");
            return;
        }
        QTimer::singleShot(pollMilliseconds, this, [this, step, attempt] { runAnswer(step, attempt + 1); });
        return;
    }
    auto answer = [this, step, pending, box = QPointer<QMessageBox>(box), button] {
        if (pending) {
            if (!pending->answer(button)) {
                fail(step, "the alert has no button \"" + button + "\" (it has " + describeList(pending->buttons()).toStdString() + ")");
            }
            return;
        }
        if (!box) fail(step, "the alert closed");
        for (QAbstractButton* each : box->buttons()) {
            if (withoutMnemonic(each->text()).toStdString() == button) {
                each->click();
                return;
            }
        }
        fail(step, "the alert has no button \"" + button + "\"");
    };
    sequence(step, {answer}, [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
}

void Runner::runChooseFiles(const Step& step) {
    const size_t index = size_t(step.number);
    const auto paths = step.texts("chooseFiles");
    QFileDialog* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) shown = dialog;
    }
    if (shown) {
        chooserAnswer_.reset();
        answerFileDialog(step, shown, paths, [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
        return;
    }
    // The next chooser that opens takes it.
    chooserAnswer_ = PendingChooser{step, paths};
    QTimer::singleShot(0, this, [this, index] { runStep(index); });
}

void Runner::answerFileDialog(const Step& step, QPointer<QFileDialog> dialog, std::vector<std::string> paths, Action then,
                              int attempt) {
    if (stopped_) return;
    if (!dialog || !dialog->isVisible()) {
        failLater(step, "the chooser closed");
        return;
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (paths.empty()) {
        QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
        sequence(step, {[dialog, cancel] {
                     if (cancel) {
                         cancel->click();
                     } else if (dialog) {
                         dialog->reject();
                     }
                 }},
                 then);
        return;
    }
    QStringList absolute;
    for (const auto& path : paths) absolute << QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    const QString folder = QFileInfo(absolute.front()).absolutePath();
    for (const QString& path : absolute) {
        if (QFileInfo(path).absolutePath() != folder) {
            failLater(step, "the chosen paths are not in one folder, as a chooser's selection is");
            return;
        }
    }
    if (attempt == 0) dialog->setDirectory(folder);
    const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
    QPushButton* confirm = buttons ? buttons->button(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
    if (!confirm) {
        failLater(step, "the chooser has no confirming button");
        return;
    }
    if (saving) {
        // The name typed into the name field.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            failLater(step, "the save chooser has no name field");
            return;
        }
        name->setText(QFileInfo(absolute.front()).fileName());
    } else {
        // The rows selected in the list the chooser shows, once it has read the folder.
        QAbstractItemView* view = nullptr;
        for (auto* each : dialog->findChildren<QAbstractItemView*>()) {
            const bool fileList = each->objectName() == QStringLiteral("listView") || each->objectName() == QStringLiteral("treeView");
            if (fileList && each->isVisible()) view = each;
        }
        if (!view || !view->model() || !view->selectionModel()) {
            failLater(step, "the chooser shows no file list");
            return;
        }
        std::vector<QModelIndex> rows;
        QString missing;
        for (const QString& path : absolute) {
            QModelIndex found;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()) && !found.isValid(); ++row) {
                const QModelIndex each = view->model()->index(row, 0, view->rootIndex());
                if (QFileInfo(each.data(QFileSystemModel::FilePathRole).toString()).absoluteFilePath() == path) found = each;
            }
            if (!found.isValid()) {
                missing = path;
                break;
            }
            rows.push_back(found);
        }
        if (!missing.isEmpty()) {
            if (attempt * pollMilliseconds >= chooserWaitMilliseconds) {
                failLater(step, "the chooser does not list " + missing.toStdString());
                return;
            }
            QTimer::singleShot(pollMilliseconds, this, [=, this] { answerFileDialog(step, dialog, paths, then, attempt + 1); });
            return;
        }
        view->selectionModel()->clearSelection();
        view->selectionModel()->setCurrentIndex(rows.front(), QItemSelectionModel::NoUpdate);
        for (const QModelIndex& row : rows) view->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPointer<QPushButton> button = confirm;
    // Pressing it may ask a question of its own (a file to replace): the script goes on in that loop.
    sequence(step, {[this, step, button] {
                 if (!button) return;
                 if (!button->isEnabled()) fail(step, "the chooser's \"" + withoutMnemonic(button->text()).toStdString() + "\" button is disabled");
                 button->click();
             }},
             then);
}

bool Runner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && chooserAnswer_) {
        if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && dialog->isWindow()) {
            QPointer<QFileDialog> shown = dialog;
            PendingChooser pending = std::move(*chooserAnswer_);
            chooserAnswer_.reset();
            // From inside the chooser's own loop.
            QTimer::singleShot(0, this, [this, shown, pending] { answerFileDialog(pending.step, shown, pending.paths, [] {}); });
        }
    }
    return false;
}

void Runner::runMenu(const Step& step, int attempt) {
    if (stopped_) return;
    const size_t index = size_t(step.number);
    const QString path = QString::fromStdString(step.text("menu"));
    QPointer<QAction> action = menuBarAction(session_.windows(), path);
    if (!action) {
        if (attempt * pollMilliseconds >= targetWaitMilliseconds) {
            failLater(step, "no menu entry \"" + path.toStdString() + "\"");
            return;
        }
        QTimer::singleShot(pollMilliseconds, this, [this, step, attempt] { runMenu(step, attempt + 1); });
        return;
    }
    sequence(step,
             {[this, step, action, path] {
                 if (!action) fail(step, "the menu entry went away");
                 if (!action->isEnabled()) fail(step, "the menu entry \"" + path.toStdString() + "\" is disabled");
                 action->trigger();
             }},
             [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); });
}

void Runner::runScreenshot(const Step& step) {
    QWidget* window = session_.windows().frontWindow();
    if (!window) fail(step, "no window is shown");
    const std::string path = step.text("screenshot");
    const QFileInfo info(QString::fromStdString(path));
    QDir().mkpath(info.absolutePath());
    if (!window->grab().save(info.absoluteFilePath(), "PNG")) fail(step, "cannot write " + path);
}

void Runner::runDump(const Step& step) { writeFile(step, step.text("dump"), session_.output().dump(2) + "\n"); }

void Runner::runSave(const Step& step) {
    if (!session_.opened().save) fail(step, "\"" + script_.open + "\" has no proof to save");
    session_.opened().save(step.text("save"));
}

}  // namespace kn::knui
