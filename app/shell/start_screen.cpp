/*
 * Builds the start window's content as two fixed-width columns and reaches the rest of the
 * application through the callbacks in services_, so a caller can supply its own. The constructor
 * makes the widgets and then settles the plug-in offer with refreshNotice(), which runs again on
 * each updater change. A showing reloads the recent documents into recentDocuments_ and starts two
 * delayed steps; hiding the screen runs whichever of them still waits. A row number in the list is
 * also an index into recentDocuments_, and opening, revealing and the row menu rely on that. The
 * free functions in start_screen hold the choices that need no widgets.
 */
#include "app/shell/start_screen.hpp"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/controls/accessibility.hpp"
#include "app/controls/button_styles.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/named_colors.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/link_constants.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/preferences/ui/app_version_and_update_label.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/projects/ui/editor_icon.hpp"
#include "app/projects/ui/plugin_manager_window.hpp"
#include "app/projects/ui/symbol_notice.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_reading_problem.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/workspace.hpp"
#include "app/shell/about_window.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/start_window.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn::shell {

namespace fs = std::filesystem;
namespace start_metrics = start_screen_metrics;

namespace start_screen {

RecentDocumentTexts recentDocumentTexts(const fs::path& file) {
    RecentDocumentTexts texts;
    // stem() takes off the last extension alone: "Text.v2.proof" gives the name "Text.v2", while
    // the help keeps "Text.v2.proof" whole.
    texts.name = file.stem().string();
    texts.path = url::tildeAbbreviatedPath(file);
    texts.toolTip = file.filename().string() + "\n\n" + texts.path;
    return texts;
}

// Walks the recent documents, not the selection, so the result is in list order and a selected row
// past the end adds nothing: with A, B, C and the selection {0, 2, 5} it gives A and C.
std::vector<fs::path> documentsToOpen(const std::vector<fs::path>& recents, const std::set<size_t>& selection) {
    std::vector<fs::path> chosen;
    for (size_t row = 0; row < recents.size(); ++row) {
        if (selection.contains(row)) chosen.push_back(recents[row]);
    }
    return chosen;
}

// With A, B, C and the selection {0, 2}, row 0 gives A and C, while row 1 lies outside the
// selection and gives B alone. A row past the end that is not selected gives an empty list.
std::vector<fs::path> documentsToReveal(const std::vector<fs::path>& recents, const std::set<size_t>& selection, size_t row) {
    if (selection.contains(row)) return documentsToOpen(recents, selection);
    if (row < recents.size()) return {recents[row]};
    return {};
}

// Three conditions must hold together, and an empty list fails its own. An installable glyphs4
// entry with glyphs3 marked installed among the shared ones gives true; if robofont4 is the one
// shared plug-in installed, the result is false.
bool showsGlyphs4Notice(bool viewHasAppeared, const std::vector<CompanionPlugin>& installablePlugins,
                        const std::vector<CompanionPlugin>& sharedPlugins) {
    if (!viewHasAppeared) return false;
    const bool glyphs4Installable = std::ranges::any_of(installablePlugins, [](const CompanionPlugin& plugin) {
        return font_editor::rawValue(plugin.type) == font_editor::rawValue(FontEditor::glyphs4);
    });
    if (!glyphs4Installable) return false;
    return std::ranges::any_of(sharedPlugins, [](const CompanionPlugin& plugin) {
        return plugin.isInstalled && (plugin.type == FontEditor::glyphs3 || plugin.type == FontEditor::glyphs4);
    });
}

}  // namespace start_screen

