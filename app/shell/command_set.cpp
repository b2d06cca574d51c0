/*
 * Builds the application's menu commands and places them in the Preferences, View, Window and Help
 * parts of a menu bar. Toggles hold no state of their own: they read and write the flags that the
 * window in front publishes through FocusedValues, so they go grey when nothing is published.
 * Commands that open windows go through a table of openers shared by all command sets in the
 * process, which other code can fill before or after a set is built. Actions added from outside
 * are kept by place and go into a menu when it is filled, so they must be added before that.
 */
#include "app/shell/command_set.hpp"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

#include "app/controls/icons.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/link_constants.hpp"
#include "app/preferences/ui/settings_window.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/runtime/application_style.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/shell/about_window.hpp"
#include "app/shell/application.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn::shell {

namespace {

// One table for the process, created on first use, so an opener can be attached before any command
// set exists.
std::map<CommandSet::Opener, std::function<void()>>& openers() {
    static std::map<CommandSet::Opener, std::function<void()>> table;
    return table;
}

// Empty until a predicate is set; the update command takes an empty one as enabled.
std::function<bool()>& checkForUpdatesEnabled() {
    static std::function<bool()> enabled;
    return enabled;
}

// An opener that was never attached, or was attached empty, makes the command do nothing.
void open(CommandSet::Opener which) {
    if (const auto found = openers().find(which); found != openers().end() && found->second) found->second();
}

// The value that the window in front publishes under the key.
template <class T>
std::optional<T> focusedValue(const ui::FocusedKey<T>& key) {
    return ui::FocusedValues::shared().value(key);
}

// False both when the flag is off and when no window publishes it; isPublished tells the two
// apart.
bool focusedFlag(const ui::FocusedKey<ui::Binding<bool>>& key) {
    const auto binding = focusedValue(key);
    return binding && binding->get();
}

// True for a published flag that is off as well: this decides whether a toggle is enabled, not
// whether it is checked.
bool isPublished(const ui::FocusedKey<ui::Binding<bool>>& key) {
    return focusedValue(key).has_value();
}

// Text shown as it is in a menu ("&" is no mnemonic).
QString menuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A failure is only printed to the console; the user sees no alert.
void openLink(const std::string& address) {
    std::string problem;
    if (!desktop::openURL(address, &problem)) console::printLine("\u26A0\uFE0F Failed to open " + address + ": " + problem);
}

// Draws a menu item of the given title with a second, dimmed and underlined line below it.
class SecondLineMenuStyle : public QProxyStyle {
public:
    SecondLineMenuStyle(QString title, QString secondLine, QObject* parent)
        : QProxyStyle(ui::platformStyleName()), title_(std::move(title)), secondLine_(std::move(secondLine)) {
        // QWidget::setStyle takes no ownership, so the parent given here is what deletes the
        // style.
        setParent(parent);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem && isTwoLineItem(option)) {
            // One more text line in height. The width swaps the title's width for the second
            // line's and never shrinks: an item 180 wide with a title of 120 and a second line of
            // 200 becomes 180 - 120 + 200 = 260, while a second line of 90 leaves it at 180.
            result.setHeight(result.height() + option->fontMetrics.height());
            result.setWidth(std::max(result.width(), result.width() - option->fontMetrics.horizontalAdvance(title_) +
                                                         option->fontMetrics.horizontalAdvance(secondLine_)));
        }
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_MenuItem || !isTwoLineItem(option)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The cast holds because isTwoLineItem has already checked the option's type.
        const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
        const int lineHeight = item->fontMetrics.height();
        // The background and highlight over the whole item.
        QStyleOptionMenuItem whole(*item);
        // Without text and icon the base style paints just the item's own surface, so the title is
        // not drawn a second time, centred over both lines.
        whole.text.clear();
        whole.icon = QIcon();
        QProxyStyle::drawControl(element, &whole, painter, widget);
        // The title with the icon on the first line.
        QStyleOptionMenuItem first(*item);
        // With an item 44 high and a line height of 20, the title gets the upper 24.
        first.rect.setHeight(item->rect.height() - lineHeight);
        QProxyStyle::drawControl(element, &first, painter, widget);
        // The address, half as strong and underlined, below.
        QStyleOptionMenuItem second(*item);
        // setTop moves the top edge and keeps the bottom, so the height is set after it. For an
        // item 44 high at top 0 with a line height of 20, the second line starts at 20 and is 22
        // high, which overlaps the title's area by 4 and ends 2 above the item's bottom.
        second.rect.setTop(item->rect.top() + item->rect.height() - lineHeight - 4);
        second.rect.setHeight(lineHeight + 2);
        second.text = secondLine_;
        second.icon = QIcon();
        second.font.setUnderline(true);
        // Which role a style takes for menu text depends on the style and on the highlight, so all
        // four are dimmed. The colour is read from the current colour group and written to every
        // group.
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
            QColor colour = second.palette.color(role);
            colour.setAlphaF(0.5f);
            second.palette.setColor(role, colour);
        }
        // The underlined font is also set on the painter, for styles that draw with the painter's
        // font; save and restore keep it from the items drawn next.
        painter->save();
        painter->setFont(second.font);
        QProxyStyle::drawControl(element, &second, painter, widget);
        painter->restore();
    }

