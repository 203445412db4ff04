#pragma once

#include "data/AnswerRepository.h"
#include "data/AttemptRepository.h"
#include "data/QuestionTable.h"
#include "data/WriteResult.h"
#include "memory/MemoryFit.h"
#include "memory/MemoryModel.h"

#include <QDateTime>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

class QuestionStore;

/// Spaced review of the practised questions by a model of the candidate's memory: each
/// attempt updates the question's stability and difficulty, and the question is due again
/// on the first day its predicted recall is below the target.
namespace ReviewSchedule {

/// The moment an answer is given; tests pass a fixed one.
using Clock = std::function<QDateTime()>;
Clock systemClock();

/// The candidate's calendar day of @p moment (local time) as a day number.
qint64 dayOf(const QDateTime& moment);

/// The calendar day of moments, as dayOf() gives it, for many moments at once: each day's
/// bounds are worked out once, not each moment's time zone.
class DayOfMoment
{
public:
    qint64 operator()(qint64 secondsSinceEpoch);

private:
    struct Day
    {
        qint64 from; ///< its first second
        qint64 to; ///< the first second of the next day
        qint64 number;
    };
    std::vector<Day> m_days; ///< by their first second
    size_t m_last = 0; ///< the day found last
};

using Entry = ReviewEntry;
using Schedule = QVector<QPair<QuestionKey, Entry>>;

/// The model's weights and the recall, 0 to 1, below which a question is due.
struct Model
{
    MemoryParameters parameters = MemoryParameters::defaults();
    double target = MemoryModel::DefaultTargetRecall;
    /// The day number of the exam, 0 when none is set: a question that would fall below the
    /// target on that very day is due the day before.
    qint64 examDay = 0;
};
/// The model of this candidate: the weights fitted to their attempts when kept in @p store,
/// else the published ones, and the target and exam day of the settings.
Model currentModel(QuestionStore& store);

/// Where a question stands after an attempt on @p day. An entry without memory (written
/// by the fixed intervals of older programs) starts afresh.
Entry next(const Model& model, const std::optional<Entry>& current, bool right, qint64 day);

/// Where a question stands after @p attempts at it, oldest first, played through @p model
/// from no entry.
Entry replay(const Model& model, const QVector<AttemptRecord>& attempts);

/// Where a question stands after @p history, played through @p model from no entry.
Entry replay(const Model& model, const AttemptHistory& history);

/// Each practised question's attempts, oldest first, on the candidate's days.
struct Histories
{
    QVector<QuestionKey> keys;
    std::vector<AttemptHistory> attempts; ///< of the question of the same index in keys
    int count = 0; ///< the attempts read
    qint64 lastId = 0; ///< the newest attempt read, 0 when none
    qint64 earliest = std::numeric_limits<qint64>::max(); ///< the moment of the earliest read
    qint64 latest = std::numeric_limits<qint64>::min(); ///< the moment of the latest read
};
/// The histories of the attempts after the one numbered @p afterId, in the order of the
/// questions' keys; false with @p error when they cannot be read.
bool readHistories(QuestionStore& store, qint64 afterId, Histories& histories, QString* error = nullptr);

/// Every question of @p histories played through @p model.
Schedule replayAll(const Model& model, const Histories& histories);

/// Plays the attempts of @p newer on top of @p schedule: the entries of questions it has
/// go on from where they stand, the others start afresh.
void playOnto(Schedule& schedule, const Model& model, const Histories& newer);

/// Whether two models would schedule alike.
bool sameModel(const Model& a, const Model& b);

/// Applies an attempt to the stored entry of question @p key of tk, within the caller's
/// transaction.
WriteResult apply(QuestionStore& store, const QuestionKey& key, bool right, qint64 day, const Model& model);

/// The stored entry of question @p key, if it was practised.
std::optional<Entry> entry(QuestionStore& store, const QuestionKey& key);

/// How many questions of tk are due on or before @p day, no more than the daily cap.
int dueCount(QuestionStore& store, qint64 day);

/// Whether the schedule must be built again from the attempts: it holds entries of the
/// fixed intervals, or attempts that never reached it.
bool needsRebuild(QuestionStore& store);
/// Builds the whole schedule again by playing every attempt through @p model.
WriteResult rebuild(QuestionStore& store, const Model& model);
/// rebuild() within the caller's transaction.
WriteResult rebuildWithin(QuestionStore& store, const Model& model);

} // namespace ReviewSchedule
