/*
 * Builds the editor widget for a section's typed text and keeps it in step with a bound content
 * value. Keystrokes go into content_ through a string binding; other changes of content_ come back
 * through refresh(), which restyles the widgets when the look tuple differs. Counting runs beside
 * this: countGlyphNames() hands the live and the debounced content to the counter, whose onChange
 * leads to refreshCount(). The constructor creates the children before it calls refresh() and
 * refreshCount(), as both reach into them; widgets that belong to the interpretation choice stay
 * null in a layout without it, so the refreshing code tests for them.
 */
#include "app/content/ui/text_input_content_editor.hpp"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "app/controls/button_styles.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/pluvo_text_editor.hpp"
#include "app/controls/resize_handle.hpp"
#include "app/editors/content_flow_editors.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/foundation/application_information.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::content {

namespace {

using namespace text_input_editor;

constexpr const char* glyphNamesSymbol = "custom.rectangle.grid.3x1.fill";
constexpr const char* plainTextSymbol = "text.alignleft";

// Shared by the footer's button and the entries of its menu, so that both show the same symbol for
// a reading. Whatever is not glyphSet falls to the plain text symbol.
const char* interpretationSymbol(StringInterpretation interpretation) {
    return interpretation == StringInterpretation::glyphSet ? glyphNamesSymbol : plainTextSymbol;
}

// A recipe that names no interpretation counts as text, so the menu, the look and the comparison
// with lastInterpretation_ have a value for it too.
StringInterpretation currentInterpretation(const ContentContainer& content) {
    return content.recipe.interpretation().value_or(StringInterpretation::text);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// A layout normally gives the room of a hidden widget to its neighbours. sizePolicy() returns a
// copy, so the changed policy has to be set again to take effect.
void keepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The opacity, from 0 to 1, replaces the alpha the colour already has and is not multiplied with
// it: a colour at 0.5 given 0.69 ends at 0.69.
QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(float(opacity));
    return color;
}

// The text is read as HTML, so anything put into it that may hold an ampersand or an angle bracket
// has to be escaped first, as makeExplanation() does with the application's name.
QLabel* explanationText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setFont(ui::font_style::font(ui::FontStyle::system, 12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, withAlpha(palette.color(QPalette::WindowText), 0.69));
    label->setPalette(palette);
    return label;
}

}  // namespace