namespace {

// The start window's action buttons: the faint fill under the pointer, and a ring in the accent
// colour while the keyboard is on the button.
class StartActionStyle : public ui::SubtleHoverButtonStyle {
public:
    void paint(QPainter& painter, const ui::StyledButton& button) const override {
        ui::SubtleHoverButtonStyle::paint(painter, button);
        if (!button.hasFocus()) return;
        QColor ring = ui::Appearance::accentColor(&button);
        ring.setAlphaF(0.8f);
        painter.save();
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide draws 1 to each side of its line, so the frame moves in by 1 to keep the
        // ring inside the button. A 200 by 30 button gets a frame from (1, 1) measuring 198 by 28,
        // and its stroke just reaches the edges.
        const QRectF frame = QRectF(button.rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(frame, 7, 7);
        painter.restore();
    }
};

// Changes the text colour on a copy of the label's own palette, so the label's other colours stay
// as they were.
void setStartLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// One recent document: its icon, name and "~" path. Clicks and help go to the list under it.
QWidget* makeRecentDocumentRow(const fs::path& file, QWidget* parent) {
    const auto texts = start_screen::recentDocumentTexts(file);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("recentDocumentRow"));
    row->setProperty("knRole", QStringLiteral("row"));
    row->setProperty("text", QString::fromStdString(texts.name));
    row->setProperty("knValue", QString::fromStdString(texts.path));
    row->setAccessibleName(QString::fromStdString(texts.name));
    row->setToolTip(QString::fromStdString(texts.toolTip));
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, start_metrics::recentRowPadding, 6, start_metrics::recentRowPadding);
    if (const auto icon = ui::FileIcon::icon(file, QSizeF(start_metrics::recentIconSide, start_metrics::recentIconSide)); icon && !icon->isNull()) {
        auto* iconLabel = new QLabel(row);
        iconLabel->setPixmap(*icon);
        iconLabel->setFixedSize(start_metrics::recentIconSide, start_metrics::recentIconSide);
        line->addWidget(iconLabel);
    }
    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(0);
    texts_->setContentsMargins(0, 2, 0, 0);
    auto* name = new QLabel(row);
    name->setTextFormat(Qt::PlainText);  // a file's name and folder, as they are
    name->setObjectName(QStringLiteral("recentDocumentName"));
    name->setFont(ui::font_style::font(ui::FontStyle::highlyLegible, ui::TextStyle::body));
    // Measured with the label's own font, so setFont() has to come first. The width is fixed: a
    // row is 270 wide, and its side margins (12) and icon (32) leave 226 before the layout's
    // spacing. Cutting in the middle keeps both ends of a long name readable, and the tool tip has
    // it in full.
    name->setText(name->fontMetrics().elidedText(QString::fromStdString(texts.name), Qt::ElideMiddle, 208));
    texts_->addWidget(name);
    auto* path = new QLabel(row);
    path->setTextFormat(Qt::PlainText);  // a file's name and folder, as they are
    path->setObjectName(QStringLiteral("recentDocumentPath"));
    path->setFont(ui::font_style::font(ui::FontStyle::highlyLegible, ui::TextStyle::caption));
    path->setText(path->fontMetrics().elidedText(QString::fromStdString(texts.path), Qt::ElideMiddle, 208));
    QColor secondary = ui::Appearance::foreground(row, ui::ForegroundLevel::secondary);
    // Scales the alpha the colour already has, so a secondary colour at 0.5 becomes 0.4.
    secondary.setAlphaF(float(secondary.alphaF() * 0.8));
    setStartLabelColour(path, secondary);
    texts_->addWidget(path);
    line->addLayout(texts_, 1);
    return row;
}

// Paints the rows' selection and nothing of the items' texts (the row widgets show them).
class RecentDocumentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Works on a copy because the option is const and initStyleOption() fills in the item's text.
    // The item itself keeps that text, which the list uses for keyboard search; painted here as
    // well, it would show behind the row widget.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem copy(option);
        initStyleOption(&copy, index);
        copy.text.clear();
        copy.icon = QIcon();
        copy.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &copy, painter, widget);
    }
};

