#pragma once
// The window that shows a view, held weakly: reported whenever the view is put into a window (or
// moved to another); removing the view from its window keeps the last one; a closed and deleted
// window reads as none without a report.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kn::ui {

class WindowObserver : public QObject {
    Q_OBJECT
public:
    // The observer is a child of the view.
    explicit WindowObserver(QWidget* view, std::function<void(QWidget* window)> onWindow = {});

    QWidget* window() const { return window_.data(); }

signals:
    void windowChanged(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();
    void watchAncestors();

    QWidget* view_;
    QPointer<QWidget> window_;
    std::function<void(QWidget*)> onWindow_;
    QList<QPointer<QWidget>> watched_;
};

}  // namespace kn::ui
