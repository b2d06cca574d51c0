/*
 * Builds the popover that edits a HeaderSettings binding and keeps its sketch, boxes and date
 * section in step with it. Two values drive the display, the bound settings and the hovered area
 * in hoveredHeaderArea_; a change of either runs refresh, which works out the state of all three
 * anew. Switches write to the binding and hover signals write the state, so neither touches other
 * widgets directly. FadingValue turns the resulting targets into opacities that the paint events
 * read. The document's file name comes from the environment and is read when the editor is shown.
 */
#include "app/headers/ui/header_content_editor.hpp"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

#include "app/controls/box.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/popover_header.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/headers/header_content_texts.hpp"
#include "app/headers/ui/date_format_editor.hpp"
#include "app/headers/ui/editor_summary_box.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The hover fades run at 1.7 times the default speed.
constexpr int hoverFadeMilliseconds = 200;

// A switch's title: a click on it toggles the switch, as on the switch itself.
class HeaderSwitchTitle : public QLabel {
public:
    HeaderSwitchTitle(const QString& text, ui::Switch* target) : QLabel(text), target_(target) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to land inside the title, so a press dragged off it toggles nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && target_->isEnabled()) {
            target_->click();
            event->accept();
            return;
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    ui::Switch* target_;
};

// The title, then the switch, bound to the value; the switch carries the object name.
QWidget* headerSwitch(const QString& title, const char* name, ui::Binding<bool> value, ui::Switch** made = nullptr) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* toggle = new ui::Switch;
    toggle->setObjectName(QLatin1String(name));
    // Small switches leave the titles room in the narrow popover.
    ui::Environment::set(toggle, ui::keys::controlSize, ui::ControlSize::small);
    // "&" is no mnemonic in these titles.
    const QString shown = QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Both the switch and its title get the doubled form, "Date && Time" for "Date & Time"; the
    // accessible name keeps the plain title.
    toggle->setText(shown);
    toggle->setAccessibleName(title);
    auto* label = new HeaderSwitchTitle(shown, toggle);
    // With a buddy set, QLabel takes a single "&" as a shortcut marker, which is why the label
    // needs the doubled text too.
    label->setBuddy(toggle);
    layout->addWidget(label);
    layout->addWidget(toggle);
    row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui::bind(toggle, std::move(value));
    if (made) *made = toggle;
    return row;
}

// Makes a two-way boolean binding from a getter and a setter of HeaderSettings. A write copies the
// settings, runs the setter on the copy and hands back the whole copy, so anything else the setter
// changes is stored in the same step. Plain fields use member() instead.
ui::Binding<bool> headerFlag(const ui::Binding<HeaderSettings>& settings, bool (HeaderSettings::*read)() const,
                             void (HeaderSettings::*write)(bool)) {
    return settings.map<bool>([read](const HeaderSettings& h) { return (h.*read)(); },
                              [write](const HeaderSettings& h, const bool& on) {
                                  HeaderSettings changed = h;
                                  (changed.*write)(on);
                                  return changed;
                              });
}

QVBoxLayout* areaLayout(QWidget* content) {
    auto* layout = new QVBoxLayout(content);
    const int padding = int(HeaderContentEditor::boxInnerPadding);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(6);
    layout->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return layout;
}

// The line under the bars: 1 high, the text colour at 45 %.
class HeaderSketchRule : public QWidget {
public:
    HeaderSketchRule() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor color = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
        color.setAlphaF(0.45f);
        painter.fillRect(rect(), color);
    }
};

}  // namespace

// --- FadingValue

FadingValue::FadingValue(QWidget* widget, int milliseconds)
    : QObject(widget), widget_(widget), milliseconds_(milliseconds), animation_(new QVariantAnimation(this)) {
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        value_ = value.toDouble();
        widget_->update();
        emit valueChanged(value_);
    });
}