QString startText(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The callbacks ask for DocumentController::shared() at the moment they run, not here, so the
// services can be made before a controller exists. Without one, the recent list is empty, new and
// open do nothing, and opening a recent document returns a reason.
StartScreenServices StartScreenServices::application() {
    StartScreenServices services;
    services.recentDocuments = [] {
        DocumentController* documents = DocumentController::shared();
        return documents ? documents->recentDocuments() : std::vector<fs::path>{};
    };
    services.newDocument = [] {
        if (DocumentController* documents = DocumentController::shared()) documents->newDocument();
    };
    services.openDocument = [](QWidget* parent) {
        if (DocumentController* documents = DocumentController::shared()) documents->openWithChooser(parent);
    };
    services.openRecentDocument = [](const fs::path& file) -> std::optional<std::string> {
        DocumentController* documents = DocumentController::shared();
        if (!documents) return std::string("No document controller runs.");
        // A document that is already open skips the trial read and goes straight to
        // openDocument(). For others the read's result is thrown away; what counts is whether it
        // throws, since the exception yields the explanation for the user and the details for the
        // console.
        if (!documents->documentWithFile(file)) {
            // Read first, so that a file that cannot be opened is told here, once.
            try {
                (void)proof_document::read(file);
            } catch (const std::exception& error) {
                const auto problem = proof_document::readingProblem(error);
                console::printLine("Could not open " + file.string() + ": " + problem.details);
                return problem.explanation;
            }
        }
        if (!documents->openDocument(file)) return "The document \u201C" + file.filename().string() + "\u201D could not be opened.";
        return std::nullopt;
    };
    services.dismiss = [] { StartWindow::close(); };
    services.openLearningResources = [] {
        std::string problem;
        if (!desktop::openURL(links::learnURL(), &problem)) console::printLine("\u26A0\uFE0F Failed to open " + links::learnURL() + ": " + problem);
    };
    services.reveal = [](const std::vector<fs::path>& files) { ui::revealInFileManager({files.begin(), files.end()}); };
    services.showPluginManager = [] { ui::PluginManagerWindow::show(); };
    services.installablePlugins = [] { return CompanionPlugin::installablePlugins(); };
    services.sharedPlugins = [] {
        return std::vector<CompanionPlugin>{CompanionPlugin::glyphs3(), CompanionPlugin::glyphs4(), CompanionPlugin::robofont4()};
    };
    services.updater = &ui::sharedAppUpdater();
    return services;
}

StartScreen::StartScreen(StartScreenServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("startScreen"));
    // Later code, such as the version label and the delayed update check, uses the updater without
    // a null test, so a missing one has to be replaced before anything else is built.
    if (!services_.updater) services_.updater = &ui::sharedAppUpdater();
    updaterChanges_ = new ui::AppUpdaterChanges(*services_.updater, this);
    connect(updaterChanges_, &ui::Observable::changed, this, [this] { refreshNotice(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretches on both sides of the left column take up all spare width, which keeps that
    // column centred beside the recent list. The fixed parts need 440 + 1 + 280 = 721.
    row->addStretch(1);
    leftColumn_ = new QWidget(this);
    leftColumn_->setObjectName(QStringLiteral("startLeftColumn"));
    leftColumn_->setFixedWidth(start_metrics::leftColumnWidth);
    auto* left = new QVBoxLayout(leftColumn_);
    left->setSpacing(start_metrics::leftColumnSpacing);
    left->setContentsMargins(start_metrics::leftColumnPadding, start_metrics::leftColumnPadding, start_metrics::leftColumnPadding, start_metrics::leftColumnPadding);
    left->addStretch(1);
    left->addWidget(makeHeader(), 0, Qt::AlignHCenter);
    left->addWidget(makeActions(), 0, Qt::AlignHCenter);
    left->addStretch(1);
    row->addWidget(leftColumn_);
    row->addStretch(1);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("startDivider"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(1);
    row->addWidget(divider);
    row->addWidget(makeRecentList());

    // Sets the first state now that all the widgets exist. viewHasAppeared_ is still false, so the
    // offer stays hidden, but the actions already move down if an update is known.
    refreshNotice();
}

StartScreen::~StartScreen() = default;

QWidget* StartScreen::makeHeader() {
    header_ = new QWidget(leftColumn_);
    header_->setObjectName(QStringLiteral("startHeader"));
    auto* stack = new QVBoxLayout(header_);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(header_);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setAccessibleName(QString::fromStdString(appName()));
    icon->setPixmap(about_window::applicationIcon(start_metrics::appIconSide, devicePixelRatioF()));
    icon->setFixedSize(start_metrics::appIconSide, start_metrics::appIconSide);
    stack->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QString::fromStdString(appName()), header_);
    title->setObjectName(QStringLiteral("appTitle"));
    title->setFont(ui::font_style::font(ui::FontStyle::system, start_metrics::appTitleSize, QFont::DemiBold));
    title->setContentsMargins(1, 1, 1, 1);
    stack->addWidget(title, 0, Qt::AlignHCenter);
    versionLabel_ = new ui::AppVersionAndUpdateLabel(false, *services_.updater, header_);
    stack->addWidget(versionLabel_, 0, Qt::AlignHCenter);

    // The offer hangs below the version label, outside the header's layout.
    ui::SymbolNoticeStyle style;
    style.color = ui::NamedColor::greenTextWithPrimary;
    style.background = ui::NamedColor::greenText;
    style.opacity = 0.12;
    style.hoveredOpacity = 0.21;
    style.padding = QSizeF(10, 6);
    style.cornerRadius = 8;
    style.symbolSide = 16;
    style.fontSize = ui::control_size::systemFontSize(ui::ControlSize::large);
    // The parent is the left column and no layout holds the notice, so showing it does not change
    // the header's height. In return, placeNotice() has to set its size and position by hand.
    notice_ = new ui::SymbolNotice(QStringLiteral("powerplug"), startText(start_screen::glyphs4NoticeText), style, leftColumn_);
    notice_->setObjectName(QStringLiteral("glyphs4Notice"));
    notice_->setPicture(ui::editorIcon(FontEditor::glyphs4, 16, ui::NamedColors::color(ui::NamedColor::greenTextWithPrimary, this),
                                       devicePixelRatioF()));
    // An explicit hide keeps this child hidden when the window shows, and makes isHidden() true,
    // which actionButtonsOffset() reads.
    notice_->hide();
    connect(notice_, &QAbstractButton::clicked, this, [this] {
        if (services_.showPluginManager) services_.showPluginManager();
    });
    return header_;
}

QWidget* StartScreen::makeActions() {
    actions_ = new QWidget(leftColumn_);
    actions_->setObjectName(QStringLiteral("startActions"));
    auto* stack = new QVBoxLayout(actions_);
    stack->setSpacing(start_metrics::actionButtonSpacing);
    stack->setContentsMargins(0, 0, 4, 0);
    const struct {
        const char* name;
        const char* symbol;
        const char* title;
        std::function<void()> action;
    } buttons[] = {
        {"createProofButton", "plus.square", "Create a new proof", [this] {
             if (services_.newDocument) services_.newDocument();
         }},
        {"openProofButton", "folder", "Open a proof file", [this] {
             // The window is looked up at the click, because the screen may have been built
             // without a parent and placed in its window later.
             if (services_.openDocument) services_.openDocument(window());
         }},
        {"learningButton", "lightbulb", "Learning Resources", [this] {
             if (services_.openLearningResources) services_.openLearningResources();
         }},
    };
    // The accent colour is drawn into the pixmaps below, so the symbols keep the colour that was
    // current when the screen was built.
    const QColor accent = ui::Appearance::accentColor(this);
    for (const auto& each : buttons) {
        auto* button = new ui::StyledButton(std::make_shared<StartActionStyle>(), actions_);
        button->setObjectName(QString::fromLatin1(each.name));
        button->setText(startText(each.title));
        button->setAccessibleName(button->text());
        // Strong focus accepts both Tab and clicks, so the ring of StartActionStyle can follow
        // either.
        button->setFocusPolicy(Qt::StrongFocus);
        auto* label = new QWidget;
        auto* line = new QHBoxLayout(label);
        line->setContentsMargins(0, 0, 0, 0);
        auto* symbol = new QLabel(label);
        symbol->setPixmap(ui::Icons::pixmap(each.symbol, accent, 20, devicePixelRatioF()));
        symbol->setFixedSize(start_metrics::buttonIconWidth, start_metrics::buttonIconHeight);
        symbol->setAlignment(Qt::AlignCenter);
        line->addWidget(symbol);
        auto* text = new QLabel(startText(each.title), label);
        text->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::title3));
        line->addWidget(text, 1);
        label->setMinimumWidth(start_metrics::approxActionButtonLabelWidth);
        button->setLabelWidget(label);
        // The connection keeps its own copy of the action, so it stays usable after the local
        // array is gone.
        connect(button, &QAbstractButton::clicked, this, each.action);
        stack->addWidget(button, 0, Qt::AlignLeft);
    }
    return actions_;
}

QWidget* StartScreen::makeRecentList() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("startRightColumn"));
    column->setFixedWidth(start_metrics::rightColumnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(column);
    list_->setObjectName(QStringLiteral("recentDocuments"));
    list_->setAccessibleName(startText(start_screen::recentDocumentsPlaceholder));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not take ownership of its delegate, so the list is also made its parent and
    // deletes it.
    list_->setItemDelegate(new RecentDocumentDelegate(list_));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setSpacing(4);
    QPalette palette = list_->palette();
    // Sets the list apart from the window in both themes. A darker() factor below 100 lightens: 80
    // turns a brightness of 40 into 50 on a dark window, while 104 turns 240 into about 231 on a
    // light one.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window).darker(list_->palette().color(QPalette::Window).lightness() < 128 ? 80 : 104));
    list_->setPalette(palette);
    // Both filters are needed: mouse presses arrive at the viewport, while keys, focus and resizes
    // arrive at the list itself.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { openSelection(); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // A scroll area reports this position in viewport coordinates, so it fits indexAt() as it
        // is and is mapped to the screen through the viewport. A click below the last row has no
        // valid index and shows no menu.
        const QModelIndex index = list_->indexAt(position);
        if (!index.isValid()) return;
        QMenu* menu = makeRowMenu(size_t(index.row()));
        menu->popup(list_->viewport()->mapToGlobal(position));
    });
    stack->addWidget(list_);
    // A child of the list outside any layout, so its geometry is set again after each reload and
    // resize. It lets the mouse through to the list.
    placeholder_ = new QLabel(startText(start_screen::recentDocumentsPlaceholder), list_);
    placeholder_->setObjectName(QStringLiteral("recentDocumentsPlaceholder"));
    placeholder_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::title3));
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setStartLabelColour(placeholder_, ui::Appearance::foreground(this, ui::ForegroundLevel::tertiary));
    return column;
}

