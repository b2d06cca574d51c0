/*
 * Lists the open font projects and hands the chosen styles to an add action. The list follows a
 * binding, and on a refresh it pairs rows with projects by id, so a project that stays open keeps
 * its widget. A row is a set of labels under an overlay that takes the clicks; a choice made there
 * comes back through chooseStyles(), which closes the picker before it runs the action. Hovering
 * moves an eased value, which the row's painting turns into a background tint.
 */
#include "app/projects/ui/font_project_list.hpp"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

namespace list_metrics = font_project_list_metrics;

// Starting from the label's own palette changes the text colour and leaves its other roles as they
// were.
void setProjectLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A button that draws nothing: the whole row is its face.
class StyleMenuButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Keyboard users still need to see where they are, so focus gets a ring. The inset of 1 keeps
    // the 2-wide pen, centred on its path, inside the widget.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Appearance::accentColor(this), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), list_metrics::backgroundRadius, list_metrics::backgroundRadius);
    }
};

}  // namespace

namespace font_project_list {

std::string headerText(const ActiveCompanionPlugin& plugin) { return "Open in " + plugin.displayName(); }

std::string fileText(const FontProject& project) {
    return project.fileURL ? project.fileURL->filename().string() : std::string(notYetSavedText);
}

// The default overlay of a row. It works on a copy of the styles taken here, so a change of styles
// needs a new button, which setProject() brings about through makeOverlay().
QWidget* makeStyleMenuButton(const FontProject& project, std::function<void(const std::vector<FontProject::Style>&)> choose,
                             QWidget* parent) {
    auto* button = new StyleMenuButton(parent);
    button->setObjectName(QStringLiteral("fontProjectMenu"));
    button->setToolTip(QString::fromUtf8(menuHelp));
    button->setAccessibleName(QString::fromUtf8(menuHelp));
    button->setCursor(Qt::PointingHandCursor);
    const std::vector<FontProject::Style> styles = project.styles;
    // A disabled button sends no clicks from the user, so the handler below need not deal with an
    // empty list.
    button->setEnabled(!styles.empty());
    QObject::connect(button, &QAbstractButton::clicked, button, [button, styles, choose] {
        // With a single style there is nothing to pick, so the click chooses it without a menu.
        if (styles.size() == 1) {
            choose({styles.front()});
            return;
        }
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("fontProjectStyles"));
        // popup() returns at once, so the menu has to outlive this handler. It deletes itself on
        // closing, or goes with the button, its parent, if that is destroyed first.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (size_t i = 0; i < styles.size(); ++i) {
            // Qt reads an ampersand in an action's text as a mnemonic mark, so a style name must
            // not be passed in raw.
            QAction* item = menu->addAction(ui::literalMnemonicText(QString::fromStdString(styles[i].styleName)));
            item->setObjectName(QStringLiteral("fontProjectStyle:%1").arg(i));
            // The action fires after the loop has ended, so it holds its own copy of the style.
            const FontProject::Style style = styles[i];
            QObject::connect(item, &QAction::triggered, button, [choose, style] { choose({style}); });
        }
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

}  // namespace font_project_list

// --- A row.

FontProjectListItem::FontProjectListItem(FontProject project, AddFontAction addFontAction, FontProjectMenuMaker menuMaker,
                                         Binding<bool> showNewFileFontPicker, QWidget* parent)
    : QWidget(parent),
      project_(std::move(project)),
      addFontAction_(std::move(addFontAction)),
      menuMaker_(menuMaker ? std::move(menuMaker) : FontProjectMenuMaker(font_project_list::makeStyleMenuButton)),
      showNewFileFontPicker_(std::move(showNewFileFontPicker)) {
    setObjectName(QStringLiteral("fontProjectRow"));
    setProperty("knRole", QStringLiteral("row"));
    setAttribute(Qt::WA_Hover);
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(list_metrics::lineSpacing);
    // The row includes the overhang of its hover background in its margins. paintEvent() can
    // therefore fill the whole rect and still reach beyond the text.
    stack->setContentsMargins(list_metrics::backgroundOverhangX + list_metrics::rowLeadingInset, list_metrics::backgroundOverhangY,
                              list_metrics::backgroundOverhangX, list_metrics::backgroundOverhangY);
    family_ = new QLabel(this);
    family_->setTextFormat(Qt::PlainText);  // names from the font editor's files
    family_->setObjectName(QStringLiteral("fontProjectFamily"));
    family_->setFont(font_style::font(FontStyle::highlyLegible, TextStyle::body));
    stack->addWidget(family_);
    summary_ = new QLabel(this);
    summary_->setTextFormat(Qt::PlainText);  // names from the font editor's files
    summary_->setObjectName(QStringLiteral("fontProjectSummary"));
    summary_->setFont(font_style::font(FontStyle::highlyLegible, TextStyle::caption2));
    setProjectLabelColour(summary_, Appearance::foreground(this, ForegroundLevel::secondary));
    stack->addWidget(summary_);
    auto* fileLine = new QHBoxLayout;
    fileLine->setSpacing(list_metrics::fileLineSpacing);
    fileLine->setContentsMargins(0, 1, 0, 1);
    fileIcon_ = new QLabel(this);
    fileIcon_->setObjectName(QStringLiteral("fontProjectFileIcon"));
    // The fixed width makes the file names start at the same place whatever the width of the icon.
    fileIcon_->setFixedWidth(list_metrics::fileIconBox);
    fileIcon_->setAlignment(Qt::AlignCenter);
    fileLine->addWidget(fileIcon_);
    file_ = new QLabel(this);
    file_->setTextFormat(Qt::PlainText);  // names from the font editor's files
    file_->setObjectName(QStringLiteral("fontProjectFile"));
    file_->setFont(font_style::font(FontStyle::highlyLegible, TextStyle::caption2));
    fileLine->addWidget(file_);
    fileLine->addStretch(1);
    stack->addLayout(fileLine);

    // Each step of the animation asks for a repaint, and paintEvent() reads the value. It starts
    // at 0, which paints nothing.
    hover_ = new EasedValue(0, list_metrics::hoverMilliseconds, [this](double) { update(); }, this);
    // This writes to all four labels, so it must come after they are made.
    refreshTexts();
    makeOverlay();
}

// Updates the row in place. The styles are compared before project_ is overwritten, and the
// overlay is rebuilt only if they differ, so a mere rename does not close an open style menu. A
// custom menu maker is likewise not called again when just the name or the file changes.
void FontProjectListItem::setProject(FontProject project) {
    const bool stylesChanged = project.styles != project_.styles;
    project_ = std::move(project);
    refreshTexts();
    if (stylesChanged) makeOverlay();
}

void FontProjectListItem::refreshTexts() {
    family_->setText(QString::fromStdString(project_.familyName));
    summary_->setText(QString::fromStdString(project_.stylesDescription()));
    file_->setText(QString::fromStdString(font_project_list::fileText(project_)));
    // Orange marks a project without a file, on both the text and the fallback symbol.
    const QColor orange = standardColor(StandardColor::orange, Appearance::colorScheme(this), palette());
    const QColor colour = project_.fileURL ? Appearance::foreground(this, ForegroundLevel::secondary) : orange;
    setProjectLabelColour(file_, colour);
    // A saved project may still have no usable icon. That case shares the symbol with unsaved
    // projects, but in the secondary colour; knValue records which picture was taken.
    const auto icon = project_.fileURL ? FileIcon::icon(*project_.fileURL, QSizeF(16, 16)) : std::nullopt;
    if (icon && !icon->isNull()) {
        fileIcon_->setPixmap(*icon);
        fileIcon_->setProperty("knValue", QStringLiteral("fileIcon"));
    } else {
        fileIcon_->setPixmap(Icons::pixmap("doc.fill", colour, list_metrics::fileSymbolSide, devicePixelRatioF()));
        fileIcon_->setProperty("knValue", QStringLiteral("doc.fill"));
    }
    setProperty("text", family_->text());
    setAccessibleName(family_->text());
    setProperty("knValue", QString::fromStdString(project_.id.uuidString()));
}

void FontProjectListItem::makeOverlay() {
    // Deletion is deferred because a rebuild can be reached from the overlay's own click handler,
    // whose widget must survive until that handler returns.
    if (overlay_) overlay_->deleteLater();
    // The callback may be kept longer than the row lives; the guarded pointer then turns null and
    // the choice is dropped.
    QPointer<FontProjectListItem> self(this);
    // The constructor has put makeStyleMenuButton in place of an empty maker, so this call needs
    // no check. The maker itself may return null, which leaves the row without an overlay.
    overlay_ = menuMaker_(project_,
                          [self](const std::vector<FontProject::Style>& styles) {
                              if (self) self->chooseStyles(styles);
                          },
                          this);
    if (!overlay_) return;
    if (overlay_->toolTip().isEmpty()) overlay_->setToolTip(QString::fromUtf8(font_project_list::menuHelp));
    overlay_->setGeometry(rect());
    overlay_->raise();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    overlay_->show();
}

// Until a choice is made the identifier is the project's own UUID, which keeps rows apart;
// afterwards it is the fixed one for the chosen row.
std::string FontProjectListItem::geometryIdentifier() const {
    return chosen_ ? std::string(font_project_list::chosenGeometryIdentifier) : project_.id.uuidString();
}

void FontProjectListItem::chooseStyles(const std::vector<FontProject::Style>& styles) {
    // Set before the binding changes, so that whatever reacts to the closing picker already gets
    // the chosen identifier. The action runs last and may be empty.
    chosen_ = true;
    showNewFileFontPicker_.set(false);
    if (addFontAction_) addFontAction_(styles);
}

void FontProjectListItem::paintEvent(QPaintEvent*) {
    if (hover_->value() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    // The tint is the palette's text colour, with the metric's opacity scaled by the hover value:
    // halfway through the animation it has half its full strength.
    fill.setAlphaF(float(list_metrics::backgroundOpacity * hover_->value()));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), list_metrics::backgroundRadius, list_metrics::backgroundRadius);
    painter.fillPath(path, fill);
}

