#pragma once
// The application's documents: makes, opens, saves, reverts and closes proof documents, one window
// each, keeps the list of recently opened files (user default "recentDocuments": absolute paths,
// newest first, at most ten) and asks before a modified document is closed.
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/proof/proof.hpp"
#include "app/proof/proof_reading_problem.hpp"

class QWidget;

namespace kn {
class ProofFontManager;
}

namespace kn::shell {

class CommandSet;
class DocumentWindow;
class ProofDocument;

class DocumentController : public QObject {
    Q_OBJECT

public:
    static constexpr const char* recentDocumentsKey = "recentDocuments";
    static constexpr size_t maximumRecentDocuments = 10;
    // The answers of the save question.
    static constexpr const char* saveButton = "Save";
    static constexpr const char* dontSaveButton = "Don't Save";
    static constexpr const char* cancelButton = "Cancel";
    static constexpr const char* revertButton = "Revert";

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    // The controller that Proof::openACopy hands its copies to (the application's).
    static DocumentController* shared();
    void installAsShared();

    // --- Opening (each shows its window and brings it forward).
    // A new untitled proof.
    ProofDocument* newDocument();
    ProofDocument* newDocument(Proof proof);
    // The proof file; a file already open brings its window forward. None (after an alert) when
    // it cannot be read. Reads the file on the calling thread.
    ProofDocument* openDocument(const std::filesystem::path& file);
    // Opens the proof files as openDocument does, but reads them on the thread pool: each window
    // is made on the main queue once its file is read, in the files' order, so that the windows
    // stay responsive while large or many files are read.
    void openDocuments(const std::vector<std::filesystem::path>& files);
    // Files whose reading has been asked for and whose window is not yet made.
    size_t pendingOpenCount() const { return pendingOpens_; }
    // An untitled, modified copy of the proof in the file, named `displayName` (a number is added
    // while that name is in use: "Untitled", "Untitled 2").
    ProofDocument* openCopy(const std::filesystem::path& file, const std::string& displayName);
    // The file chooser for proofs.
    void openWithChooser(QWidget* parent);

    // --- Saving. False when cancelled or failed (after an alert).
    bool save(ProofDocument* document);
    bool saveAs(ProofDocument* document);
    bool saveTo(ProofDocument* document, const std::filesystem::path& file);
    // Reads the file again, dropping the changes and the history.
    void revert(ProofDocument* document);

    // --- Closing. False when the user cancelled.
    bool close(ProofDocument* document);
    bool closeAll();
    // Closes every document without asking (a quit by signal).
    void closeAllWithoutQuestions();
    // The answer given to every save question instead of asking; none asks.
    void setStandingAnswer(std::optional<std::string> answer) { standingAnswer_ = std::move(answer); }

    // --- State.
    std::vector<ProofDocument*> documents() const;
    // The document of the active window, else the last one opened.
    ProofDocument* frontDocument() const;
    DocumentWindow* windowOf(const ProofDocument* document) const;
    ProofDocument* documentWithFile(const std::filesystem::path& file) const;

    // The application's commands, shared by the documents' windows.
    CommandSet& commands() const { return *commands_; }
    // The application's proof font manager (none until launching has made it), which the windows
    // tell about their proofs' font projects.
    using ProofFontManagerSource = std::function<std::shared_ptr<ProofFontManager>()>;
    void setProofFontManager(ProofFontManagerSource source) { proofFontManager_ = std::move(source); }
    const ProofFontManagerSource& proofFontManager() const { return proofFontManager_; }

    std::vector<std::filesystem::path> recentDocuments() const;
    void noteRecentDocument(const std::filesystem::path& file);
    void clearRecentDocuments();
    // Counts the changes of the recent documents: the windows' Open Recent menus are made from the
    // one list when they open, and only when it changed since they were last made, so that opening
    // many documents does not remake the menu of every window for each of them.
    uint64_t recentDocumentsGeneration() const { return recentGeneration_; }

signals:
    void documentsChanged();
    void recentDocumentsChanged();
    // The Quit command of a window.
    void quitRequested();

private:
    struct Entry {
        ProofDocument* document;
        QPointer<DocumentWindow> window;
        // The document's location as it was last compared, and its key: the canonical path in
        // decomposed form, which matches another location's under canonical equivalence.
        mutable std::string keyedLocation = {};
        mutable std::optional<std::string> locationKey = {};
    };
    // The last window shown without taking the keyboard, while more of its request was to come.
    QPointer<DocumentWindow> quietWindow_;

    // The document's window, made if need be, in front and active; with `activate` false (more
    // windows of the same request still to come) it shows without taking the keyboard.
    ProofDocument* present(ProofDocument* document, bool activate = true);
    // The proofs of one request as they are read off the main thread.
    struct ReadProofs;
    // Presents the next few proofs read, and hands the rest to a later turn of the main queue.
    static void presentNextRead(const std::shared_ptr<DocumentController*>& self, const std::shared_ptr<ReadProofs>& read);
    // Makes the window of a file read off the main thread (or says why it could not be read).
    void presentRead(const std::filesystem::path& file, std::optional<Proof> proof, const proof_document::ReadingProblem& problem);
    void failedToOpen(const std::filesystem::path& file, const proof_document::ReadingProblem& problem);
    void discard(ProofDocument* document);
    QString untitledName(const QString& base) const;
    std::string askToSave(ProofDocument* document);
    void failed(const std::string& message, const std::string& reason, QWidget* parent);

    std::vector<Entry> entries_;
    std::optional<std::string> standingAnswer_;
    CommandSet* commands_;
    ProofFontManagerSource proofFontManager_;
    size_t pendingOpens_ = 0;
    uint64_t recentGeneration_ = 0;
    // This controller while it lives (read and cleared on the main thread only): what work off the
    // main thread hands back finds it through this.
    std::shared_ptr<DocumentController*> life_ = std::make_shared<DocumentController*>(this);
};

}  // namespace kn::shell
