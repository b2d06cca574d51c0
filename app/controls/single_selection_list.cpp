/*
 * Keeps a list's selected row and a bound value in step, in both directions. A change of the
 * source calls refresh(), which selects the bound row; a change of the selection writes the new
 * row back. A flag set during refresh() stops its own selection change from being written.
 */
#include "app/controls/single_selection_list.hpp"

#include <QItemSelectionModel>

#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

SingleSelectionList::SingleSelectionList(const QStringList& titles, std::function<int()> boundRow,
                                         std::function<void(int)> writeRow, Observable* source, QWidget* parent)
    : QListView(parent), model_(new QStandardItemModel(this)), boundRow_(std::move(boundRow)), writeRow_(std::move(writeRow)) {
    for (const QString& title : titles) {
        auto* item = new QStandardItem(title);
        item->setEditable(false);
        model_->appendRow(item);
    }
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This has to follow setModel(), which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionDidChange(); });
    refreshOn(this, source, [this] { refresh(); });
}

int SingleSelectionList::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SingleSelectionList::refresh() {
    const int row = boundRow_();
    // The current index must match too, because keyboard movement starts from it and not from the
    // selection.
    if (row == selectedRow() && (row < 0 || currentIndex().row() == row)) return;
    refreshing_ = true;
    if (row < 0) {
        selectionModel()->clearSelection();
    } else {
        selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    refreshing_ = false;
}

QItemSelectionModel::SelectionFlags SingleSelectionList::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    // Nothing deselects: a toggle or deselect of the selected row (or a click on no row) keeps it.
    if (!index.isValid() || (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))) {
        if (!index.isValid() || selectionModel()->isSelected(index)) return QItemSelectionModel::NoUpdate;
        // Choosing an unselected row with a toggle becomes a plain selection of it; other flags,
        // such as the one for whole rows, stay.
        flags &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
        flags |= QItemSelectionModel::ClearAndSelect;
    }
    return flags;
}

void SingleSelectionList::selectionDidChange() {
    if (refreshing_) return;
    const int row = selectedRow();
    // When the bound value names no row either, refresh() finds -1 on both sides and returns, so
    // the two methods do not call each other endlessly.
    if (row < 0) {
        // Emptied (by the model or a caller): the bound row is selected again, nothing is written.
        refresh();
        return;
    }
    writeRow_(row);
}

}  // namespace kn::ui
