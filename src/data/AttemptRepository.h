#pragma once

#include "data/QuestionTable.h"
#include "data/WriteResult.h"

#include <QString>
#include <QVector>

#include <functional>

class QuestionStore;

/// One attempt at a question: the answer the candidate settled on in one visit of it.
struct AttemptRecord
{
    QuestionKey key; ///< in tk, also for an exam paper's question
    qint64 startedAt = 0; ///< when the visit began, UTC seconds
    qint64 answeredAt = 0; ///< when the attempt was settled, UTC seconds
    int seconds = 0; ///< time spent on the question
    QString answer;
    bool right = false;
    bool fromExam = false;
    int clicks = 1; ///< how many times the answer changed before it settled
};

/// An attempt with what the bank holds of its question, for the candidate's own record.
struct AttemptDetail
{
    AttemptRecord attempt;
    QString sectionName; ///< the section's 细目; empty when the catalogue has none
    QString type; ///< empty, as the key, when the question is no longer in the bank
    QString key; ///< the right answer
};

/// What the memory model reads of an attempt.
struct AttemptOutcome
{
    QuestionKey key;
    qint64 id = 0; ///< grows with each attempt added
    qint64 answeredAt = 0; ///< UTC seconds
    bool right = false;
};

/// The attempts table: what the history, the review and the progress count.
namespace AttemptRepository {

/// Clicks of one question further apart than this belonged to two visits.
constexpr qint64 VisitGapSeconds = 600;

/// Adds @p attempt, and counts it in the summary per section and type.
WriteResult record(QuestionStore& store, const AttemptRecord& attempt);

/// Adds @p attempts as they are, within the caller's transaction; the summary is left for
/// refillSummary() to count once they are all in.
WriteResult add(QuestionStore& store, const QVector<AttemptRecord>& attempts);

/// The statement that fills the empty summary from the attempts.
QString summaryFill();
/// Whether the summary counts every attempt (an older program adds attempts without it).
bool summaryIsCurrent(QuestionStore& store);
/// Counts the summary afresh from the attempts, within the caller's transaction.
WriteResult refillSummary(QuestionStore& store);
/// Counts the summary afresh from the attempts, in a transaction of its own.
WriteResult rebuildSummary(QuestionStore& store);

/// Every attempt in the order they were settled; false with @p error when they cannot be read.
bool each(
    QuestionStore& store, const std::function<void(const AttemptRecord&)>& attempt, QString* error = nullptr);

/// How many attempts are numbered above @p id.
int countAfter(QuestionStore& store, qint64 id);

/// Attempts eachOutcomeByQuestion() reads at a time.
constexpr int OutcomeBatchRows = 20000;

/// The outcome of every attempt after the one numbered @p afterId, question by question
/// (codes without regard to case) and each question's oldest first, as the index of the
/// attempts holds them: no sort of the whole history, and no table of questions to gather
/// each one's attempts. They are read @p batchRows at a time, each batch a statement of its
/// own that is done before @p attempt sees its rows: between batches the bank is free, so
/// an answer stored meanwhile commits at once rather than after the whole pass (seconds on
/// a long history). An attempt added meanwhile is seen if its place comes after the batches
/// read. False with @p error when they cannot be read.
bool eachOutcomeByQuestion(QuestionStore& store, qint64 afterId,
    const std::function<void(const AttemptOutcome&)>& attempt, QString* error = nullptr,
    int batchRows = OutcomeBatchRows);

/// Every attempt as each() hands it, with its question's section name, type and key; one
/// row at a time, so that a long history is never held whole.
bool eachDetailed(
    QuestionStore& store, const std::function<void(const AttemptDetail&)>& attempt, QString* error = nullptr);

/// Turns the rows of the click history into attempts, within the caller's transaction:
/// consecutive rows of one question and source, no more than VisitGapSeconds apart, were
/// one visit, and its last row is the answer settled on.
WriteResult addFromClicks(QuestionStore& store);

} // namespace AttemptRepository
