#pragma once
// One row of the sort area's criteria list: the attribute menu, the tag field of a custom axis,
// the order (ascending or descending), the menu that places the styles without a value and
// selects them, and the remove button. The row keeps no copy of its criterion: every control
// reads through the binding and writes back at once; the collection re-sorts by its own rule.
#include <QWidget>

#include <functional>
#include <optional>

#include "app/fonts/sort_attribute.hpp"
#include "app/runtime/binding.hpp"

class QMenu;
class QToolButton;

namespace kn {

namespace ui {
class MenuButton;
class StepperTextField;
}  // namespace ui

class SortCriteriaListItem : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Removes this criterion from the collection.
        std::function<void()> remove;
        // The number of the proof's styles without a value for the criterion's current attribute;
        // none when not one has a value.
        std::function<std::optional<size_t>()> missingValuesCount;
        // Selects, in the font list, the styles without a value for the attribute.
        std::function<void(const SortAttribute&)> selectMissingValues;
        // Whether a criterion of the collection (this one included) sorts by an equal attribute.
        std::function<bool(const SortAttribute&)> attributeIsUsed;
    };

    // `index` names the row's controls ("sortAttributeMenu:2").
    SortCriteriaListItem(int index, ui::Binding<SortCriterion> criterion, Actions actions, QWidget* parent = nullptr);

    // Re-reads the criterion.
    void refresh();

    bool isBeingDeleted() const { return beingDeleted_; }
    ui::StepperTextField* tagField() const { return tagField_; }

    // The delays before the tag field takes the focus: after choosing the custom axis, and when an
    // empty tag field appears.
    static constexpr double focusDelayAfterChoosing = 0.5;
    static constexpr double focusDelayOnAppearance = 0.3;

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildAttributeMenu(QMenu* menu);
    void buildMissingValuesMenu(QMenu* menu);
    void choose(const SortAttribute& attribute);
    void setOrder(SortOrder order);
    void setPlacement(SortMissingValuesOrder placement);
    void showTagField(bool shown);
    void focusTagFieldLater(double delay, bool onlyWhenEmpty);

    int index_;
    ui::Binding<SortCriterion> criterion_;
    Actions actions_;
    bool beingDeleted_ = false;

    ui::MenuButton* attributeMenu_ = nullptr;
    ui::StepperTextField* tagField_ = nullptr;
    QWidget* orderPicker_ = nullptr;
    QToolButton* ascending_ = nullptr;
    QToolButton* descending_ = nullptr;
    ui::MenuButton* missingValuesMenu_ = nullptr;
    QToolButton* removeButton_ = nullptr;
};

}  // namespace kn
