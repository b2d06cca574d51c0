/*
 * Runs a modal file dialog that can return files and folders together, which the file modes of
 * QFileDialog do not. The constructor turns the options into dialog settings and adds a type
 * filter, a message row and a lasting button text. On acceptance the panel first tries quoted
 * names, then a selection with a folder in it, and stores either in chosen_; anything else goes
 * through QFileDialog. The paths are read after the dialog closes, from chosen_ if set and
 * otherwise from the dialog's own selection.
 */
#include "app/runtime/file_chooser.hpp"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <memory>
#include <system_error>

#include "app/runtime/modal_session.hpp"

namespace kn::ui {

namespace {

// Lists folders and the files whose content type conforms to one of the allowed types.
class OpenPanelTypeFilter final : public QSortFilterProxyModel {
public:
    OpenPanelTypeFilter(std::vector<ContentType> types, QObject* parent)
        : QSortFilterProxyModel(parent), types_(std::move(types)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Without a file system model directly beneath there is nothing to judge a row by, so it
        // stays.
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parent);
        // Folders stay whatever the allowed types are, or the user could not reach the files
        // inside them.
        if (files->isDir(index)) return true;
        const auto type = contentTypeOfFile(files->filePath(index).toStdString());
        // A file for which no type is found is hidden.
        return type && std::any_of(types_.begin(), types_.end(), [&](const ContentType& allowed) { return type->conforms(allowed); });
    }

private:
    std::vector<ContentType> types_;
};

// Puts the message in a row of its own above everything the dialog lays out.
void placeOpenPanelMessage(QFileDialog& dialog, const QString& message) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    const int columns = grid->columnCount();
    while (grid->count() > 0) {
        Placed each{nullptr, 0, 0, 1, 1};
        // The position has to be read before takeAt removes the item. Index 0 is right each time,
        // since the remaining items move up.
        grid->getItemPosition(0, &each.row, &each.column, &each.rowSpan, &each.columnSpan);
        each.item = grid->takeAt(0);
        placed.push_back(each);
    }
    auto* label = new QLabel(message, &dialog);
    label->setObjectName(QStringLiteral("openPanelMessage"));
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, columns);
    // Each item returns to the grid one row lower with its spans kept: one at row 2 goes to row 3.
    for (const auto& each : placed) grid->addItem(each.item, each.row + 1, each.column, each.rowSpan, each.columnSpan);
}

}  // namespace

OpenPanel::OpenPanel(OpenPanelOptions options, QWidget* parent) : QFileDialog(parent), options_(std::move(options)) {
    // Comes first because the rest relies on Qt's own widgets: the proxy model, the grid layout
    // and the views and fields found by object name do not exist in a native dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly, !options_.canCreateDirectories);
    if (options_.canChooseFiles) {
        // In these modes QFileDialog enters a folder instead of returning it; accept() handles the
        // panels that take both.
        setFileMode(options_.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        setFileMode(QFileDialog::Directory);
    }
    if (!options_.allowedContentTypes.empty()) setProxyModel(new OpenPanelTypeFilter(options_.allowedContentTypes, this));
    if (options_.directory) setDirectory(QString::fromStdString(options_.directory->string()));
    if (!options_.prompt.empty()) setLabelText(QFileDialog::Accept, QString::fromStdString(options_.prompt));
    if (!options_.message.empty()) {
        placeOpenPanelMessage(*this, QString::fromStdString(options_.message));
        setAccessibleDescription(QString::fromStdString(options_.message));
    }
    // The dialog names its button "Open" while a folder is selected; here the button chooses it.
    if (options_.canChooseFiles && options_.canChooseDirectories) {
        for (auto* view : findChildren<QAbstractItemView*>()) {
            if (view->selectionModel()) {
                // Connected after setProxyModel, which gives the views a new model and with it new
                // selection models; an earlier connection would stay on the old ones.
                connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { keepPrompt(); });
            }
        }
        connect(this, &QFileDialog::directoryEntered, this, [this] { keepPrompt(); });
    }
}

void OpenPanel::keepPrompt() {
    if (options_.prompt.empty()) return;
    auto* buttons = findChild<QDialogButtonBox*>();
    QPushButton* button = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (button) button->setText(QString::fromStdString(options_.prompt));
}

// Returns the selected paths from top to bottom, or nothing while neither file view is visible.
// Views with other names, such as the sidebar, are passed over.
std::vector<std::filesystem::path> OpenPanel::selectedInView() const {
    std::vector<std::filesystem::path> paths;
    for (const auto* view : findChildren<QAbstractItemView*>()) {
        const bool fileList = view->objectName() == QStringLiteral("listView") || view->objectName() == QStringLiteral("treeView");
        if (!fileList || !view->isVisible() || !view->selectionModel()) continue;
        auto rows = view->selectionModel()->selectedRows();
        // The selection model promises no order, so the rows are sorted as they are displayed.
        std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        // The proxy forwards the role to the file system model, so the index needs no mapping.
        for (const auto& row : rows) paths.emplace_back(row.data(QFileSystemModel::FilePathRole).toString().toStdString());
        break;
    }
    return paths;
}

