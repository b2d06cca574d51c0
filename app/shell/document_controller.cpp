#include "app/shell/document_controller.hpp"

#include <QApplication>
#include <QScreen>
#include <QFileDialog>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/export/proof_gen_job.hpp"
#include "app/export/ui/export_pdf_command.hpp"
#include "app/fonts/font_file_check.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof_reading_problem.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/modal_session.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/section_menu_commands.hpp"
#include "app/shell/section_visibility_commands.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {

namespace {

DocumentController* sharedController = nullptr;

QString quoted(const QString& name) { return QStringLiteral("\u201C") + name + QStringLiteral("\u201D"); }

const QString proofFilter = QStringLiteral("Kerniva Proof (*.knproof)");

// Runs a file dialog of proofs (Qt's own, so that it looks and works the same everywhere): the
// files chosen, or none when it is cancelled or its window closes under it.
std::optional<QStringList> runProofDialog(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode,
                                          const QString& suggested, const QString& objectName) {
    ui::ModalSession session(parent);
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, QString(), proofFilter);
    dialog->setObjectName(objectName);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFiles);
    if (!suggested.isEmpty()) dialog->selectFile(suggested);
    const int result = dialog->exec();
    if (!dialog) return std::nullopt;
    const std::unique_ptr<QFileDialog> owned(dialog.data());
    if (result != QDialog::Accepted || owned->selectedFiles().isEmpty()) return std::nullopt;
    return owned->selectedFiles();
}

std::filesystem::path withProofExtension(std::filesystem::path file) {
    if (file.extension() != std::string(".") + Proof::fileExtension) file += std::string(".") + Proof::fileExtension;
    return file;
}

}  // namespace

DocumentController::DocumentController(QObject* parent) : QObject(parent), commands_(new CommandSet(*this, this)) {
    commands_->add(CommandSet::Place::fileAfterNew, section_menu::makeNewSection(commands_));
    commands_->add(CommandSet::Place::fileBeforeQuit,
                   export_pdf_command::make(CurrentProofGenJob::shared(), focused::frontProofForExport(), commands_));
    commands_->add(CommandSet::Place::viewFirst, section_menu::makeSectionEditor(commands_));
    commands_->add(CommandSet::Place::viewSectionList, section_visibility::makeHideSectionList(commands_));
    commands_->add(CommandSet::Place::editAfterPasteboard, section_menu::makeDuplicate(commands_));
    commands_->add(CommandSet::Place::editAfterPasteboard, section_visibility::makeHideSections(commands_));
}

DocumentController::~DocumentController() {
    *life_ = nullptr;
    if (sharedController == this) {
        sharedController = nullptr;
        proof_document::setDocumentOpener(nullptr);
    }
    closeAllWithoutQuestions();
}

DocumentController* DocumentController::shared() { return sharedController; }

void DocumentController::installAsShared() {
    sharedController = this;
    proof_document::setDocumentOpener([](const std::filesystem::path& file, const std::string& displayName) {
        if (!sharedController) throw std::runtime_error("the application has no document controller");
        if (!sharedController->openCopy(file, displayName)) throw std::runtime_error("the copy could not be read");
    });
}

// --- Opening

ProofDocument* DocumentController::newDocument() { return newDocument(Proof()); }

ProofDocument* DocumentController::newDocument(Proof proof) {
    proof.info.newFile = true;
    auto* document = new ProofDocument(std::move(proof), this);
    document->setUntitledName(untitledName(QStringLiteral("Untitled")));
    return present(document);
}

ProofDocument* DocumentController::openDocument(const std::filesystem::path& file) {
    const auto absolute = std::filesystem::absolute(file);
    if (ProofDocument* open = documentWithFile(absolute)) {
        noteRecentDocument(*open->fileURL());
        return present(open);
    }
    try {
        auto* document = new ProofDocument(proof_document::read(absolute), this);
        document->setFileURL(absolute);
        noteRecentDocument(absolute);
        return present(document);
    } catch (const std::exception& error) {
        failedToOpen(absolute, proof_document::readingProblem(error));
        return nullptr;
    }
}

void DocumentController::failedToOpen(const std::filesystem::path& file, const proof_document::ReadingProblem& problem) {
    console::printLine("Could not open " + file.string() + ": " + problem.details);
    failed("The document " + quoted(QString::fromStdString(file.filename().string())).toStdString() + " could not be opened.",
           problem.explanation, QApplication::activeWindow());
}

