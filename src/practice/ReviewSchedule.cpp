/*
 * Turns a candidate's attempts into review entries through a memory model. currentModel gathers
 * the fitted weights, target recall and exam day; next advances one entry by one attempt, and
 * replay and playThrough fold a question's attempts through it, oldest first. readHistories
 * streams stored outcomes grouped by question into Histories, with DayOfMoment turning moments
 * into local day numbers. replayAll builds a Schedule from nothing, and playOnto extends an
 * existing one. apply, rebuild and rebuildWithin write results through AnswerRepository, with
 * rebuild wrapping rebuildWithin in the store's write transaction.
 */
#include "practice/ReviewSchedule.h"

#include "data/AttemptRepository.h"
#include "data/QuestionStore.h"
#include "data/Settings.h"
#include "data/VectorState.h"
#include "memory/ReviewPlanner.h"

#include <algorithm>
#include <limits>

namespace ReviewSchedule {

Clock systemClock()
{
    // The lambda reads the time at each call, not once when the clock is made.
    return [] { return QDateTime::currentDateTime(); };
}

qint64 dayOf(const QDateTime& moment)
{
    // Two moments on the same local date give the same number whatever their hour, so elapsed days
    // in next() are a plain subtraction.
    return moment.toLocalTime().date().toJulianDay();
}

Model currentModel(QuestionStore& store)
{
    Model model;
    // The setting is read as a percentage: 90 becomes a target recall of 0.9.
    model.target = Settings::reviewTarget() / 100.0;
    const QDate exam = Settings::examDate();
    // An unset or invalid exam date becomes 0, which Model reads as no exam.
    model.examDay = exam.isValid() ? exam.toJulianDay() : 0;
    const QVector<double> fitted = AnswerRepository::fittedWeights(store).weights;
    model.parameters = MemoryParameters::fromWeights(fitted.constData(), size_t(fitted.size()));
    return model;
}

Entry next(const Model& model, const std::optional<Entry>& current, bool right, qint64 day)
{
    // Elapsed days are clamped at zero, so an attempt dated before the entry's last day counts as
    // the same day: lastDay 100 and day 98 give 0. With no entry, or one without memory, the state
    // starts from first().
    const Grade grade = gradeOf(right);
    const MemoryState state = current && current->hasMemory()
        ? MemoryModel::next(model.parameters, { current->stability, current->difficulty },
            double(qMax<qint64>(0, day - current->lastDay)), grade)
        : MemoryModel::first(model.parameters, grade);
    Entry entry;
    entry.stability = state.stability;
    entry.difficulty = state.difficulty;
    entry.lastDay = day;
    // firstRight is set from this attempt only when no entry exists; every later attempt copies it
    // on, even when the memory starts afresh.
    entry.firstRight = current ? current->firstRight : int(right);
    entry.dueDay = ReviewPlanner::dueDay({ state, day }, model.target, model.examDay);
    return entry;
}

qint64 DayOfMoment::operator()(qint64 secondsSinceEpoch)
{
    const qint64 t = secondsSinceEpoch;
    // Attempts of one question arrive in order, so most moments fall in the day found last and
    // need no search. The size check also covers the empty cache, where m_last is 0.
    if (m_last < m_days.size() && m_days[m_last].from <= t && t < m_days[m_last].to)
        return m_days[m_last].number;
    // upper_bound finds the first cached day starting after t, so only the day before it can hold
    // t.
    auto at = std::upper_bound(
        m_days.begin(), m_days.end(), t, [](qint64 moment, const Day& day) { return moment < day.from; });
    if (at != m_days.begin() && t < std::prev(at)->to) {
        m_last = size_t(std::prev(at) - m_days.begin());
        return m_days[m_last].number;
    }
    // A day not yet cached is worked out from the local date, from its midnight to the next one.
    const QDate date = QDateTime::fromSecsSinceEpoch(t).toLocalTime().date();
    const Day day { date.startOfDay().toSecsSinceEpoch(), date.addDays(1).startOfDay().toSecsSinceEpoch(),
        date.toJulianDay() };
    // A day the clocks skip into or out of oddly is not kept, and worked out each time.
    if (day.from > t || t >= day.to)
        return day.number;
    // Inserting at the search position keeps m_days ordered by first second, which the next
    // upper_bound relies on.
    m_last = size_t(m_days.insert(at, day) - m_days.begin());
    return day.number;
}

Entry replay(const Model& model, const QVector<AttemptRecord>& attempts)
{
    std::optional<Entry> e;
    // Each record's answeredAt is read as seconds since the epoch, and each step feeds on the
    // entry of the step before.
    for (const AttemptRecord& a : attempts)
        e = next(model, e, a.right, dayOf(QDateTime::fromSecsSinceEpoch(a.answeredAt)));
    // No attempts give a default Entry.
    return e.value_or(Entry());
}

namespace {

std::optional<Entry> playThrough(const Model& model, std::optional<Entry> e, const AttemptHistory& history)
{
    for (const Attempt& a : history)
        e = next(model, e, a.right(), qint64(a.day));
    return e;
}

// 代码 compares as the bank's index does: without case, of ASCII letters only.
bool sameQuestion(const QuestionKey& a, const QuestionKey& b)
{
    // For example, codes "Ab" and "aB" match, but letters outside A to Z must match exactly.
    if (a.number != b.number || a.code.size() != b.code.size())
        return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.code.size(); ++i) {
        if (fold(a.code[i].unicode()) != fold(b.code[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

Entry replay(const Model& model, const AttemptHistory& history)
{
    return playThrough(model, std::nullopt, history).value_or(Entry());
}

bool readHistories(QuestionStore& store, qint64 afterId, Histories& histories, QString* error)
{
    // One converter for the whole read, so its cache of days serves every attempt of every
    // question.
    DayOfMoment dayOfMoment;
    return AttemptRepository::eachOutcomeByQuestion(
        store, afterId,
        [&](const AttemptOutcome& a) {
            // A new key and an empty history are appended together, keeping keys and attempts at
            // equal indexes. A new group starts only when the key differs from the last one, so
            // this relies on the repository delivering each question's outcomes together.
            if (histories.keys.isEmpty() || !sameQuestion(histories.keys.constLast(), a.key)) {
                histories.keys.append(a.key);
                histories.attempts.emplace_back();
            }
            histories.attempts.back().emplace_back(double(dayOfMoment(a.answeredAt)), a.right);
            // The totals add to what histories already held. lastId can be passed back as afterId
            // to read only newer attempts.
            ++histories.count;
            histories.lastId = qMax(histories.lastId, a.id);
            // earliest starts at the largest value, so the first attempt read always replaces it.
            histories.earliest = qMin(histories.earliest, a.answeredAt);
            histories.latest = qMax(histories.latest, a.answeredAt);
        },
        error);
}

Schedule replayAll(const Model& model, const Histories& histories)
{
    // The memory's arithmetic would run slow after a string hash of the reading.
    VectorState::clear();
    Schedule schedule;
    schedule.reserve(histories.keys.size());
    for (qsizetype i = 0; i < histories.keys.size(); ++i)
        schedule.append({ histories.keys[i], replay(model, histories.attempts[size_t(i)]) });
    return schedule;
}

void playOnto(Schedule& schedule, const Model& model, const Histories& newer)
{
    for (qsizetype i = 0; i < newer.keys.size(); ++i) {
        const QuestionKey& key = newer.keys[i];
        // Keys are matched by a linear search with the same case rule as reading.
        const auto found = std::find_if(schedule.begin(), schedule.end(),
            [&key](const QPair<QuestionKey, Entry>& e) { return sameQuestion(e.first, key); });
        const AttemptHistory& attempts = newer.attempts[size_t(i)];
        if (found == schedule.end())
            schedule.append({ key, replay(model, attempts) });
        else
            found->second = playThrough(model, found->second, attempts).value_or(Entry());
    }
}

bool sameModel(const Model& a, const Model& b)
{
    // Values are compared exactly, so any change of weight, target or exam day counts as a
    // different model.
    return a.parameters == b.parameters && a.target == b.target && a.examDay == b.examDay;
}

std::optional<Entry> entry(QuestionStore& store, const QuestionKey& key)
{
    return AnswerRepository::reviewEntry(store, key);
}

WriteResult apply(QuestionStore& store, const QuestionKey& key, bool right, qint64 day, const Model& model)
{
    // The stored entry is read, advanced by this attempt and written back; no transaction is
    // opened here.
    return AnswerRepository::setReviewEntry(store, key, next(model, entry(store, key), right, day));
}

int dueCount(QuestionStore& store, qint64 day)
{
    // The daily cap from the settings bounds the count.
    return AnswerRepository::dueCount(store, day, Settings::reviewCap());
}

bool needsRebuild(QuestionStore& store)
{
    if (AnswerRepository::hasEntryWithoutMemory(store))
        return true;
    // With the greatest possible day and a cap of 1, the count is 0 only when no entry is due on
    // any day, although attempts exist.
    return AnswerRepository::hasAttempts(store)
        && AnswerRepository::dueCount(store, std::numeric_limits<qint64>::max(), 1) == 0;
}

WriteResult rebuild(QuestionStore& store, const Model& model)
{
    return store.writeTransaction([&] { return rebuildWithin(store, model); });
}

WriteResult rebuildWithin(QuestionStore& store, const Model& model)
{
    Histories histories;
    QString error;
    // An afterId of 0 reads the attempts from the start.
    if (!readHistories(store, 0, histories, &error))
        return WriteResult::failed(StoreFailure { StoreFailure::Kind::Other, error });
    return AnswerRepository::replaceSchedule(store, replayAll(model, histories));
}

} // namespace ReviewSchedule
