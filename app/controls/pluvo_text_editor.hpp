#pragma once
// The application's multi-line text editor: the wrapped text view inside a drawn text-field
// bezel with rounded corners (radius 5), a placeholder shown while the text is empty and a footer
// under the text. It keeps no state of its own: the text lives in the binding.
//
// The bezel follows the environment: increased contrast (colorSchemeContrast) draws a border 1
// wide at opacity 0.7, else 0.5 wide at opacity 0.15 (dark) or 0.2 (light); backgroundMaterial
// standard draws the filled bezel with its shadows (dark: a lighter bottom edge, a faint white
// veil and a darkening band at the top), translucent a group-box surface without border (with
// increased contrast the filled shape and its border). The content is padded by the border width
// and the whole by it again.
//
// The placeholder (objectName <editor>Placeholder) takes no clicks; it sits at the text inset
// (textContainerInset) plus 5 from the leading edge and at the inset's height from the top of the
// overlay, which covers the content and its first padding; it is drawn at opacity 0 while there
// is text. Its font is the surrounding one unless the environment sets a fontStyle and the
// editor does not ask for the label font. The text view is <editor>Text.
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

#include "app/controls/wrapped_text_view.hpp"
#include "app/runtime/binding.hpp"

class QGraphicsOpacityEffect;
class QPainter;

namespace kn::ui {

class PluvoTextEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 5;

    // The footer (optional) becomes the editor's child.
    explicit PluvoTextEditor(Binding<std::string> text, std::optional<QString> placeholder = std::nullopt,
                             bool placeholderUsesLabelFont = false, QWidget* footer = nullptr, QWidget* parent = nullptr);

    WrappedTextView* textView() const { return view_; }
    // None without a placeholder.
    QLabel* placeholderLabel() const { return placeholder_; }
    QWidget* footer() const { return footer_; }
    // Whether the placeholder is shown (drawn at opacity 1).
    bool placeholderShown() const;

    double borderWidth() const;
    double borderOpacity() const;
    // The area that the placeholder's overlay covers: the content and its first padding.
    QRect overlayRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the bezel is drawn from.
    struct BezelLook {
        QSize size;
        double pixelRatio = 1;
        bool increased = false;
        bool dark = false;
        bool translucent = false;
        QColor surface;
        QColor ink;
        bool operator==(const BezelLook&) const = default;
    };
    void drawBezel(QPainter& painter) const;
    void refreshLook();
    void refreshPlaceholder();
    void placePlaceholder();
    int outerPadding() const;
    int contentPadding() const;

    Binding<std::string> text_;
    WrappedTextView* view_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QGraphicsOpacityEffect* placeholderOpacity_ = nullptr;
    QWidget* footer_ = nullptr;
    bool placeholderUsesLabelFont_ = false;
    BezelLook bezelLook_;
    QPixmap bezel_;
};

}  // namespace kn::ui
