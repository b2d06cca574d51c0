#pragma once
// A widget pops when a value changes: it grows briefly about its centre and returns to its size.
// PopEffect draws the widget scaled by the factor of its phase; each pop() raises the count of
// pops by one and carries the phase there with a spring, so the widget grows to 1 + amount and
// shrinks back once per change.
#include <QGraphicsEffect>

class QVariantAnimation;

namespace kn::ui {

// The spring that carries a pop's phase; the export button's pop has response 1.2 s and damping
// fraction 0.7.
struct PopSpring {
    double response = 1.2;
    double dampingFraction = 0.7;
    // The spring's progress from 0 to 1 after the time (in seconds).
    double progress(double seconds) const;
    // The time after which the spring has come to rest (within 0.1 %).
    double settlingSeconds() const;
};

class PopEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    // 1 + amount × (1 − cos(2π t)) / 2: 1 at whole phases, 1 + amount half-way between them.
    static double factor(double t, double amount);

    using Spring = PopSpring;

    explicit PopEffect(double amount = 0.15, Spring spring = {}, QObject* parent = nullptr);

    double amount() const { return amount_; }
    int count() const { return count_; }
    double phase() const { return phase_; }
    double scale() const { return factor(phase_, amount_); }

    // One more pop.
    void pop();

signals:
    void scaleChanged(double scale);

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void setPhase(double phase);

    double amount_;
    Spring spring_;
    int count_ = 0;
    double phase_ = 0;
    double from_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

// Makes the widget pop by the amount: installs a PopEffect as its graphics effect; connect the
// watched value's change signal to PopEffect::pop.
PopEffect* popOnChange(QWidget* widget, double amount = 0.15, PopEffect::Spring spring = {});

}  // namespace kn::ui
