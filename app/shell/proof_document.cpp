#include "app/shell/proof_document.hpp"

#include <QUndoCommand>


namespace kn::shell {

// One edit: the whole proof before and after it.
class ProofSnapshotCommand : public QUndoCommand {
public:
    ProofSnapshotCommand(ProofDocument& document, const QString& name, Proof before, Proof after)
        : QUndoCommand(name), document_(document), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { document_.setProof(before_); }
    void redo() override { document_.setProof(after_); }

private:
    ProofDocument& document_;
    Proof before_;
    Proof after_;
};

namespace {

bool sameProof(const Proof& a, const Proof& b) {
    return a.id == b.id && proof_document::transferData(a) == proof_document::transferData(b);
}

}  // namespace

ProofDocument::ProofDocument(Proof proof, QObject* parent) : QObject(parent), proof_(std::move(proof)) {
    connect(&undoStack_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

ProofDocument::~ProofDocument() {
    // The history is cleared as it goes; nobody hears of that.
    undoStack_.disconnect(this);
}

void ProofDocument::change(const QString& actionName, const std::function<void(Proof&)>& edit) {
    Proof after = proof_;
    edit(after);
    if (sameProof(after, proof_)) return;
    undoStack_.push(new ProofSnapshotCommand(*this, actionName, proof_, std::move(after)));
}

void ProofDocument::replace(Proof proof) {
    undoStack_.clear();
    setProof(proof);
    undoStack_.setClean();
}

void ProofDocument::setProof(const Proof& proof) {
    proof_ = proof;
    emit proofChanged();
}

void ProofDocument::setFileURL(std::optional<std::filesystem::path> file) {
    fileURL_ = std::move(file);
    emit displayNameChanged();
}

QString ProofDocument::displayName() const {
    if (fileURL_) return QString::fromStdString(fileURL_->stem().string());
    return untitledName_;
}

}  // namespace kn::shell
