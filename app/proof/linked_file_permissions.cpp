/*
 * Keeps, in one JSON object in the user defaults, which documents a proof file may read, and marks
 * matching sections of a proof in memory as allowed. Proof files and documents pass through the
 * same canonical path function, so different spellings of one path share an entry. Changes read
 * the stored object, edit it and write it back, and skip the write when there is nothing to
 * change.
 */
#include "app/proof/linked_file_permissions.hpp"

#include <system_error>

#include "app/coding/json.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::linked_file_permissions {

namespace {

// Gives an empty string when resolving fails, which the callers take as nothing to look up or
// store.
std::string canonicalKey(const std::filesystem::path& path) {
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::string() : resolved.string();
}

// A missing value, or one that is not an object, counts as an empty table, so callers can use
// find, erase and an index on it.
nlohmann::json storedTable() {
    auto table = UserDefaults::standard().json(userDefaultsKey);
    return table && table->is_object() ? std::move(*table) : nlohmann::json::object();
}

void addAll(const std::filesystem::path& proofFile, const std::set<std::string>& documents) {
    const std::string key = canonicalKey(proofFile);
    if (key.empty() || documents.empty()) return;
    nlohmann::json table = storedTable();
    std::set<std::string> merged = allowedFiles(proofFile);
    const size_t before = merged.size();
    merged.insert(documents.begin(), documents.end());
    // The new documents join the stored ones: {a, b} with {b, c} gives {a, b, c}, while {a, b}
    // with {b} keeps its size and writes nothing.
    if (merged.size() == before) return;
    table[key] = merged;
    UserDefaults::standard().set(userDefaultsKey, std::move(table));
}

}  // namespace

std::set<std::string> allowedFiles(const std::filesystem::path& proofFile) {
    const std::string key = canonicalKey(proofFile);
    std::set<std::string> files;
    if (key.empty()) return files;
    const nlohmann::json table = storedTable();
    const auto entry = table.find(key);
    if (entry == table.end() || !entry->is_array()) return files;
    for (const auto& file : *entry) {
        if (file.is_string()) files.insert(file.get<std::string>());
    }
    return files;
}

void remember(const std::filesystem::path& proofFile, const url::Url& document) {
    const std::string file = canonicalKey(document);
    if (!file.empty()) addAll(proofFile, {file});
}

void rememberReadableFiles(const Proof& proof, const std::filesystem::path& proofFile) {
    std::error_code error;
    // Only the folder is set here, so documents admitted by the folder rule alone are left out of
    // the stored list.
    LinkedFileAccess ownFolder;
    ownFolder.proofFolder = std::filesystem::absolute(proofFile, error).parent_path();
    std::set<std::string> documents;
    for (const auto& section : proof.sections.items) {
        const auto* document = section.content.recipe.document();
        if (!document || !document->file || !document->fileAllowed) continue;
        if (ownFolder.allows(document->file->url)) continue;
        if (const std::string file = canonicalKey(document->file->url); !file.empty()) documents.insert(file);
    }
    addAll(proofFile, documents);
}

void forget(const std::filesystem::path& proofFile) {
    const std::string key = canonicalKey(proofFile);
    nlohmann::json table = storedTable();
    // erase returns how many entries it removed, so 0 ends here without a write.
    if (key.empty() || !table.erase(key)) return;
    UserDefaults::standard().set(userDefaultsKey, std::move(table));
}

// Changes only the proof in memory; a lasting permission takes a call to remember or
// rememberReadableFiles.
bool allowInProof(Proof& proof, const url::Url& document) {
    bool changed = false;
    for (auto& section : proof.sections.items) {
        const auto* content = section.content.recipe.document();
        if (!content || !content->awaitsPermission() || !url::isSameFile(content->file->url, document)) continue;
        section.content.recipe.allowDocumentFile();
        changed = true;
    }
    return changed;
}

}  // namespace kn::linked_file_permissions
