#pragma once
// The heading of a group of editors: the text in capitals, in the system font at 11.8 semibold with
// 0.9 of tracking, 3 in from its leading edge.
#include <QLabel>

namespace kn::ui {

class SectionEditorHeading : public QLabel {
    Q_OBJECT
public:
    static constexpr double pointSize = 11.8;
    static constexpr double tracking = 0.9;
    static constexpr int leadingPadding = 3;

    explicit SectionEditorHeading(const QString& content, QWidget* parent = nullptr);

    // The text as given (the label shows it in capitals).
    QString content() const { return content_; }

private:
    QString content_;
};

}  // namespace kn::ui
