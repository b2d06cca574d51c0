#include "app/projects/ui/plugin_manager_window.hpp"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/named_colors.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/ui/editor_icon.hpp"
#include "app/projects/ui/symbol_notice.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

namespace manager_metrics = plugin_manager_metrics;

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* makePluginManagerLabel(const QString& text, TextStyle style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font_style::font(FontStyle::system, style));
    return label;
}

void setLabelColour(QWidget* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

// The secondary colour at the opacity.
QColor secondaryColour(const QWidget* widget, double opacity = 1) {
    QColor colour = Appearance::foreground(widget, ForegroundLevel::secondary);
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// A symbol in the system font's size at 13 points, bold.
QLabel* makeSymbolLabel(const char* symbol, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(symbol, colour, 13, parent ? parent->devicePixelRatioF() : 1));
    label->setFixedSize(13, 13);
    return label;
}

std::vector<FontEditor> glyphsEditorsInstalled() {
    std::vector<FontEditor> installed;
    for (FontEditor editor : {FontEditor::glyphs3, FontEditor::glyphs4}) {
        if (font_editor::isInstalled(editor)) installed.push_back(editor);
    }
    return installed;
}

QPointer<PluginManagerWindow>& sharedPluginManagerWindow() {
    static QPointer<PluginManagerWindow> window;
    return window;
}

PluginManagerWindow::SourcesMaker& pluginManagerSourcesMaker() {
    static PluginManagerWindow::SourcesMaker maker;
    return maker;
}

}  // namespace

PluginManagerSources PluginManagerSources::application() {
    PluginManagerSources sources{CompanionPlugin::glyphs3(), CompanionPlugin::glyphs4(), CompanionPlugin::robofont4(), {}, {}, {}};
    sources.sharedGlyphs3 = [] { return CompanionPlugin::glyphs3(); };
    sources.activePlugins = [] { return FontProjectManager::shared().activeCompanionPlugins(); };
    sources.observeActivePlugins = [](std::function<void()> changed) -> std::function<void()> {
        const int id = FontProjectManager::shared().observe([changed](FontProjectManager::Published property) {
            if (property == FontProjectManager::Published::companionPlugins) changed();
        });
        return [id] { FontProjectManager::shared().removeObserver(id); };
    };
    return sources;
}

