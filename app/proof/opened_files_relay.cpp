/*
 * Collects the files of closely spaced open requests and turns them into one proof. A request with
 * files appends to a shared buffer and posts a delayed task, and only the task of the latest
 * request handles the batch. The batch passes the font count question and the sorter before
 * Proof::fromURLs and openACopy take over.
 */
#include "app/proof/opened_files_relay.hpp"

#include "app/foundation/console.hpp"
#include "app/foundation/date_helpers.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "app/proof/opened_files.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

std::string timeStamp() { return floating_point::shortestText(Date::now().timeIntervalSinceReferenceDate); }

}  // namespace

struct OpenedFilesRelay::State {
    Confirmer confirmer;
    Sorter sortOut;
    std::vector<url::Url> buffer;
    uint64_t generation = 0;

    void handleBatch() {
        // Emptied before the confirmer runs, so files that arrive while it is asking start a new
        // batch; a refused batch is dropped.
        auto batch = std::move(buffer);
        buffer.clear();
        const auto fontCount = opened_files::fontFileCount(batch);
        // Below 1000 font files nothing is asked. From 1000 on, a missing confirmer counts as a
        // refusal.
        if (fontCount >= manyFonts && !(confirmer && confirmer(manyFontsConfirmation(fontCount)))) return;
        if (sortOut) {
            batch = sortOut(std::move(batch));
            // Nothing left to make a proof of: what was refused has been said.
            if (batch.empty()) return;
        }
        console::printLine(timeStamp() + " Creating a proof (using " + std::to_string(batch.size()) + " files)");
        Proof::fromURLs(batch).openACopy(std::nullopt);
    }
};

OpenedFilesRelay::OpenedFilesRelay(Confirmer confirmer, Sorter sortOut) : state_(std::make_shared<State>()) {
    state_->confirmer = std::move(confirmer);
    state_->sortOut = std::move(sortOut);
}

OpenedFilesRelay::~OpenedFilesRelay() = default;

void OpenedFilesRelay::relay(const std::vector<url::Url>& urls) {
    console::printLine(timeStamp() + " Received file batch... (" + std::to_string(urls.size()) + ")");
    // Returning before the counter moves lets an empty request leave a pending wait as it is.
    if (urls.empty()) return;
    state_->buffer.insert(state_->buffer.end(), urls.begin(), urls.end());
    // The files of one request arrive together: the wait restarts once, from the last of them.
    const auto generation = ++state_->generation;
    // Requests at 0, 50 and 120 ms carry generations 1, 2 and 3. Their tasks run at about 200, 250
    // and 320 ms, and only the last still matches, so one batch holds all the files. Once the
    // relay is gone, the weak pointer gives nothing and the task ends.
    mainQueue().postAfter(debounceInterval, [weak = std::weak_ptr<State>(state_), generation] {
        const auto state = weak.lock();
        if (state && state->generation == generation) state->handleBatch();
    });
}

const std::vector<url::Url>& OpenedFilesRelay::bufferOfJustOpenedFiles() const { return state_->buffer; }

OpenedFilesRelay::Confirmation OpenedFilesRelay::manyFontsConfirmation(size_t fontCount) {
    return {.message = "That\u2019s a lot of fonts.",
            .informativeText = "",
            .buttons = {"Open", "Cancel"},
            .accessoryText = "Are you sure you want to open a new proof with " + std::to_string(fontCount) +
                             (fontCount == 1 ? " font" : " fonts") + "? The app may become slower."};
}

}  // namespace kn
