#include "app/editors/measurement_list_field.hpp"

#include <QEvent>
#include <QHBoxLayout>

#include <charconv>
#include <cmath>
#include <limits>

#include "app/controls/pluvo_text_field.hpp"
#include "app/editors/design_number_field.hpp"
#include "app/foundation/number_list_format.hpp"
#include "app/runtime/edit_history.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

ValidatedMeasurementListEditor::ValidatedMeasurementListEditor(ui::Binding<std::vector<Measurement>> measurements,
                                                               ui::Binding<GraphicLengthUnit> unit, const QString& title,
                                                               std::optional<QString> placeholder,
                                                               GraphicLengthUnit::Usage usage, Validator validator,
                                                               QWidget* parent)
    : QWidget(parent),
      measurements_(std::move(measurements)),
      unit_(std::move(unit)),
      usage_(usage),
      validator_(std::move(validator)),
      shownUnit_(unit_.get()),
      text_(formatted(measurements_.get()).toStdString()) {
    QPointer<ValidatedMeasurementListEditor> self(this);
    ui::Binding<std::string> text([self] { return self ? self->text_ : std::string(); },
                                  [self](const std::string& typed) {
                                      if (self) self->textEdited(typed);
                                  },
                                  &textChanges_);
    ui::PluvoTextField::Options<std::string> options;
    options.title = title;
    options.placeholder = placeholder.value_or(title);
    options.arrowKeys = ui::ArrowKeyIncrements::standard();
    options.trailingAccessory = ui::textAccessory(design_field::unitSymbol(shownUnit_, usage_));
    field_ = ui::PluvoTextField::numberList(text, NumberListFormat::measurementList(), std::move(options), this);
    field_->setAccessibleName(title);
    field_->setProperty("knTrailingText", design_field::unitSymbol(shownUnit_, usage_));
    ui::FocusSessionKey::of(field_);
    field_->installEventFilter(this);
    setFocusProxy(field_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);

    unit_.onChange(this, [this] { unitChanged(); });
    measurements_.onChange(this, [this] { listChanged(); });
}

QString ValidatedMeasurementListEditor::text() const { return QString::fromStdString(text_); }

QString ValidatedMeasurementListEditor::formatted(const std::vector<Measurement>& list) {
    std::vector<double> numbers;
    numbers.reserve(list.size());
    for (const Measurement& length : list) numbers.push_back(length.value);
    return QString::fromStdString(NumberListFormat::measurementList().string(numbers));
}

namespace {

// The exponent written right after a number at character position `at` ("e5", "E-3", "e+12"), as
// its digits with their sign, and the position of the token that holds them; none when the
// characters there are no exponent.
std::optional<std::string> writtenExponent(const std::vector<std::string>& characters, int64_t at,
                                           const NumberListToken& next) {
    const auto count = static_cast<int64_t>(characters.size());
    if (at >= count || (characters[size_t(at)] != "e" && characters[size_t(at)] != "E")) return std::nullopt;
    int64_t start = at + 1;
    if (start < count && characters[size_t(start)] == "+") ++start;
    if (next.range.start != start) return std::nullopt;
    std::string exponent;
    for (int64_t i = start; i < next.range.end; ++i) {
        const std::string& c = characters[size_t(i)];
        if (i == start && (c == "-" || c == "\u2212")) {
            exponent += '-';
        } else if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') {
            exponent += c;
        } else {
            return std::nullopt;  // a fraction or grouped digits: two numbers after all
        }
    }
    if (exponent.empty() || exponent == "-") return std::nullopt;
    return exponent;
}

}  // namespace

