/*
 * Turns a companion request into JSON, puts it where the plug-in looks for it, and names the file
 * its answer will arrive in. The action is a variant that is written as one key, the case name,
 * holding that case's parameters, and is read back the same way. sendCompanionRequest encodes the
 * request and writes it to requestFile; if that fails and a fallback is allowed, it puts a fixed
 * message at answerFile, so that whoever waits for an answer still finds one.
 */
#include "app/projects/companion_request.hpp"

#include <ctime>
#include <iostream>

#include "app/coding/coding.hpp"
#include "app/foundation/application_information.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn {

namespace {

// Inherits the call operator of every lambda passed in, so that std::visit picks the lambda whose
// parameter type matches the alternative held.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17, the fuzz builds).
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// The order must be that of the alternatives in Action::value, because encode uses the variant's
// index as the position here: ExportSource has index 1 and gets "exportSource". A new alternative
// needs its name at the same position, or encode would write a wrong name or index past the end.
// decode compares with the same spellings as literals, so a renamed case has to be changed there
// too.
const std::vector<std::string> caseNames{"exportInstance", "exportSource", "exportGenericStyle", "saveTemporaryUFO",
                                         "makeInstanceIDsPermanent"};

std::string description(const std::exception& error) { return error.what(); }

}  // namespace

void CompanionRequest::Action::encode(Encoder& encoder) const {
    Json parameters = Json::object();
    // Each alternative needs a lambda here; one without a match fails to compile rather than being
    // written with empty parameters.
    std::visit(Overloaded{
                   [&](const ExportInstance& action) {
                       parameters = {{"instanceID", action.instanceID},
                                     {"projectID", action.projectID.uuidString()},
                                     {"format", rawValue(action.format)}};
                   },
                   [&](const ExportSource& action) {
                       parameters = {{"sourceID", action.sourceID},
                                     {"projectID", action.projectID.uuidString()},
                                     {"format", rawValue(action.format)}};
                   },
                   [&](const ExportGenericStyle& action) {
                       parameters = {{"projectID", action.projectID.uuidString()}, {"format", rawValue(action.format)}};
                   },
                   [&](const SaveTemporaryUFO& action) { parameters = {{"projectID", action.projectID.uuidString()}}; },
                   [&](const MakeInstanceIDsPermanent& action) {
                       // Starts as an object so that an empty map is still written as {} and
                       // decode finds the key. The project IDs become strings because JSON keys
                       // must be strings.
                       Json ids = Json::object();
                       for (const auto& [project, instances] : action.projectAndInstanceIDs) ids[project.uuidString()] = instances;
                       parameters = {{"projectAndInstanceIDs", ids}};
                   },
               },
               value);
    encoder.encode(caseNames[value.index()], parameters);
}

// Rejects unknown names first, then builds the alternative that belongs to the name. A parameter
// is read under the key encode wrote it with, so both methods must change together.
CompanionRequest::Action CompanionRequest::Action::decode(const Decoder& decoder) {
    auto [name, parameters] = decoder.enumerationCase();
    bool known = false;
    for (const auto& candidate : caseNames) known = known || candidate == name;
    // An unknown case name counts as no key.
    if (!known) throw DecodingError(DecodingError::Kind::typeMismatch, decoder.codingPath(), "Invalid number of keys found, expected one.");
    if (name == "exportInstance") {
        return Action{ExportInstance{parameters.decode<std::string>("instanceID"), parameters.decode<Uuid>("projectID"),
                                      parameters.decode<FontExportFormat>("format")}};
    } else if (name == "exportSource") {
        return Action{ExportSource{parameters.decode<std::string>("sourceID"), parameters.decode<Uuid>("projectID"),
                                    parameters.decode<FontExportFormat>("format")}};
    } else if (name == "exportGenericStyle") {
        return Action{ExportGenericStyle{parameters.decode<Uuid>("projectID"), parameters.decode<FontExportFormat>("format")}};
    } else if (name == "saveTemporaryUFO") {
        return Action{SaveTemporaryUFO{parameters.decode<Uuid>("projectID")}};
    } else {
        // Only "makeInstanceIDsPermanent" is left here, since the check above let through no other
        // name. A case added to caseNames without its own branch would wrongly end up here.
        return Action{MakeInstanceIDsPermanent{
            parameters.decode<std::map<Uuid, std::vector<std::string>>>("projectAndInstanceIDs")}};
    }
}

// The id has to be in the JSON: it is the only link between the request and its answer, whose file
// name answerFile builds from the same id.
void CompanionRequest::encode(Encoder& encoder) const {
    encoder.encode("time", time);
    encoder.encode("id", id);
    encoder.encode("action", action);
}

// The path depends on the plug-in alone, so a second request to the same plug-in replaces the
// first. Callers that need each request to be read have to send them one after the other, as
// CompanionRequestQueue does.
std::filesystem::path CompanionRequest::requestFile() const {
    return companion_folders::requestsFolder() / (plugin.id + " /" + plugin.id + ".json");
}

// Named by the request's id rather than the plug-in's, so answers to different requests do not
// overwrite each other.
std::filesystem::path CompanionRequest::answerFile() const {
    return companion_folders::pluginExportsFolder() / (id.uuidString() + ".txt");
}

std::string CompanionRequest::currentTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, whereas localtime shares one buffer between threads.
    localtime_r(&now, &local);
    // A four-digit year and five groups of a dash and two digits make 4 + 5 * 3 = 19 characters,
    // which fit with the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H-%M-%S", &local);
    return text;
}

const std::string& companionRequestFallbackMessage() {
    // Built at the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const std::string message =
        appName() +
        " failed to request that this font be exported.\nThis is not an issue with the font or font editor. An anonymous "
        "error report will be sent to " +
        appName() +
        ", to help fix this issue in a future update. You are welcome to contact us to troubleshoot the issue and find a "
        "solution more quickly.";
    return message;
}

bool sendCompanionRequest(const CompanionRequest& request, bool fallback) {
    // Encoding is inside the try as well, so a request that cannot be encoded is handled like one
    // that cannot be written.
    try {
        const std::string data = sharedJSONEncoder().encode(request);
        files::writeFileAtomically(request.requestFile(), data);
        return true;
    } catch (const std::exception& error) {
        std::cout << "Issue sending request for font export. " << description(error) << std::endl;
        // Without a fallback the caller gets the original exception, and no answer file is
        // created.
        if (!fallback) throw;
    }
    std::cout << "running fallback..." << std::endl;
    const auto answer = request.answerFile();
    // The error is dropped because a missing answer is the normal case, and the write below
    // reports its own failure.
    std::error_code ignored;
    // Never follows a link: a link at the answer's place is removed itself.
    std::filesystem::remove(answer, ignored);
    try {
        files::writeFileAtomically(answer, companionRequestFallbackMessage());
    } catch (const std::exception& error) {
        std::cout << "Issue falling back. " << description(error) << std::endl;
        throw;
    }
    // The companion never got this request; the answer now in place is the application's own
    // message.
    return false;
}

}  // namespace kn
