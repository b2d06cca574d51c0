// knprobe command over the user defaults store: reading, setting and removing one key.
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/native/core/json_text.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Describes what the store holds for the key now. For an absent key, kind and value both stay
// null.
Json storedEntry(const std::string& key) {
    // The names are picked by the variant's index, so they must stand in the order of its
    // alternatives; a new alternative needs its name at the same position.
    static const char* const kinds[] = {"bool", "integer", "double", "string", "data", "json"};
    Json entry{{"key", key}, {"kind", nullptr}, {"value", nullptr}};
    auto value = UserDefaults::standard().object(key);
    if (!value) return entry;
    entry["kind"] = kinds[value->index()];
    std::visit(
        [&](const auto& stored) {
            using T = std::decay_t<decltype(stored)>;
            if constexpr (std::is_same_v<T, Blob>) {
                // The bytes are taken as characters without any conversion, which suits text such
                // as set-data stores.
                entry["value"] = std::string(stored.bytes.begin(), stored.bytes.end());
            } else {
                entry["value"] = stored;
            }
        },
        *value);
    return entry;
}

// Carries out the action, then prints the entry as read back from the store, so a change shows its
// stored kind and not just the input.
int defaultsCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& positional = args.positional(2, 3);
    const std::string& action = positional[0];
    const std::string& key = positional[1];
    auto& store = UserDefaults::standard();
    // Empty because get changes nothing and goes straight to the printing. The branch keeps a
    // valid get away from the usage error at the end.
    if (action == "get" && positional.size() == 2) {
    } else if (action == "remove" && positional.size() == 2) {
        store.remove(key);
    } else if (action == "set-data" && positional.size() == 3) {
        // The text is not parsed: set-data with 12 stores two bytes, the characters 1 and 2, while
        // set with 12 stores an integer.
        store.setData(key, Blob{std::vector<uint8_t>(positional[2].begin(), positional[2].end())});
    } else if (action == "set" && positional.size() == 3) {
        nlohmann::json value;
        try {
            value = json_text::parse(positional[2]);
        } catch (const nlohmann::json::exception&) {
            throw ProbeError("not JSON: " + positional[2]);
        }
        // The order of the tests matters, since is_number is also true for integers: 3 is stored
        // as an integer and 3.0 as a double. A string needs its JSON quotes, as a bare word does
        // not parse.
        if (value.is_boolean()) {
            store.set(key, value.get<bool>());
        } else if (value.is_number_integer()) {
            store.set(key, value.get<int64_t>());
        } else if (value.is_number()) {
            store.set(key, value.get<double>());
        } else if (value.is_string()) {
            store.set(key, value.get<std::string>());
        } else if (value.is_null()) {
            throw ProbeError("null is no value (use defaults remove)");
        } else {
            // What is left here are arrays and objects, stored as JSON.
            store.set(key, value);
        }
    } else {
        throw ProbeError("expected get KEY, set KEY JSON, set-data KEY TEXT or remove KEY");
    }
    // After remove this prints null for kind and value, which confirms that the key is gone.
    printJson(storedEntry(key));
    return 0;
}

const Registrar defaultsRegistrar{{"defaults", "defaults get KEY | set KEY JSON | set-data KEY TEXT | remove KEY",
                                   "Reads or changes the standard user defaults store", defaultsCommand}};

}  // namespace

}  // namespace kn::probe