std::vector<Measurement> ValidatedMeasurementListEditor::parsed(const QString& text, GraphicLengthUnit unit) {
    // The list format reads "1e308" as 1 and 308. A list of lengths reads a number written with
    // its exponent as that one number, so that the validators judge the length meant; a number
    // beyond the range of a double is no length and is skipped.
    const std::string bytes = text.toStdString();
    const auto tokens = NumberListFormat::measurementList().tokens(bytes);
    const auto characters = unicode::graphemeClusters(bytes);
    std::vector<double> numbers;
    numbers.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        double value = tokens[i].value;
        if (i + 1 < tokens.size()) {
            if (auto exponent = writtenExponent(characters, tokens[i].range.end, tokens[i + 1])) {
                char mantissa[64];
                const auto written = std::to_chars(mantissa, mantissa + sizeof mantissa, value);
                const std::string number = std::string(mantissa, written.ptr) + "e" + *exponent;
                const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
                if (read.ec == std::errc::result_out_of_range) {
                    // Too small is zero, too large no number at all.
                    value = exponent->front() == '-' ? 0.0 : std::numeric_limits<double>::infinity();
                }
                ++i;
            }
        }
        if (std::isfinite(value)) numbers.push_back(value);
    }
    return array::measurements(numbers, unit);
}

bool ValidatedMeasurementListEditor::sameLengths(const std::vector<Measurement>& a, const std::vector<Measurement>& b) {
    return a == b;  // element by element, each as a length
}

bool ValidatedMeasurementListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::FocusOut) focusLeft();
    return QWidget::eventFilter(watched, event);
}

void ValidatedMeasurementListEditor::textEdited(const std::string& text) {
    text_ = text;
    if (leaving_ || !field_->hasFocus()) return;
    std::vector<Measurement> list = parsed(QString::fromStdString(text), unit_.get());
    if (validator_) {
        auto accepted = validator_(list);
        if (!accepted) return;
        list = std::move(*accepted);
    }
    if (!sameLengths(list, measurements_.get())) write(list);
}

void ValidatedMeasurementListEditor::focusLeft() {
    // The numbers as typed: the field's own end of editing tidies the text to two fraction digits.
    const std::vector<Measurement> typed = parsed(QString::fromStdString(text_), unit_.get());
    // The field's end of editing first, so that it has nothing left to commit afterwards.
    leaving_ = true;
    field_->endEditing();
    leaving_ = false;
    if (validator_) {
        const auto accepted = validator_(typed);
        if (!accepted) {
            showText(formatted(measurements_.get()));
            return;
        }
        if (!sameLengths(*accepted, measurements_.get())) write(*accepted);
        showText(formatted(*accepted));
        return;
    }
    if (!sameLengths(typed, measurements_.get())) write(typed);
    showText(formatted(measurements_.get()));
}

void ValidatedMeasurementListEditor::listChanged() {
    if (field_->hasFocus()) return;
    showText(formatted(measurements_.get()));
}

void ValidatedMeasurementListEditor::unitChanged() {
    const GraphicLengthUnit unit = unit_.get();
    if (unit == shownUnit_) return;
    shownUnit_ = unit;
    setDesignFieldTrailingText(field_, design_field::unitSymbol(unit, usage_));
    const std::vector<Measurement> bound = measurements_.get();
    std::vector<Measurement> converted;
    converted.reserve(bound.size());
    bool changes = false;
    for (const Measurement& length : bound) {
        converted.push_back(length.convertedWithEpsilon(unit));
        changes = changes || length.unit != unit;
    }
    if (changes) {
        // The same lengths in the new unit: part of the change of unit, not a step of its own.
        ui::EditHistory::Scope scope(ui::EditHistory::fixUp());
        measurements_.set(converted);
    }
    showText(formatted(measurements_.get()));
}

void ValidatedMeasurementListEditor::showText(const QString& text) {
    const std::string bytes = text.toStdString();
    if (bytes == text_) return;
    text_ = bytes;
    textChanges_.notifyChanged();
    field_->refresh();
}

void ValidatedMeasurementListEditor::write(const std::vector<Measurement>& list) {
    ui::EditHistory::Scope scope(ui::EditHistory::merging(ui::FocusSessionKey::of(field_)));
    measurements_.set(list);
}

}  // namespace kn
