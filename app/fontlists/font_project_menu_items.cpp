/*
 * Turns open font projects into menu entries and tool buttons whose use adds styles through the
 * caller's callback. `projectMenu` and `allProjectsMenu` decide whether a project or group is a
 * plain button or a menu and which entries it has; the code here only renders that model and hands
 * each entry's styles to the callback. The free functions fill a menu once, at the time of the
 * call. The two controls keep their projects, switch between button and menu form in `refresh`,
 * and fill their menu anew each time it opens.
 */
#include "app/fontlists/font_project_menu_items.hpp"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "app/controls/icons.hpp"
#include "app/headers/ui/caption_menu_style.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::font_project_menu_items {

namespace {

using namespace font_project_menus;

// Shared by the icon of variable instance entries and by the note under them, so that both show in
// one colour.
const QColor variableMarkColour(0xAF, 0x52, 0xDE);

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Object names are keyed by the project's UUID, so they stay the same when its family name, file
// or styles change.
QString projectKey(const FontProject& project) { return qText(project.id.uuidString()); }

QFont entryFont() {
    return ui::font_style::font(ui::FontStyle::highlyLegible, ui::control_size::systemFontSize(ui::ControlSize::regular));
}

// The name of a group entry: its kind's prefix and the menu's key.
QString groupName(EntryKind kind, const QString& key, bool overAllProjects) {
    // With key "K", `allSources` gives "allMasters:K" in the menu over all projects and
    // "addAllMasters:K" in one project's menu. A style entry has no group name and falls through
    // to the bare key; `fillFontProjectMenu` names those entries itself.
    switch (kind) {
    case EntryKind::allSources: return (overAllProjects ? QStringLiteral("allMasters:") : QStringLiteral("addAllMasters:")) + key;
    case EntryKind::allInstances: return (overAllProjects ? QStringLiteral("allExports:") : QStringLiteral("addAllExports:")) + key;
    case EntryKind::activeInstances:
        return (overAllProjects ? QStringLiteral("allActiveExports:") : QStringLiteral("addActiveExports:")) + key;
    case EntryKind::style: break;
    }
    return key;
}

// The connection has the menu as its context and holds copies of the styles and the callback, so
// it needs neither the entry nor the model once the menu is filled.
QAction* addEntry(QMenu* menu, const Entry& entry, const QString& name, const AddStyles& add) {
    // Qt menus read an ampersand as the mark of a mnemonic, so names pass through
    // `literalMnemonicText` before they become an entry's text.
    QAction* action = menu->addAction(ui::literalMnemonicText(qText(entry.text())));
    action->setObjectName(name);
    action->setFont(entryFont());
    action->setEnabled(entry.enabled);
    // Only single styles carry a check mark; group entries have none. Qt flips the mark of a
    // checkable action when it is triggered, so a menu that is opened again has to be refilled to
    // show the proof's state, as the controls below do.
    if (entry.kind == EntryKind::style) {
        action->setCheckable(true);
        action->setChecked(entry.checked);
    }
    if (entry.variableInstance) action->setIcon(ui::Icons::icon("custom.variable.instance", variableMarkColour));
    if (!entry.familyPrefix.empty()) action->setToolTip(qText(entry.familyPrefix + entry.title));
    QObject::connect(action, &QAction::triggered, menu, [add, styles = entry.styles] {
        if (add) add(styles);
    });
    return action;
}

// The project's label on three lines: family, the summary of its styles, its file (the menu's
// caption style sets the second and third smaller and fainter).
QString projectTitle(const ProjectLabel& label) {
    return ui::literalMnemonicText(qText(label.familyName + "\n" + label.summary + "\n" + label.fileName));
}

// The check mark of the project row, or its blank room (9 × 10 points).
QIcon projectMark(bool checked, const QColor& colour) {
    // An icon is returned in both cases, so an unchecked project keeps room for the mark before
    // its text.
    if (checked) return ui::Icons::icon(ui::Icons::Asset::menuCheckmark, colour);
    QPixmap blank(9, 10);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// Hidden labels draw only the focus ring, so that the row under them shows.
void paintFocusOnly(QToolButton* button) {
    if (!button->hasFocus()) return;
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::Appearance::accentColor(button), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the path, so the rectangle is inset by 1 to keep the ring
    // inside the widget. On a 100 × 40 button the path runs from 1 to 99 and from 1 to 39, and the
    // stroke covers the outer 2 points.
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(1, 1, -1, -1), 4, 4);
}

// With `InstantPopup`, a press opens the menu when there is one and no click action follows;
// without a menu the button clicks as usual. A hidden label lets the button grow in height too, so
// that it can cover the whole row under it.
void setUpMenuButton(QToolButton* button, bool hideLabel) {
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, hideLabel ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    if (hideLabel) button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
}

}  // namespace

