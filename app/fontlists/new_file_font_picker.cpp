/*
 * Shows an overlay in which the user picks the first fonts of a proof: from files, from projects
 * open in connected editors, or later. Whether it shows is worked out from a proof binding and a
 * flag binding, and changes in either source run refreshVisibility. Project sources are read again
 * on each change notice to rebuild the plug-in groups, the hint and the connect button. Chosen
 * fonts are added to a copy of the proof, which is then written back. A picture of the used
 * control must be taken before the flag is lowered, because it flies to the target button once the
 * chooser is gone.
 */
#include "app/fontlists/new_file_font_picker.hpp"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "app/controls/box.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/springs.hpp"
#include "app/fontlists/font_project_menu_items.hpp"
#include "app/fontlists/models/font_info_refresh.hpp"
#include "app/fontlists/models/font_list_editing.hpp"
#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/fontlists/models/new_file_font_picker_rules.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/ui/font_project_list.hpp"
#include "app/projects/ui/plugin_manager_window.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/runtime/workspace.hpp"

namespace kn {

namespace {

namespace metrics = new_file_font_picker_metrics;

constexpr const char* titleText = "Choose a font to proof\u2026";
constexpr const char* fileGroupTitle = "Font File";
constexpr const char* chooseTitle = "Choose\u2026";
constexpr const char* chooseLaterTitle = "Choose Later";
constexpr const char* allOpenFontsText = "All Open Fonts";

void setTextColour(QWidget* widget, QColor colour) {
    // Works on a copy of the palette so that the widget's other colours stay as they are.
    // WindowText is the role that labels draw their text with, and plain frames their line, so
    // this also serves the divider.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QColor primaryAt(const QWidget* widget, double opacity) {
    QColor colour = ui::Appearance::foreground(widget, ui::ForegroundLevel::primary);
    // Scales the colour's own alpha instead of replacing it, so a foreground that is already
    // translucent stays so in proportion: alpha 0.8 at opacity 0.5 gives 0.4.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// The icon of the connect button: the editor's icon for one installable plug-in, else the plug.
QIcon connectIcon(const std::vector<CompanionPlugin>& installable, const QWidget* widget) {
    // With two or more installable plug-ins no single editor's icon would fit, so the generic plug
    // is used. For exactly one, an icon file takes precedence over the named image.
    if (installable.size() == 1) {
        const auto icon = font_editor::appIcon(installable.front().type, metrics::connectIconSide);
        if (icon.iconFile) return QIcon(QString::fromStdString(icon.iconFile->string()));
        return ui::Icons::icon(icon.image.name, ui::Appearance::foreground(widget, ui::ForegroundLevel::primary));
    }
    return ui::Icons::icon("powerplug", ui::Appearance::foreground(widget, ui::ForegroundLevel::primary));
}

std::vector<FontEditor> editorsOf(const std::map<std::string, ActiveCompanionPlugin>& plugins) {
    std::vector<FontEditor> editors;
    // The result follows the map's key order; the IDs themselves are dropped because the hint
    // needs just the editors.
    for (const auto& [id, plugin] : plugins) editors.push_back(plugin.type);
    return editors;
}

}  // namespace

// --- Sources.

NewFileFontPickerSources NewFileFontPickerSources::ofManager(FontProjectManager& manager, QObject* owner) {
    // The observable is a child of owner, and its lifetime bounds the observation: destroying it
    // removes the observer from the manager. The manager is held by plain pointer here and in the
    // closures below, so it must outlive both the observable and the returned sources.
    auto* changes = new ui::Observable(owner);
    const int observation = manager.observe([guard = QPointer<ui::Observable>(changes)](FontProjectManager::Published property) {
        // The manager keeps this callback until the observer is removed, so the guarded pointer
        // turns a late notice into a no-op instead of a call on a destroyed object.
        if (!guard) return;
        // Other published properties don't affect what the chooser lists, so they cause no
        // rebuild.
        if (property == FontProjectManager::Published::openProjects || property == FontProjectManager::Published::companionPlugins) {
            guard->notifyChanged();
        }
    });
    FontProjectManager* observed = &manager;
    // Connected without a context object, since the handler uses nothing but the captured manager
    // pointer and the observation number.
    QObject::connect(changes, &QObject::destroyed, [observed, observation] { observed->removeObserver(observation); });
    NewFileFontPickerSources sources;
    // The closures ask the manager at each call and keep no copy, so a refresh after a change
    // notice sees the current state.
    sources.openProjects = [observed] { return observed->openProjects(); };
    sources.companionPlugins = [observed] { return observed->companionPlugins(); };
    sources.plugins = [] { return std::vector<CompanionPlugin>{CompanionPlugin::glyphs3(), CompanionPlugin::glyphs4(), CompanionPlugin::robofont4()}; };
    sources.installablePlugins = [] { return CompanionPlugin::installablePlugins(); };
    sources.changes = changes;
    return sources;
}

NewFileFontPickerSources NewFileFontPickerSources::none() {
    NewFileFontPickerSources sources;
    // Each source returns an empty collection, so callers can invoke all four without checking
    // them. The change notifier stays unset, which the chooser's constructor tests before
    // connecting.
    sources.openProjects = [] { return std::map<std::string, std::vector<FontProject>>{}; };
    sources.companionPlugins = [] { return std::map<std::string, ActiveCompanionPlugin>{}; };
    sources.plugins = [] { return std::vector<CompanionPlugin>{}; };
    sources.installablePlugins = [] { return std::vector<CompanionPlugin>{}; };
    return sources;
}

// --- The "All Open Fonts" row.

AllOpenFontsButton::AllOpenFontsButton(std::vector<FontProject> openProjects, std::string pluginID,
                                       std::function<void(const std::vector<FontProject::Style>&)> addStylesToProof, QWidget* parent)
    : QWidget(parent) {
    // The name is built from pluginID here because the string is moved into the control further
    // down.
    setObjectName(QStringLiteral("allOpenFontsRow:") + QString::fromStdString(pluginID));
    setAttribute(Qt::WA_Hover);
    // The layout holds just the visible label. The clickable control is left out of it and is
    // stretched over the whole row in resizeEvent, so a click on the padding counts too.
    auto* row = new QHBoxLayout(this);
    // The text sits 4 inside the hover shape's overhang (6 wide, 5 high), all inside the row's padding.
    const int horizontal = metrics::allFontsRowPadding + metrics::allFontsOverhangX + metrics::allFontsTextInset;
    const int vertical = metrics::allFontsRowPadding + metrics::allFontsOverhangY;
    row->setContentsMargins(horizontal, vertical, horizontal, vertical);
    auto* text = new QLabel(QString::fromUtf8(allOpenFontsText), this);
    text->setObjectName(QStringLiteral("allOpenFontsText"));
    text->setFont(ui::font_style::font(ui::FontStyle::highlyLegible, ui::TextStyle::body));
    row->addWidget(text);
    row->addStretch(1);
    control_ = new font_project_menu_items::AllFontProjectsActionButton(std::move(openProjects), true, std::move(pluginID),
                                                                        std::move(addStylesToProof), this);
    control_->setCursor(Qt::PointingHandCursor);
    // Each animation step requests a repaint, and paintEvent reads the current value back from
    // hover_. This object holds the one source of the highlight's strength.
    hover_ = new ui::EasedValue(0, metrics::allFontsHoverMilliseconds, [this](double) { update(); }, this);
}

void AllOpenFontsButton::setProjects(std::vector<FontProject> openProjects) {
    // The cast relies on the constructor having created control_ as exactly this type. Updating it
    // in place keeps the row, and with it the hover state, while the project list changes.
    static_cast<font_project_menu_items::AllFontProjectsActionButton*>(control_)->setProjects(std::move(openProjects));
}

void AllOpenFontsButton::paintEvent(QPaintEvent*) {
    // At rest nothing is painted, so the group's background shows through.
    if (hover_->value() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    // Here the alpha is replaced, not scaled: with a fill opacity of 0.1 and the hover halfway at
    // 0.5, the shape is drawn at 0.05.
    fill.setAlphaF(float(metrics::allFontsFillOpacity * hover_->value()));
    // The text's box, 6 wider on each side and 5 taller above and below, inside the row's padding.
    const QRectF shape = QRectF(rect()).adjusted(metrics::allFontsRowPadding, metrics::allFontsRowPadding,
                                                 -metrics::allFontsRowPadding, -metrics::allFontsRowPadding);
    QPainterPath path;
    path.addRoundedRect(shape, metrics::allFontsRadius, metrics::allFontsRadius);
    painter.fillPath(path, fill);
}

void AllOpenFontsButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void AllOpenFontsButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void AllOpenFontsButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The control covers the whole row and is raised above the label, so it receives the mouse
    // wherever the row is clicked. The label below it is for display.
    control_->setGeometry(rect());
    control_->raise();
}

double AllOpenFontsButton::backgroundOpacity() const { return hover_->value(); }

void AllOpenFontsButton::setHovered(bool hovered) {
    // Repeated calls with the same state must not restart the animation.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1.0 : 0.0);
}

// --- The chooser.

NewFileFontPicker::NewFileFontPicker(ui::Binding<Proof> proof, ui::Binding<bool> showNewFileFontPicker,
                                     NewFileFontPickerServices services, QWidget* parent)
    : QWidget(parent),
      proof_(std::move(proof)),
      showNewFileFontPicker_(std::move(showNewFileFontPicker)),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("fontChooserOverlay"));
    setAccessibleName(QString::fromUtf8(titleText));
    // The overlay fills itself with the window colour so that whatever lies beneath it in the
    // window doesn't show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // Must exist before refreshGroups runs at the end of this constructor: that call hands it to
    // the project bindings and notifies through it.
    projectChanges_ = new ui::Observable(this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The title, which fades in once.
    title_ = new QLabel(QString::fromUtf8(titleText), this);
    title_->setObjectName(QStringLiteral("chooserTitle"));
    title_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::title3));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    // The title keeps its height; the scroll area takes what the title and the bottom bar leave.
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setTextColour(title_, primaryAt(this, metrics::titleOpacity));
    auto* titleFade = new QGraphicsOpacityEffect(title_);
    // The title starts out invisible and stays so until the first showEvent calls fadeInTitle,
    // which either animates this effect or removes it.
    titleFade->setOpacity(0);
    title_->setGraphicsEffect(titleFade);
    auto* titlePadding = new QVBoxLayout;
    titlePadding->setContentsMargins(metrics::defaultPadding, 2 * metrics::defaultPadding, metrics::defaultPadding, metrics::defaultPadding);
    titlePadding->addWidget(title_);
    stack->addLayout(titlePadding);

    // The scrolling middle: the file group, the plug-in groups, the hint and the connect button.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("fontChooserScrollArea"));
    // No Tab stop of its own (a filler without a name): the controls inside take the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget follows the viewport's width, which lets the wrapping hint and the groups
    // adapt. With the horizontal bar off, scrolling is vertical.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the content fills its background, so the overlay's own colour is
    // seen behind the groups.
    scroll->viewport()->setAutoFillBackground(false);
    auto* middle = new QWidget(scroll);
    middle->setObjectName(QStringLiteral("fontChooserContent"));
    middle->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(metrics::defaultPadding, metrics::defaultPadding, metrics::defaultPadding, metrics::defaultPadding);
    column->setSpacing(metrics::defaultSpacing);

    auto* fileContent = new QWidget;
    auto* fileRow = new QHBoxLayout(fileContent);
    fileRow->setContentsMargins(metrics::groupPadding, metrics::groupPadding, metrics::groupPadding, metrics::groupPadding);
    fileRow->setSpacing(metrics::fileGroupSpacing);
    auto* fileIcon = new QLabel(fileContent);
    fileIcon->setObjectName(QStringLiteral("fontFileIcon"));
    fileIcon->setFixedSize(metrics::fileIconSide, metrics::fileIconSide);
    fileIcon->setScaledContents(true);
    // The desktop's icon of the font type, as a font file's name suggests it.
    if (const auto icon = ui::FileIcon::icon(url::Url(std::filesystem::path("/font.ttf")),
                                             QSizeF(metrics::fileIconSide, metrics::fileIconSide))) {
        // Without an icon the label stays empty, but its fixed size keeps the title in the same
        // place.
        fileIcon->setPixmap(*icon);
    }
    fileRow->addWidget(fileIcon);
    auto* fileTitle = new QLabel(QString::fromUtf8(fileGroupTitle), fileContent);
    fileTitle->setObjectName(QStringLiteral("fontFileTitle"));
    fileTitle->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::title3));
    setTextColour(fileTitle, primaryAt(this, metrics::fileTitleOpacity));
    fileRow->addWidget(fileTitle);
    fileRow->addSpacing(metrics::fileSpacerMinimum);
    fileRow->addStretch(1);
    auto* choose = new QPushButton(QString::fromUtf8(chooseTitle), fileContent);
    choose->setObjectName(QStringLiteral("chooseFontFilesButton"));
    // Read by what it chooses, its group's title, with its own text as its description.
    choose->setAccessibleName(fileTitle->text());
    choose->setAccessibleDescription(choose->text());
    fileTitle->setBuddy(choose);
    // In a dialog, a focused auto-default button would take over the Return key. Turning this off
    // here and on the connect button leaves that role to "Choose Later".
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &NewFileFontPicker::chooseFontFiles);
    fileRow->addWidget(choose);
    fileGroup_ = new ui::Box(fileContent, false, 0.0, middle);
    fileGroup_->setObjectName(QStringLiteral("fontFileGroup"));
    column->addWidget(fileGroup_);

    // An empty layout reserved between the file group and the hint. refreshGroups fills and
    // reorders it without touching the rest of the column.
    groupsLayout_ = new QVBoxLayout;
    groupsLayout_->setContentsMargins(0, 0, 0, 0);
    groupsLayout_->setSpacing(metrics::defaultSpacing);
    column->addLayout(groupsLayout_);

    hint_ = new QLabel(middle);
    hint_->setObjectName(QStringLiteral("editorHint"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(hint_, ui::Appearance::foreground(this, ui::ForegroundLevel::tertiary));
    hint_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::body));
    auto* hintPadding = new QVBoxLayout;
    hintPadding->setContentsMargins(metrics::defaultPadding, metrics::hintTopPadding + metrics::defaultPadding, metrics::defaultPadding,
                                    metrics::defaultPadding);
    hintPadding->addWidget(hint_);
    column->addLayout(hintPadding);

    connect_ = new QPushButton(middle);
    connect_->setObjectName(QStringLiteral("connectEditorButton"));
    connect_->setAutoDefault(false);
    connect(connect_, &QPushButton::clicked, this, [] { ui::PluginManagerWindow::show(); });
    auto* connectRow = new QHBoxLayout;
    connectRow->setContentsMargins(metrics::connectPadding, metrics::connectPadding, metrics::connectPadding, metrics::connectPadding);
    connectRow->addStretch(1);
    connectRow->addWidget(connect_);
    connectRow->addStretch(1);
    column->addLayout(connectRow);
    column->addStretch(1);
    scroll->setWidget(middle);
    stack->addWidget(scroll, 1);

    // The bottom bar: a divider and "Choose Later", which the Return key presses.
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("fontChooserDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    setTextColour(divider, primaryAt(this, 0.15));
    stack->addWidget(divider);
    later_ = new QPushButton(QString::fromUtf8(chooseLaterTitle), this);
    later_->setObjectName(QStringLiteral("chooseLaterButton"));
    later_->setAccessibleName(later_->text());
    // The width is the button's natural width plus padding on both sides: a hint of 90 with
    // padding 10 gives at least 110. It is computed after the text is set, since the size hint
    // depends on it.
    later_->setMinimumSize(later_->sizeHint().width() + 2 * metrics::laterLabelPadding, metrics::largeButtonHeight);
    later_->setDefault(true);
    connect(later_, &QPushButton::clicked, this, [this] { hideChooser(); });
    // The main Return key and the keypad's Enter are distinct keys in Qt, so each needs its own
    // shortcut. They are kept in shortcuts_ so that refreshVisibility can switch them off together
    // with the chooser.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, later_, &QPushButton::click);
        shortcuts_.push_back(shortcut);
    }
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(metrics::defaultPadding, metrics::defaultPadding, metrics::defaultPadding, metrics::defaultPadding);
    bar->addStretch(1);
    bar->addWidget(later_);
    bar->addStretch(1);
    stack->addLayout(bar);

    if (services_.sources.changes) {
        // Changes in the project sources rebuild the content but leave visibility alone; changes
        // in the two bindings below do the reverse.
        connect(services_.sources.changes.data(), &ui::Observable::changed, this, [this] {
            refreshGroups();
            refreshHintAndConnect();
        });
    }
    if (auto* source = proof_.source()) connect(source, &ui::Observable::changed, this, &NewFileFontPicker::refreshVisibility);
    if (auto* source = showNewFileFontPicker_.source()) {
        connect(source, &ui::Observable::changed, this, &NewFileFontPicker::refreshVisibility);
    }
    // These run last because they use the layouts, labels, button and shortcuts made above. From
    // here on the same three methods keep the chooser up to date.
    refreshGroups();
    refreshHintAndConnect();
    refreshVisibility();
}

