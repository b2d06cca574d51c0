/*
 * Stacks a text view and an optional footer, lays a placeholder label over them and paints a
 * rounded bezel behind. Changes of environment, palette or font go through refreshLook(), which
 * sets the margins, restyles and places the placeholder and asks for a repaint. Text changes touch
 * only the placeholder's visibility. Painting copies from a cached pixmap, which drawBezel() fills
 * again when the values it was made from differ.
 */
#include "app/controls/pluvo_text_editor.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/runtime/appearance.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

namespace {

// The side padding of the footer; a wider footer is cut off at the padding's outer edges.
constexpr int editorFooterPadding = 8;
// The placeholder's distance beyond the text inset (the text's own line padding).
constexpr double editorPlaceholderLinePadding = 5;

// Holds the footer 8 from each side, centred when it is wider than that leaves, and clips it.
class EditorFooterFrame : public QWidget {
public:
    EditorFooterFrame(QWidget* footer, QWidget* parent) : QWidget(parent), footer_(footer) {
        footer->setParent(this);
        // The ignored width, with the zero minimum below, keeps a wide footer from widening the
        // editor. The height is fixed to the footer's hint.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {footer_->sizeHint().width() + 2 * editorFooterPadding, footer_->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, footer_->sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int space = width() - 2 * editorFooterPadding;
        const int wanted = std::max(footer_->sizeHint().width(), footer_->minimumSizeHint().width());
        // A fixed-width footer keeps its wanted width; another one grows to fill the space. At a
        // frame width of 200 the space is 184: a fixed footer of 100 sits at x 50, while one that
        // wants 220 starts at -10 and overhangs both sides equally.
        const int footerWidth = footer_->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? wanted : std::max(space, wanted);
        footer_->setGeometry(editorFooterPadding + (space - footerWidth) / 2, 0, footerWidth, height());
    }
    bool event(QEvent* event) override {
        // The frame has no QLayout to react when the footer's hints change, so it passes the
        // request on to the editor's layout itself.
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        return QWidget::event(event);
    }

private:
    QWidget* footer_;
};

QPainterPath pluvoEditorShape(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, PluvoTextEditor::cornerRadius, PluvoTextEditor::cornerRadius);
    return path;
}

QColor pluvoEditorAlpha(QColor color, double alpha) {
    // Replaces the colour's alpha; it does not multiply with it.
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

PluvoTextEditor::PluvoTextEditor(Binding<std::string> text, std::optional<QString> placeholder, bool placeholderUsesLabelFont,
                                 QWidget* footer, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), placeholderUsesLabelFont_(placeholderUsesLabelFont) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Uses the member, because the parameter `text` has already been moved from.
    view_ = new WrappedTextView(text_, this);
    layout->addWidget(view_, 1);
    if (footer) {
        footer_ = footer;
        layout->addWidget(new EditorFooterFrame(footer, this));
    }
    if (placeholder) {
        // The label is not in the layout: placePlaceholder() sets its geometry by hand, and it is
        // raised to lie above the text view.
        placeholder_ = new QLabel(*placeholder, this);
        placeholder_->setTextFormat(Qt::PlainText);
        placeholder_->setWordWrap(true);
        placeholder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeholder_->setFocusPolicy(Qt::NoFocus);
        // The effect's opacity stays at 0 and only its enabled state changes: enabled hides the
        // label, disabled lets it draw normally. Hiding this way leaves the label's geometry
        // alone.
        placeholderOpacity_ = new QGraphicsOpacityEffect(placeholder_);
        placeholderOpacity_->setOpacity(0);
        placeholder_->setGraphicsEffect(placeholderOpacity_);
        placeholder_->raise();
        view_->setAccessibleName(*placeholder);
    }
    const auto rename = [this](const QString& name) {
        view_->setObjectName(name + QStringLiteral("Text"));
        if (placeholder_) placeholder_->setObjectName(name + QStringLiteral("Placeholder"));
    };
    // The editor's name is usually set after construction, so the children are named from the
    // signal. An editor called "notes" gets "notesText" and "notesPlaceholder".
    connect(this, &QObject::objectNameChanged, this, rename);

    // Both sources are watched, typing in the view and changes of the binding, because
    // refreshPlaceholder() looks at both texts.
    connect(view_, &QPlainTextEdit::textChanged, this, [this] { refreshPlaceholder(); });
    refreshOn(this, text_, [this] { refreshPlaceholder(); });
    // The keys hold values of different types, so they are watched by name with one shared
    // handler.
    for (const char* key : {keys::colorSchemeContrast.name, keys::backgroundMaterial.name, keys::textContainerInset.name,
                            keys::fontStyle.name, keys::controlSize.name}) {
        Environment::onChangeAny(this, key, this, [this] { refreshLook(); });
    }
    refreshLook();
}

