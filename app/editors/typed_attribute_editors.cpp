/*
 * Implements a clickable caption link and the rows for OpenType features and tracking. Each row
 * connects its controls to members or mapped views of one bound value, so the controls write to
 * that value and hold no copy of their own here. The OpenType row also listens to its tag field
 * for refused words and shows the reason below it. Its caption colours are computed from the row's
 * palette, so they are worked out again when that palette changes.
 */
#include "app/editors/typed_attribute_editors.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/controls/accessibility.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/editors/design_number_field.hpp"
#include "app/editors/models/typed_field_rules.hpp"
#include "app/editors/typed_list_fields.hpp"
#include "app/foundation/link_constants.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn {

namespace {

QString typedText(const std::string& text) { return QString::fromStdString(text); }

// A caption's colour: the text colour of the surroundings' palette at a fraction of its opacity.
void setFaintText(QWidget* widget, const QPalette& surroundings, double opacity) {
    // Starts from the surroundings' palette, not the widget's own, so that repeated calls don't
    // fade the text further. At 0.6 an opaque colour stays at 0.6; read back from the widget, a
    // second call would give 0.36.
    QPalette colors = surroundings;
    QColor text = colors.color(QPalette::WindowText);
    text.setAlphaF(float(text.alphaF() * opacity));
    colors.setColor(QPalette::WindowText, text);
    widget->setPalette(colors);
}

// The OpenType caption's opacity as a whole.
constexpr double openTypeCaptionOpacity = 0.8;

}  // namespace

// --- Caption link.

CaptionLink::CaptionLink(const QString& text, std::function<void()> open, QWidget* parent)
    : QLabel(text, parent), open_(std::move(open)) {
    // Keeps a text that looks like markup from being drawn as rich text.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab and by click; a plain label takes none, and keyPressEvent would then
    // never run.
    setFocusPolicy(Qt::StrongFocus);
    setProperty("knRole", QStringLiteral("button"));
}

// Other buttons are left unaccepted, so their press goes on to the parent widget.
void CaptionLink::mousePressEvent(QMouseEvent* event) {
    // Taken, so that the release comes here too.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void CaptionLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Opens on release, and only inside the label, so dragging off before letting go cancels the
    // click. An empty open_ is skipped because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
}

void CaptionLink::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && open_) {
        // Returning without the base call leaves the event accepted, so the key does not also act
        // on a parent widget.
        open_();
        return;
    }
    QLabel::keyPressEvent(event);
}

void CaptionLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!ui::showsKeyboardFocus(this)) return;
    QPainter painter(this);
    // The ring takes the label's own Highlight, which OpenTypeEditor::refreshColors has already
    // faded to 0.8; with an opaque accent it is drawn at 0.8 * 0.6 = 0.48.
    QColor ring = palette().color(QPalette::Highlight);
    ring.setAlphaF(ring.alphaF() * 0.6f);
    painter.setPen(QPen(ring, 1));
    // A one-unit pen is centred on its path, so the half-unit inset keeps the whole line inside
    // the label instead of clipping its outer half.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// --- OpenType.

OpenTypeEditor::OpenTypeEditor(ui::Binding<OpenTypeFeatureConfiguration> value, QWidget* parent)
    : DesignEditorRow(tr(open_type_editor::name), tr(open_type_editor::rowHelp), parent) {
    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(6);

    auto* tagStack = new QWidget(column);
    tagStack->setToolTip(tr(open_type_editor::fieldHelp));
    auto* tagLayout = new QVBoxLayout(tagStack);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->setSpacing(4);
    // The field is bound to the explicitly turned on tags and the check box below to the defaults
    // member, two parts of the same configuration.
    tags_ = new OpenTypeTagListEditor(
        design_field::mergedPerFocusedField(value.member(&OpenTypeFeatureConfiguration::explicitlyTurnedOn),
                                            QPointer<QWidget>(tagStack)),
        tagStack);
    tags_->field()->setToolTip(tr(open_type_editor::fieldHelp));
    tagLayout->addWidget(tags_);

    // Why words of the field are refused, in the caption font and the red of their marks; a screen
    // reader hears it as the field's description and as it is said.
    refusal_ = new QLabel(tagStack);
    refusal_->setObjectName(QStringLiteral("openTypeRefusal"));
    refusal_->setTextFormat(Qt::PlainText);
    refusal_->setWordWrap(true);
    refusal_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    refusal_->setContentsMargins(1, 0, 0, 0);
    // Stays hidden, taking no space in the layout, until refusalChanged brings a reason.
    refusal_->hide();
    // The tag editor already sets the reason as the field's description and announces it; a
    // readable label would repeat it.
    ui::accessibility::hideFromReader(refusal_);
    tagLayout->addWidget(refusal_);
    // An empty reason means that no word is refused any more, and hides the label again.
    connect(tags_, &OpenTypeTagListEditor::refusalChanged, this, [this](const QString& why) {
        refusal_->setText(why);
        refusal_->setVisible(!why.isEmpty());
    });

    // "List the feature tags to turn on", the caption font at 0.75 of the text colour and the whole
    // caption at 0.8, one point to the trailing side; only the words "feature tags" are a link.
    auto* caption = new QWidget(tagStack);
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(1, 0, 0, 0);
    captionLayout->setSpacing(0);
    const QFont captionFont = ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption);
    // Adds a piece of the caption at the end of the line and keeps it in captionWords_ for
    // refreshColors. The order of the calls is therefore the order of the words.
    auto words = [&](const QString& text) {
        auto* label = new QLabel(text, caption);
        label->setFont(captionFont);
        captionWords_.push_back(label);
        captionLayout->addWidget(label);
        return label;
    };
    // The layout's spacing is zero, so the spaces between words and link are part of the texts,
    // here at the end and in the last piece at the start.
    words(tr("List the "));
    link_ = new CaptionLink(tr("feature tags"), [] {
        // Looked up at each activation; with an empty address nothing is opened.
        const std::string& address = links::supportedOpenTypeFeaturesURL();
        if (!address.empty()) desktop::openURL(address);
    }, caption);
    QFont linkFont = captionFont;
    linkFont.setUnderline(true);
    link_->setFont(linkFont);
    link_->setAccessibleName(tr("feature tags"));
    captionLayout->addWidget(link_);
    words(tr(" to turn on"));
    // Needs refusal_, link_ and both caption pieces, so it comes after they are made.
    refreshColors();
    captionLayout->addStretch(1);
    tagLayout->addWidget(caption);
    columnLayout->addWidget(tagStack);

    defaults_ = new QCheckBox(tr(open_type_editor::defaultsTitle), column);
    defaults_->setToolTip(tr(open_type_editor::defaultsHelp));
    defaults_->setContentsMargins(0, 0, 0, 2);
    ui::bind(defaults_, value.member(&OpenTypeFeatureConfiguration::defaults));
    columnLayout->addWidget(defaults_);

    // The field takes the row's free width; the label stands beside the field's line.
    addControl(column, Qt::AlignTop, true);
    rowLayout()->setStretchFactor(column, 1);
    // The last layout item is the spacer that follows the control. This index holds only while
    // nothing is added to the row after the column.
    rowLayout()->setStretch(rowLayout()->count() - 1, 0);
    rowLayout()->setAlignment(label(), Qt::AlignTop);
    // Gives the label the height of the tag field, so that its text lines up with the field and
    // not with the middle of the taller column.
    label()->setFixedHeight(tags_->sizeHint().height());
}

