#pragma once
// The typed-text editor of a section's "Content" block: the text in the monospaced style with,
// where the layout lets the user choose how text is read, a footer holding the interpretation menu
// and the glyph-name count; the resize handle that sets (and, when a drag ends, remembers) the
// field's height; and, for glyph names, the row that opens the explanation of production glyph
// names, whose "create a Glyph Grid" link adds a glyph grid section showing all glyphs through the
// environment's add-section action (the link is handled here and never opened).
//
// The editor writes the section's content only through its binding (the block's live value); the
// glyph count is made from the debounced content, which the host hands in whenever it changes.
#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>

#include "app/content/content_container.hpp"
#include "app/content/text_input_editor_model.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/state.hpp"

class QFrame;
class QLabel;

namespace kn {
class Executor;
}

namespace kn::ui {
class MenuButton;
class PluvoTextEditor;
class ResizeHandle;
class StyledButton;
}  // namespace kn::ui

namespace kn::content {

class TextInputContentEditor : public QWidget {
    Q_OBJECT
public:
    // The glyph count runs on `background` and comes back on the main queue. A binding over a
    // stored content is read in place, so that a key need not copy it; writes go through the binding.
    TextInputContentEditor(ui::Binding<ContentContainer> sectionContent, const ContentContainer& debouncedContent,
                           LayoutType layout, Executor& background, QWidget* parent = nullptr);

    // The host's debounced content changed: the count follows its text.
    void setDebouncedContent(const ContentContainer& content);

    ui::PluvoTextEditor* textEditor() const { return editor_; }
    // None where the layout offers no interpretation choice.
    ui::MenuButton* interpretationMenu() const { return interpretationMenu_; }
    QLabel* glyphCountLabel() const { return countLabel_; }
    ui::ResizeHandle* resizeHandle() const { return handle_; }
    ui::StyledButton* productionNamesToggle() const { return toggle_; }
    QWidget* productionNamesRow() const { return productionRow_; }
    QWidget* productionNamesExplanation() const { return explanation_; }
    QLabel* productionNamesLink() const { return link_; }

    double editorHeight() const { return height_.get(); }
    std::optional<int64_t> glyphCount() const { return counter_->glyphCount(); }
    bool explanationOpen() const { return explanationOpen_.get(); }

    // The link's action: the "All Production Glyph Names" section, added through the environment's
    // add-section action in the environment's units (the locale's without any); nothing without
    // an action.
    void addAllProductionGlyphNamesSection();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeFooter();
    QWidget* makeProductionNamesRow();
    QWidget* makeExplanation();
    void refresh();
    // The rest of the link's sentence, its first line indented by the link's width.
    void indentLinkSentence();
    void refreshCount();
    void countGlyphNames();

    // The content, read in place when the binding stores it, else a copy.
    template <class Fn>
    auto withContent(Fn&& fn) const {
        return fn(*content_.view());
    }

    ui::Binding<ContentContainer> content_;
    ContentContainer debounced_;
    LayoutType layout_;
    std::shared_ptr<text_input_editor::GlyphCounter> counter_;
    ui::State<double> height_;
    ui::State<bool> explanationOpen_{false};
    std::optional<StringInterpretation> lastInterpretation_;
    // While a key's text is written through the binding.
    bool typing_ = false;
    // What the menu, the count and the production-names row were last styled for.
    std::optional<std::tuple<StringInterpretation, bool, bool>> shownLook_;

    ui::PluvoTextEditor* editor_ = nullptr;
    ui::MenuButton* interpretationMenu_ = nullptr;
    QLabel* countLabel_ = nullptr;
    ui::ResizeHandle* handle_ = nullptr;
    QWidget* productionRow_ = nullptr;
    ui::StyledButton* toggle_ = nullptr;
    QLabel* toggleArrow_ = nullptr;
    QFrame* leadingDivider_ = nullptr;
    QFrame* trailingDivider_ = nullptr;
    QWidget* explanation_ = nullptr;
    QLabel* link_ = nullptr;
    QLabel* linkSentence_ = nullptr;
};

}  // namespace kn::content
