/*
 * Builds stepper text fields for texts and number lists, and the accessories shown inside such
 * fields. Each builder wraps the binding in a delegate, turns the options into a look and hands
 * both to make(), which creates the field. Accessories are stored as functions that create their
 * widget later, once the parent and control size are known.
 */
#include "app/controls/pluvo_text_field.hpp"

#include <QLabel>
#include <QPainter>

#include <cmath>

#include "app/controls/icons.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

// Margins that draw the content yOffset lower within a view centred on its frame: twice the
// offset above (or below, for a negative offset).
QMargins offsetMargins(double yOffset) {
    // Centring halves any extra margin, hence the doubling: an offset of 1.5 gives 3 above and
    // moves the content down by 1.5. An offset of -1 gives 2 below and moves it up by 1.
    const int twice = int(std::lround(std::fabs(yOffset) * 2));
    return yOffset >= 0 ? QMargins(0, twice, 0, 0) : QMargins(0, 0, 0, twice);
}

// A template picture of the icon table, drawn in the widget's text colour (which the field's
// adaptive opacity sets).
class AccessoryPicture : public QWidget {
public:
    AccessoryPicture(std::string name, int side, double yOffset, QWidget* parent)
        : QWidget(parent), name_(std::move(name)), side_(side) {
        setContentsMargins(offsetMargins(yOffset));
    }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        // The margins come on top of the picture: a side of 14 with an offset of 1 asks for 14 by
        // 16.
        return {side_ + m.left() + m.right(), side_ + m.top() + m.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        // Fetched at each paint, so a changed text colour or pixel ratio takes effect with the
        // next repaint.
        const QPixmap picture = Icons::pixmap(name_, palette().color(QPalette::WindowText), side_, devicePixelRatioF());
        // Drawn at its own size from the top left of the contents, so a larger widget does not
        // stretch it.
        painter.drawPixmap(QRect(area.topLeft(), QSize(side_, side_)), picture);
    }

private:
    std::string name_;
    int side_;
};

TextFieldAccessory pictureAccessory(std::string_view name, double yOffset) {
    // The name is copied into a string because the function can run long after the characters
    // behind the view are gone.
    return TextFieldAccessory{[name = std::string(name), yOffset](QWidget* parent, ControlSize size) -> QWidget* {
                                  // The small image scale: a little below the size of the text.
                                  const int side = int(std::lround(control_size::systemFontSize(size) * 0.9));
                                  // At a system font size of 13, the side is 11.7 rounded to 12.
                                  return new AccessoryPicture(name, side, yOffset, parent);
                              },
                              false};
}

}  // namespace

TextFieldAccessory textAccessory(const QString& text, double yOffset) {
    return TextFieldAccessory{[text, yOffset](QWidget* parent, ControlSize size) -> QWidget* {
                                  auto* label = new QLabel(text, parent);
                                  label->setFont(font_style::font(FontStyle::system, control_size::systemFontSize(size)));
                                  // Keeps text that looks like markup from being interpreted.
                                  label->setTextFormat(Qt::PlainText);
                                  label->setWordWrap(false);
                                  label->setContentsMargins(offsetMargins(yOffset));
                                  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                                  // Comes after the font, format and margins, since the size hint
                                  // depends on all of them.
                                  label->setFixedSize(label->sizeHint());
                                  return label;
                              },
                              false};
}

TextFieldAccessory imageAccessory(std::string_view name, double yOffset) { return pictureAccessory(name, yOffset); }

TextFieldAccessory symbolAccessory(std::string_view name, double yOffset) { return pictureAccessory(name, yOffset); }

StepperTextField* PluvoTextField::text(Binding<std::string> value, Options<std::string> options, QWidget* parent) {
    // The options' formatter, arrow keys and limits are not passed on, so setting them has no
    // effect on a text field.
    auto delegate = std::make_unique<StepperTextFieldDelegate<std::string>>(
        std::move(value), ArrowKeyIncrements::none(), std::nullopt, std::nullopt, nullptr, options.liveValidator);
    // A caller's text colour is dropped here and in numberList(), while numeric() keeps it.
    // `options` is a copy, so the caller's own is untouched.
    options.textColor.reset();
    // Only an absent placeholder falls back to the title; one set to an empty string stays empty.
    return make(std::move(delegate), lookOf(options, options.placeholder.value_or(options.title)), options.title, parent);
}

StepperTextField* PluvoTextField::numberList(Binding<std::string> value, NumberListFormat format, Options<std::string> options,
                                             QWidget* parent) {
    // Unlike text(), this passes on arrow keys and limits. The number format takes the place of a
    // formatter, so options.formatter is ignored.
    auto delegate = std::make_unique<StepperTextFieldDelegate<std::string>>(std::move(value), options.arrowKeys,
                                                                            options.minimum, options.maximum, nullptr,
                                                                            options.liveValidator, std::move(format));
    options.textColor.reset();
    return make(std::move(delegate), lookOf(options, options.placeholder.value_or(options.title)), options.title, parent);
}

StepperTextField* PluvoTextField::make(std::unique_ptr<StepperTextFieldCoordinator> coordinator, StepperTextFieldLook look,
                                       const QString& title, QWidget* parent) {
    // The parent owns the field; with a null parent the caller has to.
    auto* field = new StepperTextField(std::move(coordinator), std::move(look), parent);
    field->setAccessibleName(title);
    return field;
}

}  // namespace kn::ui
