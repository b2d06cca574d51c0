/*
 * Answers alerts and file choosers while their own event loops run. An alert is either one the
 * session holds as pending or a QMessageBox, and runAnswer polls until one is there. A chooser may
 * be answered while it is open or beforehand: runChooseFiles works on a visible dialog, or leaves
 * the paths in chooserAnswer_ for eventFilter to hand to the next one shown. Both ways lead to
 * answerFileDialog, which may call itself again until the files are listed.
 */
#include "tools/knui/runner.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/runtime/alerts.hpp"
#include "tools/knui/runner_steps.hpp"

namespace kn::knui {

using namespace runner_steps;

namespace {

QString describeList(const std::vector<std::string>& items) {
    QStringList quoted;
    for (const auto& item : items) quoted << QLatin1Char('"') + QString::fromStdString(item) + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

void Runner::runAnswer(const Step& step, int attempt) {
    if (stopped_) return;
    const size_t index = size_t(step.number);
    const std::string button = step.text("answer");
    // A pending alert of the session goes before a message box when both exist. The lookup is
    // repeated on each poll, and the answer action keeps the result of the last one.
    auto pending = session_.pendingAlert();
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!pending && !box) {
        if (attempt * pollMilliseconds >= slowWaitMilliseconds) {
            failLater(step, "no alert is shown");
            return;
        }
        QTimer::singleShot(pollMilliseconds, this, [this, step, attempt] { runAnswer(step, attempt + 1); });
        return;
    }
    auto answer = [this, step, pending, box = QPointer<QMessageBox>(box), button] {
        if (pending) {
            if (!pending->answer(button)) {
                fail(step, "the alert has no button \"" + button + "\" (it has " + describeList(pending->buttons()).toStdString() + ")");
            }
            return;
        }
        if (!box) fail(step, "the alert closed");
        for (QAbstractButton* each : box->buttons()) {
            if (withoutMnemonic(each->text()).toStdString() == button) {
                each->click();
                // Returns at once, since the click may close the box whose buttons are being
                // walked.
                return;
            }
        }
        fail(step, "the alert has no button \"" + button + "\"");
    };
    sequence(step, {answer}, resumeAt(index));
}

void Runner::runChooseFiles(const Step& step) {
    const size_t index = size_t(step.number);
    const auto paths = step.texts("chooseFiles");
    QFileDialog* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // With several choosers visible, the last one in Qt's list is taken.
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) shown = dialog;
    }
    if (shown) {
        // Drops an answer left by an earlier step that no dialog has claimed, so that it does not
        // reach a later chooser.
        chooserAnswer_.reset();
        answerFileDialog(step, shown, paths, resumeAt(index));
        return;
    }
    // The next chooser that opens takes it.
    chooserAnswer_ = PendingChooser{step, paths};
    // Goes on without waiting, because a later step may be the one that opens the chooser. An
    // unclaimed earlier answer has been replaced above.
    QTimer::singleShot(0, this, [this, index] { runStep(index); });
}