// Appends without clearing, so a caller that refills a menu must clear it first. The caption style
// is applied once and found in place on later fills.
void fillFontProjectMenu(QMenu* menu, const FontProject& project, const StyleIsInProof& styleIsInProof, const AddStyles& add) {
    // A check mark before the styles in the proof, no empty box before the others.
    if (!qobject_cast<CaptionMenuStyle*>(menu->style())) CaptionMenuStyle::apply(menu);
    const auto model = projectMenu(project, styleIsInProof);
    const QString key = projectKey(project);
    for (const auto& section : model.sections) {
        // A first section without a heading starts directly with its entries when the menu is
        // empty. Any later section gets a separator, even if its heading is empty.
        if (!menu->actions().isEmpty() || !section.heading.empty()) {
            menu->addSection(ui::literalMnemonicText(qText(section.heading)));
        }
        for (const auto& entry : section.entries) {
            // Both values go into one `arg` call, which replaces them together, so a "%1" inside
            // an ID is not taken for a place marker.
            const QString name = entry.kind == EntryKind::style ? QStringLiteral("addStyle:%1/%2").arg(key, qText(entry.styleID))
                                                                 : groupName(entry.kind, key, false);
            addEntry(menu, entry, name, add);
        }
        // The note follows the section whose heading is the instance word plus "s": a word
        // "Export" matches the heading "Exports". The match is by text, so a heading worded
        // differently in the model would make the note disappear.
        if (model.showsVariableExportsNote && section.heading == instanceWord(project.type) + "s") {
            QAction* note = menu->addAction(ui::Icons::icon("slider.horizontal.3", variableMarkColour), QString::fromUtf8(variableExportsNote));
            note->setObjectName(QStringLiteral("variableExportsNote:") + key);
            note->setEnabled(false);
            note->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption2));
        }
    }
}

// The submenu is filled here and not when it opens, so its entries and check marks show the proof
// as it was at this call.
QAction* addFontProjectMenuItem(QMenu* menu, const FontProject& project, const StyleIsInProof& styleIsInProof, AddStyles add) {
    const auto label = projectLabel(project, styleIsInProof);
    const auto model = projectMenu(project, styleIsInProof);
    const QString name = QStringLiteral("projectItem:") + projectKey(project);
    // No icon: the entry's place before the text shows the check mark of a project in the proof.
    QAction* action = nullptr;
    if (model.isButton) {
        action = menu->addAction(projectTitle(label));
        QObject::connect(action, &QAction::triggered, menu, [add, styles = model.buttonStyles] {
            if (add) add(styles);
        });
    } else {
        auto* submenu = menu->addMenu(projectTitle(label));
        // The submenu and its action share one name, so a lookup by object name must also ask for
        // the type it wants.
        submenu->setObjectName(name);
        fillFontProjectMenu(submenu, project, styleIsInProof, add);
        action = submenu->menuAction();
    }
    action->setObjectName(name);
    action->setFont(entryFont());
    action->setCheckable(true);
    action->setChecked(label.checked);
    action->setToolTip(qText(label.familyName + "\n" + label.summary + "\n" + label.fileName));
    return action;
}

// No proof is consulted, so these entries show no check marks. The owner in each name keeps the
// entries of several font editors apart.
QAction* addAllFontProjectsItem(QMenu* menu, const std::vector<FontProject>& projects, const std::string& owner, AddStyles add) {
    const auto model = allProjectsMenu(projects);
    const QString key = qText(owner);
    const QString name = QStringLiteral("allOpenFonts:") + key;
    QAction* action = nullptr;
    if (model.isButton) {
        action = menu->addAction(QString::fromUtf8(allOpenFontsTitle));
        QObject::connect(action, &QAction::triggered, menu, [add, styles = model.buttonStyles] {
            if (add) add(styles);
        });
    } else {
        auto* submenu = menu->addMenu(QString::fromUtf8(allOpenFontsTitle));
        submenu->setObjectName(name);
        for (const auto& entry : model.entries) addEntry(submenu, entry, groupName(entry.kind, key, true), add);
        action = submenu->menuAction();
    }
    action->setObjectName(name);
    action->setFont(entryFont());
    return action;
}

// --- Controls.

FontProjectMenuItem::FontProjectMenuItem(FontProject project, bool hideLabel, StyleIsInProof styleIsInProof, AddStyles add,
                                         QWidget* parent)
    : QToolButton(parent),
      project_(std::move(project)),
      hideLabel_(hideLabel),
      styleIsInProof_(std::move(styleIsInProof)),
      addStylesToProof_(std::move(add)) {
    setUpMenuButton(this, hideLabel_);
    // The handler stays connected for the control's whole life and tests `menu_` on each click,
    // because `refresh` can turn the button into a menu and back.
    connect(this, &QToolButton::clicked, this, [this] {
        // A one-style project is a button: it adds that style, also when the proof holds it.
        if (menu_ || !addStylesToProof_) return;
        // The namespace is spelled out because the class's own `projectMenu()` hides the free
        // function here.
        const auto model = font_project_menus::projectMenu(project_, styleIsInProof_);
        if (model.isButton) addStylesToProof_(model.buttonStyles);
    });
    refresh();
}

