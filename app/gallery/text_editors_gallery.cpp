// The gallery's "Text editors" section: an editor with a placeholder and a footer, an editor in
// which Tab moves on and Return runs an action, a plain field after it, editors added on demand,
// and switches for the translucent surface, increased contrast and the dark scheme.
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "app/controls/pluvo_text_editor.hpp"
#include "app/gallery/gallery_section.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

namespace {

// Puts each editor over a text state owned by an inner sample widget; typing goes through the
// binding into the state, and refreshOn redraws the labels that depend on it. Return and line
// breaks come back through callbacks stored in the environment of the individual editors, which
// raise two counters. The switches act on the sample instead, so one environment change and one
// palette cover all editors inside it, including those added later. A static registration at the
// end hands the builder to the gallery.
constexpr int galleryEditorHeight = 96;

QLabel* textEditorsValueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QCheckBox* textEditorsSwitch(const QString& name, const QString& title, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setAccessibleName(title);
    return box;
}

// Shows a text state in a label, with the text as knValue.
void showTextEditorText(QLabel* label, State<std::string>* state) {
    refreshOn(label, state, [label, state] {
        const QString text = QString::fromStdString(state->get());
        // knValue keeps the raw text, so an empty editor gives an empty string there while the
        // label reads "(empty)". A user who types "(empty)" gets it in quotation marks, and the
        // two cases stay apart.
        label->setProperty("knValue", text);
        label->setText(text.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("“%1”").arg(text));
    });
}

// Shows a count in a label, with the number as knValue.
void showTextEditorCount(QLabel* label, State<int>* state, const QString& format) {
    refreshOn(label, state, [label, state, format] {
        // The property holds the bare number whatever words the format puts around it; the format
        // needs a %1 for the count.
        label->setProperty("knValue", state->get());
        label->setText(format.arg(state->get()));
    });
}

// Works on a copy and replaces seven roles, leaving the others as they were. setColor without a
// colour group sets active, inactive and disabled together, so disabled text is not dimmed by this
// palette.
QPalette textEditorsDarkPalette(QPalette palette) {
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, QColor(0x28, 0x28, 0x28));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    return palette;
}

