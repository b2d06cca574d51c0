#include "app/sections/section_transfer.hpp"

#include <map>
#include <memory>
#include <mutex>

#include "app/coding/json.hpp"
#include "app/coding/json_coder.hpp"

namespace kn::sections::transfer {

std::string encode(const std::vector<ProofSection>& sections) { return sharedJSONEncoder().encode(sections); }

std::vector<ProofSection> decode(std::string_view payload) {
    if (payload.size() > maxPayloadBytes) return {};
    std::vector<ProofSection> sections;
    try {
        // One parse, which refuses text nested too deeply as it reads.
        const ParsedJSON document(payload, maxPayloadNesting);
        const Json& root = document.json();
        // Sections from another program, or from another proof: no document they name is read
        // until the user allows it for the proof they join.
        UserInfo userInfo;
        userInfo[linked_file::accessKey] = std::make_shared<const LinkedFileAccess>();
        const auto read = [&sections, &userInfo](const Json& entry) {
            try {
                sections.push_back(Decoder(entry, userInfo).decode<ProofSection>());
            } catch (const std::exception&) {
                // An entry that is not a section is skipped.
            }
        };
        if (root.is_array()) {
            sections.reserve(root.size());
            for (const Json& entry : root) read(entry);
        } else if (root.is_object()) {
            read(root);
        }
    } catch (const std::exception&) {
        return {};
    }
    return sections;
}

void loadProofSections(std::vector<PayloadProvider> providers,
                       std::function<void(std::vector<ProofSection>)> completion, Executor& mainQueue) {
    // One table per load, shared by the answers of its providers, which may come on any thread.
    struct Load {
        std::mutex mutex;
        std::map<std::size_t, std::vector<ProofSection>> results;
        std::vector<bool> answered;
        std::size_t remaining = 0;
        std::function<void(std::vector<ProofSection>)> completion;
        Executor* mainQueue = nullptr;

        void finish() {
            std::vector<ProofSection> sections;
            std::size_t count = 0;
            for (const auto& [position, decoded] : results) count += decoded.size();
            sections.reserve(count);
            for (auto& [position, decoded] : results) {
                for (auto& section : decoded) sections.push_back(std::move(section));
            }
            results.clear();
            mainQueue->post([completion = std::move(completion), sections = std::move(sections)]() mutable {
                completion(std::move(sections));
            });
        }
    };
    auto load = std::make_shared<Load>();
    load->answered.assign(providers.size(), false);
    load->remaining = providers.size();
    load->completion = std::move(completion);
    load->mainQueue = &mainQueue;
    if (providers.empty()) {
        load->finish();
        return;
    }
    for (std::size_t position = 0; position < providers.size(); ++position) {
        const auto answer = [load, position](std::optional<std::string> payload) {
            std::vector<ProofSection> decoded;
            if (payload) decoded = decode(*payload);
            std::lock_guard lock(load->mutex);
            // A provider counts once, whatever it does after its first answer.
            if (load->answered[position]) return;
            load->answered[position] = true;
            if (!decoded.empty()) load->results[position] = std::move(decoded);
            if (--load->remaining == 0) load->finish();
        };
        try {
            providers[position](answer);
        } catch (const std::exception&) {
            answer(std::nullopt);
        }
    }
}

}  // namespace kn::sections::transfer