// Moves the value to target, at once or by an animation. A repeated target returns early, so
// further refreshes don't restart a running fade. target_ starts at -1, outside the range of
// opacities, so the first call gets through even for 0 and announces the starting value.
void FadingValue::fadeTo(double target) {
    if (target == target_) return;
    target_ = target;
    animation_->stop();
    const int duration = ui::Animations::duration(milliseconds_);
    // A widget that is not on screen takes the target directly, as nobody would see the fade.
    if (duration <= 0 || !widget_->isVisible()) {
        value_ = target;
        widget_->update();
        emit valueChanged(value_);
        return;
    }
    animation_->setDuration(duration);
    // The fade starts from the value reached so far, not from the previous target: a bar left at
    // 0.35 on its way from 0.2 to 0.5 goes back from 0.35 without a jump.
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

// --- HeaderSketchBar

HeaderSketchBar::HeaderSketchBar(QWidget* parent)
    : QWidget(parent), opacity_(new FadingValue(this, hoverFadeMilliseconds)), glow_(new FadingValue(this, hoverFadeMilliseconds)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("knRole", QStringLiteral("label"));
    // Connected before the first setState: the bar is not visible yet, so that call sets 0.2 at
    // once and emits it, which gives knValue its starting value.
    connect(opacity_, &FadingValue::valueChanged, this, [this](double value) { setProperty("knValue", value); });
    setState(false, true);
}

// The hover margin counts on both sides: 64 + 2 × 10 = 84 wide and 6 + 2 × 10 = 26 high. The glow
// is drawn in that margin.
QSize HeaderSketchBar::sizeHint() const { return {barWidth + 2 * hoverMargin, barHeight + 2 * hoverMargin}; }

// An area that shows nothing fades both values to 0, even under the pointer. The widget itself is
// not hidden, so it keeps its place in the row and still reports hovering.
void HeaderSketchBar::setState(bool hovered, bool areaShown) {
    opacity_->fadeTo(areaShown ? (hovered ? 0.5 : 0.2) : 0.0);
    glow_->fadeTo(hovered && areaShown ? 1.0 : 0.0);
}

void HeaderSketchBar::paintEvent(QPaintEvent*) {
    if (opacity_->value() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_->value());
    painter.setPen(Qt::NoPen);
    const QColor primary = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    const QRectF bar(hoverMargin, hoverMargin, barWidth, barHeight);
    // The glow of a hovered bar: capsules widening to the edge of the hover region, ever fainter.
    if (glow_->value() > 0) {
        QColor halo = primary;
        // The capsules go from the widest to the narrowest, one over the other, so their alphas
        // build up towards the bar. With the glow at 1 and the bar at 0.5, each adds about 0.05 ×
        // 0.5 = 0.025: just that at the outer edge, but about 0.22 beside the bar, where all ten
        // overlap.
        for (int step = hoverMargin; step >= 1; --step) {
            halo.setAlphaF(float(0.05 * glow_->value()));
            const QRectF ring = bar.adjusted(-step, -step, step, step);
            painter.setBrush(halo);
            painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        }
    }
    painter.setBrush(primary);
    painter.drawRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
}

void HeaderSketchBar::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit hoverChanged(true);
}

void HeaderSketchBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit hoverChanged(false);
}

// --- HeaderAreaBox

HeaderAreaBox::HeaderAreaBox(QWidget* content, QWidget* parent)
    : QWidget(parent), box_(ui::box(content, false, 0.0)), highlight_(new FadingValue(this, hoverFadeMilliseconds)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    setProperty("knRole", QStringLiteral("group"));
    setProperty("knValue", 0.0);
    connect(highlight_, &FadingValue::valueChanged, this, [this](double value) { setProperty("knValue", value); });
}

void HeaderAreaBox::setHighlighted(bool highlighted) { highlight_->fadeTo(highlighted ? 1.0 : 0.0); }

void HeaderAreaBox::paintEvent(QPaintEvent*) {
    if (highlight_->value() <= 0) return;
    // A second group box behind the box, where it stands.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(highlight_->value());
    // Qt paints a parent before its children, so what is drawn here lies behind box_. The box's
    // geometry is in this widget's coordinates and needs no mapping.
    ui::CustomGroupBoxBackground(box_->shape()).paint(painter, QRectF(box_->geometry()), palette());
}

// Moving onto a switch inside the box sends no leave event here, since Qt counts children as part
// of the widget; the area stays hovered across its whole content.
void HeaderAreaBox::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit hoverChanged(true);
}

void HeaderAreaBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit hoverChanged(false);
}

// --- HeaderContentEditor

QString HeaderContentEditor::proofFileNameHelp(const std::optional<std::filesystem::path>& documentFile) {
    QString help = QStringLiteral("Choose whether to include the file name of this proof document");
    // stem() drops the last extension only: "Sans.v2.proof" adds " (Sans.v2)". Without a file the
    // sentence ends right after "document".
    if (documentFile) help += QStringLiteral(" (") + QString::fromStdString(documentFile->stem().string()) + QLatin1Char(')');
    return help + QLatin1Char('.');
}

