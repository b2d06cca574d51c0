#pragma once
// The application's commands, one set for every proof window: the shared actions placed in each
// proof window's menu bar, which act on the window in front through the values it publishes
// (focused_document_values.hpp). The menus, in order:
//   File   New, [after New], Open…, …, [before Quit], Quit
//   Edit   Undo, Redo, Cut … Select All, [after the pasteboard], Preferences…
//   View   Proof Settings, Font Picker, [view], [section list]
//   Window Pin Window Above Others, the proof windows, Start Window
//   Help   Tutorials & Documentation, Send a Message…, About Kerniva, Check for Updates…,
//          Connect to a Font Editor…
// The bracketed places take the commands of other windows and lists (add()); a place is set off by
// separators only when it holds commands. The window-bound items of File and Edit belong to the
// window (DocumentWindow).
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

#include "app/runtime/binding.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"

class QMenu;
class QMenuBar;
class QWidget;

namespace kn::ui {
class Observable;
}

namespace kn::shell {

class DocumentController;

class CommandSet : public QObject {
    Q_OBJECT

public:
    enum class Place { fileAfterNew, fileBeforeQuit, editAfterPasteboard, viewFirst, viewSectionList };
    // The windows and checks that other parts of the application provide.
    enum class Opener { about, checkForUpdates, pluginManager, preferences };

    explicit CommandSet(DocumentController& controller, QObject* parent = nullptr);
    ~CommandSet() override;

    // Places a command in the menus of the proof windows made from now on.
    void add(Place place, QAction* command);
    // Adds the commands of the place to the menu (between separators when there are any).
    void fill(QMenu* menu, Place place) const;

    // The menus after Edit, for a proof window's menu bar.
    void addViewMenu(QMenuBar* bar) const;
    void addWindowMenu(QMenuBar* bar) const;
    void addHelpMenu(QMenuBar* bar) const;
    // Edit ▸ Preferences…
    void addPreferences(QMenu* edit) const;
    // The commands follow this window's state as it changes.
    void watch(const ui::Observable* windowState);

    ui::Command& proofSettings() const { return *proofSettings_; }
    ui::Command& fontPicker() const { return *fontPicker_; }
    ui::Command& pinWindow() const { return *pinWindow_; }
    ui::Command& startWindow() const { return *startWindow_; }
    ui::Command& tutorials() const { return *tutorials_; }
    ui::Command& sendMessage() const { return *sendMessage_; }
    ui::Command& about() const { return *about_; }
    ui::Command& checkForUpdates() const { return *checkForUpdates_; }
    ui::Command& connectToFontEditor() const { return *connectToFontEditor_; }
    ui::Command& preferences() const { return *preferences_; }
    std::vector<ui::Command*> commands() const;
    void refresh();

    // What the About, Check for Updates, Connect and Preferences items open; the check for updates
    // is enabled while `enabled` says so (and never without an opener).
    static void setOpener(Opener opener, std::function<void()> open);
    static void setCheckForUpdatesEnabled(std::function<bool()> enabled);

    // The Window menu's list of proof windows as it is now: one checkable item per window, titled
    // like it, checked for the window in front.
    void fillWindowList(QMenu* menu, QAction* before) const;

private:
    ui::Command* make(const char* objectName, const QString& title, const char* symbol = nullptr);
    // A checkable command over a Boolean of the window in front: checked while it is true, disabled
    // while no window publishes it, and turning it over when chosen.
    ui::Command* makeToggle(const char* objectName, const QString& title, const char* symbol, const QString& shortcut,
                            const ui::FocusedKey<ui::Binding<bool>>& key);

    DocumentController& controller_;
    std::map<Place, std::vector<QPointer<QAction>>> places_;
    ui::Command* proofSettings_;
    ui::Command* fontPicker_;
    ui::Command* pinWindow_;
    ui::Command* startWindow_;
    ui::Command* tutorials_;
    ui::Command* sendMessage_;
    ui::Command* about_;
    ui::Command* checkForUpdates_;
    ui::Command* connectToFontEditor_;
    ui::Command* preferences_;
};

}  // namespace kn::shell
