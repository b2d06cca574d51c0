#pragma once
// The proofs whose window is shown, by UUID, as one process-wide observable set. Every assignment
// writes the whole sorted set as a console line. Main queue only.
#include <functional>
#include <iosfwd>
#include <set>

#include "platform/native/core/uuid.hpp"

namespace kn {

class OpenDocumentsManager {
public:
    static OpenDocumentsManager& shared();
    // Writes its log lines to `log` (console lines by default).
    explicit OpenDocumentsManager(std::ostream* log = nullptr);

    void addOpenProof(const Uuid& id);
    void removeOpenProof(const Uuid& id);

    const std::set<Uuid>& openProofIDs() const { return openProofIDs_; }
    // Assigns the set, notifies the observer and writes the log line, changed or not.
    void setOpenProofIDs(std::set<Uuid> ids);
    std::function<void(const std::set<Uuid>&)> onOpenProofIDsChanged;

    // "Open proofs: [\"…\", …]" with the UUID texts sorted.
    static std::string logLine(const std::set<Uuid>& ids);

private:
    std::ostream* log_;
    std::set<Uuid> openProofIDs_;
};

}  // namespace kn