HeaderContentEditor::HeaderContentEditor(ui::Binding<HeaderSettings> headerSettings, QWidget* parent)
    : QWidget(parent),
      settings_(std::move(headerSettings)),
      hoveredHeaderArea_(new ui::State<std::optional<HeaderArea>>(std::nullopt, this)) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto* header = new ui::PopoverHeader(QStringLiteral("Header Content:"));
    header->setContentsMargins(0, 0, 0, 5);
    layout->addWidget(header);
    layout->addWidget(makeSketch());

    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(8);
    auto* fontInfo = new HeaderAreaBox(makeFontInfoBox());
    fontInfo->setObjectName(QStringLiteral("fontInfoBox"));

    auto* sectionContent = new QWidget;
    areaLayout(sectionContent)->addWidget(
        headerSwitch(QStringLiteral("Section Name"), "sectionNameSwitch", settings_.member(&HeaderSettings::showSectionName)));
    auto* section = new HeaderAreaBox(sectionContent);
    section->setObjectName(QStringLiteral("sectionBox"));

    auto* momentContent = new QWidget;
    auto* momentLayout = areaLayout(momentContent);
    momentLayout->addWidget(headerSwitch(QStringLiteral("Date & Time"), "dateTimeSwitch",
                                         headerFlag(settings_, &HeaderSettings::dateTimeIsOn, &HeaderSettings::setDateTimeIsOn)));
    momentLayout->addWidget(headerSwitch(QStringLiteral("Page Number"), "pageNumberSwitch",
                                         headerFlag(settings_, &HeaderSettings::pageNumberIsOn, &HeaderSettings::setPageNumberIsOn)));
    auto* moment = new HeaderAreaBox(momentContent);
    moment->setObjectName(QStringLiteral("currentMomentBox"));

    // The order follows the HeaderArea values, because areaBox() and refresh use the enum value as
    // the index; makeSketch fills bars_ in the same order.
    boxes_[0] = fontInfo;
    boxes_[1] = section;
    boxes_[2] = moment;
    for (HeaderAreaBox* box : boxes_) boxes->addWidget(box);
    layout->addLayout(boxes);

    dateSection_ = makeDateSection();
    layout->addWidget(dateSection_);

    // Links and subscriptions come last: linkHover dereferences the bars and boxes, and refresh
    // also needs dateSection_ in its layout.
    for (HeaderArea area : {HeaderArea::fontInfo, HeaderArea::section, HeaderArea::currentMoment}) linkHover(area);
    ui::refreshOn(this, settings_, [this] { refresh(); });
    ui::refreshOn(this, hoveredHeaderArea_, [this] { refresh(); });
}

QWidget* HeaderContentEditor::makeSketch() {
    auto* sketch = new QWidget;
    auto* layout = new QVBoxLayout(sketch);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    const char* names[3] = {"fontInfoBar", "sectionBar", "currentMomentBar"};
    for (int index = 0; index < 3; ++index) {
        if (index > 0) row->addStretch(1);
        bars_[index] = new HeaderSketchBar;
        bars_[index]->setObjectName(QLatin1String(names[index]));
        row->addWidget(bars_[index]);
    }
    layout->addLayout(row);
    layout->addWidget(new HeaderSketchRule);
    return sketch;
}

QWidget* HeaderContentEditor::makeFontInfoBox() {
    auto* content = new QWidget;
    auto* layout = areaLayout(content);

    auto* proofRow = new QWidget;
    auto* proofLayout = new QHBoxLayout(proofRow);
    proofLayout->setContentsMargins(6, 0, 6, 0);
    proofLayout->setSpacing(0);
    proofLayout->addWidget(headerSwitch(QStringLiteral("Proof File Name"), "proofFileNameSwitch",
                                        headerFlag(settings_, &HeaderSettings::proofFileNameIsOn, &HeaderSettings::setProofFileNameIsOn),
                                        &proofFileNameSwitch_));
    proofLayout->addSpacing(6);
    proofFileName_ = new FadedText;
    proofFileName_->setObjectName(QStringLiteral("proofFileNameLabel"));
    proofFileName_->setTextOpacity(ui::Appearance::foregroundOpacity(ui::ForegroundLevel::tertiary));
    proofFileName_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    proofLayout->addWidget(proofFileName_, 1);
    layout->addWidget(proofRow);

    // The two names exclude each other; a frame holds them together.
    auto* namesRow = new QWidget;
    auto* namesLayout = new QHBoxLayout(namesRow);
    namesLayout->setContentsMargins(2, 0, 2, 0);
    namesLayout->setSpacing(0);
    // These two go through headerFlag, whose write returns the settings as the setter left them;
    // turning one name on can therefore turn the other off in a single write, and both switches
    // follow.
    namesLayout->addWidget(headerSwitch(QStringLiteral("Family Name"), "familyNameSwitch",
                                        headerFlag(settings_, &HeaderSettings::familyNameIsOn, &HeaderSettings::setFamilyNameIsOn)));
    namesLayout->addSpacing(10);
    namesLayout->addStretch(1);
    namesLayout->addWidget(headerSwitch(QStringLiteral("Font File Name"), "fontFileNameSwitch",
                                        headerFlag(settings_, &HeaderSettings::fileNameIsOn, &HeaderSettings::setFileNameIsOn)));
    auto* namesFrame = ui::box(namesRow, false, 4.0);
    namesFrame->setObjectName(QStringLiteral("nameSwitchesFrame"));
    layout->addWidget(namesFrame);

    // plain and fields run in parallel and the loop counts to 3: a new switch needs an entry at
    // the same index in both and a higher bound.
    const std::pair<const char*, const char*> plain[] = {
        {"Style Name", "styleNameSwitch"}, {"Version", "versionSwitch"}, {"Designer Name", "designerNameSwitch"}};
    bool HeaderSettings::*fields[] = {&HeaderSettings::showStyleName, &HeaderSettings::showVersion,
                                      &HeaderSettings::showDesigner};
    for (int index = 0; index < 3; ++index) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(6, 0, 6, 0);
        rowLayout->addWidget(headerSwitch(QString::fromUtf8(plain[index].first), plain[index].second,
                                          settings_.member(fields[index])));
        rowLayout->addStretch(1);
        layout->addWidget(row);
    }
    return content;
}