// The proofs are presented a few a turn of the main queue, once the events that the windows before
// them posted have been delivered: Qt looks through all the events waiting to be delivered for
// each one that a widget posts again, so that windows made in one turn cost in the square of their
// number. (One a turn made a request of 50 proofs a fifth slower than all of them in one turn.)
struct DocumentController::ReadProofs {
    struct Read {
        std::filesystem::path file;
        std::optional<Proof> proof;
        proof_document::ReadingProblem problem;
    };
    std::mutex mutex;
    std::deque<Read> proofs;
    // Whether a job presenting the next proofs is on the main queue.
    bool handing = false;
    static constexpr int windowsATurn = 16;
};

void DocumentController::openDocuments(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> toRead;
    for (const auto& file : files) {
        const auto absolute = std::filesystem::absolute(file);
        if (ProofDocument* open = documentWithFile(absolute)) {
            noteRecentDocument(*open->fileURL());
            present(open);
        } else {
            toRead.push_back(absolute);
        }
    }
    if (toRead.empty()) return;
    pendingOpens_ += toRead.size();
    // One job reads the files in order and hands the proofs to the main queue as they are read; the
    // controller is looked for there, on the main thread, through its life handle.
    auto read = std::make_shared<ReadProofs>();
    ThreadPool::shared().post([self = life_, files = std::move(toRead), read, &queue = mainQueue()] {
        for (const auto& file : files) {
            ReadProofs::Read one{file, std::nullopt, {}};
            try {
                one.proof = proof_document::read(file);
                // The window's font list asks at once whether each active font's file gives a
                // font: the files are checked here, and the window finds the answers kept.
                for (const ProofFont& font : one.proof->fonts.styles()) {
                    if (font.active && font.binaryURL) font_file_check::problem(*font.binaryURL);
                }
            } catch (const std::exception& error) {
                one.problem = proof_document::readingProblem(error);
            }
            bool hand = false;
            {
                std::lock_guard lock(read->mutex);
                read->proofs.push_back(std::move(one));
                hand = !read->handing;
                read->handing = true;
            }
            if (hand) queue.post([self, read] { presentNextRead(self, read); });
        }
    });
}

void DocumentController::presentNextRead(const std::shared_ptr<DocumentController*>& self, const std::shared_ptr<ReadProofs>& read) {
    for (int presented = 0;; ++presented) {
        std::optional<ReadProofs::Read> next;
        {
            std::lock_guard lock(read->mutex);
            if (read->proofs.empty()) {
                read->handing = false;
                return;
            }
            // The rest waits for a later turn.
            if (presented == ReadProofs::windowsATurn) break;
            next = std::move(read->proofs.front());
            read->proofs.pop_front();
        }
        if (*self) (*self)->presentRead(next->file, std::move(next->proof), next->problem);
    }
    mainQueue().post([self, read] { presentNextRead(self, read); });
}

void DocumentController::presentRead(const std::filesystem::path& file, std::optional<Proof> proof,
                                     const proof_document::ReadingProblem& problem) {
    if (pendingOpens_ > 0) --pendingOpens_;
    // Opened meanwhile (another request for the same file): its window comes forward.
    if (ProofDocument* open = documentWithFile(file)) {
        noteRecentDocument(*open->fileURL());
        present(open);
        return;
    }
    if (!proof) {
        // The request's last proof could not be read: the last window it opened comes forward.
        if (pendingOpens_ == 0 && quietWindow_) present(&quietWindow_->document());
        failedToOpen(file, problem);
        return;
    }
    auto* document = new ProofDocument(std::move(*proof), this);
    document->setFileURL(file);
    // Of many proofs opened at once only the last window takes the keyboard: each activation has
    // Qt visit every widget of every window, which made a large request's cost grow with its
    // square.
    present(document, pendingOpens_ == 0);
    // Noted once the window is on the screen: the settings file is written (and flushed to the
    // disk) after it, not before. The window's Open Recent menu takes it when it next opens.
    noteRecentDocument(file);
}

ProofDocument* DocumentController::openCopy(const std::filesystem::path& file, const std::string& displayName) {
    try {
        Proof proof = proof_document::read(file);
        proof.id = Uuid::random();
        auto* document = new ProofDocument(std::move(proof), this);
        document->setUntitledName(untitledName(QString::fromStdString(displayName.empty() ? "Untitled" : displayName)));
        document->markUnsaved();
        return present(document);
    } catch (const std::exception& error) {
        const auto problem = proof_document::readingProblem(error);
        console::printLine("Could not open a copy of " + file.string() + ": " + problem.details);
        failed("A copy of the proof could not be opened.", problem.explanation, QApplication::activeWindow());
        return nullptr;
    }
}

