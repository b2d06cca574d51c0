#pragma once
// The caption in front of a control in a two-column form: the caption and a colon, right-aligned
// in a column whose width an ancestor sets for its whole subtree (pluvoFormLabelWidth, 60 by
// default), so that the controls of consecutive rows line up. Medium weight at the control size's
// system font size, at 0.7 opacity; a long caption wraps to a second line with the colon on it, is
// then squeezed a little, and is finally cut short with an ellipsis before the colon.
#include <QLabel>

#include <optional>

#include "app/runtime/control_size.hpp"

namespace kn::ui {

class PluvoFormLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int maximumLines = 2;
    static constexpr double textOpacity = 0.7;

    PluvoFormLabel(const QString& labelString, double trailingPadding, QWidget* parent = nullptr);

    QString labelString() const { return labelString_; }
    double trailingPadding() const { return trailingPadding_; }
    // The column width from the environment.
    double labelWidth() const;
    ControlSize controlSize() const;
    // The lines as drawn (at most two; the last one elided when the caption does not fit).
    QStringList lines() const;
    // Whether the caption had to be squeezed or cut to fit in two lines.
    bool isTightened() const;
    bool isTruncated() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QStringList lines;
        QFont font;
        bool tightened = false;
        bool truncated = false;
    };
    Layout layoutText() const;
    Layout layoutText(const QFont& font, double width) const;
    void refresh();

    QString labelString_;
    double trailingPadding_ = 0;
    // The last layout and what it was made for: size hints and painting ask for it many times,
    // and breaking the caption into lines shapes its text.
    mutable std::optional<Layout> laidOut_;
    mutable QFont laidOutFont_;
    mutable double laidOutWidth_ = -1;
};

}  // namespace kn::ui