private:
    // An item is recognised by its text before the tab, since Qt puts the shortcut after it. The
    // title must therefore equal the action's text exactly; an action renamed later would be drawn
    // as a plain item.
    bool isTwoLineItem(const QStyleOption* option) const {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        return item && item->menuItemType == QStyleOptionMenuItem::Normal && item->text.section(QLatin1Char('\t'), 0, 0) == title_;
    }

    QString title_;
    QString secondLine_;
};

// Marks the actions that fillWindowList made, so that a refill removes those and leaves the menu's
// fixed items alone.
constexpr const char* windowListItemProperty = "knWindowListItem";

}  // namespace

CommandSet::CommandSet(DocumentController& controller, QObject* parent) : QObject(parent), controller_(controller) {
    proofSettings_ = makeToggle("proofSettingsCommand", tr("Proof Settings"), "gear", QStringLiteral("Ctrl+Shift+,"),
                                focused::proofSettingsIsVisible);

    fontPicker_ = make("fontPickerCommand", tr("Font Picker"), "textformat");
    fontPicker_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    // The item reads on while either chooser shows, but it is enabled by the first flag alone.
    fontPicker_->checkedWhen([] { return focusedFlag(focused::fontPickerIsVisible) || focusedFlag(focused::showNewFileFontPicker); })
        .enabledWhen([] { return isPublished(focused::fontPickerIsVisible); })
        .onTriggered([] {
            const auto visible = focusedValue(focused::fontPickerIsVisible);
            if (!visible) return;
            const auto newFile = focusedValue(focused::showNewFileFontPicker);
            // The toggle's new value; while the new-proof chooser shows, the item reads on.
            const bool on = visible->get() || (newFile && newFile->get());
            // With the picker hidden and the new-proof chooser showing, `on` is true: the picker
            // stays hidden and the chooser closes. With both hidden, `on` is false and the picker
            // opens.
            visible->set(!on);
            if (newFile && newFile->get()) newFile->set(false);
        });

    pinWindow_ = makeToggle("pinWindowCommand", tr("Pin Window Above Others"), "pin", QStringLiteral("Ctrl+Alt+P"),
                            focused::windowIsPinned);

    startWindow_ = make("startWindowCommand", tr("Start Window"), "play");
    startWindow_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+0")));
    startWindow_->onTriggered([] {
        if (Application* application = Application::current()) application->showStartWindow();
    });

    // The title goes through menuText because a single "&" would vanish and underline the next
    // character.
    tutorials_ = make("tutorialsCommand", menuText(QStringLiteral("Tutorials & Documentation")), "lightbulb");
    tutorials_->onTriggered([] { openLink(links::learnURL()); });
    sendMessage_ = make("sendMessageCommand", tr("Send a Message…"), "envelope");
    sendMessage_->setToolTip(QString::fromStdString(links::contactAddress()));
    sendMessage_->onTriggered([] { openLink(links::contactEmailURL()); });

    about_ = make("aboutCommand", tr("About ") + QString::fromStdString(appName()), "info.circle");
    // NoRole keeps the item in the menu it is added to; on macOS Qt would otherwise move items by
    // their role or wording into the application menu.
    about_->setMenuRole(QAction::NoRole);
    // The About and Preferences windows, unless others were attached.
    if (!openers().contains(Opener::about)) setOpener(Opener::about, [] { AboutThisAppWindow::showWindow(); });
    if (!openers().contains(Opener::preferences)) setOpener(Opener::preferences, [] { ui::SettingsWindow::showWindow(); });
    about_->onTriggered([] { open(Opener::about); });
    checkForUpdates_ = make("checkForUpdatesCommand", tr("Check for Updates…"), "gift");
    checkForUpdates_->setMenuRole(QAction::NoRole);
    // The user's check of the shared updater, unless another check was attached; disabled while
    // the updater cannot start one (no feed address, or a check runs).
    if (!openers().contains(Opener::checkForUpdates)) {
        setOpener(Opener::checkForUpdates, [] { ui::sharedAppUpdater().updaterController().checkForUpdates(); });
        setCheckForUpdatesEnabled([] { return ui::sharedAppUpdater().canCheckForUpdates(); });
    }
    // This command's state depends on the updater and not just on the window in front, so it
    // follows the updater's changes too.
    checkForUpdates_->watch(&ui::sharedAppUpdaterChanges());
    checkForUpdates_->enabledWhen([] {
        if (!openers().contains(Opener::checkForUpdates)) return false;
        return !checkForUpdatesEnabled() || checkForUpdatesEnabled()();
    });
    checkForUpdates_->onTriggered([] { open(Opener::checkForUpdates); });
    connectToFontEditor_ = make("connectToFontEditorCommand", tr("Connect to a Font Editor…"), "powerplug");
    connectToFontEditor_->setMenuRole(QAction::NoRole);
    // No default is attached here for the plug-in manager: until setOpener supplies one, choosing
    // the item does nothing.
    connectToFontEditor_->onTriggered([] { open(Opener::pluginManager); });

    preferences_ = make("preferencesCommand", tr("Preferences…"));
    preferences_->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    preferences_->setMenuRole(QAction::NoRole);
    preferences_->onTriggered([] { open(Opener::preferences); });
}

