/*
 * Builds a notice from the outcome of an export and keeps the latest one for each proof.
 * ExportReport::of gathers detail lines and composes a one-line summary, taking what was left out
 * from ready facts or, for the proof engine, by sorting its result lines by kind. ExportReports
 * stores the notices and tells two groups of observers, one when a stored notice changes and one
 * at each end of an export. A cancellation from another window has to be recorded with
 * cancelledFrom before end is called for that proof.
 */
#include "app/export/export_report.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "app/export/export_completion.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

// Keeps the order of first appearance, so callers decide the order of the details by the order in
// which they add.
void addOnce(std::vector<std::string>& lines, const std::string& line) {
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

// The first sentence of the first line: the cause, without what was done about it.
std::string firstSentence(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    // Only a full stop followed by a space ends the sentence: "a.pdf is missing. Try again." gives
    // "a.pdf is missing." with its stop. A line without that pair is returned whole.
    const auto end = line.find(". ");
    return end == std::string::npos ? line : line.substr(0, end + 1);
}

std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A note of the proof engine with the kind its result gives it, as the application's engine
// notes it; none for a kind it does not name.
std::optional<section_left_out::Note> engineNote(const std::string& line, const std::string& kind) {
    // Each known kind sets one field besides the text. The counting fields get 1, so one note
    // stands for one cut, style or axis value, whatever number its text mentions.
    section_left_out::Note note;
    note.text = line;
    if (kind == "wholeFont") {
        note.wholeFont = true;
    } else if (kind == "noRoom") {
        note.noRoom = true;
    } else if (kind == "sectionLeftOut") {
        note.sectionLeftOut = true;
    } else if (kind == "linkedFile") {
        note.linkedFile = true;
    } else if (kind == "rowCut") {
        note.rowsCut = 1;
    } else if (kind == "style") {
        note.styles = 1;
    } else if (kind == "axisValue") {
        note.axisValues = 1;
    } else if (kind == "columnCut") {
        note.columnsCut = 1;
    } else if (kind == "textCut") {
        note.textCut = true;
    } else {
        // Lets the caller count the line as unsorted instead of passing on a note without a kind.
        return std::nullopt;
    }
    return note;
}

// What the proof engine's PDFs leave out: its section errors, and the characters it removed,
// summed up by kind in the application's engine's words; errors of no kind are counted as notes
// when nothing else is said.
std::string engineLeftOutSummary(const std::vector<ProofGenResult>& results, std::vector<std::string>& details) {
    std::vector<RemovedGlyphs> removed;
    std::vector<std::string> notes;  // the engine's own, apart from the details said before them
    std::map<std::string, std::string> kinds;
    for (const auto& result : results) {
        for (const auto& line : result.sectionGenerationErrors) {
            addOnce(notes, line);
            addOnce(details, line);
        }
        // Inserting keeps an existing entry, so when two results give the same line different
        // kinds, the first one holds. Lines are matched to kinds by their exact text.
        kinds.insert(result.leftOutKinds.begin(), result.leftOutKinds.end());
        if (result.removedGlyphs) removed.insert(removed.end(), result.removedGlyphs->begin(), result.removedGlyphs->end());
    }
    std::vector<section_left_out::Note> facts;
    size_t unsorted = 0;
    for (const auto& line : notes) {
        const auto kind = kinds.find(line);
        auto note = kind == kinds.end() ? std::nullopt : engineNote(line, kind->second);
        if (note) {
            facts.push_back(std::move(*note));
        } else {
            ++unsorted;
        }
    }
    const auto merged = export_completion::merged(removed);
    const size_t characters = merged.missingCharacters.size() + merged.invalidlyEmptyCharacters.size();
    if (characters) {
        // Joins the characters with single spaces and none at the ends, so three codes read "A B
        // C".
        const auto listed = [](const auto& codes) {
            std::string list;
            for (const auto code : codes) list += (list.empty() ? "" : " ") + unicode::utf8(static_cast<char32_t>(code));
            return list;
        };
        const std::string missing = listed(merged.missingCharacters);
        if (!missing.empty()) addOnce(details, "Characters the fonts cannot show are left out: " + missing);
        const std::string empty = listed(merged.invalidlyEmptyCharacters);
        if (!empty.empty()) addOnce(details, "Characters whose glyphs in the fonts are empty are left out: " + empty);
        section_left_out::Note removedCharacters;
        for (const auto code : merged.missingCharacters) removedCharacters.missingCharacters += static_cast<char32_t>(code);
        for (const auto code : merged.invalidlyEmptyCharacters) {
            removedCharacters.emptyGlyphCharacters += static_cast<char32_t>(code);
        }
        // The removed characters go in front, so the summary receives them before the engine's own
        // notes.
        facts.insert(facts.begin(), std::move(removedCharacters));
    }
    auto summary = section_left_out::summary(facts);
    // Unsorted lines reach the summary only when the facts yield no words: three of them give "3
    // notes on what is left out". Otherwise they appear in the details alone.
    if (summary.empty() && unsorted) summary = counted(unsorted, "note", "notes") + " on what is left out";
    return summary;
}

}  // namespace

