/*
 * Builds a design panel row of two stacked menu buttons, one for the section's slant setting and
 * one for the origin, each read and written through its own binding. A menu's entries come from a
 * callback that reads the bindings when it runs, so the marked entry matches the value held at
 * that time. A pick writes to a binding only, and the buttons are not touched there. The closed
 * labels, the `knValue` properties and the dimming come from `refresh()`, which the constructor
 * hooks to the sources of both bindings.
 */
#include "app/editors/slanted_glyph_options_editor.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/editors/content_flow_editors.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// Passes the length explicitly, because a string view need not end in a null character.
QString slantText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string_view slantSymbol(bool slanted) {
    return slanted ? "custom.embox.baseline.slantright" : "custom.embox.baseline";
}

QString slantCaption(bool slanted) {
    return slanted ? QObject::tr("Match the font\u2019s slant angle") : QObject::tr("Ignore the font\u2019s slant angle");
}

// Takes the name from a temporary options value, so the menu entries, the closed label and
// `knValue` share one wording.
QString settingTitle(bool slanted) { return slantText(SlantedGlyphOptions{slanted}.nameForCurrentSlantedSideBearings()); }

// The note below the origins: the setting is the proof's.
QWidgetAction* addProofWideNote(QMenu* menu) {
    auto* note = new QWidgetAction(menu);
    auto* box = new QWidget(menu);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(22, 4, 12, 4);
    row->setSpacing(0);
    auto* symbol = new QLabel(box);
    const QColor secondary = menu->palette().color(QPalette::PlaceholderText);
    // The colour is baked into the pixmap here, whereas the text beside it takes its colour from
    // the palette through its foreground role.
    symbol->setPixmap(ui::Icons::pixmap("info.circle", secondary, 11, menu->devicePixelRatioF()));
    auto* text = new QLabel(QObject::tr("\u2002This setting applies to all fonts\nand sections in this proof."), box);
    text->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    text->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    // The action takes ownership of `box` and is itself a child of the menu, so the note goes when
    // the menu goes.
    note->setDefaultWidget(box);
    note->setText(QObject::tr("This setting applies to all fonts and sections in this proof."));
    // Disabled, so the note can't be picked like the origins above it.
    note->setEnabled(false);
    menu->addAction(note);
    return note;
}

}  // namespace

SlantedGlyphOptionsEditor::SlantedGlyphOptionsEditor(ui::Binding<SlantedGlyphOptions> value,
                                                     ui::Binding<SlantedSideBearingOrigin> slantOrigin, QWidget* parent)
    : DesignEditorRow(tr("Slanted Glyphs"), tr("Options for glyphs from slanted or italic fonts."), parent),
      value_(std::move(value)),
      slantOrigin_(std::move(slantOrigin)) {
    auto* stack = new QWidget(this);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(7);

    slantMenu_ = new ui::MenuButton(
        ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false,
        [this](QMenu* menu) {
            QList<TwoLinePickerEntry> entries;
            // Slanted comes first, so index 0 means slanted. The current index, the `index == 0`
            // test below and the list in `refresh()` all depend on this order.
            for (const bool slanted : {true, false}) {
                entries << TwoLinePickerEntry{ui::Icons::icon(slantSymbol(slanted)), settingTitle(slanted),
                                              slantCaption(slanted)};
            }
            addTwoLinePicker(menu, entries, value_.get().slantSideBearings ? 0 : 1, [this](int index) {
                const SlantedGlyphOptions chosen{index == 0};
                // Picking the entry that is already held writes nothing, so the binding sees no
                // change without a difference.
                if (!(value_.get() == chosen)) value_.set(chosen);
            });
        },
        stack);
    slantMenu_->setObjectName(QStringLiteral("slantMenu"));
    slantMenu_->setToolTip(tr("Choose whether the side bearings and metric lines should follow the font\u2019s slant angle."));

    originMenu_ = new ui::MenuButton(
        ui::MyMenuButtonStyle::defaultStyle, Qt::AlignLeading, false,
        [this](QMenu* menu) {
            ui::addMenuSectionHeader(menu, tr("Slanted Side Bearings Rotate At"));
            const auto& origins = slanted_side_bearing_origin::allCases();
            QList<TwoLinePickerEntry> entries;
            int current = -1;
            for (const SlantedSideBearingOrigin origin : origins) {
                // The size before appending is the index the entry is about to get: with two
                // entries in the list, the third is 2. Without a match `current` stays -1.
                if (origin == slantOrigin_.get()) current = int(entries.size());
                const auto note = slanted_side_bearing_origin::presetNote(origin);
                entries << TwoLinePickerEntry{QIcon(), slantText(slanted_side_bearing_origin::displayName(origin)),
                                              note ? slantText(*note) : QString()};
            }
            // `origins` is captured by value because the local is gone by the time an entry is
            // picked. The index counts in the order in which the entries were added.
            addTwoLinePicker(menu, entries, current, [this, origins](int index) {
                const SlantedSideBearingOrigin chosen = origins[size_t(index)];
                if (slantOrigin_.get() != chosen) slantOrigin_.set(chosen);
            });
            addProofWideNote(menu);
        },
        stack);
    originMenu_->setObjectName(QStringLiteral("slantOriginMenu"));
    originMenu_->setToolTip(
        tr("Choose the vertical position where slanted side bearings rotate. This is typically determined by your font "
           "editor."));

    column->addWidget(slantMenu_, 0, Qt::AlignLeft);
    column->addWidget(originMenu_, 0, Qt::AlignLeft);
    addControl(stack, Qt::AlignTop, true);
    alignLabelWithFirstLine(this, slantMenu_);
    // Comes last because `refresh()` dereferences both menu pointers, which hold no value until
    // the constructor has assigned them.
    refreshOnEach(this, {value_.source(), slantOrigin_.source()}, [this] { refresh(); });
}

void SlantedGlyphOptionsEditor::refresh() {
    const bool slanted = value_.get().slantSideBearings;
    slantMenu_->setLabel(settingTitle(slanted), ui::Icons::icon(slantSymbol(slanted)));
    // The titles stand in the same order as the menu entries, so index 0 is slanted here too.
    slantMenu_->setProperty("knValue", pickerValue({settingTitle(true), settingTitle(false)}, slanted ? 0 : 1));

    const SlantedSideBearingOrigin origin = slantOrigin_.get();
    originMenu_->setLabel(tr("Origin: ") + slantText(slanted_side_bearing_origin::displayName(origin)),
                          ui::Icons::icon("custom.slantorigin"));
    QStringList names;
    int current = -1;
    for (const SlantedSideBearingOrigin each : slanted_side_bearing_origin::allCases()) {
        if (each == origin) current = int(names.size());
        names << slantText(slanted_side_bearing_origin::displayName(each));
    }
    originMenu_->setProperty("knValue", pickerValue(names, current));
    // Dimmed, still usable, while this section keeps vertical side bearings.
    setDrawnOpacity(originMenu_, slanted ? 1 : 0.5);
}

}  // namespace kn
