#pragma once
// The small tinted box in which a window shows a short message, optionally with one button at its
// trailing end. Its padding, corner radius and font follow the control size.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSizeF>
#include <QWidget>

#include <optional>

#include "app/controls/colors.hpp"
#include "app/runtime/control_size.hpp"

namespace kn::ui {

// The measurements of a notice, worked out from its settings.
struct NoticeMetrics {
    // Horizontal (width) and vertical (height) padding.
    QSizeF contentPadding;
    double cornerRadius = 0;
    bool usesCapsule = false;
    // Between the label and the button: 0.8 of the horizontal padding, to whole pixels.
    double spacing = 0;
    // After the button (3) or the label (the horizontal padding).
    double trailingPadding = 0;
    // The caption 2 size below the regular control size; none (the surrounding font) otherwise.
    std::optional<double> fontSize;

    // Padding by control size: width x + 4, x + 6, x + 6, x + 8 and height 2, 3, 4, 5 (mini,
    // small, regular, larger), where x is 3 for a capsule; radius 4, 4, 6, 8.
    static NoticeMetrics make(ControlSize size, std::optional<QSizeF> customPadding, std::optional<double> customRadius,
                              bool hasTrailingButton, UIGeneration generation = currentGeneration());
};

struct NoticeOptions {
    std::optional<QSizeF> customPadding;
    std::optional<double> customRadius;
    // Absent: the environment's control size.
    std::optional<ControlSize> customControlSize;
    // The label's colour; without a background colour also the tint, and then the system red
    // draws its text in the named colour "redText".
    DynamicColor color = StandardColor::red;
    std::optional<DynamicColor> background;
    // Of the tint fill; absent 0.1.
    std::optional<double> opacity;
    // Of a layer of the window colour under the tint; 0 or less: none.
    double neutralBackgroundBelow = 0;
};

// The text broken into lines at spaces so that no line is wider than the width in the font (a word
// wider than the width stands on a line of its own); line breaks of the text are kept.
QString wrappedText(const QString& text, const QFont& font, int width);

class Notice : public QWidget {
    Q_OBJECT
public:
    explicit Notice(const QString& text, NoticeOptions options = {}, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    // Adds the trailing button (drawn in the tint with white text); a second call replaces it.
    QPushButton* setTrailingButton(const QString& title);
    QPushButton* trailingButton() const { return button_; }

    const NoticeOptions& options() const { return options_; }
    // The colours after the notice's colour rule.
    DynamicColor textColor() const { return textColor_; }
    DynamicColor backgroundColor() const { return background_; }
    ControlSize effectiveControlSize() const;
    NoticeMetrics metrics() const;
    // The room for the label in a notice of this width: less the paddings and the button.
    int labelRoom(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeChildren();
    // The label and button sizes and the label's and button's top offsets in a row aligned on the
    // first text baseline.
    struct Row {
        QSize label;
        QSize button;
        int labelTop = 0;
        int buttonTop = 0;
        int height = 0;
    };
    Row row() const;

    NoticeOptions options_;
    DynamicColor textColor_;
    DynamicColor background_;
    QLabel* label_ = nullptr;
    QPointer<QPushButton> button_;
};

}  // namespace kn::ui