// Sets palettes on the children alone and reads the row's own, so it does not cause another
// palette change of the row.
void OpenTypeEditor::refreshColors() {
    QPalette refusalColors = palette();
    refusalColors.setColor(QPalette::WindowText, ui::DynamicColor(ui::StandardColor::red).resolved(this));
    refusal_->setPalette(refusalColors);
    // The words at 0.75 of the text colour, the link (and its focus ring) in the accent colour; both
    // follow the scheme. The whole caption is at 0.8, folded into these colours.
    for (QLabel* words : captionWords_) setFaintText(words, palette(), 0.75 * openTypeCaptionOpacity);
    QPalette linkColors = palette();
    QColor accent = linkColors.color(QPalette::Highlight);
    accent.setAlphaF(float(accent.alphaF() * openTypeCaptionOpacity));
    linkColors.setColor(QPalette::WindowText, accent);
    // Highlight is set too because CaptionLink::paintEvent takes the focus ring's colour from it.
    linkColors.setColor(QPalette::Highlight, accent);
    link_->setPalette(linkColors);
}

void OpenTypeEditor::changeEvent(QEvent* event) {
    DesignEditorRow::changeEvent(event);
    // A palette change can arrive while the constructor is still running. link_ is made after
    // refusal_, so testing it covers both pointers.
    if (event->type() == QEvent::PaletteChange && link_) refreshColors();
}

// --- Tracking.

TrackingEditor::TrackingEditor(ui::Binding<MultipleValues<int64_t>> value, bool allowMultiple, const QString& tooltip,
                               QWidget* parent)
    : DesignEditorRow(tr(tracking_editor::name), tooltip, parent) {
    const QString accessory = typedText(tracking_editor::accessoryText());
    // Exactly one form is built. With the list, listEditor() gives the list and field() its inner
    // field; with the single number, listEditor() stays null.
    if (allowMultiple) {
        ValidatedIntegerListEditor::Options options;
        options.title = tr(tracking_editor::name);
        options.placeholder = typedText(tracking_editor::multiplePlaceholder());
        options.validator = tracking_editor::listValidator;
        options.trailingAccessory = ui::textAccessory(accessory);
        list_ = new ValidatedIntegerListEditor(
            design_field::mergedPerFocusedField(value.member(&MultipleValues<int64_t>::values), QPointer<QWidget>(this)),
            std::move(options), this);
        list_->setMinimumWidth(listFieldMinimumWidth);
        list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        field_ = list_->field();
        field_->setToolTip(tooltip);
        addControl(list_);
        // The list takes the row's free width (the spacer after it gives its width up).
        rowLayout()->setStretchFactor(list_, 1);
        // Must follow addControl directly, while the spacer is still the last item.
        rowLayout()->setStretch(rowLayout()->count() - 1, 0);
        return;
    }
    // Shows one number out of the list. The write function gets the current list along with the
    // typed number, since the number alone could not preserve the other values.
    field_ = makeDesignNumberField<std::optional<int64_t>>(
        value.map<std::optional<int64_t>>(tracking_editor::singleValue,
                                          [](const MultipleValues<int64_t>& current, const std::optional<int64_t>& typed) {
                                              return tracking_editor::withSingleValue(current, typed);
                                          }),
        {tr(tracking_editor::name), QString::fromUtf8(tracking_editor::singlePlaceholder), accessory, singleFieldWidth, {}},
        this);
    addControl(field_);
}

}  // namespace kn