// The set holds each row once in ascending order, so its first element is the topmost selected
// row, as eventFilter() needs.
std::set<size_t> StartScreen::selection() const {
    std::set<size_t> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) rows.insert(size_t(index.row()));
    return rows;
}

QMenu* StartScreen::makeRowMenu(size_t row) {
    auto* menu = new QMenu(list_);
    menu->setObjectName(QStringLiteral("recentDocumentMenu"));
    // popup() returns while the menu is still showing, so no caller can delete it afterwards; it
    // frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(ui::Icons::icon("folder"), startText(start_screen::showInFolderTitle));
    reveal->setObjectName(QStringLiteral("showInFolder"));
    // The files are settled when the menu is made and copied into the action, so a reload or a
    // changed selection while the menu is open does not alter what is shown.
    const auto files = start_screen::documentsToReveal(recentDocuments_, selection(), row);
    connect(reveal, &QAction::triggered, this, [this, files] {
        if (services_.reveal) services_.reveal(files);
    });
    return menu;
}

void StartScreen::openSelection() {
    const auto files = start_screen::documentsToOpen(recentDocuments_, selection());
    // With nothing selected, Return or Enter in the list ends here, and the window stays open.
    if (files.empty() || !services_.openRecentDocument) return;
    QPointer<StartScreen> self(this);
    QPointer<QWidget> window = this->window();
    const auto dismiss = services_.dismiss;
    bool opened = false;
    for (const auto& file : files) {
        const auto problem = services_.openRecentDocument(file);
        if (problem) {
            console::printLine(std::string(start_screen::failedToOpenRecentDocument) + " " + *problem);
            // The window may close while the documents are being opened. The alert then has no
            // parent, since one on a hidden or deleted window would not do.
            ui::Alerts::open(window && window->isVisible() ? window.data() : nullptr,
                             Alert{.message = *problem, .informativeText = "", .style = AlertStyle::critical, .buttons = {}});
        } else {
            opened = true;
        }
    }
    // One success is enough: if A opens and B fails, B's alert appears and the window is still
    // dismissed. If every file fails, it stays so the user can choose again.
    if (opened && dismiss) dismiss();
}

