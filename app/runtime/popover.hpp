#pragma once
// A popover: a frameless popup window placed at one edge of its anchor, closed by Escape, by a
// click outside it, or by dismiss(). Its environment continues from the anchor. A click outside
// that closes it goes on, as a click, to what it lands on, as with a transient popover (Qt's X11
// platform swallows it), except on the anchor, which takes no clicks while its popover is open, and
// except when the popover sets Qt::WA_NoMouseReplay.
#include <QFrame>
#include <QPointer>

namespace kn::ui {

// A drop-down's list that closes on Escape leaves the same key press to the window under it, which
// must not close for it (a screen reader that listens to the keys has that press come turns
// later). A window that closes on Escape asks this first: true (once) when a list of one of its
// controls has just closed on Escape, so the Escape is the list's. Popovers ask it themselves.
bool escapeClosedChildPopup(QWidget* window);

class Popover : public QFrame {
    Q_OBJECT
public:
    // Where the popover shows, beside the anchor.
    enum class Edge { top, bottom, leading, trailing };

    explicit Popover(QWidget* anchor, QWidget* content = nullptr);

    QWidget* anchor() const { return anchor_.data(); }
    // Replaces the content (the popover takes it over).
    void setContent(QWidget* content);
    QWidget* content() const { return content_.data(); }

    // Places the popover at the edge of the anchor (kept on the anchor's screen) and shows it. It
    // takes the size its content asks for, and is placed again whenever that size changes.
    void present(Edge edge = Edge::bottom);
    Edge edge() const { return edge_; }
    // Closes the popover; while a modal session holds it, once the session has ended.
    void dismiss();

    // The popover that holds the widget; none outside popovers.
    static Popover* enclosing(const QWidget* widget);
    // The position of the popover's top-left corner for the edge of an anchor rectangle (in global
    // coordinates), before it is kept on the screen.
    static QPoint placement(const QRect& anchor, const QSize& popover, Edge edge, bool rightToLeft = false);

signals:
    // The popover closed (by any means).
    void dismissed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The keyboard on the first control (the content itself where it has none).
    void focusFirstControl();
    // Moves the popover to the anchor's edge, flipped or shifted to stay on the screen.
    void place();
    friend class ModalSession;
    // A modal session began: a close until it ends only hides the popover.
    void holdForModal();
    // A modal session ended: the popover shows again, or closes if dismiss() was asked for.
    void releaseAfterModal();

    QPointer<QWidget> anchor_;
    QPointer<QWidget> content_;
    Edge edge_ = Edge::bottom;
    bool dismissedSent_ = false;
    int modalHolds_ = 0;
    bool hiddenForModal_ = false;
    bool dismissAfterModal_ = false;
    bool deleteAfterModal_ = false;
    bool deletesOnClose_ = false;
    QPointer<QWidget> focusBeforeModal_;
};

}  // namespace kn::ui
