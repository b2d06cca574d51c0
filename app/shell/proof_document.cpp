#include "app/shell/proof_document.hpp"

#include <QUndoCommand>

#include "app/runtime/edit_history.hpp"


namespace kn::shell {

// One edit: the whole proof before and after it. Edits of the same merge key (the typing in
// one field during one focus) join into one step that keeps the first before and the last after.
class ProofSnapshotCommand : public QUndoCommand {
public:
    ProofSnapshotCommand(ProofDocument& document, const QString& name, Proof before, Proof after, uint64_t mergeKey)
        : QUndoCommand(name), document_(document), before_(std::move(before)), after_(std::move(after)),
          mergeKey_(mergeKey) {}

    void undo() override { document_.setProof(before_); }
    void redo() override { document_.setProof(after_); }
    int id() const override { return mergeKey_ == 0 ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* later = dynamic_cast<const ProofSnapshotCommand*>(other);
        if (!later || later->mergeKey_ != mergeKey_) return false;
        after_ = later->after_;
        return true;
    }

private:
    ProofDocument& document_;
    Proof before_;
    Proof after_;
    uint64_t mergeKey_;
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
    const ui::EditHistory::Context context = ui::EditHistory::current();
    if (context.kind == ui::EditHistory::Kind::fixUp) {
        // A correction of stored data: no step of its own and no edit mark.
        setProof(after);
        return;
    }
    const uint64_t key = context.kind == ui::EditHistory::Kind::merging ? context.key : 0;
    const QString name = context.name.isEmpty() ? actionName : context.name;
    undoStack_.push(new ProofSnapshotCommand(*this, name, proof_, std::move(after), key));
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
