// The gallery's "Text fields" section: one stepper text field of each kind over a state of its
// own, each with a label that shows the bound value as JSON (knValue), and a count of the
// environment's onEnterAction.
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "app/coding/json.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/gallery/gallery_section.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn::ui {

namespace {

// Shows what a stepper text field writes to its binding, by printing the bound value next to the
// field. An edit goes from the field through the binding into a state, and refreshOn then rebuilds
// the label twice over: as JSON text and as a typed knValue. Two overload sets, textFieldsJson and
// textFieldsVariant, choose the conversion by the state's type, which lets one row template serve
// integers, doubles, strings and optionals. Return is counted apart from the values, through a
// callback in the section's environment.
nlohmann::ordered_json textFieldsJson(int64_t value) { return value; }
// Whole doubles as integers ("120", not "120.0"), as stored values write them.
nlohmann::ordered_json textFieldsJson(double value) {
    // Below 2^53 in size a whole double converts to an integer exactly. 120.0 becomes 120 and 1.25
    // stays a double; NaN fails the first test and infinity the second, so neither reaches the
    // cast, which would be undefined for them.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0) return static_cast<int64_t>(value);
    return value;
}
nlohmann::ordered_json textFieldsJson(const std::string& value) { return value; }
// Must follow the plain overloads: for int64_t, double and std::string the inner call finds just
// those declared above it. An empty optional becomes a default-constructed JSON value, which is
// null.
template <class T>
nlohmann::ordered_json textFieldsJson(const std::optional<T>& value) {
    return value ? textFieldsJson(*value) : nlohmann::ordered_json();
}

// int64_t is long on some platforms and long long on others; naming qlonglong gives the property
// the same type on both.
QVariant textFieldsVariant(int64_t value) { return QVariant::fromValue<qlonglong>(value); }
QVariant textFieldsVariant(double value) { return value; }
QVariant textFieldsVariant(const std::string& value) { return QString::fromStdString(value); }
// An empty optional becomes a variant that holds a null pointer, not an invalid one. Setting a
// dynamic property to an invalid QVariant would remove it, and a reader could not tell "null" from
// "not set".
template <class T>
QVariant textFieldsVariant(const std::optional<T>& value) {
    return value ? textFieldsVariant(*value) : QVariant::fromValue(nullptr);
}

// A row: the title, the field and the label of its bound value.
template <class T>
void addTextFieldRow(QFormLayout* form, const QString& title, const QString& name, State<T>* state, StepperTextField* field) {
    // The form must already be installed on its widget, since the labels take that widget as
    // parent.
    QWidget* section = form->parentWidget();
    field->setObjectName(name);
    auto* valueLabel = new QLabel(section);
    // Derived from the field's name, so "intField" is paired with "intFieldValue". Changing a
    // field's name changes its label's name too.
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueLabel->setMinimumWidth(130);
    refreshOn(valueLabel, state, [valueLabel, state] {
        valueLabel->setText(QString::fromStdString(json_text::dump(textFieldsJson(state->get()))));
        valueLabel->setProperty("knValue", textFieldsVariant(state->get()));
    });
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(field, 1);
    row->addWidget(valueLabel);
    auto* caption = new QLabel(title + QStringLiteral(":"), section);
    // The form can't link caption and field by itself here, because the field sits inside a nested
    // row layout, so the buddy is set by hand.
    caption->setBuddy(field);
    form->addRow(caption, row);
}

// Returns the value to accept it and nullopt to refuse it. The remainder of a negative odd number
// is -1 and not 1, so the comparison with 0 also refuses -3, while 0 and -4 pass.
std::optional<int64_t> evenOnly(const int64_t& value) {
    if (value % 2 == 0) return value;
    return std::nullopt;
}

void buildTextFieldsSection(QWidget* section) {
    section->setObjectName(QStringLiteral("textFieldsSection"));
    auto* form = new QFormLayout(section);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // One set of arrow key steps for the fields that ask for it; the "Optional" and "Name" fields
    // are built without it.
    const auto steps = ArrowKeyIncrements::standard();

    auto* integer = new State<int64_t>(5, section);
    addTextFieldRow(form, QStringLiteral("Integer"), QStringLiteral("intField"), integer,
                    PluvoTextField::numeric<int64_t>(integer->binding(),
                                                     {.title = QStringLiteral("Integer"), .arrowKeys = steps, .minimum = 2, .maximum = 100}));

    auto* decimal = new State<double>(1.25, section);
    addTextFieldRow(form, QStringLiteral("Decimal"), QStringLiteral("doubleField"), decimal,
                    PluvoTextField::numeric<double>(decimal->binding(), {.title = QStringLiteral("Decimal"), .arrowKeys = steps}));

    // Starts without a value, so the label reads null at first. Only a lower bound is given, and
    // it can apply only once there is a number.
    auto* optionalInteger = new State<std::optional<int64_t>>(std::nullopt, section);
    addTextFieldRow(form, QStringLiteral("Optional"), QStringLiteral("optionalIntField"), optionalInteger,
                    PluvoTextField::optionalNumber<int64_t>(
                        optionalInteger->binding(),
                        {.title = QStringLiteral("Optional"), .placeholder = QStringLiteral("Automatic"), .minimum = 3}));

    // The start value has to satisfy both the bounds and evenOnly, and 4 does.
    auto* even = new State<int64_t>(4, section);
    addTextFieldRow(form, QStringLiteral("Even"), QStringLiteral("validatedIntField"), even,
                    PluvoTextField::numeric<int64_t>(even->binding(), {.title = QStringLiteral("Even"),
                                                                       .arrowKeys = steps,
                                                                       .minimum = 0,
                                                                       .maximum = 1000,
                                                                       .liveValidator = evenOnly}));

    // Neither minimum nor maximum is passed, in contrast to the "Integer" field. The label goes
    // through int64_t and qlonglong, so large values do not lose digits in a double.
    auto* big = new State<int64_t>(0, section);
    addTextFieldRow(form, QStringLiteral("Unlimited"), QStringLiteral("bigIntField"), big,
                    PluvoTextField::numeric<int64_t>(big->binding(), {.title = QStringLiteral("Unlimited"), .arrowKeys = steps}));

    auto* name = new State<std::string>(std::string(), section);
    addTextFieldRow(form, QStringLiteral("Name"), QStringLiteral("textField"), name,
                    PluvoTextField::text(name->binding(), {.title = QStringLiteral("Name")}));

    const std::string& space = string::figureSpace;
    // The state is one string and not a list of numbers: 10, 20 and 30 joined by figure spaces,
    // with no ordinary space in it. The label therefore shows a quoted JSON string.
    auto* list = new State<std::string>("10" + space + "20" + space + "30", section);
    addTextFieldRow(form, QStringLiteral("Numbers"), QStringLiteral("listField"), list,
                    PluvoTextField::numberList(list->binding(), NumberListFormat::decimalList(),
                                               {.title = QStringLiteral("Numbers"), .arrowKeys = steps, .minimum = 0, .maximum = 1000}));

    // The label reads 120 because a whole double is written as an integer, while knValue remains a
    // double.
    auto* width = new State<double>(120, section);
    addTextFieldRow(form, QStringLiteral("Width"), QStringLiteral("accessoryField"), width,
                    PluvoTextField::numeric<double>(width->binding(), {.title = QStringLiteral("Width"),
                                                                       .arrowKeys = steps,
                                                                       .leadingPadding = TextFieldPadding::tight(),
                                                                       .leadingAccessory = textAccessory(QStringLiteral("W")),
                                                                       .trailingPadding = TextFieldPadding::tight(),
                                                                       .trailingAccessory = textAccessory(QStringLiteral("pt"))}));

    auto* enters = new State<int64_t>(0, section);
    auto* enterCount = new QLabel(section);
    enterCount->setObjectName(QStringLiteral("enterCount"));
    refreshOn(enterCount, enters, [enterCount, enters] {
        enterCount->setText(QString::number(enters->get()));
        enterCount->setProperty("knValue", QVariant::fromValue<qlonglong>(enters->get()));
    });
    form->addRow(QStringLiteral("Return pressed:"), enterCount);
    // Set once on the section and not field by field, so the fields share one count. The counter
    // is a child of the same section, so the closure's pointer lasts as long as the widget that
    // holds it.
    Environment::set(section, keys::onEnterAction, std::function<void()>([enters] { enters->set(enters->get() + 1); }));
}

// Constructed before main, when no QApplication exists yet, so it can only hand over the function;
// the widgets are made when a gallery calls it.
const kn::knui::GallerySection textFieldsSection{"Text fields", 300, buildTextFieldsSection};

}  // namespace

}  // namespace kn::ui
