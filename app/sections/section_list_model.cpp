/*
 * Keeps a cached row per section and translates between those rows and Qt's item roles. Data comes
 * in through refresh(), run once by the constructor and again on each change the binding reports;
 * it compares fresh rows with the cached ones to choose between a model reset and single-row
 * updates. Edits go out through setData(), which writes the bound list and leaves the cached rows
 * for refresh() to bring up to date.
 */
#include "app/sections/section_list_model.hpp"

#include <ranges>

#include "app/attributes/layout_lexicon.hpp"
#include "app/sections/section_list_rules.hpp"

namespace kn::sections {

const char* layoutIconName(LayoutType layout) {
    switch (layout) {
    case LayoutType::simple: return "text.aligncenter";
    case LayoutType::waterfall: return "custom.waterfall";
    case LayoutType::columns: return "rectangle.split.3x1.fill";
    case LayoutType::image: return "photo.fill";
    case LayoutType::glyphGrid: return "square.grid.2x2.fill";
    case LayoutType::styleComparison: return "circle.lefthalf.filled";
    }
    return "text.aligncenter";
}

SectionListModel::SectionListModel(ui::Binding<ProofSectionList> sections, ui::Binding<std::set<Uuid>> selection,
                                   QObject* parent)
    : QAbstractListModel(parent), sections_(std::move(sections)), selection_(std::move(selection)) {
    refresh();
    sections_.onChange(this, [this] { refresh(); });
}

int SectionListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int SectionListModel::rowOf(const Uuid& id) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id) return int(i);
    }
    return -1;
}

QVariant SectionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return row.name;
    case Qt::AccessibleDescriptionRole:
        // Read after the name: the layout of the section.
        return QString::fromStdString(layout_type::lexicon(row.layout).name);
    case Qt::CheckStateRole:
        return row.active ? Qt::Checked : Qt::Unchecked;
    case SectionIDRole:
        return QString::fromStdString(row.id.uuidString());
    case LayoutRole:
        return int(row.layout);
    default:
        return {};
    }
}

bool SectionListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= int(rows_.size())) return false;
    // Anything but Checked, a partial state included, counts as off.
    const bool active = value.value<Qt::CheckState>() == Qt::Checked;
    ProofSectionList edited = sections_.get();
    // The edit is made on a copy by section id, so it does not matter whether the cached row
    // positions still match the list.
    setActiveFromRow(edited, rows_[size_t(index.row())].id, selection_.get(), active);
    sections_.set(std::move(edited));
    return true;
}

Qt::ItemFlags SectionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

void SectionListModel::refresh() {
    std::vector<Row> rows;
    {
        // The rows take what they show from the list as it stands, without copying it.
        const auto sections = sections_.view();
        rows.reserve(sections->items.size());
        for (const auto& section : sections->items) {
            rows.push_back({section.id, QString::fromStdString(section.name), section.layout(), section.active});
        }
    }
    // Compared position by position, so the same ids in another order, A B becoming B A, count as
    // different too.
    const bool sameIDs = std::ranges::equal(rows, rows_, [](const Row& a, const Row& b) { return a.id == b.id; });
    if (!sameIDs) {
        beginResetModel();
        // The rows may only be swapped between the begin and end calls, or views would hold
        // indexes into rows that are gone.
        rows_ = std::move(rows);
        endResetModel();
        emit sectionIDsChanged();
        return;
    }
    // Both vectors have the same ids in the same order here, so one index serves both.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        const bool toggled = rows[i].active != rows_[i].active;
        // Stored before the signal, because views answer dataChanged by calling data(), which
        // reads rows_.
        rows_[i] = rows[i];
        const QModelIndex changed = index(int(i));
        // Without a role list the signal means that every role of the row may have changed.
        if (toggled) emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::CheckStateRole, LayoutRole});
        else emit dataChanged(changed, changed);
    }
}

}  // namespace kn::sections