// Reads a field made up wholly of quoted names. In the folder /fonts, "a.ttf" "b.ttf" gives
// /fonts/a.ttf and /fonts/b.ttf: the first closing quote is at 6, the scan resumes at 7 and skips
// the space. Any unquoted text makes the result empty.
std::vector<std::filesystem::path> OpenPanel::quotedNamesInField() const {
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return {};
    const QString text = field->text().trimmed();
    std::vector<std::filesystem::path> names;
    const std::filesystem::path folder = directory().absolutePath().toStdString();
    int at = 0;
    while (at < text.size()) {
        if (text[at].isSpace()) {
            ++at;
            continue;
        }
        if (text[at] != QLatin1Char('"')) return {};
        const int end = text.indexOf(QLatin1Char('"'), at + 1);
        // A missing closing quote or an empty pair also discards the names already read.
        if (end < 0 || end == at + 1) return {};
        const std::filesystem::path name = text.mid(at + 1, end - at - 1).toStdString();
        names.push_back(name.is_absolute() ? name : folder / name);
        at = end + 1;
    }
    return names;
}

void OpenPanel::accept() {
    // Every quoted name typed into the name field is taken, whatever the list's selection became
    // while they were typed (its completion selects names as they are typed, and drops them).
    if (options_.canChooseFiles && options_.allowsMultipleSelection) {
        const auto typed = quotedNamesInField();
        std::error_code error;
        // One missing name, or a folder where folders are not allowed, rejects the whole list and
        // leaves the decision to the steps below. With the error code, a path that cannot be
        // examined counts as missing instead of throwing.
        const bool allThere = !typed.empty() && std::all_of(typed.begin(), typed.end(), [&](const auto& path) {
            const bool folder = std::filesystem::is_directory(path, error);
            return std::filesystem::exists(path, error) && (!folder || options_.canChooseDirectories);
        });
        if (allThere) {
            chosen_ = typed;
            // Closes the dialog directly, since QFileDialog::accept would work from its own
            // selection and enter a folder.
            QDialog::accept();
            return;
        }
    }
    if (options_.canChooseFiles && options_.canChooseDirectories) {
        const auto selection = selectedInView();
        std::error_code error;
        const bool anyFolder = std::any_of(selection.begin(), selection.end(),
                                           [&](const auto& path) { return std::filesystem::is_directory(path, error); });
        // A folder with two files is taken whole if multiple selection is on; otherwise the folder
        // must be the only item. A selection of files alone is left to QFileDialog.
        if (anyFolder && (options_.allowsMultipleSelection || selection.size() == 1)) {
            chosen_ = selection;
            QDialog::accept();
            return;
        }
    }
    // Drops any earlier result, so that chosenPaths() reads the dialog's selection.
    chosen_.reset();
    QFileDialog::accept();
}

std::vector<std::filesystem::path> OpenPanel::chosenPaths() const {
    if (chosen_) return *chosen_;
    std::vector<std::filesystem::path> paths;
    for (const auto& file : selectedFiles()) paths.emplace_back(file.toStdString());
    return paths;
}

// Gives no value when the user cancels or when the panel is destroyed while it runs.
std::optional<std::vector<std::filesystem::path>> runOpenPanel(const OpenPanelOptions& options, QWidget* parent,
                                                               const QString& objectName) {
    ModalSession session(parent);
    // On the heap: a parent that goes while the panel runs takes the panel with it.
    QPointer<OpenPanel> panel = new OpenPanel(options, parent);
    if (!objectName.isEmpty()) panel->setObjectName(objectName);
    const int result = panel->exec();
    // Checked before the result, because nothing of the panel may be touched once its parent has
    // deleted it.
    if (!panel) return std::nullopt;
    // From here the panel is deleted on either return, after the paths have been copied out and
    // before the session ends.
    const std::unique_ptr<OpenPanel> owned(panel.data());
    if (result != QDialog::Accepted) return std::nullopt;
    return owned->chosenPaths();
}

// Files, folders and multiple selection are all on, so both special routes in accept() apply to
// this panel.
OpenPanelOptions fontFilesPanelOptions() {
    OpenPanelOptions options;
    options.allowsMultipleSelection = true;
    options.canChooseDirectories = true;
    options.canChooseFiles = true;
    options.allowedContentTypes = {ContentType::font()};
    options.canCreateDirectories = true;
    options.message = "Choose one or more fonts to proof.";
    options.prompt = "Choose";
    return options;
}

std::optional<std::vector<std::filesystem::path>> chooseFontFiles(QWidget* parent) {
    return runOpenPanel(fontFilesPanelOptions(), parent);
}

}  // namespace kn::ui
