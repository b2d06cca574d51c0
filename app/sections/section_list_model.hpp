#pragma once
// The rows of the section list: one per section of the proof, identified by the section's id,
// showing its name, its layout and its active flag as the check state. The rows follow the bound
// list; a change of the check state goes through the row's check box rule (a selected row sets
// every selected section), so a click and a scripted check take one road and leave the selection
// as it is.
#include <QAbstractListModel>
#include <QString>

#include <set>
#include <vector>

#include "app/proof/proof_section_list.hpp"
#include "app/runtime/binding.hpp"

namespace kn::sections {

class SectionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SectionIDRole = Qt::UserRole + 1, LayoutRole };

    struct Row {
        Uuid id;
        QString name;
        LayoutType layout = LayoutType::simple;
        bool active = true;
        friend bool operator==(const Row&, const Row&) = default;
    };

    SectionListModel(ui::Binding<ProofSectionList> sections, ui::Binding<std::set<Uuid>> selection,
                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<Row>& rows() const { return rows_; }
    // The row of a section; -1 when it has none.
    int rowOf(const Uuid& id) const;
    // Reads the bound list again: changed rows are announced as changed; a change of the ids
    // (added, removed or moved sections) resets the model.
    void refresh();

signals:
    // The ids of the rows changed (after the reset).
    void sectionIDsChanged();

private:
    ui::Binding<ProofSectionList> sections_;
    ui::Binding<std::set<Uuid>> selection_;
    std::vector<Row> rows_;
};

// The symbol of a layout's icon ("text.aligncenter", "custom.waterfall", ...).
const char* layoutIconName(LayoutType layout);

}  // namespace kn::sections
