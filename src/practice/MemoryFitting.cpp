#include "practice/MemoryFitting.h"

#include "data/AnswerRepository.h"
#include "data/AttemptRepository.h"
#include "data/QuestionStore.h"

#include <optional>

namespace MemoryFitting {

bool isDue(QuestionStore& store)
{
    const int attempts = AnswerRepository::attemptCount(store);
    if (attempts < CalibrationAttempts)
        return false;
    const AnswerRepository::FittedWeights fitted = AnswerRepository::fittedWeights(store);
    return fitted.weights.isEmpty() || attempts >= fitted.attempts + fitted.attempts / 5;
}

Prepared prepare(const QString& path, const ReviewSchedule::Model& basis)
{
    Prepared prepared;
    prepared.basis = basis;
    prepared.model = basis;
    QuestionStore store;
    if (!store.open(path, QuestionStore::Mode::ReadOnly)) {
        prepared.error = store.failure().engineText;
        return prepared;
    }
    ReviewSchedule::Histories histories;
    if (!ReviewSchedule::readHistories(store, 0, histories, &prepared.error))
        return prepared;
    store.close();
    FitOptions options;
    options.minAttempts = MinimumAttempts;
    prepared.fit = MemoryFit::fit(histories.attempts, options);
    prepared.fit.attempts = histories.count;
    prepared.lastAttempt = histories.lastId;
    prepared.lastMoment = histories.latest;
    // As the weights will read back from the bank.
    const auto& w = prepared.fit.parameters.w;
    prepared.model.parameters = MemoryParameters::fromWeights(w.data(), w.size());
    if (!ReviewSchedule::sameModel(prepared.model, basis))
        prepared.schedule = ReviewSchedule::replayAll(prepared.model, histories);
    return prepared;
}

namespace {

// The prepared schedule brought up to the bank's attempts, when the bank's model was still
// the one the fit began with and the attempts added since came after those it read: older
// ones (a record carried in) belong between them, and a full replay puts them there.
std::optional<ReviewSchedule::Schedule> brought(QuestionStore& store, const Prepared& prepared,
    const ReviewSchedule::Model& before, const ReviewSchedule::Model& now)
{
    if (prepared.lastAttempt == 0 || !ReviewSchedule::sameModel(prepared.basis, before)
        || !ReviewSchedule::sameModel(prepared.model, now))
        return std::nullopt;
    const int added = AttemptRepository::countAfter(store, prepared.lastAttempt);
    if (AnswerRepository::attemptCount(store) - added != prepared.fit.attempts)
        return std::nullopt;
    ReviewSchedule::Histories newer;
    if (added > 0
        && (!ReviewSchedule::readHistories(store, prepared.lastAttempt, newer)
            || newer.earliest < prepared.lastMoment))
        return std::nullopt;
    ReviewSchedule::Schedule schedule = prepared.schedule;
    ReviewSchedule::playOnto(schedule, now, newer);
    return schedule;
}

} // namespace

WriteResult keep(QuestionStore& store, const Prepared& prepared)
{
    const FitResult& result = prepared.fit;
    AnswerRepository::FittedWeights fitted;
    fitted.attempts = result.attempts;
    // Weights no better than the published ones are kept as those: the fit is not tried
    // again until the attempts have grown.
    fitted.weights = QVector<double>(result.parameters.w.begin(), result.parameters.w.end());
    fitted.recallShift = result.recall.shift;
    fitted.recallSlope = result.recall.slope;
    fitted.recallPerLogDay = result.recall.perLogDay;
    const ReviewSchedule::Model before = ReviewSchedule::currentModel(store);
    return store.writeTransaction([&] {
        const WriteResult kept = AnswerRepository::setFittedWeights(store, fitted);
        if (!kept.isDone())
            return kept;
        // A fit that kept the weights (below 1,000 attempts, or none better) leaves the
        // schedule as it is: replaying every question would give the same one again.
        const ReviewSchedule::Model model = ReviewSchedule::currentModel(store);
        if (model.parameters == before.parameters)
            return kept;
        if (const auto schedule = brought(store, prepared, before, model))
            return AnswerRepository::replaceSchedule(store, *schedule);
        return ReviewSchedule::rebuildWithin(store, model);
    });
}

} // namespace MemoryFitting