// debounced_ is a copy of its own, so later debounced values arrive only through
// setDebouncedContent(). The binding is moved into content_, and the body therefore reads the
// member and not the parameter.
TextInputContentEditor::TextInputContentEditor(ui::Binding<ContentContainer> sectionContent,
                                               const ContentContainer& debouncedContent, LayoutType layout,
                                               Executor& background, QWidget* parent)
    : QWidget(parent),
      content_(std::move(sectionContent)),
      debounced_(debouncedContent),
      layout_(layout),
      counter_(GlyphCounter::make(background)),
      height_(initialEditorHeight()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Decides whether the footer, the production-names row and the explanation are built at all;
    // without the choice their pointers stay null for the editor's whole life.
    const bool choice = offersInterpretationChoice(layout_);
    // Typed text is read where the stored content holds it, so that the view compares it in place;
    // other text (a document's) is made into a string the binding keeps.
    auto madeText = std::make_shared<std::string>();
    // The getter returns a reference, so the string behind it must outlive the call: it is either
    // the stored text itself or *madeText, which the lambda owns a share of. A later call that has
    // to make the text overwrites *madeText, and with it what an earlier reference to it shows.
    const auto text = ui::Binding<std::string>::stored(
        // Reads without this editor, which may be gone before the view that holds the binding.
        [content = content_, madeText]() -> const std::string& {
            // Falls through to the made string both when there is no stored content to look at and
            // when its recipe holds no text input.
            if (const ContentContainer* stored = content.peek()) {
                if (const auto* typed = stored->recipe.textInput()) return typed->text;
            }
            *madeText = editorText(content.get());
            return *madeText;
        },
        [this](std::string typed) {
            // The edited content is a complete container of its own before content_.set() runs, so
            // the write does not read from the value it replaces.
            ContentContainer edited = withContent(
                [&](const ContentContainer& content) { return typedContent(content, std::move(typed)); });
            // Typing changes the text alone: the look stays as it is (see refresh()).
            const bool wasTyping = typing_;
            // refresh() returns at once while this is set. The earlier value is put back instead
            // of false, so that a write nested in another one does not end the outer one's typing
            // state too early.
            typing_ = true;
            // The write notifies whoever observes the content, and that may delete this editor.
            // The pointer is then null and typing_, a member of the deleted object, is not
            // touched.
            const QPointer<TextInputContentEditor> self(this);
            content_.set(std::move(edited));
            if (self) typing_ = wasTyping;
        },
        content_.source()).keepingWrittenValues();
    editor_ = new ui::PluvoTextEditor(text, QString::fromUtf8(placeholder(*content_.view())), true,
                                      choice ? makeFooter() : nullptr, this);
    editor_->setObjectName(QStringLiteral("contentTextEditor"));
    editor_->textView()->setAccessibleName(tr("Content"));
    ui::Environment::set(editor_, ui::keys::fontStyle, std::optional(ui::FontStyle::monospaced));
    // height_ is a double and widget heights are whole pixels: the cast drops the fraction, so
    // 143.8 gives 143. The connection to height_ below does the same for later values.
    editor_->setFixedHeight(int(height_.get()));
    column->addWidget(editor_);

    column->addSpacing(3);
    // The handle works on height_ through the binding and not on the editor: the change signal
    // connected below resizes the editor, and the callback saves the value height_ holds when it
    // is called.
    handle_ = new ui::ResizeHandle(height_.binding(), text_input_editor::minimumHeight, text_input_editor::maximumHeight,
                                   [this] { saveEditorHeight(height_.get()); }, 7, this);
    handle_->setObjectName(QStringLiteral("textEditorResizeHandle"));
    handle_->setAccessibleName(tr("Resize Text Editor"));
    column->addWidget(handle_, 0, Qt::AlignHCenter);
    connect(&height_, &ui::Observable::changed, this, [this] { editor_->setFixedHeight(int(height_.get())); });

    if (choice) {
        productionRow_ = makeProductionNamesRow();
        column->addWidget(productionRow_);
        explanation_ = makeExplanation();
        column->addWidget(explanation_);
    }

    // The count passed in is ignored, because refreshCount() asks the counter itself, which can
    // also answer that there is no count yet.
    counter_->onChange = [this](int64_t) { refreshCount(); };
    ui::refreshOn(this, content_, [this] { refresh(); });
    connect(&explanationOpen_, &ui::Observable::changed, this, [this] { refresh(); });
    // Set before the first refresh(), which would otherwise see a change of reading and start a
    // count of its own in addition to the one started below.
    lastInterpretation_ = currentInterpretation(*content_.view());
    refresh();
    refreshCount();
    countGlyphNames();
}

// Runs as an argument of the text editor's construction, and so before the first refresh(). It
// sets interpretationMenu_ and countLabel_ together, which lets refresh() test one pointer for
// both.
QWidget* TextInputContentEditor::makeFooter() {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider(footer));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ui::Environment::set(footer, ui::keys::controlSize, ui::ControlSize::small);

    interpretationMenu_ = new ui::MenuButton(
        ui::MyMenuButtonStyle::subtleHover, Qt::AlignLeading, false,
        [this](QMenu* menu) {
            ui::addMenuSectionHeader(menu, tr("Interpret the input content as:"));
            QList<TwoLinePickerEntry> entries;
            for (auto interpretation : {StringInterpretation::text, StringInterpretation::glyphSet}) {
                entries << TwoLinePickerEntry{ui::Icons::icon(interpretationSymbol(interpretation)),
                                              tr(interpretationTitle(interpretation).c_str()),
                                              tr(interpretationDescription(interpretation).c_str())};
            }
            // The picker works by position: 0 is text and 1 is glyphSet, in the order of the loop
            // above. The comparison gives false or true to match, and the callback maps index 1
            // back to glyphSet, so the three must be changed together.
            addTwoLinePicker(menu, entries, currentInterpretation(*content_.view()) == StringInterpretation::glyphSet,
                             [this](int index) {
                                 // Copies the content at the moment of the choice, not when the
                                 // menu was filled, so text typed in between is kept. typing_ is
                                 // left alone here, so the refresh after the write can restyle the
                                 // menu and the row.
                                 ContentContainer edited = content_.get();
                                 chooseInterpretation(edited, index == 1 ? StringInterpretation::glyphSet
                                                                         : StringInterpretation::text);
                                 content_.set(std::move(edited));
                             });
        },
        footer);
    interpretationMenu_->setObjectName(QStringLiteral("interpretationMenu"));
    row->addSpacing(-3);
    row->addWidget(interpretationMenu_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    countLabel_ = new QLabel(footer);
    countLabel_->setObjectName(QStringLiteral("glyphCountLabel"));
    row->addWidget(countLabel_, 0, Qt::AlignVCenter);
    // A layout cannot be given a fixed height, so the row sits in a widget that can. The footer
    // thus stays equally high whether or not the count is visible.
    auto* rowBox = new QWidget(footer);
    rowBox->setLayout(row);
    rowBox->setFixedHeight(27);
    column->addWidget(rowBox);
    return footer;
}

