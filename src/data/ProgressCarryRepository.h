#pragma once

#include "data/QuestionTable.h"
#include "data/WriteResult.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class QuestionStore;

/// A question of tk with its texts, as the carry of progress compares questions.
struct QuestionTexts
{
    QuestionKey key;
    QString type; ///< 题型
    QString answer; ///< 答案, the key
    QByteArray document; ///< 选项, UTF-8
    QByteArray stem; ///< 题干, UTF-8
};

/// A question of tk that holds something of the candidate's: its texts, and what it holds.
struct QuestionProgress
{
    QuestionTexts texts;
    QVariant given; ///< 答题
    bool favourite = false;
    QVariant notes; ///< zs
    bool hasAttempts = false;
};

/// What carrying a candidate's progress from an old edition of the bank into a new one reads
/// and writes beyond the other repositories: the old questions that hold progress, the new
/// questions' texts, and writes that never replace what the new bank holds.
namespace ProgressCarryRepository {

/// Every question of tk with an answer, a favourite mark, notes or attempts, one at a time;
/// false with @p error when they cannot be read to the end.
bool eachWithProgress(QuestionStore& store, const std::function<void(const QuestionProgress&)>& question,
    QString* error = nullptr);

/// Every question of tk with its texts, one at a time.
bool eachQuestion(QuestionStore& store, const std::function<void(const QuestionTexts&)>& question,
    QString* error = nullptr);

/// How many questions tk holds.
qint64 questionCount(QuestionStore& store);

/// How many questions of tk have the key @p key.
int questionsWithKey(QuestionStore& store, const QuestionKey& key);

/// Writes @p answer into 答题 of question @p key unless it holds an answer; Done with no row
/// then.
WriteResult carryAnswer(QuestionStore& store, const QuestionKey& key, const QString& answer);

/// The notes (zs) of question @p key; null when it has none or is not there.
QVariant notes(QuestionStore& store, const QuestionKey& key);

/// Whether question @p key has attempts or an entry in the review schedule.
bool hasHistory(QuestionStore& store, const QuestionKey& key);

} // namespace ProgressCarryRepository
