#pragma once
// The one-line summaries of the header and label editors: a group box with a text and an "Edit"
// button; the button and a click anywhere on the box each toggle the editor's popover, which
// opens at the box's trailing edge. While it is open the button takes no clicks, and a click on
// the box only closes it.
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "app/runtime/popover.hpp"
#include "app/runtime/state.hpp"

class QPushButton;

namespace kn::ui {
class Box;
}  // namespace kn::ui

namespace kn {

// A one-line text drawn in the window text colour at an opacity, elided at its end.
class FadedText : public QLabel {
    Q_OBJECT
public:
    explicit FadedText(QWidget* parent = nullptr);
    double textOpacity() const { return textOpacity_; }
    void setTextOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double textOpacity_ = 1;
};

class EditorSummaryBox : public QWidget {
    Q_OBJECT
public:
    // Makes the popover's content each time it opens.
    using ContentFactory = std::function<QWidget*()>;

    // The summary text and the button get the object names `<name>Summary` and `<name>EditButton`,
    // the popover `<name>Editor`.
    EditorSummaryBox(const QString& name, const QString& popoverTitle, ContentFactory content, QWidget* parent = nullptr);

    FadedText* summaryText() const { return summary_; }
    QPushButton* editButton() const { return edit_; }
    ui::Box* box() const { return box_; }
    ui::Popover* popover() const { return popover_.data(); }
    // The help text, shown over the whole box and read from the summary text.
    void setHelpText(const QString& text);

    bool showsEditor() const { return showEditorPopover_->get(); }
    void setShowsEditor(bool shown) { showEditorPopover_->set(shown); }
    void toggleEditor() { setShowsEditor(!showsEditor()); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followState();
    void openPopover();

    QString name_;
    QString popoverTitle_;
    ContentFactory content_;
    ui::State<bool>* showEditorPopover_;
    FadedText* summary_;
    QPushButton* edit_;
    ui::Box* box_;
    QPointer<ui::Popover> popover_;
};

}  // namespace kn