QWidget* TextInputContentEditor::makeProductionNamesRow() {
    auto* box = new QWidget(this);
    ui::Environment::set(box, ui::keys::controlSize, ui::ControlSize::small);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 5, 0, 1);
    row->setSpacing(0);
    // The dividers keep their room while hidden, so that the closed toggle stays centred.
    leadingDivider_ = divider(box);
    keepRoomWhenHidden(leadingDivider_);
    // Both dividers have stretch 1 and share what the arrow and the toggle leave: in a row 300
    // wide with those two taking 160, each gets 70, shown or hidden.
    row->addWidget(leadingDivider_, 1, Qt::AlignVCenter);
    toggleArrow_ = new QLabel(box);
    toggleArrow_->setObjectName(QStringLiteral("productionNamesArrow"));
    toggleArrow_->setContentsMargins(0, 1, 0, 0);
    row->addWidget(toggleArrow_, 0, Qt::AlignVCenter);
    toggle_ = new ui::StyledButton(std::make_shared<ui::SubtleHoverButtonStyle>(false), box);
    toggle_->setObjectName(QStringLiteral("productionNamesToggle"));
    toggle_->setCheckable(true);
    toggle_->setText(tr("Use production glyph names"));
    // The open state lives in explanationOpen_ and not in the button: a click writes it, its
    // change runs refresh(), and refresh() brings the row and the explanation in line.
    connect(toggle_, &QAbstractButton::toggled, this, [this](bool open) { explanationOpen_.set(open); });
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    trailingDivider_ = divider(box);
    keepRoomWhenHidden(trailingDivider_);
    row->addWidget(trailingDivider_, 1, Qt::AlignVCenter);
    return box;
}