void StartScreen::reloadRecentDocuments() {
    console::printLine(start_screen::updatingRecentDocuments);
    // The list is filled from this stored copy, not from a second call, so row n and
    // recentDocuments_[n] stay the same document until the next reload. Without a callback the
    // list is empty.
    recentDocuments_ = services_.recentDocuments ? services_.recentDocuments() : std::vector<fs::path>{};
    // Also removes the old row widgets and the selection, so no selected row number from the old
    // list carries over to the new one.
    list_->clear();
    for (const auto& file : recentDocuments_) {
        const auto texts = start_screen::recentDocumentTexts(file);
        auto* item = new QListWidgetItem(QString::fromStdString(texts.name), list_);
        // The row widget lets the mouse through, so the help under the pointer has to come from
        // the item.
        item->setToolTip(QString::fromStdString(texts.toolTip));
        QWidget* row = makeRecentDocumentRow(file, list_);
        // The list takes a row's height from the item's hint, not from the widget laid over it;
        // without the hint, the two text lines might not fit. The width is 280 - 10 = 270.
        item->setSizeHint(QSize(start_metrics::rightColumnWidth - 10, row->sizeHint().height()));
        list_->setItemWidget(item, row);
    }
    placeholder_->setVisible(recentDocuments_.empty());
    placeholder_->setGeometry(list_->rect());
}

