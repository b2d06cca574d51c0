/*
 * Fills in font information without blocking the caller. A first background task walks the list,
 * takes what the cache knows and posts one read for each file left; the read that finishes last
 * applies the gathered map and posts the list to the result queue. The tasks keep the shared state
 * alive between them.
 */
#include "app/fontlists/models/font_info_refresh.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/fonts/font_data_cache.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn {

namespace {

// The shared state of one refresh: the fonts, the information gathered so far by identifier and
// the number of reads still running.
struct FontInfoRefresh {
    std::vector<ProofFont> fonts;
    // Not owned: the queue has to outlive the refresh.
    Executor* resultQueue = nullptr;
    FontInfoRefreshCompletion completion;
    std::mutex mutex;
    std::unordered_map<Uuid, FontInfo> infos;
    std::atomic<size_t> pending{0};

    // Moves the fonts and the completion out, so it can run only once per refresh.
    void finish() {
        for (auto& font : fonts) font.applyLoadedInfo(infos);
        resultQueue->post([fonts = std::move(fonts), completion = std::move(completion)]() mutable {
            completion(std::move(fonts));
        });
    }
};

}  // namespace

void refreshFontInfo(std::vector<ProofFont> fonts, Executor& background, Executor& resultQueue,
                     FontInfoRefreshCompletion completion) {
    auto refresh = std::make_shared<FontInfoRefresh>();
    refresh->fonts = std::move(fonts);
    refresh->resultQueue = &resultQueue;
    refresh->completion = std::move(completion);
    background.post([refresh, &background] {
        std::vector<ProofFont::InfoRequest> requests;
        for (const auto& font : refresh->fonts) {
            if (font.associatedFontProjectStyle || !font.binaryURL || !url::fileExists(*font.binaryURL)) continue;
            if (const auto variant = font.variantIdentity()) {
                if (auto cached = FontDataCache::shared().variantInfo(*variant)) {
                    // Needs no lock: the reads that share the map are posted after this loop.
                    refresh->infos.insert_or_assign(font.id, std::move(*cached));
                    continue;
                }
            }
            if (auto opened = font.ctFontFromBinary(10)) {
                requests.push_back({font.id, opened->atUnitsPerEmSize(), *font.binaryURL});
            }
        }
        if (requests.empty()) {
            refresh->finish();
            return;
        }
        // Set before the first read is posted, or an early read could count down to zero while
        // others are still to come.
        refresh->pending = requests.size();
        for (auto& request : requests) {
            background.post([refresh, request = std::move(request)] {
                FontInfo info(request.font, request.file);
                {
                    std::lock_guard guard(refresh->mutex);
                    refresh->infos.insert_or_assign(request.id, std::move(info));
                }
                // With three reads the count goes 2, 1, 0 and the read that sees 0 finishes; by
                // then each result is in the map, so finish takes no lock.
                if (--refresh->pending == 0) refresh->finish();
            });
        }
    });
}

}  // namespace kn