// Gives nothing for an outcome without a status, for a stopped export and for a success with
// nothing to tell. Details run from failures through kept files to what was left out. A stop made
// from another window gets its notice in ExportReports::end.
std::optional<ExportReport> ExportReport::of(const ExportRunOutcome& outcome) {
    if (!outcome.status) return std::nullopt;
    const auto status = *outcome.status;
    if (status == ProofGenJob::Status::stoppedByUser) return std::nullopt;
    ExportReport report;
    for (const auto& line : outcome.failures) addOnce(report.details, line);
    for (const auto& line : outcome.keptElsewhereNotes) addOnce(report.details, line);
    report.keptFiles = outcome.keptElsewhere;
    std::string leftOut;
    // The application's engine delivers lines and facts separately. For the other engine,
    // engineLeftOutSummary derives the facts and also adds the detail lines, which is why it
    // receives report.details.
    if (outcome.engine == ExportEngine::app) {
        for (const auto& line : outcome.leftOut) addOnce(report.details, line);
        leftOut = section_left_out::summary(outcome.leftOutFacts);
    } else {
        leftOut = engineLeftOutSummary(outcome.results, report.details);
    }
    if (status == ProofGenJob::Status::completedSuccessfully) {
        // A PDF kept outside the export folder was made: the notice says where, as "Exported" does.
        std::string saved;
        if (report.keptFiles.size() == 1) {
            saved = "saved as \u201c" + paths::tildeAbbreviated(report.keptFiles.front().string()) + "\u201d instead";
        } else if (!report.keptFiles.empty()) {
            saved = counted(report.keptFiles.size(), "PDF", "PDFs") + " saved outside the export folder";
        }
        if (leftOut.empty() && saved.empty()) return std::nullopt;
        // When a PDF was saved elsewhere and something was also left out, savedElsewhere wins the
        // kind, while the summary tells both.
        report.kind = saved.empty() ? Kind::leftOut : Kind::savedElsewhere;
        // The comma appears only between two parts. One kept file gives "Exported — saved as
        // “~/a.pdf” instead", followed by ", " and the left-out text if there is any; without a
        // kept file the left-out text follows the dash directly.
        report.summary = "Exported \u2014 " + saved + (saved.empty() || leftOut.empty() ? "" : ", ") + leftOut;
        // Why the export folder was not used, in the same words: the notice is all a screen
        // reader says of the export.
        if (!saved.empty() && !outcome.keptElsewhereNotes.empty()) {
            report.summary += ". " + firstSentence(outcome.keptElsewhereNotes.front());
        }
        return report;
    }
    report.kind = Kind::failed;
    // A recorded failure is preferred because it names a cause. The general sentences below serve
    // only when there is none, and they go into the details as well.
    if (!outcome.failures.empty()) {
        report.summary = "Export failed: " + firstSentence(outcome.failures.front());
    } else if (outcome.exportedFiles.empty()) {
        report.summary = "Export failed: no PDF was made.";
        addOnce(report.details, "No PDF was made.");
    } else {
        report.summary = "Export failed: not every PDF was made.";
        addOnce(report.details, "Not every PDF was made.");
    }
    return report;
}

