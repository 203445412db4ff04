#pragma once

#include "data/QuestionTable.h"
#include "data/RowSet.h"
#include "data/StreamedRow.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QuestionStore;

/// Listed rows' rowids, types and keys (答案), read beforehand in a listing's order, as of
/// the bank's revision then (SearchTextRepository::revision()).
struct ListedKeys
{
    qint64 revision = -1;
    std::vector<qint64> rowids;
    std::vector<quint8> types; ///< indexes into typeNames
    std::vector<QByteArray> typeNames;
    QByteArray keys;
    std::vector<quint32> keyEnds;

    size_t size() const { return rowids.size(); }
    QByteArrayView key(size_t i) const
    {
        const quint32 from = i == 0 ? 0 : keyEnds[i - 1];
        return QByteArrayView(keys.constData() + from, keyEnds[i] - from);
    }
    /// Appends a row; false, appending nothing, past 256 distinct types.
    bool append(qint64 rowid, QByteArrayView type, QByteArrayView key);
    /// Gives back the room growing left spare.
    void squeeze();
};

/// What the question list shows: a select of the list's columns with its bound values.
/// The functions below build them; an empty statement lists nothing.
struct QuestionListing
{
    QString sql;
    QVariantList params;
    /// The table the listed rows live in (the paper's listings read the working set).
    QuestionTable table = QuestionTable::Bank;
    /// For a listing of many rows picked by rowid: those rowids, ascending. Its keys are
    /// then read by one pass over the table's order, keeping these, which costs a tenth
    /// of the statement's list of a hundred thousand numbers.
    std::shared_ptr<const std::vector<qint64>> picked = nullptr;
    /// The listed rows' keys when already known: eachKey() hands them over instead of
    /// reading, while the bank has not changed since they were read.
    std::shared_ptr<const ListedKeys> known = nullptr;
};

/// The listings of the question list and the question sets a grading goes through. Every
/// listing but a search's orders by 题型 and sj.
namespace QuestionListRepository {

/// Which questions of a listing, by their answer (答题).
enum class Answers
{
    All,
    Answered,
    Unanswered,
    Wrong
};

/// The columns a listing reads, in place of "*": the covering indexes hold them.
QString columns();

/// The questions of section @p code of tk.
QuestionListing section(const QString& code);
/// Those of them with @p answers whose type occurs in @p types (type names run together;
/// an empty text matches none).
QuestionListing section(const QString& code, Answers answers, const QString& types);
/// Every question of tk.
QuestionListing bank();
/// The favourites across tk with @p answers (All, Answered or Wrong).
QuestionListing favourites(Answers answers);
/// The questions of tk due for review on or before @p day: the @p cap most urgent (the
/// lowest predicted recall), most urgent first.
QuestionListing due(qint64 day, int cap);
/// The same @p cap questions filtered, in the list's usual order.
QuestionListing due(qint64 day, int cap, Answers answers, const QString& types);
/// The exam paper in kstk.
QuestionListing paper();
QuestionListing paper(Answers answers, const QString& types);

/// The answered questions of tk (Answered) or the wrong ones (Wrong), grouped by section.
QuestionListing searchAnswers(Answers answers);
/// The questions of tk with @p keyword in the stem extract tg, the option extract xx or
/// either, grouped by section; an empty listing when neither is chosen. Latin case is
/// ignored, an empty text holds nothing, and quotes, % and _ are found as themselves.
QuestionListing searchKeyword(const QString& keyword, bool inStem, bool inOptions);
/// The questions at @p rowids of tk, in the order of the keyword search. @p bankSize
/// (questions in tk) picks between looking each one up and one pass over the list index.
QuestionListing searchHits(const std::vector<qint64>& rowids, int bankSize);
/// The same for hits whose keys are known, in the search's order.
QuestionListing searchHits(std::shared_ptr<const ListedKeys> hits, int bankSize);

/// Hands every question of tk to @p each in the order of the keyword search (section, type,
/// sj) as its rowid, 题型 and 答案, valid during the call only. False, with the engine's
/// words in @p error, when they cannot all be read.
bool eachInSearchOrder(QuestionStore& store,
    const std::function<void(qint64 rowid, QByteArrayView type, QByteArrayView key)>& each,
    QString* error = nullptr);

/// Reads @p listing.
RowSet read(QuestionStore& store, const QuestionListing& listing);

/// True when @p listing selects columns() from its rows, as every listing built here
/// does: eachKey() can then read it narrower.
bool isNarrowable(const QuestionListing& listing);

/// Reads @p listing's rows in its order, each as its rowid, 题型 and 答案 only: what a
/// list needs to count and number its rows before any is shown. False, with the engine's
/// words in @p error, when it cannot be read to its end.
bool eachKey(QuestionStore& store, const QuestionListing& listing,
    const std::function<void(qint64 rowid, QByteArrayView type, QByteArrayView key)>& each,
    QString* error = nullptr);

/// The listing's columns (columns(), from column 1) of the rows at @p rowids of @p table,
/// each with its rowid in column 0, in no particular order; rows no longer there are
/// left out.
bool eachRowAt(QuestionStore& store, QuestionTable table, const std::vector<qint64>& rowids,
    const std::function<void(const StreamedRow& row)>& each);

/// What a grading, the score report and the paper go through: the whole working set,
/// or section @p sectionCode of the bank, by type and sj, with the texts.
RowSet questionSet(QuestionStore& store, QuestionTable table, const QString& sectionCode);

} // namespace QuestionListRepository