CommandSet::~CommandSet() = default;

// The set is the parent and so owns the command. A null symbol, as for Preferences, leaves the
// command without an icon.
ui::Command* CommandSet::make(const char* objectName, const QString& title, const char* symbol) {
    auto* command = new ui::Command(title, this);
    command->setObjectName(QString::fromLatin1(objectName));
    if (symbol) command->setIcon(ui::Icons::icon(symbol));
    return command;
}

ui::Command* CommandSet::makeToggle(const char* objectName, const QString& title, const char* symbol,
                                    const QString& shortcut, const ui::FocusedKey<ui::Binding<bool>>& key) {
    ui::Command* command = make(objectName, title, symbol);
    command->setShortcut(QKeySequence(shortcut));
    // The key is kept by address, so it must outlive the command; a temporary key would leave the
    // callbacks dangling.
    const auto* published = &key;
    command->checkedWhen([published] { return focusedFlag(*published); })
        .enabledWhen([published] { return isPublished(*published); })
        .onTriggered([published] {
            // The flag is looked up at the moment of triggering, so the change goes to the window
            // that is in front then.
            if (const auto flag = focusedValue(*published)) flag->set(!flag->get());
        });
    return command;
}

// refresh and watch go through this list, so a new command that is left out of it would miss both.
std::vector<ui::Command*> CommandSet::commands() const {
    return {proofSettings_, fontPicker_, pinWindow_,       startWindow_,         tutorials_,
            sendMessage_,   about_,      checkForUpdates_, connectToFontEditor_, preferences_};
}

void CommandSet::refresh() {
    for (ui::Command* command : commands()) command->refresh();
}

// Replaces an earlier opener for every command set at once. An empty function still counts as
// attached and keeps the constructor from installing its default.
void CommandSet::setOpener(Opener opener, std::function<void()> open) { openers()[opener] = std::move(open); }

void CommandSet::setCheckForUpdatesEnabled(std::function<bool()> enabled) { checkForUpdatesEnabled() = std::move(enabled); }

void CommandSet::add(Place place, QAction* command) {
    if (command) places_[place].emplace_back(command);
}

