#pragma once
// Answers the next file dialog that shows (an open panel, a save or folder dialog) from inside its
// own event loop, as its user would: the path chosen (a folder by going into it), or cancelled
// when there is none. A dialog that does not show within 10 s is not waited for.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

namespace kn::test {

inline void answerNextFileDialog(std::optional<std::filesystem::path> path) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, path] {
        QFileDialog* shown = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) shown = dialog;
        }
        if (!shown && ++*waited < 1000) return;
        poll->stop();
        poll->deleteLater();
        if (!shown) return;
        if (!path) {
            shown->reject();
            return;
        }
        const QFileInfo info(QString::fromStdString(path->string()));
        if (shown->fileMode() == QFileDialog::Directory) {
            shown->setDirectory(info.absoluteFilePath());
        } else {
            shown->setDirectory(info.absolutePath());
            // Typed into the name field, as its user would: selectFile leaves the field alone once
            // it has the focus, which the dialog gives it at some point after it shows.
            if (auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(info.fileName());
            } else {
                shown->selectFile(info.fileName());
            }
        }
        static_cast<QDialog*>(shown)->accept();
    });
    poll->start(10);
}

}  // namespace kn::test
