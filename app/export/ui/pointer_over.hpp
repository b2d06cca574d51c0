#pragma once
// Follows whether the pointer is over a widget, its children included: whenever the pointer
// enters, moves or presses in the widget or any widget inside it, the event's place decides, so
// that moving onto a child never counts as leaving; only leaving the widget itself does. The
// callback runs on each change.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kn {

class PointerOver : public QObject {
    Q_OBJECT
public:
    PointerOver(QWidget* widget, std::function<void(bool)> changed);
    bool isOver() const { return over_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    void setOver(bool over);

    QPointer<QWidget> widget_;
    std::function<void(bool)> changed_;
    bool over_ = false;
};

}  // namespace kn