void DocumentController::openWithChooser(QWidget* parent) {
    QPointer<DocumentController> self(this);
    const auto chosen = runProofDialog(parent, tr("Open"), QFileDialog::AcceptOpen, QString(), QStringLiteral("openDialog"));
    if (!self || !chosen) return;
    // Chosen in the window at hand: read at once (a proof above the size limit is refused unread),
    // so that its window comes while the chooser's window is still the one in front.
    for (const QString& each : *chosen) {
        openDocument(std::filesystem::path(each.toStdString()));
        if (!self) return;
    }
}

namespace {

// A new window goes a step down and to the right of the active one, wholly on that window's screen:
// where the step would take it past the screen's edge, it starts again at that edge's other side.
// The first window is placed by the window manager.
void placeNewWindow(QWidget* window) {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == window || !active->isVisible() || !active->screen()) return;
    const QRect area = active->screen()->availableGeometry();
    const QRect frame = active->frameGeometry();
    const QRect inner = active->geometry();
    // The new window's frame, as large as the active one's frame is around its content.
    const QSize outer = window->size() + QSize(frame.width() - inner.width(), frame.height() - inner.height());
    constexpr int step = 24;
    QPoint place = frame.topLeft() + QPoint(step, step);
    if (place.x() + outer.width() > area.right() + 1) place.setX(area.left());
    if (place.y() + outer.height() > area.bottom() + 1) place.setY(area.top());
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    window->move(place);
}

}  // namespace

ProofDocument* DocumentController::present(ProofDocument* document, bool activate) {
    DocumentWindow* window = windowOf(document);
    if (!window) {
        window = new DocumentWindow(*this, *document);
        placeNewWindow(window);
        entries_.push_back({document, window});
        connect(window, &QObject::destroyed, this, [this, document] { discard(document); });
        connect(document, &ProofDocument::modifiedChanged, this, &DocumentController::documentsChanged);
        emit documentsChanged();
    }
    if (!activate && !window->isVisible()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        // Qt keeps the request on the platform window; later showings activate as usual.
        if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", QVariant());
        quietWindow_ = window;
        return document;
    }
    quietWindow_ = nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return document;
}

void DocumentController::discard(ProofDocument* document) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.document == document; });
    if (it == entries_.end()) return;
    entries_.erase(it);
    document->deleteLater();
    emit documentsChanged();
}

QString DocumentController::untitledName(const QString& base) const {
    auto inUse = [this](const QString& name) {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return !e.document->fileURL() && e.document->displayName() == name;
        });
    };
    if (!inUse(base)) return base;
    for (int number = 2;; ++number) {
        const QString name = base + QStringLiteral(" %1").arg(number);
        if (!inUse(name)) return name;
    }
}

// --- Saving

bool DocumentController::save(ProofDocument* document) {
    if (!document) return false;
    if (!document->fileURL()) return saveAs(document);
    return saveTo(document, *document->fileURL());
}

bool DocumentController::saveAs(ProofDocument* document) {
    if (!document) return false;
    const QString suggested = document->fileURL() ? QString::fromStdString(document->fileURL()->string())
                                                  : document->displayName() + QStringLiteral(".knproof");
    QPointer<DocumentController> self(this);
    QPointer<ProofDocument> saved(document);
    const auto chosen = runProofDialog(windowOf(document), tr("Save As"), QFileDialog::AcceptSave, suggested,
                                       QStringLiteral("saveDialog"));
    // The document may have closed while the dialog ran.
    if (!self || !saved || !chosen) return false;
    return saveTo(document, withProofExtension(std::filesystem::absolute(chosen->front().toStdString())));
}

bool DocumentController::saveTo(ProofDocument* document, const std::filesystem::path& file) {
    if (!document) return false;
    try {
        Proof proof = document->proofData();
        proof.info.newFile = std::nullopt;
        proof_document::write(proof, file);
    } catch (const std::exception& error) {
        failed("The document " + quoted(document->displayName()).toStdString() + " could not be saved.", error.what(),
               windowOf(document));
        return false;
    }
    document->setFileURL(file);
    document->markSaved();
    noteRecentDocument(file);
    return true;
}

void DocumentController::revert(ProofDocument* document) {
    if (!document || !document->fileURL()) return;
    // The changes go for good (the history cannot bring them back): asked first, as a desktop
    // program asks.
    if (document->isModified()) {
        const Alert question{.message = "Do you want to revert to the most recently saved version of the document " +
                                        quoted(document->displayName()).toStdString() + "?",
                             .informativeText = "Your current changes will be lost.",
                             .style = AlertStyle::warning,
                             .buttons = {revertButton, cancelButton}};
        QPointer<ProofDocument> asked(document);
        if (ui::Alerts::run(windowOf(document), question) != revertButton || !asked) return;
    }
    try {
        document->replace(proof_document::read(*document->fileURL()));
    } catch (const std::exception& error) {
        failed("The document " + quoted(document->displayName()).toStdString() + " could not be reverted.",
               error.what(), windowOf(document));
    }
}

