/*
 * Turns typed text and key sequences into press and release events, given to a window handle so
 * that Qt finds the receiving widget. Each character or key combination becomes one action for
 * sequence. The receiving window is looked up when an action runs, not when the step starts,
 * because an earlier key may have opened a popup or moved the focus. Without a named target,
 * awaitFocus comes first.
 */
#include "tools/knui/runner.hpp"

#include <QApplication>
#include <QKeySequence>
#include <QTimer>
#include <QWindow>

#include "tools/knui/runner_steps.hpp"

namespace kn::knui {

using namespace runner_steps;

namespace {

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
    // Qt numbers keys without a character, such as the arrows and function keys, from 0x01000000
    // up. They yield an empty text, and the code below can count on a character being there.
    if (key < 0x20 || key >= 0x01000000) return {};
    const char32_t character = char32_t(key);
    QString text = QString::fromUcs4(&character, 1);
    // Letter keys carry upper-case codes: Key_A is 0x41 and gives "a", or "A" with Shift. Digits
    // and signs stay as they are.
    text = modifiers & Qt::ShiftModifier ? text.toUpper() : text.toLower();
    if (modifiers & Qt::ControlModifier) {
        const char16_t code = text.at(0).unicode();
        // Keeping the low five bits makes "c" (0x63) into 0x03, and "C" (0x43) gives the same.
        // Ctrl+1 is outside the range and keeps the text "1". Building from a QChar keeps NUL as a
        // string of length one.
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
    // The event's text still carries the character, so an input field can insert it without a key
    // code.
    return Qt::Key_unknown;
}

}  // namespace

void Runner::awaitFocus(const Step& step, Action then, int attempt) {
    if (stopped_) return;
    QWidget* window = focusWindowWidget(session_.windows());
    // A popup or modal widget counts as focused, and so does having no window at all: the wait
    // ends and the key actions deal with that case.
    const bool focused = !window || QApplication::activePopupWidget() || QApplication::activeModalWidget() ||
                         window->isActiveWindow();
    if (focused || attempt * pollMilliseconds >= slowWaitMilliseconds) {
        then();
        return;
    }
    QTimer::singleShot(pollMilliseconds, this, [this, step, then, attempt] { awaitFocus(step, then, attempt + 1); });
}

void Runner::runType(const Step& step) {
    const size_t index = size_t(step.number);
    const QString text = QString::fromStdString(step.text("type"));
    auto typeInto = [this, step, index, text](QPointer<QWidget> target) {
        std::vector<Action> actions;
        if (target) {
            // Focusing is an action of its own, so it has run before the first key is sent.
            actions.push_back([target] {
                if (!target) return;
                target->window()->activateWindow();
                target->setFocus(Qt::OtherFocusReason);
            });
        }
        // UCS-4 keeps a character beyond U+FFFF in one piece; UTF-16 would split it into two key
        // events.
        for (const char32_t character : text.toUcs4()) {
            actions.push_back([this, step, target, character] {
                QWidget* window = target ? target->window() : focusWindowWidget(session_.windows());
                // An open popup, such as a completion list brought up by an earlier character,
                // takes the key ahead of the target's window.
                if (QWidget* popup = QApplication::activePopupWidget()) window = popup;
                const QString characterText = QString::fromUcs4(&character, 1);
                sendKey(handleOf(step, window), keyOf(character), Qt::NoModifier, characterText);
            });
        }
        sequence(step, std::move(actions), resumeAt(index));
    };
    if (auto into = step.optionalTarget("into")) {
        awaitTarget(step, *into, [typeInto](const Hit& hit) {
            QWidget* widget = hit.widget;
            typeInto(widget);
        });
    } else {
        awaitFocus(step, [typeInto] { typeInto(nullptr); });
    }
}

void Runner::runKey(const Step& step) {
    const size_t index = size_t(step.number);
    // Portable text reads names such as "Ctrl+S" the same in every locale. "Ctrl+K, Ctrl+C"
    // becomes two actions, and an empty sequence sends no key.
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
    awaitFocus(step, [this, step, index, actions = std::move(actions)] { sequence(step, actions, resumeAt(index)); });
}

}  // namespace kn::knui