void Runner::answerFileDialog(const Step& step, QPointer<QFileDialog> dialog, std::vector<std::string> paths, Action then,
                              int attempt) {
    if (stopped_) return;
    if (!dialog || !dialog->isVisible()) {
        failLater(step, "the chooser closed");
        return;
    }
    // The buttons, name field and lists are child widgets of Qt's own dialog. Where no button box
    // is found, cancelling falls back to reject() and confirming fails the step.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (paths.empty()) {
        QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
        sequence(step, {[dialog, cancel] {
                     if (cancel) {
                         cancel->click();
                     } else if (dialog) {
                         dialog->reject();
                     }
                 }},
                 then);
        return;
    }
    QStringList absolute;
    // Relative paths are taken from the working directory: with /work as that directory,
    // "out/a.txt" becomes /work/out/a.txt and the folder /work/out.
    for (const auto& path : paths) absolute << QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    const QString folder = QFileInfo(absolute.front()).absolutePath();
    for (const QString& path : absolute) {
        if (QFileInfo(path).absolutePath() != folder) {
            failLater(step, "the chosen paths are not in one folder, as a chooser's selection is");
            return;
        }
    }
    // Set on the first attempt alone; the retries just wait for the list of that folder to fill.
    if (attempt == 0) dialog->setDirectory(folder);
    const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
    QPushButton* confirm = buttons ? buttons->button(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
    if (!confirm) {
        failLater(step, "the chooser has no confirming button");
        return;
    }
    if (saving) {
        // The name typed into the name field.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            failLater(step, "the save chooser has no name field");
            return;
        }
        // The folder was set above, so the bare file name is enough. A save takes the first path
        // and leaves the others unused.
        name->setText(QFileInfo(absolute.front()).fileName());
    } else {
        // The rows selected in the list the chooser shows, once it has read the folder.
        QAbstractItemView* view = nullptr;
        // The dialog has a list view and a detail view of the same files, besides other item views
        // such as its sidebar. The names pick out the two, and visibility picks the one in use.
        for (auto* each : dialog->findChildren<QAbstractItemView*>()) {
            const bool fileList = each->objectName() == QStringLiteral("listView") || each->objectName() == QStringLiteral("treeView");
            if (fileList && each->isVisible()) view = each;
        }
        if (!view || !view->model() || !view->selectionModel()) {
            failLater(step, "the chooser shows no file list");
            return;
        }
        // Plain indexes will do, because they are used before control returns to the event loop,
        // where the model could change.
        std::vector<QModelIndex> rows;
        QString missing;
        for (const QString& path : absolute) {
            QModelIndex found;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()) && !found.isValid(); ++row) {
                const QModelIndex each = view->model()->index(row, 0, view->rootIndex());
                // Compares the full path held by the model, not the displayed name.
                if (QFileInfo(each.data(QFileSystemModel::FilePathRole).toString()).absoluteFilePath() == path) found = each;
            }
            if (!found.isValid()) {
                missing = path;
                break;
            }
            rows.push_back(found);
        }
        if (!missing.isEmpty()) {
            // Nothing is selected until every path is listed. A path that does not exist or is
            // filtered out does not turn up, and fails the step here once the wait is over.
            if (attempt * pollMilliseconds >= slowWaitMilliseconds) {
                failLater(step, "the chooser does not list " + missing.toStdString());
                return;
            }
            QTimer::singleShot(pollMilliseconds, this, [=, this] { answerFileDialog(step, dialog, paths, then, attempt + 1); });
            return;
        }
        view->selectionModel()->clearSelection();
        // NoUpdate moves the current row without touching the selection. The rows are then added
        // one by one with Select; ClearAndSelect in that loop would leave just the last of them
        // selected.
        view->selectionModel()->setCurrentIndex(rows.front(), QItemSelectionModel::NoUpdate);
        for (const QModelIndex& row : rows) view->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPointer<QPushButton> button = confirm;
    // Pressing it may ask a question of its own (a file to replace): the script goes on in that loop.
    sequence(step, {[this, step, button] {
                 if (!button) return;
                 // Tested when the action runs, after the dialog has had a chance to react to the
                 // name or selection.
                 if (!button->isEnabled()) fail(step, "the chooser's \"" + withoutMnemonic(button->text()).toStdString() + "\" button is disabled");
                 button->click();
             }},
             then);
}

bool Runner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && chooserAnswer_) {
        if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && dialog->isWindow()) {
            QPointer<QFileDialog> shown = dialog;
            PendingChooser pending = std::move(*chooserAnswer_);
            // Moving out of an optional leaves it engaged, so it has to be reset. Doing so before
            // the timer fires also keeps a second dialog from taking the same answer.
            chooserAnswer_.reset();
            // From inside the chooser's own loop.
            QTimer::singleShot(0, this, [this, shown, pending] { answerFileDialog(pending.step, shown, pending.paths, [] {}); });
        }
    }
    // The filter just observes: the event goes on to the object it was meant for.
    return false;
}

}  // namespace kn::knui
