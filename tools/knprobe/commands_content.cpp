// knprobe commands of the content model: the text of linked documents through the text cache.
#include "app/content/text_caches.hpp"
#include "app/foundation/console.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

int documentText(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const auto& files = args.positional(1);
    console::setOutput(stderr);
    auto& cache = content::TextFileCache::shared();
    Json out = Json::array();
    for (const auto& file : files) {
        const auto url = url::fromUserPath(file);
        const auto type = url::contentType(url);
        const auto text = cache.text(url);  // shared, null for no text
        out.push_back({{"path", file},
                       {"contentType", type ? Json(type->identifier()) : Json(nullptr)},
                       {"text", text ? Json(*text) : Json(nullptr)}});
    }
    out.push_back({{"extractions", cache.extractionCount()}});
    printJson(out);
    return 0;
}

const Registrar documentTextRegistrar{{"document-text", "document-text FILE...",
                                       "each file's text through the document text cache", documentText}};

}  // namespace
}  // namespace kn::probe