// --- Closing

std::string DocumentController::askToSave(ProofDocument* document) {
    if (standingAnswer_) return *standingAnswer_;
    DocumentWindow* window = windowOf(document);
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    const Alert question{.message = "Do you want to save the changes made to the document " +
                                    quoted(document->displayName()).toStdString() + "?",
                         .informativeText = "Your changes will be lost if you don\u2019t save them.",
                         .style = AlertStyle::warning,
                         .buttons = {saveButton, dontSaveButton, cancelButton}};
    return ui::Alerts::run(window, question);
}

bool DocumentController::close(ProofDocument* document) {
    if (!document) return true;
    if (document->isModified()) {
        // The question runs its own event loop, in which the document may close.
        QPointer<ProofDocument> asked(document);
        const std::string answer = askToSave(document);
        if (!asked) return true;
        if (answer == cancelButton) return false;
        if (answer == saveButton && !save(document)) return false;
        if (!asked) return true;
    }
    if (DocumentWindow* window = windowOf(document)) window->closeWithoutQuestion();
    return true;
}

bool DocumentController::closeAll() {
    std::vector<QPointer<ProofDocument>> open;
    for (ProofDocument* document : documents()) open.emplace_back(document);
    for (const auto& document : open) {
        if (document && !close(document)) return false;
    }
    return true;
}

void DocumentController::closeAllWithoutQuestions() {
    for (ProofDocument* document : documents()) {
        if (DocumentWindow* window = windowOf(document)) window->closeWithoutQuestion();
    }
}

// --- State

std::vector<ProofDocument*> DocumentController::documents() const {
    std::vector<ProofDocument*> list;
    for (const auto& entry : entries_) list.push_back(entry.document);
    return list;
}

ProofDocument* DocumentController::frontDocument() const {
    QWidget* active = QApplication::activeWindow();
    for (const auto& entry : entries_) {
        if (entry.window && entry.window == active) return entry.document;
    }
    return entries_.empty() ? nullptr : entries_.back().document;
}

DocumentWindow* DocumentController::windowOf(const ProofDocument* document) const {
    for (const auto& entry : entries_) {
        if (entry.document == document) return entry.window;
    }
    return nullptr;
}

ProofDocument* DocumentController::documentWithFile(const std::filesystem::path& file) const {
    // As url::isSameFile compares, with each document's key worked out once per location, not
    // once per look-up: a request of many files looks through every open document for each.
    std::optional<std::string> wanted;
    for (const auto& entry : entries_) {
        const auto& location = entry.document->fileURL();
        if (!location) continue;
        if (!entry.locationKey || entry.keyedLocation != location->native()) {
            entry.keyedLocation = location->native();
            entry.locationKey = unicode::nfd(url::canonicalPath(*location));
        }
        if (!wanted) wanted = unicode::nfd(url::canonicalPath(file));
        if (*entry.locationKey == *wanted) return entry.document;
    }
    return nullptr;
}

std::vector<std::filesystem::path> DocumentController::recentDocuments() const {
    std::vector<std::filesystem::path> files;
    const auto stored = UserDefaults::standard().json(recentDocumentsKey);
    if (!stored || !stored->is_array()) return files;
    for (const auto& entry : *stored) {
        if (!entry.is_string()) continue;
        std::filesystem::path file(entry.get<std::string>());
        if (!file.is_absolute()) continue;
        files.push_back(std::move(file));
        if (files.size() == maximumRecentDocuments) break;
    }
    return files;
}

void DocumentController::noteRecentDocument(const std::filesystem::path& file) {
    auto files = recentDocuments();
    std::erase_if(files, [&](const std::filesystem::path& each) { return url::isSameFile(each, file); });
    files.insert(files.begin(), file);
    if (files.size() > maximumRecentDocuments) files.resize(maximumRecentDocuments);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& each : files) list.push_back(each.string());
    UserDefaults::standard().set(recentDocumentsKey, list);
    ++recentGeneration_;
    emit recentDocumentsChanged();
}

void DocumentController::clearRecentDocuments() {
    UserDefaults::standard().set(recentDocumentsKey, nlohmann::json::array());
    ++recentGeneration_;
    emit recentDocumentsChanged();
}

void DocumentController::failed(const std::string& message, const std::string& reason, QWidget* parent) {
    ui::Alerts::open(parent, Alert{.message = message, .informativeText = reason, .style = AlertStyle::warning, .buttons = {}});
}

}  // namespace kn::shell