std::string ExportReport::detailsTitle() const {
    switch (kind) {
        case Kind::failed: return "The export failed";
        case Kind::savedElsewhere: return "Where the PDF was saved";
        case Kind::cancelled: return "The export was cancelled";
        // Leaves the switch for the shared return, which also covers a value outside the
        // enumeration.
        case Kind::leftOut: break;
    }
    return "What the PDF leaves out";
}

ExportReports& ExportReports::shared() {
    // Made on the first call and kept until the program ends. The language makes this
    // initialisation thread-safe, but the methods take no lock.
    static ExportReports reports;
    return reports;
}

// The pointer leads into reports_, and a later set() for the same proof can overwrite or erase
// what it points to. Copy what must last beyond that.
const ExportReport* ExportReports::report(const Uuid& proofID) const {
    const auto found = reports_.find(proofID);
    return found == reports_.end() ? nullptr : &found->second;
}

void ExportReports::set(const Uuid& proofID, std::optional<ExportReport> report) {
    const auto found = reports_.find(proofID);
    // With nothing to erase, or an equal report already stored, observers are not told. This
    // return also ensures that found is a real entry when the erase below is reached.
    if (!report && found == reports_.end()) return;
    if (report && found != reports_.end() && found->second == *report) return;
    if (report) {
        reports_[proofID] = std::move(*report);
    } else {
        reports_.erase(found);
    }
    // An observer may remove itself while it is told.
    const auto observers = observers_;
    // The store is already updated, so an observer calling report() sees the new state, or null
    // after an erase. Because a copy is walked, an observer removed during the loop is still
    // called this time, and one added must wait for the next change.
    for (const auto& [id, observer] : observers) observer(proofID);
}

void ExportReports::end(const Uuid& proofID, std::optional<ExportReport> report) {
    if (const auto cancelled = cancelledFrom_.find(proofID); cancelled != cancelledFrom_.end()) {
        // Copied first, because the erase destroys the string in the map. The mark is erased even
        // when a report was passed in, so it cannot affect the proof's next export.
        const std::string where = cancelled->second;
        cancelledFrom_.erase(cancelled);
        // What the export made before its stop (a failure already said) keeps its own report.
        if (!report) {
            const std::string window = where.empty() ? "another proof\u2019s window" : "\u201c" + where + "\u201d";
            // For the title "Demo" the summary says “Demo” and the detail says "the window
            // “Demo”". An empty title gives "another proof’s window" in both.
            const std::string detail = where.empty() ? "another proof\u2019s window" : "the window " + window;
            report = ExportReport{ExportReport::Kind::cancelled, "Export cancelled from " + window,
                                  {"The export was cancelled from " + detail + " before its PDF was made."}, {}};
        }
    }
    set(proofID, std::move(report));
    // Told after set() and without a test for change, so an export that ends with the same report
    // as before, or with none, still reaches these observers.
    const auto observers = endObservers_;
    for (const auto& [id, observer] : observers) observer(proofID);
}

void ExportReports::cancelledFrom(const Uuid& proofID, const std::string& windowTitle) {
    // A second call for the proof replaces the first title, and the mark stays until end() uses it
    // up.
    cancelledFrom_[proofID] = windowTitle;
}

// Both kinds of observer draw their ids from one counter, so an id is never in both maps. That
// lets removeObserver erase from both without knowing the kind; an unknown id erases nothing.
int ExportReports::observe(Observer observer) {
    observers_[++nextObserver_] = std::move(observer);
    return nextObserver_;
}

int ExportReports::observeEnds(Observer observer) {
    endObservers_[++nextObserver_] = std::move(observer);
    return nextObserver_;
}

void ExportReports::removeObserver(int id) {
    observers_.erase(id);
    endObservers_.erase(id);
}

}  // namespace kn