QWidget* makeRequiredVersionLabel(const CompanionPlugin& plugin, QWidget* parent) {
    auto* label = makePluginManagerLabel(QString::fromStdString(plugin_manager::requiredVersionLabel(plugin)), TextStyle::caption2, parent);
    label->setObjectName(QStringLiteral("requiredVersionLabel"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 2);
    return label;
}

// --- A row.

PluginVersionRow::PluginVersionRow(PluginManagerView& view, CompanionPlugin& plugin, bool showVersionLabel, QWidget* parent)
    : QGroupBox(parent), view_(view), plugin_(plugin), showVersionLabel_(showVersionLabel) {
    setObjectName(QStringLiteral("pluginRow"));
    setProperty("knRole", QStringLiteral("group"));
    setAccessibleName(qText(font_editor::name(plugin.type)));
    layout_ = new QVBoxLayout(this);
    layout_->setSpacing(manager_metrics::rowSpacing);
    layout_->setContentsMargins(6, 6, 6, 6);
    refresh();
}

void PluginVersionRow::refresh() {
    const auto active = view_.sources().activePlugins ? view_.sources().activePlugins() : std::vector<ActiveCompanionPlugin>{};
    const CompanionPlugin shared = view_.sources().sharedGlyphs3 ? view_.sources().sharedGlyphs3() : CompanionPlugin::glyphs3();
    const PluginRowState state =
        plugin_manager::rowState(plugin_, font_editor::installations(plugin_.type),
                                 plugin_manager::isEditorActive(plugin_.type, active), pluginJustInstalled_, shared);
    if (built_ && state == state_) return;
    state_ = state;
    built_ = true;
    setProperty("knValue", QVariant::fromValue(QVariantMap{{QStringLiteral("editor"), qText(font_editor::rawValue(plugin_.type))},
                                                           {QStringLiteral("state"), qText(plugin_manager::rowStateName(state_))}}));
    rebuild();
}

void PluginVersionRow::perform(plugin_manager::RowAction action) {
    plugin_manager::perform(action, plugin_, pluginJustInstalled_);
    refresh();
}

void PluginVersionRow::rebuild() {
    if (content_) {
        // Out of the row at once; deleted later, as its button may be the one being clicked.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(manager_metrics::rowSpacing);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    column->addLayout(line);
    line->addStretch(1);
    if (showVersionLabel_) {
        auto* label = makePluginManagerLabel(QString::fromStdString(plugin_manager::versionLabel(plugin_.type)), TextStyle::body, content_);
        label->setObjectName(QStringLiteral("pluginVersionLabel"));
        setLabelColour(label, secondaryColour(this));
        line->addWidget(label, 0, state_ == PluginRowState::editorTooOld ? Qt::AlignVCenter : Qt::AlignBaseline);
    }
    switch (state_) {
    case PluginRowState::notInstalled: {
        auto* install = new QPushButton(qText(plugin_manager::installTitle), content_);
        install->setObjectName(QStringLiteral("installButton"));
        install->setAccessibleName(install->text());
        // Return stays with Done.
        install->setAutoDefault(false);
        connect(install, &QPushButton::clicked, this, [this] { perform(plugin_manager::RowAction::install); });
        line->addWidget(install);
        break;
    }
    case PluginRowState::installed: {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(manager_metrics::installedSpacing);
        stack->setContentsMargins(0, 2, 0, 3);
        auto* notice = new SymbolNotice(qText(plugin_manager::installedSymbol), qText(plugin_manager::installedNotice),
                                        SymbolNoticeStyle{}, content_);
        notice->setObjectName(QStringLiteral("installedNotice"));
        notice->setInformational();
        stack->addWidget(notice, 0, Qt::AlignHCenter);
        auto* uninstall = new QPushButton(qText(plugin_manager::uninstallTitle), content_);
        uninstall->setObjectName(QStringLiteral("uninstallButton"));
        uninstall->setAccessibleName(uninstall->text());
        uninstall->setAutoDefault(false);
        uninstall->setFont(font_style::font(FontStyle::control, control_size::systemFontSize(ControlSize::small)));
        connect(uninstall, &QPushButton::clicked, this, [this] { perform(plugin_manager::RowAction::uninstall); });
        stack->addWidget(uninstall, 0, Qt::AlignHCenter);
        line->addLayout(stack);
        break;
    }
    case PluginRowState::restartNeeded:
        break;
    case PluginRowState::editorTooOld:
        line->addWidget(makeRequiredVersionLabel(plugin_, content_), 1, Qt::AlignVCenter);
        break;
    }
    line->addStretch(1);
    if (state_ == PluginRowState::restartNeeded) {
        auto* divider = new QFrame(content_);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Sunken);
        column->addSpacing(4 - manager_metrics::rowSpacing);
        column->addWidget(divider);
        auto* restart = new QWidget(content_);
        restart->setObjectName(QStringLiteral("restartNotice"));
        const QColor purple = standardColor(StandardColor::purple, Appearance::colorScheme(this), palette());
        auto* restartLine = new QHBoxLayout(restart);
        restartLine->setContentsMargins(0, 2, 0, 4);
        restartLine->setSpacing(6);
        restartLine->addWidget(makeSymbolLabel(plugin_manager::restartSymbol.data(), purple, restart), 0, Qt::AlignTop);
        auto* text = makePluginManagerLabel(QString::fromStdString(plugin_manager::restartText(plugin_.type)), TextStyle::body, restart);
        text->setObjectName(QStringLiteral("restartText"));
        text->setWordWrap(true);
        setLabelColour(text, purple);
        restartLine->addWidget(text, 1);
        column->addWidget(restart);
    }
    layout_->addWidget(content_);
}

// --- The view.

PluginManagerView::PluginManagerView(PluginManagerSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), glyphs3_(sources_.glyphs3), glyphs4_(sources_.glyphs4), robofont4_(sources_.robofont4) {
    auto* root = new QVBoxLayout(this);
    root->setSpacing(manager_metrics::spacing);
    root->setContentsMargins(manager_metrics::sideMargin, manager_metrics::topMargin, manager_metrics::sideMargin, manager_metrics::bottomMargin);

    auto* headline = makePluginManagerLabel(qText(plugin_manager::headline), TextStyle::headline, this);
    headline->setObjectName(QStringLiteral("pluginManagerHeadline"));
    root->addWidget(headline, 0, Qt::AlignHCenter);
    auto* explanation = makePluginManagerLabel(qText(plugin_manager::explanation), TextStyle::body, this);
    explanation->setObjectName(QStringLiteral("pluginManagerExplanation"));
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    explanation->setFixedWidth(manager_metrics::explanationWidth);
    setLabelColour(explanation, secondaryColour(this));
    root->addWidget(explanation, 0, Qt::AlignHCenter);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->setContentsMargins(0, 8, 0, 0);
    columns->addWidget(makeGlyphsColumn(), 0, Qt::AlignTop);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(manager_metrics::columnGap);
    auto* dividerHolder = new QVBoxLayout;
    dividerHolder->setContentsMargins(0, manager_metrics::dividerTop, 0, 0);
    dividerHolder->addWidget(divider);
    columns->addLayout(dividerHolder);
    columns->addWidget(makeSingleColumn(robofont4_), 0, Qt::AlignTop);
    root->addLayout(columns);
    root->addStretch(1);

    auto* done = new QPushButton(qText(plugin_manager::doneTitle), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setAccessibleName(done->text());
    done->setDefault(true);
    done->setAutoDefault(true);
    done->setFont(font_style::font(FontStyle::control, control_size::systemFontSize(ControlSize::large)));
    done->setMinimumWidth(80);
    connect(done, &QPushButton::clicked, this, &PluginManagerView::doneClicked);
    root->addWidget(done, 0, Qt::AlignHCenter);

    timer_ = new QTimer(this);
    timer_->setInterval(int(std::lround(plugin_manager::refreshInterval * 1000)));
    connect(timer_, &QTimer::timeout, this, &PluginManagerView::refreshPlugins);
    timer_->start();
    if (sources_.observeActivePlugins) {
        QPointer<PluginManagerView> self(this);
        stopObserving_ = sources_.observeActivePlugins([self] {
            if (self) self->refreshRows();
        });
    }
}

PluginManagerView::~PluginManagerView() {
    if (stopObserving_) stopObserving_();
}

QWidget* PluginManagerView::makeColumn(const char* objectName, FontEditor iconEditor, const QString& title) {
    auto* column = new QWidget(this);
    column->setObjectName(QString::fromLatin1(objectName));
    column->setProperty("text", title);
    column->setAccessibleName(title);
    column->setFixedWidth(manager_metrics::columnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* icon = new QLabel(column);
    icon->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Icon"));
    icon->setPixmap(editorIcon(iconEditor, manager_metrics::iconSide, palette().color(QPalette::WindowText), devicePixelRatioF()));
    icon->setProperty("knValue", QString::fromUtf8(font_editor::rawValue(iconEditor).data()));
    icon->setFixedSize(manager_metrics::iconSide, manager_metrics::iconSide);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* titleLabel = makePluginManagerLabel(title, TextStyle::title3, column);
    titleLabel->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Title"));
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
    return column;
}

QWidget* PluginManagerView::makeNotInstalled(const CompanionPlugin& plugin, const std::string& name) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("editorNotInstalled"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(2);
    const QColor colour = secondaryColour(this, 0.7);
    auto* text = makePluginManagerLabel(QString::fromStdString(plugin_manager::notInstalledText(name)), TextStyle::caption2, box);
    text->setObjectName(QStringLiteral("editorNotInstalledText"));
    setLabelColour(text, colour);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    auto* required = makeRequiredVersionLabel(plugin, box);
    setLabelColour(required, colour);
    layout->addWidget(required, 0, Qt::AlignHCenter);
    return box;
}

QWidget* PluginManagerView::makeGlyphsColumn() {
    const auto installed = glyphsEditorsInstalled();
    const auto shape = plugin_manager::glyphsColumn(std::ranges::find(installed, FontEditor::glyphs3) != installed.end(),
                                                    std::ranges::find(installed, FontEditor::glyphs4) != installed.end());
    QWidget* column = makeColumn("glyphsColumn", shape.iconEditor, QString::fromStdString(plugin_manager::columnTitle(FontEditor::glyphs3)));
    auto* layout = static_cast<QVBoxLayout*>(column->layout());
    for (FontEditor editor : shape.rows) {
        CompanionPlugin& plugin = editor == FontEditor::glyphs4 ? glyphs4_ : glyphs3_;
        layout->addWidget(new PluginVersionRow(*this, plugin, shape.showVersionLabels, column));
    }
    if (shape.notInstalledName) layout->addWidget(makeNotInstalled(glyphs3_, *shape.notInstalledName));
    return column;
}

QWidget* PluginManagerView::makeSingleColumn(CompanionPlugin& plugin) {
    QWidget* column = makeColumn(plugin.type == FontEditor::robofont4 ? "roboFontColumn" : "editorColumn", plugin.type,
                                 QString::fromStdString(plugin_manager::columnTitle(plugin.type)));
    auto* layout = static_cast<QVBoxLayout*>(column->layout());
    if (font_editor::isInstalled(plugin.type)) {
        layout->addWidget(new PluginVersionRow(*this, plugin, false, column));
    } else {
        layout->addWidget(makeNotInstalled(plugin, std::string(font_editor::name(plugin.type))));
    }
    return column;
}

std::vector<PluginVersionRow*> PluginManagerView::rows() const {
    const auto found = findChildren<PluginVersionRow*>();
    return {found.begin(), found.end()};
}

void PluginManagerView::refreshPlugins() {
    const auto before = std::vector<bool>{glyphs3_.isInstalled, glyphs4_.isInstalled, robofont4_.isInstalled};
    plugin_manager::refreshPlugins({&glyphs3_, &glyphs4_, &robofont4_});
    if (before != std::vector<bool>{glyphs3_.isInstalled, glyphs4_.isInstalled, robofont4_.isInstalled}) refreshRows();
}

void PluginManagerView::refreshRows() {
    for (PluginVersionRow* row : rows()) row->refresh();
}

// --- The window.

PluginManagerWindow::PluginManagerWindow(PluginManagerSources sources)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("pluginManagerWindow"));
    setWindowTitle(qText(plugin_manager::windowTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_ = new PluginManagerView(std::move(sources), this);
    layout->addWidget(view_);
    connect(view_, &PluginManagerView::doneClicked, this, [] { PluginManagerWindow::close(); });
}

void PluginManagerWindow::reject() { PluginManagerWindow::close(); }

PluginManagerWindow* PluginManagerWindow::current() { return sharedPluginManagerWindow(); }

void PluginManagerWindow::setSourcesMaker(SourcesMaker maker) { pluginManagerSourcesMaker() = std::move(maker); }

void PluginManagerWindow::show() {
    auto& window = sharedPluginManagerWindow();
    if (!window) {
        const auto& maker = pluginManagerSourcesMaker();
        window = new PluginManagerWindow(maker ? maker() : PluginManagerSources::application());
    }
    window->adjustSize();
    window->QDialog::show();
    window->raise();
    window->activateWindow();
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window->move(available.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void PluginManagerWindow::close() {
    auto& window = sharedPluginManagerWindow();
    if (!window) return;
    PluginManagerWindow* closing = window;
    window = nullptr;
    closing->hide();
    closing->deleteLater();
}

}  // namespace kn::ui
