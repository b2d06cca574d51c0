/*
 * Turns menu choices and matching key presses into calls on the controller, on the document's undo
 * stack or on the widget that has the focus. Menus are filled from top to bottom in the order of
 * the calls, with the shared command set adding its entries between the window's own. The recent
 * documents are remade when their menu opens and the controller's generation number has moved on.
 * Key presses are matched against the finished menus themselves, so there is no second table of
 * shortcuts to maintain.
 */
#include "app/shell/document_window.hpp"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QUndoStack>

#include "app/controls/accessibility.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/proof_document.hpp"

// The window's menu bar: its File and Edit commands, the recent documents and the application's
// shared commands, and the menu shortcuts taken while a popover holds the keyboard.
namespace kn::shell {

namespace {

// Calls the edit slot (cut, copy, paste, selectAll, ...) of the focused widget when it has one.
void sendToFocus(const char* slot) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (!slot) {
        // Delete: what the Delete key does in the focused widget.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &press);
        QCoreApplication::sendEvent(focus, &release);
        return;
    }
    // Text widgets have no common base class with these slots, so the slot is found by name:
    // "copy" is looked up as "copy()". A focused widget without it is left alone.
    const int index = focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature((std::string(slot) + "()").c_str()));
    if (index >= 0) QMetaObject::invokeMethod(focus, slot);
}

QAction* addCommand(QMenu* menu, const QString& objectName, const QString& text, const QKeySequence& shortcut = {}) {
    auto* action = menu->addAction(text);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

// "Undo Delete Section"; "Undo" for a step without a name.
QString undoneText(const QString& verb, const QString& step) {
    return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
}

// Where an undo of the window is said: the focus, when it is in the window or in one of its
// popovers (windows of their own), else the window.
QWidget* announcementContext(QWidget* window) {
    // parentWidget() goes on past window borders, which isAncestorOf() does not, so a focus inside
    // a popover still leads up to its window. Without a focus the loop is skipped and the window
    // is returned.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget == window) return QApplication::focusWidget();
    }
    return window;
}

}  // namespace

// Searches the menus breadth first, starting with the entries of the menu bar. The first action
// with the pressed shortcut decides the result.
bool DocumentWindow::triggerMenuShortcut(const QKeyEvent& event) {
    // Qt flags keys of the number pad with a modifier of their own; left in, it would keep Ctrl
    // with a keypad key from equalling the same shortcut in a menu.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // Keys without Ctrl, Alt or Meta are left to the focused widget: a plain or shifted letter is
    // typing.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(event.key())));
    QList<QAction*> pending = menuBar()->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (QMenu* menu = action->menu()) {
            pending += menu->actions();
            continue;
        }
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) != QKeySequence::ExactMatch) continue;
            // A disabled match ends the search: with nothing to undo, Ctrl+Z returns false here
            // and the key counts as not taken.
            if (!action->isEnabled()) return false;
            action->trigger();
            return true;
        }
    }
    return false;
}

void DocumentWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    connect(addCommand(file, QStringLiteral("newDocument"), tr("New"), QKeySequence::New), &QAction::triggered, this,
            [this] { controller_.newDocument(); });
    const CommandSet& commands = controller_.commands();
    commands.fill(file, CommandSet::Place::fileAfterNew);
    connect(addCommand(file, QStringLiteral("openDocument"), tr("Open…"), QKeySequence::Open), &QAction::triggered, this,
            [this] { controller_.openWithChooser(this); });
    recentMenu_ = file->addMenu(tr("Open Recent"));
    recentMenu_->setObjectName(QStringLiteral("openRecentMenu"));
    // Fills the menu once now and notes the generation, so the first opening remakes it only if
    // the list has changed since.
    refreshRecentMenu();
    connect(recentMenu_, &QMenu::aboutToShow, this, &DocumentWindow::refreshRecentMenuIfChanged);
    file->addSeparator();
    connect(addCommand(file, QStringLiteral("closeDocument"), tr("Close"), QKeySequence(QStringLiteral("Ctrl+W"))), &QAction::triggered, this,
            [this] { close(); });
    connect(addCommand(file, QStringLiteral("saveDocument"), tr("Save"), QKeySequence::Save), &QAction::triggered, this,
            [this] { controller_.save(document_); });
    connect(addCommand(file, QStringLiteral("saveDocumentAs"), tr("Save As…"), QKeySequence(QStringLiteral("Ctrl+Shift+S"))),
            &QAction::triggered, this, [this] { controller_.saveAs(document_); });
    QAction* revert = addCommand(file, QStringLiteral("revertDocument"), tr("Revert to Saved"));
    connect(revert, &QAction::triggered, this, [this] { controller_.revert(document_); });
    // Worked out at each opening of the menu: a proof that has no file yet, or has no changes,
    // offers nothing to revert to.
    connect(file, &QMenu::aboutToShow, this, [this, revert] {
        revert->setEnabled(document_ && document_->fileURL() && document_->isModified());
    });
    commands.fill(file, CommandSet::Place::fileBeforeQuit);
    file->addSeparator();
    QAction* quit = addCommand(file, QStringLiteral("quitApplication"), tr("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    quit->setMenuRole(QAction::QuitRole);
    // Each window's Quit answers in its own window only: an application-wide shortcut in every
    // proof window would make Ctrl+Q ambiguous as soon as two are open. The other windows have
    // Quit keys of their own (the start window, the auxiliary windows).
    connect(quit, &QAction::triggered, &controller_, &DocumentController::quitRequested, Qt::QueuedConnection);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    QUndoStack* history = document_->undoStack();
    // The stack's action keeps its own text and enabled state in step with the history, so neither
    // is set here.
    QAction* undo = history->createUndoAction(edit, tr("Undo"));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = history->createRedoAction(edit, tr("Redo"));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    edit->addAction(redo);
    // Undo and Redo say what they undid or redid ("Undo Delete Section"), where the keyboard is:
    // the change may show nowhere near it.
    QObject::disconnect(undo, &QAction::triggered, history, &QUndoStack::undo);
    // With the stack's own connection still in place, one Redo would run two steps: one through
    // it, one through the handler below.
    QObject::disconnect(redo, &QAction::triggered, history, &QUndoStack::redo);
    connect(undo, &QAction::triggered, this, [this, history] {
        if (!history->canUndo()) return;
        // The name must be read before undo(): with "Add Font" and then "Delete Section" done,
        // undoText() is "Delete Section" now and "Add Font" afterwards.
        const QString said = undoneText(tr("Undo"), history->undoText());
        history->undo();
        // The focus is looked up after the undo, which may have moved it.
        ui::accessibility::announce(announcementContext(this), said);
    });
    connect(redo, &QAction::triggered, this, [this, history] {
        if (!history->canRedo()) return;
        const QString said = undoneText(tr("Redo"), history->redoText());
        history->redo();
        ui::accessibility::announce(announcementContext(this), said);
    });
    edit->addSeparator();
    // One row for each pasteboard command, in menu order. A null slot makes sendToFocus send a
    // Delete key press instead of calling a slot.
    struct EditCommand {
        const char* name;
        const char* text;
        QKeySequence shortcut;
        const char* slot;
    };
    const EditCommand editCommands[] = {{"cut", "Cut", QKeySequence::Cut, "cut"},
                                    {"copy", "Copy", QKeySequence::Copy, "copy"},
                                    {"paste", "Paste", QKeySequence::Paste, "paste"},
                                    {"delete", "Delete", QKeySequence(), nullptr},
                                    {"selectAll", "Select All", QKeySequence::SelectAll, "selectAll"}};
    for (const auto& command : editCommands) {
        QAction* action = addCommand(edit, QString::fromLatin1(command.name), tr(command.text), command.shortcut);
        // Copied out because the table ends with this method while the handler lives on; the
        // string literal it points to stays valid.
        const char* slot = command.slot;
        connect(action, &QAction::triggered, this, [slot] { sendToFocus(slot); });
    }
    commands.fill(edit, CommandSet::Place::editAfterPasteboard);
    commands.addPreferences(edit);

    commands.addViewMenu(menuBar());
    commands.addWindowMenu(menuBar());
    commands.addHelpMenu(menuBar());
}

void DocumentWindow::refreshRecentMenuIfChanged() {
    if (recentMenuGeneration_ != controller_.recentDocumentsGeneration()) refreshRecentMenu();
}

void DocumentWindow::refreshRecentMenu() {
    if (!recentMenu_) return;
    recentMenuGeneration_ = controller_.recentDocumentsGeneration();
    // clear() also deletes the actions this menu owns, and their connections go with them.
    recentMenu_->clear();
    const auto recents = controller_.recentDocuments();
    int index = 0;
    for (const auto& file : recents) {
        // Qt reads "&" in a menu text as the mark of a mnemonic, so a file name such as "A&B"
        // can't be passed as it is.
        QAction* action = recentMenu_->addAction(ui::literalMnemonicText(QString::fromStdString(file.filename().string())));
        action->setObjectName(QStringLiteral("openRecent%1").arg(index++));
        action->setToolTip(QString::fromStdString(file.string()));
        // The path is captured by value, since the list it comes from is local to this method.
        connect(action, &QAction::triggered, this, [this, file] { controller_.openDocuments({file}); });
    }
    // With no recent documents the menu holds just the disabled Clear Menu, without a separator
    // above it.
    if (!recents.empty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(tr("Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentDocuments"));
    clear->setEnabled(!recents.empty());
    connect(clear, &QAction::triggered, this, [this] { controller_.clearRecentDocuments(); });
}

}  // namespace kn::shell