QWidget* HeaderContentEditor::makeDateSection() {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 4, 0, 2);
    layout->setSpacing(10);

    auto* format = new QVBoxLayout;
    format->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Date Format:"));
    title->setContentsMargins(3, 0, 0, 0);
    format->addWidget(title);
    // The editor gets two views of the settings: the date format, which it can write back through
    // setDateFormat, and the locale, which has no writer and follows the localize switch below.
    auto* editor = new DateFormatEditor(
        settings_.map<DateFormatSettings>([](const HeaderSettings& h) { return h.dateFormat; },
                                          [](const HeaderSettings& h, const DateFormatSettings& written) {
                                              HeaderSettings changed = h;
                                              changed.setDateFormat(written);
                                              return changed;
                                          }),
        settings_.map<Locale>([](const HeaderSettings& h) { return header_content::headerLocale(h.localizeDate); }));
    title->setBuddy(editor->menuButton());
    format->addWidget(editor);
    layout->addLayout(format);

    ui::Switch* localize = nullptr;
    auto* localizeRow = headerSwitch(QStringLiteral("Localize the date and time format"), "localizeDateSwitch",
                                     settings_.member(&HeaderSettings::localizeDate), &localize);
    const QString tooltip = QString::fromStdString(header_content::dateFormatTooltip());
    localize->setToolTip(tooltip);
    localizeRow->setToolTip(tooltip);
    layout->addWidget(localizeRow, 0, Qt::AlignHCenter);
    return section;
}

// Bar and box of an area share one handler, so hovering either sets the same state. Qt sends the
// leave before the enter, so moving straight to another area ends on the new one, not on none.
void HeaderContentEditor::linkHover(HeaderArea area) {
    auto follow = [this, area](bool inside) { hoveredHeaderArea_->set(inside ? std::optional(area) : std::nullopt); };
    connect(bar(area), &HeaderSketchBar::hoverChanged, this, follow);
    connect(areaBox(area), &HeaderAreaBox::hoverChanged, this, follow);
}

void HeaderContentEditor::refresh() {
    const HeaderSettings h = settings_.get();
    const auto hovered = hoveredHeaderArea_->get();
    // The font information counts as shown in any case. With the section name off and its box
    // hovered, the section's bar fades to 0 and its box gets no highlight.
    const bool shown[3] = {true, h.showSectionName, h.dateTimeIsOn() || h.pageNumberIsOn()};
    for (int index = 0; index < 3; ++index) {
        const bool isHovered = hovered == static_cast<HeaderArea>(index);
        bars_[index]->setState(isHovered, shown[index]);
        boxes_[index]->setHighlighted(isHovered && shown[index]);
    }
    const bool dateShown = h.dateTimeIsOn();
    // isHidden tells whether the section itself was hidden, also before the editor is on screen,
    // where isVisible would be false either way. Equal values mean the section has to switch, and
    // only then is the popover resized.
    if (dateSection_->isHidden() == dateShown) {
        dateSection_->setVisible(dateShown);
        if (auto* popover = ui::Popover::enclosing(this)) popover->adjustSize();
    }
}

// The file is an environment value set above the editor, so it is looked up once the editor has
// its place there and is shown.
void HeaderContentEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshDocumentFile();
}

void HeaderContentEditor::refreshDocumentFile() {
    const auto file = ui::Environment::get(this, ui::keys::documentFileURL);
    proofFileName_->setVisible(file.has_value());
    proofFileName_->setText(file ? QString::fromStdString(file->stem().string()) : QString());
    const QString help = proofFileNameHelp(file);
    proofFileNameSwitch_->setToolTip(help);
    // The switch's parent is the row from headerSwitch and its grandparent the whole proofRow, so
    // the help also shows over the title and the file name. Another widget in between would move
    // it to the wrong level.
    proofFileNameSwitch_->parentWidget()->parentWidget()->setToolTip(help);
}

}  // namespace kn
