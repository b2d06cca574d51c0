#pragma once
// The document of one proof window: the proof, where it is saved, and its history. Every edit is
// one undoable step that keeps the whole proof before and after it; the document is modified
// while its history is not where it was last saved (a copy opened from files starts modified).
#include <QObject>
#include <QUndoStack>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/proof/proof.hpp"

namespace kn::shell {

class ProofDocument : public QObject {
    Q_OBJECT

public:
    explicit ProofDocument(Proof proof, QObject* parent = nullptr);
    ~ProofDocument() override;

    const Proof& proofData() const { return proof_; }
    // Applies the edit as one undoable step named `actionName`; nothing when it changes nothing.
    void change(const QString& actionName, const std::function<void(Proof&)>& edit);
    // As change(), for edits that may touch only what the proof holds while it is open (the files
    // the font editors exported for its project styles, which the proof file does not keep): when
    // the saved proof stays the same, the proof takes the edit without a step of the history and
    // without an edit mark.
    void changeOpenState(const QString& actionName, const std::function<void(Proof&)>& edit);
    // Replaces the proof and forgets the history (revert).
    void replace(Proof proof);

    QUndoStack* undoStack() { return &undoStack_; }
    bool isModified() const { return !undoStack_.isClean(); }
    // The current state is the saved one.
    void markSaved() { undoStack_.setClean(); }
    // Modified until saved, whatever is undone (a copy that exists in no file yet).
    void markUnsaved() { undoStack_.resetClean(); }

    // The file it was read from or saved to; none for an untitled document.
    const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }
    void setFileURL(std::optional<std::filesystem::path> file);
    // The file's name without its extension, else the untitled name ("Untitled", "Untitled 2").
    QString displayName() const;
    void setUntitledName(QString name) { untitledName_ = std::move(name); }

signals:
    // The proof changed (an edit, an undo or redo, a revert).
    void proofChanged();
    void modifiedChanged(bool modified);
    void displayNameChanged();

private:
    friend class ProofSnapshotCommand;
    void setProof(const Proof& proof);

    Proof proof_;
    QUndoStack undoStack_;
    std::optional<std::filesystem::path> fileURL_;
    QString untitledName_ = QStringLiteral("Untitled");
};

inline void ProofDocument::changeOpenState(const QString& actionName, const std::function<void(Proof&)>& edit) {
    const int steps = undoStack_.count();
    const int index = undoStack_.index();
    change(actionName, edit);
    if (undoStack_.count() != steps || undoStack_.index() != index) return;
    Proof after = proof_;
    edit(after);
    setProof(after);
}

}  // namespace kn::shell