bool StartScreen::showsGlyphs4Notice() const {
    // Function arguments are evaluated before the call, so this test spares asking for both
    // plug-in lists while the answer is already no.
    if (!viewHasAppeared_) return false;
    return start_screen::showsGlyphs4Notice(viewHasAppeared_, services_.installablePlugins ? services_.installablePlugins() : std::vector<CompanionPlugin>{},
                                            services_.sharedPlugins ? services_.sharedPlugins() : std::vector<CompanionPlugin>{});
}

int StartScreen::actionButtonsOffset() const {
    const bool update = services_.updater && services_.updater->updateIsAvailable();
    // Uses isHidden(), not isVisible(), because a child counts as not visible while its window is
    // closed, and the offset would then be wrong before the first showing.
    return update || (notice_ && !notice_->isHidden()) ? start_metrics::actionButtonsOffset : 0;
}

void StartScreen::refreshNotice() {
    const bool update = services_.updater && services_.updater->updateIsAvailable();
    // A known update takes precedence: both would use the place below the version label, so the
    // offer gives way.
    const bool shows = !update && showsGlyphs4Notice();
    if (notice_) notice_->setVisible(shows);
    // Has to follow setVisible(), since actionButtonsOffset() reads the notice's hidden state. The
    // top margin goes on the widget itself, outside its layout's margins, and pushes the buttons
    // down by 15 or 0.
    if (actions_) actions_->setContentsMargins(0, actionButtonsOffset(), 4, 0);
    placeNotice();
}