// Builds the paragraphs once; refresh() later decides whether the box is visible and recolours the
// link.
QWidget* TextInputContentEditor::makeExplanation() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("productionNamesExplanation"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 2, 6, 5);
    column->setSpacing(14);
    column->addWidget(explanationText(
        tr("Many \u201cnice\u201d glyph names get renamed to a different \u201cproduction\u201d name when a font is "
           "exported."),
        box));
    // Only the inserted name is escaped. The sentence around it is taken as HTML, so a translation
    // of it may not hold a bare angle bracket or ampersand.
    column->addWidget(explanationText(
        QStringLiteral("<i>%1</i>")
            .arg(tr("Currently %1 only supports writing glyph names as their production names.")
                     .arg(QString::fromStdString(appName()).toHtmlEscaped())),
        box));
    // The last paragraph: its link is a label of its own, handled here and never opened, laid over
    // the start of the rest of the sentence, whose first line is indented by the link's width, so
    // that the sentence wraps as one paragraph.
    auto* last = new QWidget(box);
    auto* lines = new QVBoxLayout(last);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addWidget(explanationText(tr("To browse a font\u2019s production glyph names,"), last));
    auto* sentence = new QGridLayout;
    sentence->setContentsMargins(0, 0, 0, 0);
    // Created empty, because its text depends on the width of link_, which is made a few lines
    // further down; indentLinkSentence() fills it once both labels exist.
    linkSentence_ = explanationText(QString(), last);
    linkSentence_->setObjectName(QStringLiteral("productionNamesLinkSentence"));
    // Both labels share grid cell 0, 0, and the sentence covers the whole of it. Letting mouse
    // events through keeps it from taking the clicks meant for the link.
    linkSentence_->setAttribute(Qt::WA_TransparentForMouseEvents);
    sentence->addWidget(linkSentence_, 0, 0);
    link_ = explanationText(QStringLiteral("<a href=\"#\">%1</a>").arg(tr("create a Glyph Grid")), last);
    link_->setObjectName(QStringLiteral("productionNamesLink"));
    // Without wrapping, the label's size hint is the width of the link on one line, which is what
    // the indent is made from.
    link_->setWordWrap(false);
    link_->setAccessibleName(tr("create a Glyph Grid"));
    // With this on, the label would open the address itself and not emit linkActivated, and the
    // slot connected below would never run.
    link_->setOpenExternalLinks(false);
    link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link_->setFocusPolicy(Qt::StrongFocus);
    connect(link_, &QLabel::linkActivated, this, [this](const QString&) { addAllProductionGlyphNamesSection(); });
    sentence->addWidget(link_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    lines->addLayout(sentence);
    indentLinkSentence();
    column->addWidget(last);
    column->addWidget(divider(box));
    return box;
}

// Needs link_ with its final text. For a link 96 pixels wide the first line starts 96 pixels in,
// the no-break space makes the gap between link and sentence, and wrapped lines start at the left
// edge again. Unchanged text is not set again, which spares a new layout.
void TextInputContentEditor::indentLinkSentence() {
    const QString text = QStringLiteral("<p style=\"margin: 0; text-indent: %1px\">%2</p>")
                             .arg(link_->sizeHint().width())
                             .arg(tr("\u00a0section showing All Glyphs.").toHtmlEscaped());
    if (linkSentence_->text() != text) linkSentence_->setText(text);
}

// A new count starts when just one of the two contents has a text, or when both have one and they
// differ. Equal texts start none, even if the reading changed; refresh() catches that case.
// debounced_ is replaced before the count starts, since countGlyphNames() passes it on.
void TextInputContentEditor::setDebouncedContent(const ContentContainer& content) {
    const auto before = debounced_.contentText();
    const auto after = content.contentText();
    debounced_ = content;
    const bool textChanged = bool(before) != bool(after) || (before && after && *before != *after);
    if (textChanged) countGlyphNames();
}

// Only starts the count; the result shows up later through the counter's onChange.
void TextInputContentEditor::countGlyphNames() {
    withContent([this](const ContentContainer& content) { counter_->countGlyphNames(content, debounced_); });
}

