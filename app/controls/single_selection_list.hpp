#pragma once
// A list with exactly one selected row, bound to a value that is never empty: each row carries
// its value, selecting a row writes it, and nothing the user does (a Ctrl-click or Ctrl+Space on
// the selected row, a click below the last row) leaves the list without a selected row.
//
//     auto* list = SingleSelectionList::make<QString>(family.binding(),
//         {{"Alpha", "Alpha"}, {"Beta", "Beta"}});
#include <QListView>
#include <QStandardItemModel>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/runtime/binding.hpp"

namespace kn::ui {

class SingleSelectionList : public QListView {
    Q_OBJECT
public:
    // A list of the rows (title and value); the bound value selects its row.
    template <class T>
    static SingleSelectionList* make(Binding<T> selection, std::vector<std::pair<QString, T>> rows, QWidget* parent = nullptr) {
        QStringList titles;
        auto values = std::make_shared<std::vector<T>>();
        for (auto& [title, value] : rows) {
            titles << title;
            values->push_back(std::move(value));
        }
        auto boundRow = [selection, values]() -> int {
            const T current = selection.get();
            for (size_t i = 0; i < values->size(); ++i) {
                if ((*values)[i] == current) return int(i);
            }
            return -1;
        };
        auto write = [selection, values](int row) {
            if (row < 0 || row >= int(values->size())) return;
            if (!(selection.get() == (*values)[size_t(row)])) selection.set((*values)[size_t(row)]);
        };
        return new SingleSelectionList(titles, std::move(boundRow), std::move(write), selection.source(), parent);
    }

    SingleSelectionList(const QStringList& titles, std::function<int()> boundRow, std::function<void(int)> writeRow,
                        Observable* source, QWidget* parent = nullptr);

    QStandardItemModel* rows() const { return model_; }
    // The selected row; -1 only while the bound value names no row.
    int selectedRow() const;
    // Selects the bound value's row again.
    void refresh();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    void selectionDidChange();

    QStandardItemModel* model_;
    std::function<int()> boundRow_;
    std::function<void(int)> writeRow_;
    bool refreshing_ = false;
};

}  // namespace kn::ui
