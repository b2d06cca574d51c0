#pragma once
// What a screen reader finds of the application through the platform's accessibility bridge.
// Qt lists only the windows that are not popups under the application, so a shown popover or menu,
// and every control in it, was not in the tree at all; and it reads a window that is a plain widget
// as a "client" area. install() mends both: while shown, every popover and menu is a child of the
// application (and says so as it shows and hides), a popover a dialog named by its header, a plain
// window a window. setRole() gives a custom control the role that says what it is.
#include <QAccessible>
#include <QString>

class QAbstractItemView;
class QComboBox;
class QWidget;

namespace kn::ui {

class Popover;
class StepperTextField;

namespace accessibility {

// Once, after the application object is made and before the first window shows.
void install();

// The name a popover is read by: its accessible name, else the title of its header, else the title
// of its window.
QString popoverName(const Popover& popover);

// Reads the widget (a control Qt knows only as a widget) with that role. A widget read as a button
// offers the press action, which it takes as the space bar; a button read as a radio button says
// whether it is chosen and is chosen by the press action.
void setRole(QWidget* widget, QAccessible::Role role);

// Keeps a part that only draws what its control says already (a field's unit, which is the
// field's description) from a screen reader.
void hideFromReader(QWidget* widget);

// The label of a group of choices (buttons read as radio buttons): said with each choice.
void setGroupLabel(QWidget* group, QWidget* label);

// Reads the drop-down as a form's control: named by its accessible name (its label), with its
// current choice as its value, which a screen reader says after the label and the role.
void readAsDropDown(QComboBox* box);

// Reads a field that holds one number as a spin button: its number is its value, with the range
// the field takes (StepperTextField::validRange), and its text stays editable text.
void readAsNumberField(StepperTextField* field);
// Tells a screen reader that the number of such a field changed without typing (a step).
void valueChanged(QWidget* field);

// Tells a screen reader that the current item of the list has the focus, on the turn after the
// list took the keyboard: Qt says then that the list itself took it, and a reader stays on the
// list ("List with 3 items") without the item. Call it from the list's focus-in.
void focusCurrentItem(QAbstractItemView* list);

// Set the accessible name (description) only when it changes: Qt tells the bridge of every call,
// and a screen reader flooded with names that did not change drops what it had to say.
void setName(QWidget* widget, const QString& name);
void setDescription(QWidget* widget, const QString& description);

// Has a screen reader say the text, as it says an alert, without moving the keyboard focus: a
// notification of the widget's window (drawn as nothing) takes the text and shows again, which
// the reader speaks as it shows. Qt 6.4 has no announcement of its own. Nothing while no
// assistive technology listens.
void announce(QWidget* context, const QString& text);

}  // namespace accessibility

}  // namespace kn::ui