void StartScreen::placeNotice() {
    if (!notice_ || !versionLabel_ || !header_) return;
    // The size must be right first, because its width decides the centring. With a label 100 wide
    // at x 170 whose bottom is at y 300, the middle is 220, so a notice 180 wide goes to (130,
    // 316).
    notice_->adjustSize();
    const QPoint below = versionLabel_->mapTo(leftColumn_, QPoint(versionLabel_->width() / 2, versionLabel_->height()));
    notice_->move(below.x() - notice_->width() / 2, below.y() + start_metrics::noticeTop);
    notice_->raise();
}

void StartScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns. They are not a new appearance and start neither a reload nor the waits.
    if (event->spontaneous()) return;
    // Each showing gets its own number, and the delayed steps carry it along. Hide and show again
    // within 2 seconds, and the first showing's step finds another number and does nothing.
    const int appearance = ++appearance_;
    reloadRecentDocuments();
    probePending_ = true;
    gatePending_ = true;
    QPointer<StartScreen> self(this);
    ui::after(this, start_metrics::updateProbeDelay, [self, appearance] {
        // The step runs only if the screen still exists, this is still the same showing, and
        // runPendingSteps() has not already done it.
        if (!self || self->appearance_ != appearance || !self->probePending_) return;
        self->probePending_ = false;
        if (!self->services_.updater->updateIsAvailable()) self->services_.updater->updaterController().updater().checkForUpdateInformation();
    });
    ui::after(this, start_metrics::noticeDelay, [self, appearance] {
        if (!self || self->appearance_ != appearance || !self->gatePending_) return;
        self->gatePending_ = false;
        // Stays true from here on, so in later showings an updater change can bring up the offer
        // before the 0.5 seconds have passed.
        self->viewHasAppeared_ = true;
        self->refreshNotice();
    });
}

void StartScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) runPendingSteps();
}

// The screen went away: the waits end early and their steps run now.
void StartScreen::runPendingSteps() {
    // Makes the waiting steps stale before they are done here, so the update check is not asked
    // for twice.
    ++appearance_;
    if (gatePending_) {
        gatePending_ = false;
        // Sets the flag without refreshing the notice, as the screen is not showing; the next
        // showing's delayed step or an updater change does that.
        viewHasAppeared_ = true;
    }
    if (probePending_) {
        probePending_ = false;
        if (!services_.updater->updateIsAvailable()) services_.updater->updaterController().updater().checkForUpdateInformation();
    }
}

void StartScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeholder_->setGeometry(list_->rect());
    // No layout moves the offer, so it has to follow the version label by hand whenever the
    // screen's size changes.
    placeNotice();
}

bool StartScreen::eventFilter(QObject* watched, QEvent* event) {
    // A right click shows the row's menu and leaves the selection as it is.
    if (watched == list_->viewport() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Swallowing the press keeps the list from selecting the row. The menu still opens,
        // because the request for it arrives as an event of its own.
        return true;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSelection();
            // Handled here, so the list does not also act on the key.
            return true;
        }
    }
    if (watched == list_ && event->type() == QEvent::FocusIn && list_->count() > 0) {
        // The keyboard comes to a row: the current one, else the first selected, else the first.
        if (!list_->currentIndex().isValid()) {
            const auto selected = selection();
            const int row = selected.empty() ? 0 : int(*selected.begin());
            // NoUpdate moves the current row without selecting it, so Tab into the list does not
            // change what Return would open.
            list_->selectionModel()->setCurrentIndex(list_->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        }
        ui::accessibility::focusCurrentItem(list_);
    }
    // The list can change size after the screen's own resizeEvent() has run, so the placeholder is
    // fitted again here.
    if (watched == list_ && event->type() == QEvent::Resize) placeholder_->setGeometry(list_->rect());
    // Focus and resize events go on to the list, which still needs to handle them itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kn::shell