double PluvoTextEditor::borderWidth() const {
    return Appearance::contrast(this) == ColorSchemeContrast::increased ? 1 : 0.5;
}

double PluvoTextEditor::borderOpacity() const {
    if (Appearance::contrast(this) == ColorSchemeContrast::increased) return 0.7;
    return Appearance::colorScheme(this) == ColorScheme::dark ? 0.15 : 0.2;
}

// Whole pixels: the two paddings of width borderWidth together, the outer one rounded down.
int PluvoTextEditor::outerPadding() const { return int(std::floor(borderWidth())); }
// A border of 0.5 gives 0 outside and 1 inside, a border of 1 gives 1 and 1. The sum is twice the
// border in both cases.
int PluvoTextEditor::contentPadding() const { return int(std::ceil(borderWidth())); }

QRect PluvoTextEditor::overlayRect() const {
    const int outer = outerPadding();
    return rect().adjusted(outer, outer, -outer, -outer);
}

// A disabled effect means a visible label. Without a placeholder the first test yields false
// before the effect, which is then null, is touched.
bool PluvoTextEditor::placeholderShown() const { return placeholder_ && !placeholderOpacity_->isEnabled(); }

void PluvoTextEditor::refreshLook() {
    const int padding = outerPadding() + contentPadding();
    layout()->setContentsMargins(padding, padding, padding, padding);
    if (placeholder_) {
        const std::optional<FontStyle> style = Environment::get(this, keys::fontStyle);
        if (placeholderUsesLabelFont_ || !style) {
            // A default-constructed font carries no settings of its own, so the label goes back to
            // inheriting the surrounding font.
            placeholder_->setFont(QFont());
        } else {
            const double size = control_size::systemFontSize(Environment::get(this, keys::controlSize));
            placeholder_->setFont(font_style::font(*style, size, QFont::Normal));
        }
        QPalette palette = placeholder_->palette();
        // The tint is derived from the editor's palette, not from the label's, which already holds
        // the tint of an earlier call.
        palette.setColor(QPalette::WindowText, Appearance::foreground(this->palette(), ForegroundLevel::tertiary));
        placeholder_->setPalette(palette);
        // Must follow the font change, because the wrapped height depends on the font.
        placePlaceholder();
        refreshPlaceholder();
    }
    update();
}

void PluvoTextEditor::refreshPlaceholder() {
    if (!placeholder_) return;
    // Drawn at opacity 0 while there is text; it stays in its place.
    // The view's own emptiness first: while there is text, the bound text is not read at all.
    const bool empty = view_->document()->isEmpty() && text_.get().empty();
    // Text in either place hides the placeholder; it shows only when both are empty.
    placeholderOpacity_->setEnabled(!empty);
}

void PluvoTextEditor::placePlaceholder() {
    if (!placeholder_) return;
    const QSizeF inset = Environment::get(this, keys::textContainerInset);
    const QRect overlay = overlayRect();
    // An inset width of 4 gives 9 on each side, so an overlay 200 wide leaves 182 for the label.
    const int left = int(std::lround(inset.width() + editorPlaceholderLinePadding));
    const int top = int(std::lround(inset.height()));
    const int width = std::max(0, overlay.width() - 2 * left);
    // The label is as tall as its wrapped text but ends at the overlay's bottom. The zero bounds
    // keep sizes from going negative in a tiny editor.
    const int height = std::max(0, std::min(placeholder_->heightForWidth(width), overlay.height() - top));
    placeholder_->setGeometry(overlay.left() + left, overlay.top() + top, width, height);
}

void PluvoTextEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePlaceholder();
}

void PluvoTextEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The placeholder's colour is set explicitly, so a new palette would not reach it by
    // inheritance. A new font can change its wrapped height.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) refreshLook();
}

