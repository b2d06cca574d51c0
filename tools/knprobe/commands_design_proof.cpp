// knprobe commands over proof documents: reading a .knproof file and saving it again.
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof.hpp"
#include "app/foundation/coding/coding.hpp"
#include "tools/knprobe/commands_design.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

int proofRead(const std::vector<std::string>& positional) {
    if (positional.size() != 2) throw ProbeError("proof read needs FILE");
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    Json exported = nullptr;
    if (proof.info.lastExportedFiles) {
        exported = Json::array();
        for (const auto& file : *proof.info.lastExportedFiles) exported.push_back(url::tildeAbbreviatedPath(file));
    }
    Json sections = Json::array();
    for (const auto& section : proof.sections.items) {
        sections.push_back({{"name", section.name},
                            {"layout", std::string(rawValue(section.layout()))},
                            {"active", section.active}});
    }
    const auto& settings = proof.settings;
    Json out;
    out["version"] = proof.info.version.description();
    out["versionWhenOpened"] =
        proof.info.versionWhenOpened ? Json(proof.info.versionWhenOpened->description()) : Json(nullptr);
    out["lastExportedFiles"] = exported;
    out["sections"] = sections;
    out["fontCount"] = proof.fonts.styles().size();
    out["units"] = {{"layout", std::string(settings.units.layout.symbol())},
                    {"typography", std::string(settings.units.typography.symbol())}};
    out["pageSize"] = {settings.pageSize.width.value, settings.pageSize.height.value};
    printJson(out);
    return 0;
}

int proofResave(const std::vector<std::string>& positional) {
    if (positional.size() != 3) throw ProbeError("proof resave needs FILE OUT");
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    const auto out = url::fromUserPath(positional[2]);
    proof_document::write(proof, out);
    printJson({{"written", out.string()}});
    return 0;
}

int proofSections(const std::vector<std::string>& positional) {
    if (positional.size() != 2) throw ProbeError("proof sections needs FILE");
    const auto proof = proof_document::read(url::fromUserPath(positional[1]));
    Json sections = Json::array();
    for (const auto& section : proof.sections.items) {
        const auto written = sharedJSONEncoder().encodeToJson(section);
        const auto text = section.content.contentText();
        sections.push_back({{"name", section.name},
                            {"layout", std::string(rawValue(section.layout()))},
                            {"active", section.active},
                            {"design", designAttributesReport(section.design, section.layout())},
                            {"content", written.contains("content") ? written["content"] : Json(nullptr)},
                            {"contentText", text ? Json(*text) : Json(nullptr)}});
    }
    printJson(sections);
    return 0;
}

int proofCommand(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto& positional = args.positional(1);
    const auto& action = positional[0];
    if (action == "read") return proofRead(positional);
    if (action == "resave") return proofResave(positional);
    if (action == "sections") return proofSections(positional);
    throw ProbeError("unknown proof action " + action);
}

const Registrar proofRegistrar{{"proof", "proof read FILE | proof resave FILE OUT | proof sections FILE",
                                "reads a proof document (and saves it again as the application does)", proofCommand}};

}  // namespace

}  // namespace kn::probe
