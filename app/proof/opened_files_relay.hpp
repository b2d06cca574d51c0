#pragma once
// Files that the system asks the application to open arrive in several requests a few
// milliseconds apart for one user action. The relay gathers the files of requests that come
// within 200 ms of each other into one batch and makes one new untitled proof of each batch,
// asking first when the batch holds 1000 font files or more.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

class OpenedFilesRelay {
public:
    // The warning shown before a batch of many fonts is opened.
    struct Confirmation {
        std::string message;          // "That’s a lot of fonts."
        std::string informativeText;  // empty
        std::vector<std::string> buttons;  // "Open" (the default), "Cancel"
        std::string accessoryText;    // "Are you sure you want to open a new proof with 1000 fonts? ..."
    };
    // Shows the warning modally; true when the user chose "Open".
    using Confirmer = std::function<bool(const Confirmation&)>;

    static constexpr Duration debounceInterval = std::chrono::milliseconds(200);
    static constexpr size_t manyFonts = 1000;

    // Takes out of a batch the files the proof cannot use (font files that give no font), telling
    // the user why; the rest, in order.
    using Sorter = std::function<std::vector<url::Url>(std::vector<url::Url>)>;

    // The batches are handled on the main queue, which must be installed when files are relayed.
    explicit OpenedFilesRelay(Confirmer confirmer, Sorter sortOut = nullptr);
    ~OpenedFilesRelay();
    OpenedFilesRelay(const OpenedFilesRelay&) = delete;
    OpenedFilesRelay& operator=(const OpenedFilesRelay&) = delete;

    // The files of one open request, on the main queue. Each restarts the wait for the batch.
    void relay(const std::vector<url::Url>& urls);
    // The files received since the last batch, in arrival order.
    const std::vector<url::Url>& bufferOfJustOpenedFiles() const;

    static Confirmation manyFontsConfirmation(size_t fontCount);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kn
