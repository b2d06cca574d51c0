// The font manager's eviction of font data no proof uses and its handling of font files that
// change, move or go away.
#include "app/fonts/proof_font_manager.hpp"

#include <algorithm>
#include <unordered_set>

#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font_manager_detail.hpp"
#include "app/layout/font_cache.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

using namespace font_manager_detail;
using font_data_log::troubleshoot;

}  // namespace

// --- Eviction --------------------------------------------------------------------------------------

void ProofFontManager::purgeLayoutFonts(const FontSourceIdentity& source) {
    // The path comes from binaryURLs_, so this must run while the source still has its entry
    // there. Once that entry is erased, nothing is found and FontCache is not asked to remove the
    // file's fonts.
    if (auto found = binaryURLs_.find(source); found != binaryURLs_.end())
        FontCache::shared().removeFonts({found->second.string()});
}

// Marks what the proofs list, then drops the rest. A source stays while some proof lists one of
// its variants: if proof A uses variant 1 and proof B variant 2 of the same file, unregistering A
// drops variant 1 but keeps the source data.
void ProofFontManager::evictUnusedFontData() {
    std::unordered_set<FontVariantIdentity> variantsInUse;
    std::unordered_set<FontSourceIdentity> sourcesInUse;
    for (const auto& [proof, variants] : variantsPerProof_)
        for (const auto& variant : variants) {
            variantsInUse.insert(variant);
            sourcesInUse.insert(variant.source);
        }
    std::vector<FontVariantIdentity> unusedVariants;
    // The keys are collected first because dropVariants erases from variantData_, which would
    // invalidate this loop's iterator.
    for (const auto& [variant, state] : variantData_)
        if (!variantsInUse.contains(variant)) unusedVariants.push_back(variant);
    dropVariants(unusedVariants);
    std::vector<FontSourceIdentity> unusedSources;
    for (const auto& [source, state] : sourceData_)
        if (!sourcesInUse.contains(source)) unusedSources.push_back(source);
    for (const auto& source : unusedSources) {
        evictSourceData(source);
        // Erased here and not in evictSourceData, because a reload evicts too and the count has to
        // outlive it for fontDataSignature to tell old data from new.
        sourceGenerations_.erase(source);
    }
    if (!unusedVariants.empty() || !unusedSources.empty()) changed();
}

void ProofFontManager::dropVariants(const std::vector<FontVariantIdentity>& variants) {
    for (const auto& variant : variants) {
        variantData_.erase(variant);
        FontDataCache::shared().removeVariantData(variant);
        troubleshoot([&] { return "Evicted variant data for " + variant.description(); });
    }
}

// Variants and generations are left to the caller, and observers are not told here, so a caller
// finishes all its table changes before its one call of changed().
void ProofFontManager::evictSourceData(const FontSourceIdentity& source) {
    purgeLayoutFonts(source);
    sourceData_.erase(source);
    binaryURLs_.erase(source);
    FontDataCache::shared().removeSourceData(source);
    troubleshoot([&] { return "Evicted source data for " + source.description(); });
}

// Finds the variants that have an entry in variantData_, not those that proofs list, so callers
// must ask before they drop them. The result holds copies and survives changes to the table.
std::vector<FontVariantIdentity> ProofFontManager::variantsOf(const FontSourceIdentity& source) const {
    std::vector<FontVariantIdentity> result;
    for (const auto& [variant, state] : variantData_)
        if (variant.source == source) result.push_back(variant);
    return result;
}

// --- File changes ----------------------------------------------------------------------------------

void ProofFontManager::handleExternalFileEvent(const ExternalFileEvent& event) {
    if (event.kind == WatchedFileKind::fontSource) return handleProjectSourceEvent(event);
    if (event.kind != WatchedFileKind::fontBinary) return;
    switch (event.change.kind) {
    // Both cases carry the old place in the change and the new one in the event, and the data is
    // kept under a new key instead of being read again.
    case ExternalFileChangeType::Case::renamed:
    case ExternalFileChangeType::Case::moved:
        rekeyFontData(event.change.oldURL, event.url);
        break;
    case ExternalFileChangeType::Case::modified:
        reloadFontData(event.url);
        break;
    case ExternalFileChangeType::Case::deleted:
        fontFileDeleted(event.url);
        break;
    }
}

void ProofFontManager::reloadFontData(const url::Url& url) {
    const MainQueueOperation operation;
    const auto source = FontSourceIdentity::binaryFile(url);
    const auto variants = variantsOf(source);
    {
        // Loads of the old file still running must not store their data from now on.
        std::lock_guard guard(tokenLock_);
        // This comes before the eviction below: a load that wrote just before the lock was taken
        // has its data evicted, and one that comes later finds its token no longer current.
        // Evicting first would let an old load refill the cache.
        replaceToken(sourceTokens_, source, false);
        for (const auto& variant : variants) replaceToken(variantTokens_, variant, false);
    }
    evictSourceData(source);
    dropVariants(variants);
    reloading_.insert(source);
    // evictSourceData has just erased this entry, so the URL is put back.
    binaryURLs_.insert_or_assign(source, url);
    startSourceLoad(source, url);
    // The list was taken before dropVariants emptied the table, so exactly the variants that had a
    // state are loaded again.
    for (const auto& variant : variants) startVariantLoad(variant, url);
    troubleshoot([&] { return "🔄 Reloading font data after file change: " + lastComponent(url); });
    changed();
}

