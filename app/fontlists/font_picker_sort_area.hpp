#pragma once
// The band between the font list's header and its rows: it says how the styles are ordered (the
// sort label and the summary, or "Manual"), switches automatic sorting, and in its editing state
// lists the sort criteria, one row each, reorderable by their drag handles, with a row that adds a
// further criterion. It sorts nothing itself: it writes `sortActively` and `sortCriteria` of the
// proof's fonts, which re-sort their styles by their own rule.
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/fonts/proof_font_collection.hpp"
#include "app/runtime/binding.hpp"

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kn {

class Executor;
class SortCriteriaListItem;

namespace ui {
class Switch;
}

namespace sort_area {
class SortingOffNotice;
}

class FontPickerSortArea : public QWidget {
    Q_OBJECT
public:
    // `queue` runs the notice's delayed update (the main queue when none is given).
    FontPickerSortArea(ui::Binding<ProofFontCollection> chosenFonts, ui::Binding<bool> editingSortCriteria,
                       std::function<void(const SortAttribute&)> selectMissingSortValuesAction, Executor* queue = nullptr,
                       QWidget* parent = nullptr);
    ~FontPickerSortArea() override;

    // Re-reads the proof's fonts and the editing state.
    void refresh();

    // The operations of the area, as its controls use them.
    void addSortCriterion(const SortAttribute& attribute, bool turnOnSorting);
    void removeSortCriterion(const Uuid& id);
    void moveSortCriteria(size_t from, size_t to);

    bool showsSortingOffNotice() const;
    bool isHovered() const { return sortAreaIsHovered_; }
    SortCriteriaListItem* row(int index) const;
    // Fills a menu with the attribute entries that add a criterion.
    void fillAttributeMenu(QMenu* menu, bool turnOnSorting);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class SortLabel;
    class DragHandle;

    void rebuildRows(const std::vector<SortCriterion>& criteria);
    void clickSortLabel();
    void setSortActively(bool on);
    void updateNotice();
    void placeDoneButton();
    void dragHandleReleased(int from, QPoint globalPosition);
    void dragHandleMoved(QPoint globalPosition);
    int rowIndexAt(QPoint globalPosition) const;

    ui::Binding<ProofFontCollection> chosenFonts_;
    ui::Binding<bool> editingSortCriteria_;
    std::function<void(const SortAttribute&)> selectMissingSortValuesAction_;
    std::unique_ptr<sort_area::SortingOffNotice> notice_;
    bool sortAreaIsHovered_ = false;
    std::vector<Uuid> rowIDs_;

    QWidget* header_ = nullptr;
    QHBoxLayout* sortRow_ = nullptr;
    QWidget* leadingZone_ = nullptr;
    QWidget* trailingZone_ = nullptr;
    ui::Switch* sortingSwitch_ = nullptr;
    QGraphicsOpacityEffect* switchOpacity_ = nullptr;
    SortLabel* sortLabel_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QGraphicsOpacityEffect* doneOpacity_ = nullptr;
    QWidget* noticeView_ = nullptr;
    QWidget* criteriaList_ = nullptr;
    QVBoxLayout* criteriaRows_ = nullptr;
    QWidget* emptyGap_ = nullptr;
    QWidget* dropIndicator_ = nullptr;
    QToolButton* addRow_ = nullptr;
};

}  // namespace kn