// Can be called at any time after construction and as often as wanted: with nothing changed it
// sets the placeholder again and returns.
void TextInputContentEditor::refresh() {
    // A key keeps the recipe's kind and reading, so the placeholder and the look stay: the whole
    // content is not read again for them.
    if (typing_) return;
    // Takes everything in one look at the content, as view() may have to copy it. The reading and
    // isGlyphSet() are separate answers: the menu follows the first, the count and the
    // production-names row the second.
    const auto [interpretation, glyphSet, placeholderText] = withContent([](const ContentContainer& content) {
        return std::tuple{currentInterpretation(content), isGlyphSet(content), placeholder(content)};
    });
    // Comes before the comparison below because the placeholder is not part of the look and would
    // otherwise miss changes.
    if (auto* label = editor_->placeholderLabel()) label->setText(QString::fromUtf8(placeholderText));

    // Typing changes nothing of the look: it is redone only when what it shows changes.
    const std::tuple look{interpretation, glyphSet, explanationOpen_.get()};
    if (shownLook_ == look) return;
    // Stored before the widgets are touched, so that a refresh() set off by one of the calls below
    // finds the same look and returns.
    shownLook_ = look;

    if (interpretationMenu_) {
        const QColor iconColor = withAlpha(palette().color(QPalette::WindowText), 0.65);
        interpretationMenu_->setLabel(tr(interpretationTitle(interpretation).c_str()),
                                      ui::Icons::icon(interpretationSymbol(interpretation), iconColor));
        interpretationMenu_->setProperty(
            "knValue", pickerValue({tr(interpretationTitle(StringInterpretation::text).c_str()),
                                    tr(interpretationTitle(StringInterpretation::glyphSet).c_str())},
                                   interpretation == StringInterpretation::glyphSet));
        countLabel_->setVisible(glyphSet);
    }
    if (link_) {
        // The link in the blue of the appearance (rich text takes the application's link colour,
        // too dark on dark, when it reads the text).
        const QString blue = ui::DynamicColor(ui::StandardColor::blue).resolved(this).name();
        const QString text =
            QStringLiteral("<a href=\"#\" style=\"color: %1\">%2</a>").arg(blue, tr("create a Glyph Grid"));
        if (link_->text() != text) link_->setText(text);
        // Has to follow the setting of the link's text, whose width it measures.
        indentLinkSentence();
    }
    if (productionRow_) {
        const bool open = explanationOpen_.get();
        productionRow_->setVisible(glyphSet);
        // Switching to text hides the explanation but leaves explanationOpen_ as it is, so one
        // that was open is open again after switching back to glyph names.
        explanation_->setVisible(glyphSet && open);
        leadingDivider_->setVisible(open);
        trailingDivider_->setVisible(open);
        if (toggle_->isChecked() != open) toggle_->setChecked(open);
        QFont font = ui::font_style::font(ui::FontStyle::system, ui::control_size::systemFontSize(ui::ControlSize::small),
                                          open ? QFont::DemiBold : QFont::Normal);
        toggle_->setFont(font);
        const QColor labelColor = open ? this->palette().color(QPalette::WindowText)
                                       : this->palette().color(QPalette::PlaceholderText);
        QPalette palette = toggle_->palette();
        palette.setColor(QPalette::WindowText, labelColor);
        toggle_->setPalette(palette);
        toggle_->setIcon(ui::Icons::icon("info.circle", labelColor));
        // When open, the arrow is drawn fully transparent and not hidden, so it keeps its width
        // and the toggle does not move sideways.
        const QColor arrow = withAlpha(this->palette().color(QPalette::WindowText), open ? 0 : 0.28);
        toggleArrow_->setPixmap(ui::Icons::pixmap("custom.arrow.turn.down.right.verytall", arrow, 14,
                                                  devicePixelRatioF()));
    }
    // A new reading can leave the text as it was, in which case setDebouncedContent() starts no
    // count, so it is started here.
    if (interpretation != lastInterpretation_) {
        lastInterpretation_ = interpretation;
        countGlyphNames();
    }
}

void TextInputContentEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours drawn from the palette follow a change of appearance.
    if (event->type() == QEvent::PaletteChange) {
        // A new palette leaves the look tuple equal, and refresh() would return early without this
        // reset. If the change comes during typing, the cleared look makes the next full refresh
        // restyle everything.
        shownLook_.reset();
        refresh();
        refreshCount();
    }
}

// Without a count the label holds the text for 0 at alpha 0, which keeps its place in the row
// while showing nothing, and knValue is empty. A real count of 0 is shown at alpha 1, so the two
// cases stay distinct.
void TextInputContentEditor::refreshCount() {
    if (!countLabel_) return;
    const auto count = counter_->glyphCount();
    countLabel_->setText(QString::fromStdString(glyphCountText(count.value_or(0))));
    QPalette palette = countLabel_->palette();
    palette.setColor(QPalette::WindowText,
                     withAlpha(this->palette().color(QPalette::PlaceholderText), count ? 1.0 : 0.0));
    countLabel_->setPalette(palette);
    countLabel_->setProperty("knValue", count ? countLabel_->text() : QString());
}

void TextInputContentEditor::addAllProductionGlyphNamesSection() {
    // The action and the units are looked up at each use and not kept, so a change in the
    // environment needs no update here.
    const auto action = ui::Environment::get(this, ui::keys::addProofSectionAction);
    if (!action) return;
    (*action)(ProofSection::allProductionGlyphNames(ui::Environment::get(this, ui::keys::unitSettings)));
}

}  // namespace kn::content
