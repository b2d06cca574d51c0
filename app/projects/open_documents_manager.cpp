#include "app/projects/open_documents_manager.hpp"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/foundation/console.hpp"

namespace kn {

OpenDocumentsManager& OpenDocumentsManager::shared() {
    static OpenDocumentsManager manager;
    return manager;
}

OpenDocumentsManager::OpenDocumentsManager(std::ostream* log) : log_(log) {}

void OpenDocumentsManager::addOpenProof(const Uuid& id) {
    auto ids = openProofIDs_;
    ids.insert(id);
    setOpenProofIDs(std::move(ids));
}

void OpenDocumentsManager::removeOpenProof(const Uuid& id) {
    auto ids = openProofIDs_;
    ids.erase(id);
    setOpenProofIDs(std::move(ids));
}

void OpenDocumentsManager::setOpenProofIDs(std::set<Uuid> ids) {
    openProofIDs_ = std::move(ids);
    if (onOpenProofIDsChanged) onOpenProofIDsChanged(openProofIDs_);
    if (log_) {
        *log_ << logLine(openProofIDs_) << '\n' << std::flush;
    } else {
        console::printLine(logLine(openProofIDs_));
    }
}

std::string OpenDocumentsManager::logLine(const std::set<Uuid>& ids) {
    std::vector<std::string> texts;
    for (const auto& id : ids) texts.push_back(id.uuidString());
    std::sort(texts.begin(), texts.end());
    std::string line = "Open proofs: [";
    for (size_t i = 0; i < texts.size(); ++i) line += (i ? ", \"" : "\"") + texts[i] + "\"";
    return line + "]";
}

}  // namespace kn
