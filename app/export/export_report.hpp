#pragma once
// What a proof window says about the last export of its proof once the export has ended: why it
// failed, or what the PDF leaves out, in words a designer reads, with the details one click away.
// It stays until the next export of the proof or until the user dismisses it. Main queue only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/export/proof_export_run.hpp"
#include "app/foundation/url_extensions.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

struct ExportReport {
    enum class Kind { leftOut, failed, savedElsewhere, cancelled };
    Kind kind = Kind::leftOut;
    // One line for the export controls: "Exported — 14 characters left out", "Export failed: …",
    // "Exported — saved as “~/Font Proof.pdf” instead", "Export cancelled from “Untitled 2”".
    std::string summary;
    // Every fact, one a line: the failures first, then what the PDFs leave out.
    std::vector<std::string> details;
    // PDFs that could not reach the export folder and were kept elsewhere.
    std::vector<url::Url> keptFiles;

    // The report of an ended export; none for a clean success, a stopped export or one that did
    // not start.
    static std::optional<ExportReport> of(const ExportRunOutcome& outcome);

    // The details alert's title.
    std::string detailsTitle() const;

    friend bool operator==(const ExportReport&, const ExportReport&) = default;
};

// The last report of each proof.
class ExportReports {
public:
    static ExportReports& shared();

    const ExportReport* report(const Uuid& proofID) const;
    // Replaces the proof's report; none removes it.
    void set(const Uuid& proofID, std::optional<ExportReport> report);
    void dismiss(const Uuid& proofID) { set(proofID, std::nullopt); }
    // An export of the proof has ended with this report (none for a clean success): the report is
    // set, then the observers of ends are told, once an export. An export stopped from another
    // window (below) ends with the report that says so.
    void end(const Uuid& proofID, std::optional<ExportReport> report);
    // The running export of the proof is being cancelled from the window of another proof, named
    // by its title: the window of this proof says so once the export has ended.
    void cancelledFrom(const Uuid& proofID, const std::string& windowTitle);

    // Called after every change, with the proof whose report changed.
    using Observer = std::function<void(const Uuid&)>;
    int observe(Observer observer);
    int observeEnds(Observer observer);
    void removeObserver(int id);

private:
    std::map<Uuid, ExportReport> reports_;
    std::map<Uuid, std::string> cancelledFrom_;
    std::map<int, Observer> observers_;
    std::map<int, Observer> endObservers_;
    int nextObserver_ = 0;
};

}  // namespace kn