void CommandSet::fill(QMenu* menu, Place place) const {
    const auto found = places_.find(place);
    if (found == places_.end()) return;
    std::vector<QAction*> present;
    for (const auto& command : found->second) {
        // Entries that have become null are skipped, and a place with none left adds no dividers
        // either.
        if (command) present.push_back(command);
    }
    if (present.empty()) return;
    // The dividers around each place: the new-section group stands apart; the others follow a
    // divider; the section editor item joins the two toggles.
    const bool before = place != Place::viewFirst;
    const bool after = place == Place::fileAfterNew;
    // For fileAfterNew the result is divider, items, divider; for viewFirst just the items; for
    // other places a divider and then the items.
    if (before) menu->addSeparator();
    for (QAction* command : present) menu->addAction(command);
    if (after) menu->addSeparator();
}

void CommandSet::watch(const ui::Observable* windowState) {
    for (ui::Command* command : commands()) command->watch(windowState);
}

void CommandSet::addPreferences(QMenu* edit) const {
    edit->addSeparator();
    edit->addAction(preferences_);
}

void CommandSet::addViewMenu(QMenuBar* bar) const {
    QMenu* view = bar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addAction(proofSettings_);
    view->addAction(fontPicker_);
    // Filled straight after the toggles because this place brings no divider; the section list
    // that follows brings its own.
    fill(view, Place::viewFirst);
    fill(view, Place::viewSectionList);
}

void CommandSet::addWindowMenu(QMenuBar* bar) const {
    QMenu* window = bar->addMenu(tr("&Window"));
    window->setObjectName(QStringLiteral("windowMenu"));
    window->addAction(pinWindow_);
    window->addSeparator();
    // This second divider is the anchor: the window list goes between it and the one above. While
    // the list is empty, QMenu by default shows adjacent dividers as one.
    QAction* beforeStart = window->addSeparator();
    window->addAction(startWindow_);
    // Listed when the menu opens: a window made among many others does not list them all at once.
    connect(window, &QMenu::aboutToShow, window, [this, window, beforeStart] { fillWindowList(window, beforeStart); });
}

void CommandSet::fillWindowList(QMenu* menu, QAction* before) const {
    // actions() returns a copy of the list, so removing from the menu inside the loop does not
    // disturb it.
    for (QAction* action : menu->actions()) {
        if (action->property(windowListItemProperty).toBool()) {
            menu->removeAction(action);
            // Taken out of the menu at once, but deleted only when control returns to the event
            // loop.
            action->deleteLater();
        }
    }
    QWidget* front = ui::FocusedValues::shared().activeWindow();
    int index = 0;
    for (ProofDocument* document : controller_.documents()) {
        QPointer<QWidget> window = controller_.windowOf(document);
        // A document without a window gets no item and uses up no index, so the object names stay
        // consecutive.
        if (!window) continue;
        auto* item = new QAction(menuText(document->displayName()), menu);
        item->setObjectName(QStringLiteral("windowListItem%1").arg(index++));
        item->setProperty(windowListItemProperty, true);
        item->setCheckable(true);
        item->setChecked(window == front);
        // The window is the connection's context, so the connection goes when the window is
        // destroyed; the item itself may remain until the next refill.
        connect(item, &QAction::triggered, window.data(), [window] {
            if (!window) return;
            // Choosing a window closes what is open over the one in front, as the click on the menu
            // bar does.
            for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open) {
                // A popup that refuses to close ends the loop, and the limit of eight bounds it in
                // any case.
                if (!QApplication::activePopupWidget()->close()) break;
            }
            window->show();
            window->raise();
            window->activateWindow();
        });
        // Each item goes directly before the anchor, hence after the earlier ones, which keeps the
        // controller's document order.
        menu->insertAction(before, item);
    }
}

void CommandSet::addHelpMenu(QMenuBar* bar) const {
    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    // The title is taken from the command itself so that the style's text match finds it; the menu
    // is the style's parent and deletes it.
    help->setStyle(new SecondLineMenuStyle(sendMessage_->text(), QString::fromStdString(links::contactAddress()), help));
    help->addAction(tutorials_);
    help->addSeparator();
    help->addAction(sendMessage_);
    help->addSeparator();
    help->addAction(about_);
    help->addSeparator();
    help->addAction(checkForUpdates_);
    help->addSeparator();
    help->addAction(connectToFontEditor_);
}

}  // namespace kn::shell