void PluvoTextEditor::paintEvent(QPaintEvent* event) {
    // A key repaints lines of the text, often all that are shown: the bezel is drawn once for its
    // size and look, and copied where a repaint asks for it.
    const BezelLook look{size(),
                         devicePixelRatioF(),
                         Appearance::contrast(this) == ColorSchemeContrast::increased,
                         Appearance::colorScheme(this) == ColorScheme::dark,
                         Environment::get(this, keys::backgroundMaterial) == BackgroundMaterialType::translucent,
                         palette().color(QPalette::Base),
                         palette().color(QPalette::WindowText)};
    // Whatever drawBezel() depends on has to be part of BezelLook, or a stale picture would be
    // kept. The null test covers the first paint.
    if (bezel_.isNull() || !(bezelLook_ == look)) {
        // Stored before drawing, since drawBezel() reads bezelLook_.
        bezelLook_ = look;
        bezel_ = QPixmap(look.size * look.pixelRatio);
        bezel_.setDevicePixelRatio(look.pixelRatio);
        // A new pixmap has undefined contents; clearing it also leaves the area outside the
        // rounded corners see-through.
        bezel_.fill(Qt::transparent);
        QPainter painter(&bezel_);
        drawBezel(painter);
    }
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        // The source rectangle counts device pixels, the target logical ones. At ratio 2, an area
        // at (10, 20) sized 30 by 5 is copied from (20, 40) sized 60 by 10.
        const QRectF pixels(QPointF(area.topLeft()) * look.pixelRatio, QSizeF(area.size()) * look.pixelRatio);
        painter.drawPixmap(QRectF(area), bezel_, pixels);
    }
}

void PluvoTextEditor::drawBezel(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // Read live rather than from bezelLook_, as is borderOpacity() below. Both depend only on
    // contrast and colour scheme, which the look records.
    const double border = borderWidth();
    const bool increased = bezelLook_.increased;
    const bool dark = bezelLook_.dark;
    const QColor surface = bezelLook_.surface;
    const QColor ink = bezelLook_.ink;
    // The shape lies inside the outer padding.
    const QRectF shape = QRectF(QPointF(), QSizeF(bezelLook_.size)).adjusted(border, border, -border, -border);
    const auto fill = [&](const QRectF& area, const QBrush& brush) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawPath(pluvoEditorShape(area));
    };

    // Increased contrast wins over the translucent material: the test fails and the filled shape
    // with its border is drawn.
    if (bezelLook_.translucent && !increased) {
        // A group box's surface: a faint veil of the text colour, no border.
        fill(shape, pluvoEditorAlpha(ink, dark ? 0.08 : 0.05));
        return;
    }
    if (increased) {
        fill(shape, surface);
    } else if (dark) {
        // Layers are painted from the bottom up, so the surface that follows covers this one
        // except for a strip half a pixel high at the bottom.
        fill(shape.translated(0, 0.5), pluvoEditorAlpha(Qt::white, 0.3));  // the lighter bottom edge
        fill(shape, surface);
        const QRectF inner = shape.adjusted(border, border, -border, -border);
        fill(inner, pluvoEditorAlpha(Qt::white, 0.05));
        // The darkening band at the top, twice the corner radius high.
        const QRectF band(inner.left(), inner.top(), inner.width(), std::min(inner.height(), 2 * cornerRadius));
        // The fade ends at the band's middle: with radius 5 the band is 10 high and the black is
        // gone after 5. The full 10 are needed for the band's rounded corners to keep the radius
        // of the shape beneath.
        QLinearGradient gradient(band.topLeft(), QPointF(band.left(), band.center().y()));
        gradient.setColorAt(0, pluvoEditorAlpha(Qt::black, 0.1));
        gradient.setColorAt(1, pluvoEditorAlpha(Qt::black, 0));
        fill(band, gradient);
    } else {
        // A soft shadow one pixel down, a sharp one half a pixel down, the surface over them.
        fill(shape.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), pluvoEditorAlpha(Qt::black, 0.05));
        fill(shape.translated(0, 1), pluvoEditorAlpha(Qt::black, 0.05));
        fill(shape.translated(0, 0.5), pluvoEditorAlpha(Qt::black, 0.2));
        fill(shape, surface);
    }
    // A stroke spreads evenly to both sides of its path, so the path is moved in by half the
    // border. At 0.5 the shape's edge lies at 0.5 and the path at 0.75, and the stroke covers 0.5
    // to 1.
    QPen pen(pluvoEditorAlpha(ink, borderOpacity()), border, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pluvoEditorShape(shape.adjusted(border / 2, border / 2, -border / 2, -border / 2)));
}

}  // namespace kn::ui