// The proofs' lists in variantsPerProof_ stay as they are; the data, its states and the URL go.
void ProofFontManager::fontFileDeleted(const url::Url& url) {
    const auto source = FontSourceIdentity::binaryFile(url);
    const auto variants = variantsOf(source);
    evictSourceData(source);
    dropVariants(variants);
    troubleshoot([&] { return "⚠️ Font file deleted: " + lastComponent(url); });
    changed();
}

void ProofFontManager::rekeyFontData(const url::Url& from, const url::Url& to) {
    const auto oldSource = FontSourceIdentity::binaryFile(from);
    const auto newSource = FontSourceIdentity::binaryFile(to);
    binaryURLs_.erase(oldSource);
    binaryURLs_.insert_or_assign(newSource, to);
    // An absent key gives an empty node and nothing happens. A state already held under the new
    // identity is replaced by the moved one.
    if (auto node = sourceData_.extract(oldSource)) sourceData_.insert_or_assign(newSource, std::move(node.mapped()));
    if (auto node = sourceGenerations_.extract(oldSource)) sourceGenerations_[newSource] = node.mapped();
    std::vector<std::pair<FontVariantIdentity, FontVariantIdentity>> moves;
    // Built before the states move, since variantsOf searches by the old source; the pairs then
    // serve the states, the tokens and the cache alike.
    for (const auto& variant : variantsOf(oldSource))
        moves.emplace_back(variant, FontVariantIdentity{newSource, variant.fontCollectionIndex, variant.variableAxisValues});
    for (const auto& [oldVariant, newVariant] : moves)
        if (auto node = variantData_.extract(oldVariant)) variantData_.insert_or_assign(newVariant, std::move(node.mapped()));
    for (auto& [proof, variants] : variantsPerProof_) {
        // Set elements cannot be changed in place, so the set is rebuilt. Duplicates merge: a
        // proof listing index 0 of both a.ttf and b.ttf, with equal axis values, holds one variant
        // after a.ttf is renamed to b.ttf.
        std::unordered_set<FontVariantIdentity> mapped;
        for (const auto& variant : variants)
            mapped.insert(variant.source == oldSource
                              ? FontVariantIdentity{newSource, variant.fontCollectionIndex, variant.variableAxisValues}
                              : variant);
        variants = std::move(mapped);
    }
    if (reloading_.erase(oldSource)) reloading_.insert(newSource);
    {
        // Loads still running carry their keys over to the new identity; the cache moves under the
        // same lock, so a load cannot store under the old key after its data has moved.
        std::lock_guard guard(tokenLock_);
        // The token object itself is changed, not replaced, so a running load that shares it sees
        // the new key and path.
        if (auto node = sourceTokens_.extract(oldSource)) {
            node.mapped()->setKey(newSource);
            node.mapped()->file = to;
            sourceTokens_.insert_or_assign(newSource, node.mapped());
        }
        for (const auto& [oldVariant, newVariant] : moves)
            if (auto node = variantTokens_.extract(oldVariant)) {
                node.mapped()->setKey(newVariant);
                node.mapped()->file = to;
                variantTokens_.insert_or_assign(newVariant, node.mapped());
            }
        FontDataCache::shared().moveSourceData(oldSource, newSource);
        for (const auto& [oldVariant, newVariant] : moves) FontDataCache::shared().moveVariantData(oldVariant, newVariant);
    }
    // A load that failed because the file was already gone from its old place reads it again here.
    if (auto found = sourceData_.find(newSource);
        found != sourceData_.end() && found->second.state() == SourceState::Case::failed)
        startSourceLoad(newSource, to);
    // Only failed variants start again; loaded ones have moved with their data, and running ones
    // follow their token.
    for (const auto& [oldVariant, newVariant] : moves)
        if (auto found = variantData_.find(newVariant);
            found != variantData_.end() && found->second.state() == VariantState::Case::failed)
            startVariantLoad(newVariant, to);
    pendingFileRenames_.insert_or_assign(from.string(), to);
    // The clearing runs as a later main-queue job, so observers told by changed() below can still
    // read the rename. Another rename before then restarts the job and adds its entry: a to b,
    // then b to c, leaves both pairs until one clearing removes them.
    restartTask(clearRenamesTask_, Duration::zero(), [](ProofFontManager& manager) {
        manager.pendingFileRenames_.clear();
        manager.clearRenamesTask_.reset();
        manager.changed();
    });
    troubleshoot([&] { return "📁 Re-keyed font data: " + lastComponent(from) + " → " + lastComponent(to); });
    changed();
}

}  // namespace kn