void FontProjectListItem::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void FontProjectListItem::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void FontProjectListItem::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is in no layout, so it has to follow the row's size by hand, or parts of a grown
    // row would not take clicks.
    if (overlay_) overlay_->setGeometry(rect());
}

// This is the eased hover value, before paintEvent() multiplies it by the opacity metric.
double FontProjectListItem::backgroundOpacity() const { return hover_->value(); }

void FontProjectListItem::setHovered(bool hovered) {
    // A repeated state must not start the animation again.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1.0 : 0.0);
}

// --- The list.

FontProjectList::FontProjectList(ActiveCompanionPlugin pluginInfo, Binding<std::vector<FontProject>> openProjects,
                                 AddFontAction addFontAction, FontProjectMenuMaker menuMaker, Binding<bool> showNewFileFontPicker,
                                 QWidget* parent)
    : QWidget(parent),
      pluginInfo_(std::move(pluginInfo)),
      openProjects_(std::move(openProjects)),
      addFontAction_(std::move(addFontAction)),
      menuMaker_(std::move(menuMaker)),
      showNewFileFontPicker_(std::move(showNewFileFontPicker)) {
    setObjectName(QStringLiteral("fontProjectList"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(list_metrics::dividerOverhang, 0, list_metrics::dividerOverhang, 0);
    header->setSpacing(list_metrics::headerSpacing);
    // Without a URL, or with no usable icon for it, the header begins with the title and leaves no
    // gap.
    if (pluginInfo_.venueURL) {
        if (const auto icon = FileIcon::icon(*pluginInfo_.venueURL, QSizeF(list_metrics::headerIconSide, list_metrics::headerIconSide));
            icon && !icon->isNull()) {
            auto* iconLabel = new QLabel(this);
            iconLabel->setObjectName(QStringLiteral("fontProjectListIcon"));
            iconLabel->setPixmap(*icon);
            iconLabel->setFixedSize(list_metrics::headerIconSide, list_metrics::headerIconSide);
            header->addWidget(iconLabel);
        }
    }
    auto* title = new QLabel(QString::fromStdString(font_project_list::headerText(pluginInfo_)), this);
    title->setTextFormat(Qt::PlainText);  // the editor's name from its bundle
    title->setObjectName(QStringLiteral("fontProjectListHeader"));
    title->setFont(font_style::font(FontStyle::system, TextStyle::title3));
    QColor titleColour = palette().color(QPalette::WindowText);
    titleColour.setAlphaF(0.7f);
    setProjectLabelColour(title, titleColour);
    header->addWidget(title);
    header->addStretch(1);
    stack->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("fontProjectListDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QColor dividerColour = palette().color(QPalette::WindowText);
    dividerColour.setAlphaF(float(0.2 * list_metrics::dividerOpacity));
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::WindowText, dividerColour);
    divider->setPalette(dividerPalette);
    // The divider reaches beyond the header and the rows on both sides.
    stack->addWidget(divider);

    auto* rows = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows);
    // Each row already carries its overhang above and below, so both are taken off the gap. For
    // example, a spacing of 12 with an overhang of 4 leaves 4 here, and 4 + 4 + 4 is again 12
    // between the contents.
    rowsLayout_->setSpacing(list_metrics::rowSpacing - 2 * list_metrics::backgroundOverhangY);
    // The rows' hover backgrounds reach beyond the rows' text by their overhang.
    const int rowsSide = list_metrics::dividerOverhang + list_metrics::rowsInset - list_metrics::backgroundOverhangX;
    // The row adds the horizontal overhang back in its own margins, so its text ends up indented
    // by the divider overhang, the rows' inset and the row's leading inset.
    rowsLayout_->setContentsMargins(rowsSide, 0, rowsSide, list_metrics::rowsInset);
    stack->addWidget(rows);
    // Connected last because refresh() needs rowsLayout_ and its parent widget.
    refreshOn(this, openProjects_, [this] { refresh(); });
}

// The entries are guarded pointers, which turn null if a row is destroyed elsewhere; such entries
// are skipped.
std::vector<FontProjectListItem*> FontProjectList::rows() const {
    std::vector<FontProjectListItem*> present;
    for (const auto& row : rows_) {
        if (row) present.push_back(row);
    }
    return present;
}

// Brings the rows in line with the projects. With rows A, B, C and projects C, A, D, the rows C
// and A are reused, D gets a new one and B is deleted.
void FontProjectList::refresh() {
    const auto projects = openProjects_.get();
    std::vector<QPointer<FontProjectListItem>> kept;
    for (const FontProject& project : projects) {
        FontProjectListItem* row = nullptr;
        for (auto& existing : rows_) {
            if (existing && existing->project().id == project.id) {
                row = existing;
                // Clearing the slot claims the row: it cannot be matched twice, and the deletion
                // loop below passes it over. A second project with the same id therefore gets a
                // row of its own.
                existing = nullptr;
                break;
            }
        }
        if (row) {
            row->setProject(project);
        } else {
            row = new FontProjectListItem(project, addFontAction_, menuMaker_, showNewFileFontPicker_, rowsLayout_->parentWidget());
        }
        kept.emplace_back(row);
    }
    // What is left in rows_ had no matching project. Deferred deletion lets a row finish its click
    // handling if that is what led to this refresh.
    for (auto& gone : rows_) {
        if (gone) gone->deleteLater();
    }
    rows_ = std::move(kept);
    for (const auto& row : rows_) {
        // Taking each row out and adding it at the end puts the layout in the projects' order, for
        // reused and new rows alike.
        rowsLayout_->removeWidget(row);
        rowsLayout_->addWidget(row);
    }
    // Checking empty_ as well keeps repeated refreshes of an empty list from stacking up labels.
    if (projects.empty() && !empty_) {
        empty_ = new QLabel(QString::fromUtf8(font_project_list::noProjectsText), rowsLayout_->parentWidget());
        empty_->setObjectName(QStringLiteral("noFontProjects"));
        empty_->setContentsMargins(list_metrics::backgroundOverhangX, list_metrics::backgroundOverhangY, 0, 0);
        setProjectLabelColour(static_cast<QLabel*>(empty_.data()), Appearance::foreground(this, ForegroundLevel::secondary));
        rowsLayout_->addWidget(empty_);
    } else if (!projects.empty() && empty_) {
        empty_->deleteLater();
        // The label lives on until its deferred deletion, so the pointer is cleared now; otherwise
        // a list emptied again before then would get no new label.
        empty_ = nullptr;
    }
}

}  // namespace kn::ui