void buildTextEditorsSection(QWidget* section) {
    auto* layout = new QVBoxLayout(section);
    auto* switches = new QHBoxLayout;
    auto* translucent = textEditorsSwitch(QStringLiteral("textEditorsTranslucent"), QStringLiteral("Translucent"), section);
    auto* contrast =
        textEditorsSwitch(QStringLiteral("textEditorsIncreasedContrast"), QStringLiteral("Increased Contrast"), section);
    auto* dark = textEditorsSwitch(QStringLiteral("textEditorsDark"), QStringLiteral("Dark"), section);
    switches->addWidget(translucent);
    switches->addWidget(contrast);
    switches->addWidget(dark);
    switches->addStretch(1);
    layout->addLayout(switches);

    // The editors, on a surface of their own so that the switches can change its look.
    auto* sample = new QWidget(section);
    sample->setObjectName(QStringLiteral("textEditorsSample"));
    // A plain child widget does not paint its own background, so without this the dark palette's
    // Window colour would not show around the editors.
    sample->setAutoFillBackground(true);
    auto* editors = new QVBoxLayout(sample);
    editors->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(sample);

    // The states have the sample as parent, as do the widgets that use them, so the raw pointers
    // held in the closures below last as long as the section's content.
    auto* text = new State<std::string>({}, sample);
    auto* tabText = new State<std::string>({}, sample);
    auto* enterCount = new State<int>(0, sample);
    auto* lineBreaks = new State<int>(0, sample);
    // Captures the pointer, not the number, so the copies given to the two editors raise the same
    // counter.
    const auto countLineBreak = [lineBreaks] { lineBreaks->set(lineBreaks->get() + 1); };

    auto* footer = new QLabel(sample);
    footer->setObjectName(QStringLiteral("textEditorFooter"));
    refreshOn(footer, text, [footer, text] {
        // Counted after conversion to QString, which means UTF-16 units and not UTF-8 bytes: "é"
        // is two bytes but counts as 1, while an emoji outside the basic plane counts as 2.
        const qsizetype count = QString::fromStdString(text->get()).size();
        footer->setText(count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count));
    });
    auto* editor = new PluvoTextEditor(text->binding(), QStringLiteral("Type something…"), true, footer, sample);
    editor->setObjectName(QStringLiteral("textEditor"));
    editor->setFixedHeight(galleryEditorHeight);
    // Set on the editor and not on the sample, so line breaks typed in editors that are added
    // later do not reach this counter.
    Environment::set(editor, keys::onLineBreakTyped, std::function<void()>(countLineBreak));
    editors->addWidget(editor);
    auto* textValue = textEditorsValueLabel(QStringLiteral("textEditorValue"), sample);
    showTextEditorText(textValue, text);
    editors->addWidget(textValue);

    auto* tabEditor = new PluvoTextEditor(tabText->binding(), QStringLiteral("Tab moves on, Return counts"), false, nullptr, sample);
    tabEditor->setObjectName(QStringLiteral("tabEditor"));
    tabEditor->setFixedHeight(galleryEditorHeight);
    Environment::set(tabEditor, keys::navigationWithTab, true);
    // Belongs to this editor alone. enterCount has no other writer, so it stays at 0 until the
    // editor runs its Return action.
    Environment::set(tabEditor, keys::onEnterAction, std::function<void()>([enterCount] { enterCount->set(enterCount->get() + 1); }));
    Environment::set(tabEditor, keys::onLineBreakTyped, std::function<void()>(countLineBreak));
    editors->addWidget(tabEditor);
    auto* tabValue = textEditorsValueLabel(QStringLiteral("tabEditorValue"), sample);
    showTextEditorText(tabValue, tabText);
    editors->addWidget(tabValue);
    // Created after the tab editor because Qt's default tab order follows creation order, which
    // makes this the field that Tab should reach next. The value label between them is selectable
    // by mouse only and takes no Tab focus.
    auto* after = new QLineEdit(sample);
    after->setObjectName(QStringLiteral("afterEditorField"));
    after->setPlaceholderText(QStringLiteral("After the editor"));
    after->setAccessibleName(QStringLiteral("After the editor"));
    editors->addWidget(after);

    auto* counts = new QFormLayout;
    auto* enterLabel = textEditorsValueLabel(QStringLiteral("tabEditorEnterCount"), sample);
    showTextEditorCount(enterLabel, enterCount, QStringLiteral("%1"));
    auto* lineBreakLabel = textEditorsValueLabel(QStringLiteral("lineBreakCount"), sample);
    showTextEditorCount(lineBreakLabel, lineBreaks, QStringLiteral("%1"));
    counts->addRow(QStringLiteral("Return in the tab editor:"), enterLabel);
    counts->addRow(QStringLiteral("Line breaks typed:"), lineBreakLabel);
    editors->addLayout(counts);

    // Editors made later start with the alignment and orientation chosen in any editor's menu.
    auto* extras = new QVBoxLayout;
    // Added while still empty, ahead of the button row, so that later editors appear above the
    // button and not below it.
    editors->addLayout(extras);
    auto* add = new QPushButton(QStringLiteral("New Editor"), sample);
    add->setObjectName(QStringLiteral("newEditorButton"));
    add->setAccessibleName(QStringLiteral("New Editor"));
    QObject::connect(add, &QPushButton::clicked, sample, [sample, extras] {
        // The layout holds one item per added editor and nothing here removes any, so its count
        // gives the next free number: extraEditor1, then extraEditor2.
        const int number = extras->count() + 1;
        // A new state per click keeps the texts of the added editors independent; no label shows
        // them.
        auto* state = new State<std::string>({}, sample);
        auto* extra = new PluvoTextEditor(state->binding(), std::nullopt, false, nullptr, sample);
        extra->setObjectName(QStringLiteral("extraEditor%1").arg(number));
        extra->setFixedHeight(galleryEditorHeight);
        extras->addWidget(extra);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch(1);
    editors->addLayout(buttons);

    // Taken once, before a switch can have changed anything. Both looks are derived from this
    // copy, so switching Dark off brings back the exact starting palette.
    const QPalette light = sample->palette();
    // Reads all three boxes on each call and sets all three properties, so the switches combine in
    // any order and none has to know what another did.
    const auto restyle = [sample, translucent, contrast, dark, light] {
        Environment::set(sample, keys::backgroundMaterial,
                         translucent->isChecked() ? BackgroundMaterialType::translucent : BackgroundMaterialType::standard);
        Environment::set(sample, keys::colorSchemeContrast,
                         contrast->isChecked() ? ColorSchemeContrast::increased : ColorSchemeContrast::standard);
        sample->setPalette(dark->isChecked() ? textEditorsDarkPalette(light) : light);
    };
    // restyle is not called while building. The boxes start unchecked, so the sample simply
    // inherits its surroundings until the first toggle writes explicit values.
    for (QCheckBox* each : {translucent, contrast, dark}) QObject::connect(each, &QCheckBox::toggled, sample, restyle);
}

// The order 300 is shared with the "Text fields" and "Toggles and sliders" sections, so the title
// decides their sequence. The constant is not used by name: constructing it is what registers the
// section.
const kn::knui::GallerySection textEditorsSection{"Text editors", 300, buildTextEditorsSection};

}  // namespace

}  // namespace kn::ui
