#pragma once
// The multi-line plain-text view of the text editors, bound to a text. Every edit writes the whole
// text through the binding; a refresh from the binding sets the text only when it differs (the
// selection and the undo history stay) and never writes back.
//
// When the view is made (constructed, and again when it is first polished, in the place it was
// put into before it shows) it reads from its environment the font (fontStyle at the system font size of
// controlSize), the typing aids and the text inset (textContainerInset), and from the user
// defaults "textViewAlignment" and "textViewLayoutOrientation" its alignment and layout
// orientation, which every text view of the application shares. navigationWithTab, onEnterAction
// and onLineBreakTyped are read when a key needs them, so they always follow the environment.
//
// Keys: Return runs onLineBreakTyped and then, with navigationWithTab on and an onEnterAction,
// runs that and inserts nothing; otherwise it inserts a line break. With navigationWithTab on, Tab
// and Shift+Tab move the focus; otherwise Tab inserts a tab. A drag that carries URLs (a file from
// a file manager) is refused whole; dragged plain text is taken.
//
// The context menu is Qt's standard one, rebuilt: the view adds "Text Alignment" and "Layout
// Orientation" submenus under a "User Interface" header; choosing an item changes this view at
// once and stores the choice for the views made later.
//
// A paragraph longer than a few thousand characters is held in pieces (app/controls/paragraph_pieces),
// so that a key lays out only the piece it changes and what is shown: the text read from the view
// (text(), toPlainText(), the "plainText" property, what is copied or dragged) is the paragraph
// whole, the arrow keys step over a piece's end as over any place between two characters, and the
// delete keys delete characters, never the cut. The last line of each piece ends at the cut.
//
// Qt lays text out horizontally only: a vertical orientation is stored and shown in the menus and
// in knValue ({"alignment", "orientation"}), and the text still runs horizontally. The typing aids
// (spelling, substitutions, completion, data detection, replacements) have no Qt counterpart: they
// are read and kept, and change nothing.
#include <QPlainTextEdit>
#include <QSizeF>
#include <QString>

#include <string>

#include "app/controls/paragraph_pieces.hpp"
#include "app/foundation/alignment.hpp"
#include "app/runtime/binding.hpp"

class QMenu;

namespace kn::ui {

// The tags that the context menu's rebuild gives to menu items (the "menuTag" property).
enum class TextViewMenuTag {
    searchWeb = 1,
    cut = 2,
    copy = 3,
    paste = 4,
    share = 5,
    spellingAndGrammar = 6,
    substitutions = 7,
    transformations = 8,
    speech = 9,
    systemLayoutOrientation = 10,
    layoutOrientation = 11,
    writingTools = 12,
    textAlignment = 13,
};

// The typing aids that the environment asks for (kept; Qt has none of them).
struct TypingAids {
    bool automaticTextReplacement = true;
    bool automaticDataDetection = false;
    bool automaticDashSubstitution = false;
    bool automaticSpellingCorrection = false;
    bool automaticQuoteSubstitution = false;
    bool automaticTextCompletion = false;
    bool continuousSpellChecking = false;
    bool operator==(const TypingAids&) const = default;
};

namespace wrapped_text_view {

inline constexpr const char* alignmentDefaultsKey = "textViewAlignment";
inline constexpr const char* orientationDefaultsKey = "textViewLayoutOrientation";

// The alignment of text views when none is stored: right when the language of the locale is
// written right to left, else left.
KNHorizontalAlignment defaultHorizontalAlignment();
// The same for a given locale identifier ("ar_EG", "de_DE").
KNHorizontalAlignment horizontalAlignmentForLocale(const std::string& identifier);
// The stored alignment ("left", "center" or "right"), else the default above.
KNHorizontalAlignment storedAlignment();
// Vertical exactly when "vertical" is stored.
LayoutOrientation storedLayoutOrientation();

// The note at the end of the Text Alignment submenu: the info symbol (U+100174), an en space and
// five lines, the third holding the plus symbol (U+10017C).
QString alignmentNoteText();
inline constexpr char32_t infoSymbol = 0x100174;
inline constexpr char32_t plusSymbol = 0x10017C;

}  // namespace wrapped_text_view

class WrappedTextView : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString plainText READ toPlainText WRITE setPlainText USER true)
public:
    explicit WrappedTextView(Binding<std::string> value, QWidget* parent = nullptr);

    const Binding<std::string>& value() const { return value_; }
    // The view's whole text as it is written into the binding (line breaks as "\n"; non-breaking
    // and line-separator characters kept).
    std::string text() const;
    // Shows the binding's value when it differs from the view's text; never writes back.
    void refresh();
    // As QPlainTextEdit's, with long paragraphs held in pieces and read whole.
    void setPlainText(const QString& text);
    QString toPlainText() const;

    // The alignment as the menus read it: the text's horizontal alignment (justified and natural
    // alignments count as left for the check marks).
    Qt::Alignment textAlignment() const;
    LayoutOrientation layoutOrientation() const { return orientation_; }
    QSizeF textContainerInset() const { return inset_; }
    const TypingAids& typingAids() const { return typingAids_; }

    // The menu actions: each changes this view at once and stores the choice.
    void alignLeft();
    void alignCenter();
    void alignRight();
    void layoutHorizontally();
    void layoutVertically();

    // Qt's standard context menu rebuilt for the view (the caller owns it).
    QMenu* createContextMenu(const QPoint& position);
    // Rebuilds a proposed context menu in place: tags the known items, removes web search, speech
    // and the platform's orientation items, puts "Text Editing" in front of the first editing
    // submenu (when there is one) and ends the menu with a separator, "User Interface", "Text
    // Alignment" and "Layout Orientation".
    void rebuildContextMenu(QMenu* menu);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void make();
    void applyAlignment(KNHorizontalAlignment alignment);
    void applyOrientation(LayoutOrientation orientation);
    void chooseAlignment(KNHorizontalAlignment alignment);
    void chooseOrientation(LayoutOrientation orientation);
    void applyInset();
    void publishValue();
    // A key through QPlainTextEdit, with the pieces of a long paragraph kept (see above).
    void editKeyPress(QKeyEvent* event);
    // Cuts the cursor's block when an edit made it too long, in the edit's undo step.
    void cutEditedBlock();
    void layOutAroundCursor();
    QAction* textAlignmentMenuItem(QMenu* menu);
    QAction* layoutOrientationMenuItem(QMenu* menu);

    Binding<std::string> value_;
    mutable paragraph_pieces::StoredText stored_;
    LayoutOrientation orientation_ = LayoutOrientation::horizontal;
    QSizeF inset_{6, 7};
    TypingAids typingAids_;
    bool refreshing_ = false;
    bool polished_ = false;
    // While the view writes its own edit: the text it wrote.
    const std::string* written_ = nullptr;
};

}  // namespace kn::ui
