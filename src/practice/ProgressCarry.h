#pragma once

#include "data/AnswerRepository.h"
#include "data/AttemptRepository.h"
#include "data/QuestionTable.h"
#include "data/WriteResult.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class QuestionStore;

/// Carrying a candidate's progress from an old edition of the bank into a new one: answers,
/// favourite marks, notes, attempts, and the review state the attempts make. A question of
/// the old bank goes to the question of the new one with its section and number when their
/// texts agree, otherwise to the one question of the new bank with its text. Nothing the new
/// bank holds of its own is replaced, and the carry is written in one transaction or not at all.
namespace ProgressCarry {

/// A question of the old bank with progress that no question of the new bank takes.
struct Unmatched
{
    QuestionKey key;
    QString type;
    QString text; ///< the start of its text
    /// Several questions of the new bank have its text (else none has).
    bool ambiguous = false;
};

/// What a carry found and wrote.
struct Report
{
    int questions = 0; ///< questions of the old bank with progress
    int byNumber = 0; ///< matched by section and number, their texts agreeing
    int byText = 0; ///< matched by their text alone
    QVector<Unmatched> unmatched;

    int answers = 0;
    int favourites = 0;
    int notes = 0;
    int attempts = 0;
    int reviewed = 0; ///< questions put in review by their carried attempts
    bool weights = false; ///< the memory model fitted to the candidate came along
    /// Matched questions of which something stayed as the new bank had it (an answer, notes,
    /// attempts of its own) in place of the old bank's.
    int kept = 0;
    /// Carried attempts that the new bank's key judges otherwise than the old one did.
    int rejudged = 0;

    int carried() const { return answers + favourites + notes + attempts; }
};

/// Which bank a failure concerns.
enum class Bank
{
    Old,
    New
};

/// What the old bank offers the new one, matched: read by plan(), written by apply().
struct Plan
{
    struct Question
    {
        QuestionKey target; ///< in the new bank
        QVariant given; ///< 答题 to carry; null for none
        bool favourite = false;
        QString notes; ///< null for none
        /// Keyed to the target, oldest first, judged by the new bank's key.
        QVector<AttemptRecord> attempts;
        int rejudged = 0;
    };
    QVector<Question> questions;
    AnswerRepository::FittedWeights weights;
    Report report;
    /// Why the banks could not be read; Done when they were.
    WriteResult failure = WriteResult::done(0);
    Bank failedBank = Bank::Old;
    bool cancelled = false;
};

struct Outcome
{
    enum class Status
    {
        Carried,
        /// Nothing to carry: the old bank holds no progress, none of it matched, or the new
        /// bank had its own of all of it.
        Nothing,
        /// Nothing was written: see failure.
        Failed,
        Cancelled
    };
    Status status = Status::Nothing;
    /// What was matched; what was written only when Carried (and what the new bank kept
    /// when Nothing).
    Report report;
    WriteResult failure = WriteResult::done(0);
    Bank failedBank = Bank::Old;
};

/// Told how far the reading got, now and then; returning false cancels it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

/// Reads the old bank at @p oldPath and the new one at @p newPath, each through a read-only
/// connection of its own, and matches their questions: for a worker thread. An old bank of an
/// older version is read from an upgraded copy in a temporary folder; no file is changed.
Plan plan(const QString& oldPath, const QString& newPath, const Progress& progress = {});

/// Writes @p plan into @p store, the new bank, in one transaction; a failure anywhere
/// leaves the bank as it was.
Outcome apply(QuestionStore& store, const Plan& plan);

/// plan() and apply() in turn.
Outcome carry(const QString& oldPath, QuestionStore& store, const Progress& progress = {});

} // namespace ProgressCarry