NewFileFontPicker::~NewFileFontPicker() = default;

bool NewFileFontPicker::shouldShow() const {
    return new_file_font_picker::shouldShow(showNewFileFontPicker_.get(), proof_.get());
}

void NewFileFontPicker::refreshVisibility() {
    const bool show = shouldShow();
    // Every change to the proof arrives here, not just those that matter for visibility. Without
    // this check each edit would set the focus on "Choose Later" again while the chooser is open.
    if (shown_ == show) return;
    shown_ = show;
    setVisible(show);
    // Return belongs to the window's other controls once the chooser is gone.
    for (auto* shortcut : shortcuts_) shortcut->setEnabled(show);
    if (show) later_->setFocus();
}

// Return and Enter that no control took choose later, as the default button does.
void NewFileFontPicker::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        later_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NewFileFontPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // hasOpened_ limits the fade to the first showing; hiding and showing the chooser again leaves
    // the title as it is.
    if (!hasOpened_) fadeInTitle();
}

void NewFileFontPicker::fadeInTitle() {
    hasOpened_ = true;
    // The cast is valid because the constructor installed this effect and hasOpened_ keeps this
    // method from running a second time, after the effect has been removed.
    auto* effect = static_cast<QGraphicsOpacityEffect*>(title_->graphicsEffect());
    const int duration = ui::Animations::duration(metrics::titleFadeMilliseconds);
    if (duration == 0) {
        // With no animation time the effect is dropped at once. Otherwise the title would remain
        // at opacity 0.
        title_->setGraphicsEffect(nullptr);
        return;
    }
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(duration);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect is the context object, so the connection ends when the effect is destroyed.
    // Removing the effect from the title on completion deletes it and lets the label draw directly
    // again.
    connect(fade, &QVariantAnimation::valueChanged, effect, [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    connect(fade, &QVariantAnimation::finished, title_, [this] { title_->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- Groups, hint and connect button.

void NewFileFontPicker::refreshGroups() {
    const auto groups = new_file_font_picker::pluginGroups(services_.sources.openProjects(), services_.sources.companionPlugins());
    std::map<std::string, std::vector<FontProject>> projects;
    std::vector<std::string> order;
    for (const auto& group : groups) {
        projects[group.plugin.id] = group.projects;
        order.push_back(group.plugin.id);
    }
    // Replaced before any list is built or notified, because the lists' bindings read projects_ by
    // plug-in ID at the moment they are asked.
    projects_ = std::move(projects);
    // Groups of plug-ins that no longer report projects go.
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (projects_.count(it->first)) {
            ++it;
            continue;
        }
        // Deletion is deferred so that a box still handling an event can finish it. Its map entry
        // goes now, so it no longer counts as a group.
        if (it->second) it->second->deleteLater();
        it = groups_.erase(it);
    }
    for (const auto& group : groups) {
        const std::string id = group.plugin.id;
        // A new ID gets a null pointer here, which the next check takes as the sign to build the
        // box. Existing boxes are reused, so a refresh doesn't throw away their lists.
        QPointer<QWidget>& box = groups_[id];
        if (!box) {
            auto* content = new QWidget;
            auto* list = new QVBoxLayout(content);
            list->setContentsMargins(metrics::groupPadding, metrics::groupPadding, metrics::groupPadding, metrics::groupPadding);
            list->setSpacing(metrics::defaultSpacing);
            QPointer<NewFileFontPicker> self(this);
            // The binding looks the projects up again at each read instead of capturing them, so
            // one list serves for the whole life of its group. It returns an empty list if the
            // chooser or the entry is gone. No setter is given, and projectChanges_ tells the list
            // when to read again.
            ui::Binding<std::vector<FontProject>> openProjects(
                [self, id] {
                    if (!self) return std::vector<FontProject>{};
                    const auto found = self->projects_.find(id);
                    return found == self->projects_.end() ? std::vector<FontProject>{} : found->second;
                },
                nullptr, projectChanges_);
            list->addWidget(new ui::FontProjectList(
                group.plugin, openProjects,
                [self](const std::vector<FontProject::Style>& styles) {
                    if (self) self->addProjectStyles(styles);
                },
                font_project_menu_items::makeFontProjectMenuOverlay, flagForParts(), content));
            // The box has no parent yet. A new ID makes the order differ from groupOrder_, so the
            // layout step at the end of this method adds the box and thereby gives it one.
            box = new ui::Box(content, false, 0.0);
            box->setObjectName(QStringLiteral("pluginGroup:") + QString::fromStdString(id));
        }
        // The "All Open Fonts" row while the plug-in reports two or more projects.
        auto* list = static_cast<QVBoxLayout*>(static_cast<ui::Box*>(box.data())->content()->layout());
        auto* allFonts = box->findChild<AllOpenFontsButton*>();
        if (group.offersAllOpenFonts && !allFonts) {
            QPointer<NewFileFontPicker> self(this);
            auto* row = new AllOpenFontsButton(group.projects, id,
                                               [self, id](const std::vector<FontProject::Style>& styles) {
                                                   if (self) self->addAllFonts(styles, id);
                                               },
                                               static_cast<ui::Box*>(box.data())->content());
            // Its hover shape and text line up with those of the project rows above.
            namespace rows = ui::font_project_list_metrics;
            // The row already pads its own hover shape, so that padding is subtracted here;
            // counted twice, it would push the shape further in than those of the project rows.
            const int inset = rows::dividerOverhang + rows::rowsInset - rows::backgroundOverhangX - metrics::allFontsRowPadding;
            auto* aligned = new QHBoxLayout;
            aligned->setContentsMargins(inset, 0, inset, 0);
            aligned->addWidget(row);
            list->addLayout(aligned);
        } else if (group.offersAllOpenFonts) {
            allFonts->setProjects(group.projects);
        } else if (allFonts) {
            for (int index = 0; index < list->count(); ++index) {
                QLayout* holder = list->itemAt(index)->layout();
                if (holder && holder->indexOf(allFonts) >= 0) {
                    // The row sits in a nested layout made for its alignment, so the search looks
                    // for that holder and not for the row itself. Deleting the holder doesn't
                    // delete the widget inside, which is why the row is hidden and deleted
                    // separately below.
                    delete list->takeAt(index);
                    break;
                }
            }
            allFonts->hide();
            allFonts->deleteLater();
        }
    }
    // The groups in the order of their plug-in IDs.
    if (order != groupOrder_) {
        for (const auto& id : groupOrder_) {
            if (const auto found = groups_.find(id); found != groups_.end() && found->second) groupsLayout_->removeWidget(found->second);
        }
        for (const auto& id : order) groupsLayout_->addWidget(groups_[id]);
        groupOrder_ = order;
    }
    // Sent last, once projects_ and the boxes agree with each other, so that lists reading through
    // their bindings get the new projects.
    projectChanges_->notifyChanged();
}

void NewFileFontPicker::refreshHintAndConnect() {
    const auto names = new_file_font_picker::inactiveEditorNames(services_.sources.plugins(),
                                                                 editorsOf(services_.sources.companionPlugins()));
    const auto hint = new_file_font_picker::hintText(names, Locale::current());
    hint_->setText(hint ? QString::fromStdString(*hint) : QString());
    // Without a hint the label is hidden as well as emptied, so it takes up no line of its own.
    hint_->setVisible(hint.has_value());
    // At most two lines; the label grows in height rather than cutting them off.
    hint_->setMaximumHeight(metrics::hintMaximumLines * hint_->fontMetrics().lineSpacing() + 1);
    const auto installable = services_.sources.installablePlugins();
    const auto title = new_file_font_picker::connectButtonTitle(installable);
    connect_->setText(title ? QString::fromStdString(*title) : QString());
    connect_->setAccessibleName(connect_->text());
    // A missing title means there is nothing to offer: text and icon are cleared and the button is
    // hidden below.
    connect_->setIcon(title ? connectIcon(installable, this) : QIcon());
    connect_->setIconSize(QSize(metrics::connectIconSide, metrics::connectIconSide));
    connect_->setVisible(title.has_value());
}

std::vector<QWidget*> NewFileFontPicker::pluginGroups() const {
    std::vector<QWidget*> groups;
    // Follows groupOrder_ and not the map, so the result matches the order on screen. Boxes
    // destroyed in the meantime are skipped.
    for (const auto& id : groupOrder_) {
        if (const auto found = groups_.find(id); found != groups_.end() && found->second) groups.push_back(found->second);
    }
    return groups;
}

// --- Adding fonts.

void NewFileFontPicker::chooseFontFiles() {
    QPointer<NewFileFontPicker> self(this);
    const auto chosen = ui::FilePicker::current().choose(ui::fontFilesPanelOptions(), this);
    // The picker can run its own event loop, during which the chooser may be destroyed, so the
    // guard is tested before any member is touched. A cancelled choice leaves the chooser open and
    // the proof unchanged.
    if (!self || !chosen) return;
    choseFontFile_ = true;
    // Must come before addFontFiles, which lowers the flag: prepareFlight takes no picture of a
    // chooser that is no longer visible.
    prepareFlight(fileGroup_);
    addFontFiles(*chosen);
}

void NewFileFontPicker::addFontFiles(const std::vector<std::filesystem::path>& chosen) {
    // The check of the font list's "+" chooser: files that give no font are refused, and said.
    const auto files = font_list_editing::sortChosenFontFiles(std::vector<url::Url>(chosen.begin(), chosen.end()));
    if (const auto alert = font_list_editing::refusedFontFilesAlert(files.refused)) showAlert(*alert);
    flagForParts().set(false);
    // Read after the alert and the flag change, so that the copy written back includes anything
    // they altered. Fonts and comparison start are changed on this one copy and set together, so
    // observers never see the first without the second.
    Proof proof = proof_.get();
    const auto added = proof.fonts.addFonts(files.usable);
    new_file_font_picker::applyStyleComparisonStart(proof, added.size());
    proof_.set(proof);
    // Looking up font information needs both queues; without either, the fonts stay in the proof
    // as just added.
    if (added.empty() || !services_.background || !services_.mainQueue) return;
    // Merged into the fonts as they are when the information arrives: fonts removed meanwhile
    // stay removed, fonts added meanwhile stay.
    refreshFontInfo(added, *services_.background, *services_.mainQueue, [proofBinding = proof_](std::vector<ProofFont> refreshed) {
        Proof current = proofBinding.get();
        if (!font_picker::applyRefreshedFonts(current.fonts, refreshed)) return;
        proofBinding.set(current);
    });
}

void NewFileFontPicker::addProjectStyles(const std::vector<FontProject::Style>& styles) {
    // Doesn't lower the flag itself. The project list receives flagForParts for that, and
    // addAllFonts lowers it before calling here.
    Proof proof = proof_.get();
    const auto added = proof.fonts.addStyles(styles);
    new_file_font_picker::applyStyleComparisonStart(proof, added.size());
    proof_.set(proof);
}

void NewFileFontPicker::addAllFonts(const std::vector<FontProject::Style>& styles, const std::string& pluginID) {
    choseAllFontsFromPluginID_ = pluginID;
    // Taking the group's picture first means that flagForParts finds one ready and doesn't look
    // for a chosen project row: here the whole group flies.
    if (const auto found = groups_.find(pluginID); found != groups_.end()) prepareFlight(found->second);
    flagForParts().set(false);
    addProjectStyles(styles);
}

void NewFileFontPicker::hideChooser() { showNewFileFontPicker_.set(false); }

// --- The flight into the font picker button.

ui::Binding<bool> NewFileFontPicker::flagForParts() {
    QPointer<NewFileFontPicker> self(this);
    // The underlying binding is copied, so reading and setting the flag still work after the
    // chooser is destroyed; just the flight is skipped then.
    const auto flag = showNewFileFontPicker_;
    return ui::Binding<bool>(
        [flag] { return flag.get(); },
        [self, flag](const bool& value) {
            // An existing picture has precedence, because the file and "All Open Fonts" paths have
            // already chosen what flies. The search must happen before the flag is set, while the
            // row is still visible.
            if (!value && self && !self->flightPicture_) {
                // A project row that was chosen marks itself first: it is the one that flies.
                for (auto* row : self->findChildren<ui::FontProjectListItem*>()) {
                    if (row->chosen()) {
                        self->prepareFlight(row);
                        break;
                    }
                }
            }
            flag.set(value);
            if (!value && self && self->flightPicture_) {
                // Starts on a later turn of the event loop, so the caller can finish adding fonts
                // and the window can react to the hidden chooser before the target's position is
                // measured. The chooser is checked again since setting the flag may have led to
                // its destruction.
                QTimer::singleShot(0, self, [self] {
                    if (self) self->startFlight();
                });
            }
        },
        flag.source());
}

void NewFileFontPicker::prepareFlight(QWidget* used) {
    // Leaving early keeps flightPicture_ empty, which the flag's setter takes to mean that there
    // is no flight. The fonts are added all the same.
    if (!used || !services_.flightTarget || !ui::Animations::enabled() || !isVisible()) return;
    QWidget* target = services_.flightTarget();
    if (!target) return;
    flightPicture_ = used->grab();
    // The position is stored in the coordinates of the target's window, as the source may be
    // hidden when the flight starts. mapTo requires that window to be an ancestor of the used
    // widget.
    flightStart_ = QRect(used->mapTo(target->window(), QPoint(0, 0)), used->size());
}

void NewFileFontPicker::startFlight() {
    if (!flightPicture_) return;
    const QPixmap picture = *flightPicture_;
    // Cleared before the checks below, so that an abandoned flight doesn't leave an old picture
    // behind for the next choice.
    flightPicture_.reset();
    // The target is asked for again because it may have been replaced or hidden since the picture
    // was taken.
    QWidget* target = services_.flightTarget ? services_.flightTarget() : nullptr;
    if (!target || !target->isVisible()) return;
    QWidget* window = target->window();
    const QRect end(target->mapTo(window, QPoint(0, 0)), target->size());
    // The label belongs to the window and not to the chooser, so it stays visible while the
    // chooser is hidden. It ignores the mouse so that controls beneath it can be used during the
    // flight.
    auto* flight = new QLabel(window);
    flight->setObjectName(QStringLiteral("fontChooserFlight"));
    flight->setAttribute(Qt::WA_TransparentForMouseEvents);
    flight->setScaledContents(true);
    flight->setPixmap(picture);
    flight->setGeometry(flightStart_);
    auto* opacity = new QGraphicsOpacityEffect(flight);
    flight->setGraphicsEffect(opacity);
    flight->show();
    flight->raise();
    flight_ = flight;
    const auto spring = ui::springAnimation(metrics::flightResponse, 1, metrics::flightDamping);
    // The animation is a child of the flying label, so deleting the label on completion removes
    // both.
    auto* move = new QVariantAnimation(flight);
    move->setDuration(ui::Animations::duration(spring.milliseconds));
    move->setEasingCurve(spring.curve);
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    // Copied because flightStart_ can be overwritten by another choice while this flight is still
    // running.
    const QRect start = flightStart_;
    connect(move, &QVariantAnimation::valueChanged, flight, [flight, opacity, start, end](const QVariant& value) {
        const double t = value.toDouble();
        // Blends linearly between start and end: from x 100 to 300, t = 0.25 gives 150. If the
        // spring runs past 1, the picture overshoots: a width going from 200 to 20 at t = 1.2
        // would be -16, so sizes are held at 1 or more and the opacity is clamped to 0.
        auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
        flight->setGeometry(mix(start.x(), end.x()), mix(start.y(), end.y()), std::max(1, mix(start.width(), end.width())),
                            std::max(1, mix(start.height(), end.height())));
        // The picture gives way to the button as it arrives.
        opacity->setOpacity(std::clamp(1.0 - t, 0.0, 1.0));
    });
    connect(move, &QVariantAnimation::finished, flight, &QObject::deleteLater);
    move->start();
}

}  // namespace kn
