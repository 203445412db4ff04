/*
 * Prints a carry outcome as text to out. When the status is Carried, one line of carried counts is
 * followed by optional lines for the memory model and re-judged attempts. Then, whatever the
 * status, it prints how the old bank's questions were matched and one line per unmatched question.
 */
#include "CarryReport.h"
#include "Counted.h"

void printCarryReport(
    const ProgressCarry::Outcome& outcome, const QString& oldPath, const QString& newPath, QTextStream& out)
{
    const ProgressCarry::Report& r = outcome.report;
    if (outcome.status == ProgressCarry::Outcome::Status::Carried) {
        out << newPath << ": carried from " << oldPath << ": " << counted(r.answers, "answer") << ", "
            << counted(r.favourites, "favourite") << ", " << counted(r.notes, "note") << ", "
            << counted(r.attempts, "attempt") << " (" << counted(r.reviewed, "question")
            << " put in review)\n";
        if (r.weights)
            out << "  the memory model fitted to the candidate came along\n";
        if (r.rejudged > 0)
            out << "  " << counted(r.rejudged, "attempt") << " judged again by the keys of " << newPath
                << '\n';
    }
    // Printed for every status, so a carry that wrote nothing still shows how matching went.
    out << oldPath << ": " << counted(r.questions, "question") << " with progress: " << r.byNumber
        << " matched by section and number, " << r.byText << " by text, " << r.unmatched.size()
        << " not matched\n";
    if (r.kept > 0)
        out << "  kept as they were in " << newPath << ": " << counted(r.kept, "question") << '\n';
    for (const ProgressCarry::Unmatched& u : r.unmatched) {
        // Section code, number, type and text, separated by two spaces.
        out << "  not matched: " << u.key.code << "  " << u.key.number << "  " << u.type << "  " << u.text;
        if (u.ambiguous)
            out << "  (several questions of " << newPath << " have its text)";
        out << '\n';
    }
}
