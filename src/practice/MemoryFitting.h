#pragma once

#include "data/WriteResult.h"
#include "memory/MemoryFit.h"
#include "practice/ReviewSchedule.h"

#include <QString>

class QuestionStore;

/// Fitting the memory model to the candidate's own attempts: once they have enough, and
/// again each time they have a fifth more than at the last fit. The weights wait for more
/// attempts than the bend of their recall to the candidate's reviews, which has three terms
/// to learn, not nineteen.
namespace MemoryFitting {

constexpr int MinimumAttempts = 1000;
constexpr int CalibrationAttempts = 200;

/// Whether the attempts in @p store call for a fit.
bool isDue(QuestionStore& store);

/// A fit made on a worker thread, ready for the window to keep.
struct Prepared
{
    FitResult fit;
    /// The model of the bank when the fit began, and the one its weights make.
    ReviewSchedule::Model basis;
    ReviewSchedule::Model model;
    /// Every practised question played through model, up to the attempt numbered
    /// lastAttempt, answered at lastMoment the latest; empty when model schedules as basis does.
    ReviewSchedule::Schedule schedule;
    qint64 lastAttempt = 0;
    qint64 lastMoment = 0;
    /// Why the bank could not be read, when it could not.
    QString error;
};

/// Reads every attempt of the bank at @p path through a connection of its own, fits the
/// weights to them and replays the schedule under them: for a worker thread. @p basis is
/// the bank's model as the window has it now.
Prepared prepare(const QString& path, const ReviewSchedule::Model& basis);

/// Keeps the weights of @p prepared, with the attempts they were fitted on, and the review
/// schedule under them: the prepared one with the attempts added since, or, when the bank
/// changed otherwise meanwhile, one built again from every attempt. One transaction.
WriteResult keep(QuestionStore& store, const Prepared& prepared);

} // namespace MemoryFitting