void FontProjectMenuItem::setProject(FontProject project) {
    project_ = std::move(project);
    refresh();
}

// Runs on construction and from `setProject`. The check mark of a visible label therefore dates
// from the last of these, while the menu asks `styleIsInProof_` again at each opening.
void FontProjectMenuItem::refresh() {
    const QString key = projectKey(project_);
    setObjectName(QStringLiteral("projectItem:") + key);
    const auto label = projectLabel(project_, styleIsInProof_);
    setAccessibleName(qText(label.familyName));
    setToolTip(qText(label.familyName + "\n" + label.summary + "\n" + label.fileName));
    if (!hideLabel_) {
        setText(qText(label.familyName + "\n" + label.summary + "\n" + label.fileName));
        setFont(entryFont());
        setIcon(projectMark(label.checked, ui::Appearance::foreground(this, ui::ForegroundLevel::secondary)));
    }
    const bool isButton = font_project_menus::projectMenu(project_, styleIsInProof_).isButton;
    // The menu is detached before it is dropped, and deleted later because this may run while one
    // of its own entries is being handled. With `menu_` null, the click handler takes over.
    if (isButton && menu_) {
        setMenu(nullptr);
        menu_->deleteLater();
        menu_ = nullptr;
    } else if (!isButton && !menu_) {
        menu_ = new QMenu(this);
        // Until the first opening the menu exists but is empty; code that reads `projectMenu()`
        // earlier finds no entries.
        connect(menu_, &QMenu::aboutToShow, this, [this] {
            menu_->clear();
            fillFontProjectMenu(menu_, project_, styleIsInProof_, addStylesToProof_);
        });
        setMenu(menu_);
    }
    if (menu_) menu_->setObjectName(QStringLiteral("projectMenu:") + key);
}

void FontProjectMenuItem::paintEvent(QPaintEvent* event) {
    if (hideLabel_) paintFocusOnly(this);
    else QToolButton::paintEvent(event);
}

AllFontProjectsActionButton::AllFontProjectsActionButton(std::vector<FontProject> projects, bool hideLabel, std::string owner,
                                                         AddStyles add, QWidget* parent)
    : QToolButton(parent),
      projects_(std::move(projects)),
      hideLabel_(hideLabel),
      owner_(std::move(owner)),
      addStylesToProof_(std::move(add)) {
    // Passing true also lets this button grow in height when its label is visible.
    setUpMenuButton(this, true);  // the indicator is always hidden
    setObjectName(QStringLiteral("allOpenFonts:") + qText(owner_));
    setAccessibleName(QString::fromUtf8(allOpenFontsTitle));
    if (!hideLabel_) {
        setText(QString::fromUtf8(allOpenFontsTitle));
        setFont(entryFont());
        setIcon(projectMark(false, QColor()));
    }
    connect(this, &QToolButton::clicked, this, [this] {
        if (menu_ || !addStylesToProof_) return;
        addStylesToProof_(font_project_menus::allProjectsMenu(projects_).buttonStyles);
    });
    refresh();
}

void AllFontProjectsActionButton::setProjects(std::vector<FontProject> projects) {
    projects_ = std::move(projects);
    refresh();
}

// Only the button or menu form depends on the projects. The name and label come from the fixed
// owner and title, so they are set once, outside this method.
void AllFontProjectsActionButton::refresh() {
    const bool isButton = font_project_menus::allProjectsMenu(projects_).isButton;
    if (isButton && menu_) {
        setMenu(nullptr);
        menu_->deleteLater();
        menu_ = nullptr;
    } else if (!isButton && !menu_) {
        menu_ = new QMenu(this);
        menu_->setObjectName(QStringLiteral("allOpenFontsMenu:") + qText(owner_));
        connect(menu_, &QMenu::aboutToShow, this, [this] {
            menu_->clear();
            const QString key = qText(owner_);
            for (const auto& entry : font_project_menus::allProjectsMenu(projects_).entries) {
                addEntry(menu_, entry, groupName(entry.kind, key, true), addStylesToProof_);
            }
        });
        setMenu(menu_);
    }
}

void AllFontProjectsActionButton::paintEvent(QPaintEvent* event) {
    if (hideLabel_) paintFocusOnly(this);
    else QToolButton::paintEvent(event);
}

// The returned control belongs to `parent`; without one, the caller owns it.
QWidget* makeFontProjectMenuOverlay(const FontProject& project, std::function<void(const std::vector<FontProject::Style>&)> choose,
                                    QWidget* parent) {
    // The list of open projects proofs them anew: nothing counts as in a proof yet.
    return new FontProjectMenuItem(project, true, [](const FontProject::Style&) { return false; }, std::move(choose), parent);
}

// Does nothing more when the editor reports no problem. The full stop is added here, so the
// problem text has to come without one.
void openInFontEditorOrTell(const FontProject& project) {
    if (const auto problem = project.openInFontEditor()) ui::tellCannotOpen({*project.fileURL}, *problem + ".");
}

}  // namespace kn::font_project_menu_items
