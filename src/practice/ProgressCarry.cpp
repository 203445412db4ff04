/*
 * Carries a candidate's progress from an old bank into a new one in two steps. plan() reads both
 * banks through read-only connections of its own and matches their questions; apply() writes the
 * match into the new bank's store in one transaction. A question first matches by section and
 * number, taken only when stored or plain-text digests agree and the new bank has that key once;
 * the rest match by a text digest that exactly one new question carries and no numbered match
 * already took. Matched attempts are rekeyed to their targets and judged again by the new bank's
 * key, and write() adds only what the new bank lacks, counting what it kept.
 */
#include "practice/ProgressCarry.h"

#include "data/AnswerRule.h"
#include "data/ProgressCarryRepository.h"
#include "data/QuestionRepository.h"
#include "data/QuestionStore.h"
#include "practice/ReviewSchedule.h"
#include "richtext/RichText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

namespace ProgressCarry {
namespace {

// How much of an unmatched question's text the report shows.
constexpr int StartChars = 20;

// 代码 compares without case in the bank.
QString idOf(const QuestionKey& key)
{
    // Both banks' questions are looked up by this id, so codes that differ only in case meet in
    // the same hash entry.
    return key.code.toLower() + u'/' + key.number;
}

// Drops every character QChar counts as space, so texts that differ only in spacing or line breaks
// give the same result.
QString withoutBlanks(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            s += c;
    }
    return s;
}

// Notes whose plain text is only blanks count as none: they are not carried from the old bank and
// do not count as the new bank's own.
bool hasText(const QString& richText)
{
    return !withoutBlanks(RichText::plainText(richText.toUtf8())).isEmpty();
}

// 选项 holds the whole question; a few questions hold theirs in 题干 alone.
QString plainOf(const QuestionTexts& q)
{
    // Falls back to the stem only when the document gives no non-blank text.
    QString text = q.document.isEmpty() ? QString() : RichText::plainText(q.document);
    if (withoutBlanks(text).isEmpty() && !q.stem.isEmpty())
        text = RichText::plainText(q.stem);
    return text;
}

// Texts are compared by digest: a large bank's texts are never held all at once.
QByteArray comparedDigest(const QString& type, const QString& plain)
{
    // The upper-cased type goes in too, so the same text under another type gives another digest.
    return QCryptographicHash::hash(
        (type.toUpper() + u'\n' + withoutBlanks(plain)).toUtf8(), QCryptographicHash::Sha1);
}

// Equal stored texts read as equal plain texts: this digest spares reading the rich text of
// the questions an edition left as they were.
QByteArray storedDigest(const QuestionTexts& q)
{
    // Each part is prefixed by its byte length and ":", so a document "ab" with stem "c" does not
    // digest like a document "a" with stem "bc".
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QByteArray& part : { q.type.toUpper().toUtf8(), q.document, q.stem }) {
        h.addData(QByteArray(QByteArray::number(part.size()) + ':'));
        h.addData(part);
    }
    return h.result();
}

QString startOf(const QString& plain)
{
    // simplified() collapses runs of whitespace first; a 30-character text shows its first 20
    // characters and an ellipsis, a text of 20 or fewer shows whole.
    const QString s = plain.simplified();
    return s.size() <= StartChars ? s : s.left(StartChars) + u'…';
}

struct Target
{
    QuestionKey key;
    QString answer; ///< its key, by which the carried attempts are judged
};

// A question of the old bank with progress, on its way to a question of the new one.
struct Candidate
{
    QuestionKey key;
    QString type;
    QString start;
    QByteArray stored;
    QByteArray compared;
    QVariant given;
    bool favourite = false;
    QString notes;
    int rowsWithKey = 0; ///< questions of the new bank with its section and number
    std::optional<Target> target;
    bool byText = false;
    bool ambiguous = false;
};

// The old bank through a connection of its own. A read-only open reads a bank of an older
// version as it is, without the records later versions keep: such a bank is read from an
// upgraded copy.
WriteResult openOld(const QString& path, QuestionStore& store, std::optional<QTemporaryDir>& folder)
{
    // A bank already at the current schema is read in place, and folder stays empty.
    if (!store.open(path, QuestionStore::Mode::ReadOnly))
        return WriteResult::failed(store.failure());
    if (store.schemaVersion() >= QuestionStore::SchemaVersion)
        return WriteResult::done(0);
    store.close();
    // The temporary folder lives in the caller's optional, so it lasts as long as the store opened
    // on the copy; QTemporaryDir removes it when plan() returns.
    folder.emplace();
    const QString copy = folder->filePath(QStringLiteral("old.db"));
    if (!folder->isValid() || !QFile::copy(path, copy))
        return WriteResult::failed(QStringLiteral("无法在临时文件夹中复制一份旧题库来升级"));
    // The copy gets owner read and write permission, so it can be opened for writing and upgraded
    // even when the original file is read-only.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!store.open(copy))
        return WriteResult::failed(store.failure());
    return WriteResult::done(0);
}

// Wraps a reader's error text as a failure of kind Other.
WriteResult readFailure(const QString& error)
{
    return WriteResult::failed(StoreFailure { StoreFailure::Kind::Other, error });
}

// The weights go first, and only into a bank that has none of its own, so the model read next
// already replays the carried attempts under them.
WriteResult write(QuestionStore& store, const Plan& plan, Report& r)
{
    // The weights fitted to the candidate's attempts replay them into the review state they had.
    if (!plan.weights.weights.isEmpty() && AnswerRepository::fittedWeights(store).weights.isEmpty()) {
        const WriteResult kept = AnswerRepository::setFittedWeights(store, plan.weights);
        if (!kept.isDone())
            return kept;
        r.weights = true;
    }
    const ReviewSchedule::Model model = ReviewSchedule::currentModel(store);
    for (const Plan::Question& q : plan.questions) {
        bool kept = false;
        // A write that changed no rows means the new bank already held its own value, and the
        // question counts as kept.
        const auto count = [&kept](const WriteResult& w, int& counter) {
            if (w.rows() > 0)
                ++counter;
            else
                kept = true;
        };
        if (!q.given.isNull()) {
            const WriteResult w = ProgressCarryRepository::carryAnswer(store, q.target, q.given.toString());
            if (!w.isDone())
                return w;
            count(w, r.answers);
        }
        if (q.favourite) {
            const WriteResult w = QuestionRepository::markFavourite(store, q.target);
            if (!w.isDone())
                return w;
            // Favourites count by rows changed and never mark a question as kept.
            r.favourites += w.rows();
        }
        if (!q.notes.isNull()) {
            const QVariant own = ProgressCarryRepository::notes(store, q.target);
            // Notes with text already in the new bank stay; carried notes replace only empty ones.
            if (own.isNull() || !hasText(own.toString())) {
                const WriteResult w = QuestionRepository::setNotes(store, q.target, q.notes);
                if (!w.isDone())
                    return w;
                count(w, r.notes);
            } else {
                kept = true;
            }
        }
        if (!q.attempts.isEmpty()) {
            // Attempts carry all or none per question: any history of the target's own keeps every
            // old attempt out.
            if (ProgressCarryRepository::hasHistory(store, q.target)) {
                kept = true;
            } else {
                const WriteResult added = AttemptRepository::add(store, q.attempts);
                if (!added.isDone())
                    return added;
                const WriteResult scheduled = AnswerRepository::setReviewEntry(
                    store, q.target, ReviewSchedule::replay(model, q.attempts));
                if (!scheduled.isDone())
                    return scheduled;
                r.attempts += int(q.attempts.size());
                r.rejudged += q.rejudged;
                ++r.reviewed;
            }
        }
        // kept counts questions, at most one each, however many of their parts stayed.
        r.kept += kept ? 1 : 0;
    }
    // The attempt summary is refilled only when attempts were added.
    if (r.attempts > 0) {
        const WriteResult counted = AttemptRepository::refillSummary(store);
        if (!counted.isDone())
            return counted;
    }
    // With nothing carried the result is nothing, which apply() turns into Status::Nothing.
    return r.carried() > 0 ? WriteResult::done(r.carried()) : WriteResult::nothing(QString());
}

} // namespace

Plan plan(const QString& oldPath, const QString& newPath, const Progress& progress)
{
    Plan p;
    const auto fail = [&p](Bank bank, const WriteResult& why) {
        p.failure = why;
        p.failedBank = bank;
        return p;
    };
    const QString canonical = QFileInfo(oldPath).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, and then this check is skipped.
    if (!canonical.isEmpty() && canonical == QFileInfo(newPath).canonicalFilePath())
        return fail(Bank::Old, WriteResult::failed(QStringLiteral("它与要导入的题库是同一个文件")));
    std::optional<QTemporaryDir> folder;
    QuestionStore old;
    if (const WriteResult opened = openOld(oldPath, old, folder); !opened.isDone())
        return fail(Bank::Old, opened);
    QuestionStore fresh;
    if (!fresh.open(newPath, QuestionStore::Mode::ReadOnly))
        return fail(Bank::New, WriteResult::failed(fresh.failure()));

    // The old questions, the new ones twice at most, and the old attempts.
    const qint64 newQuestions = ProgressCarryRepository::questionCount(fresh);
    const qint64 oldAttempts = AnswerRepository::attemptCount(old);
    // The progress total: 100 old questions, 500 new ones and 2,000 old attempts give 100 + 1,000
    // + 2,000 = 3,100.
    const qint64 total = ProgressCarryRepository::questionCount(old) + 2 * newQuestions + oldAttempts;
    qint64 done = 0;
    const auto step = [&] {
        if (p.cancelled)
            return false;
        // Reports on steps 1, 513, 1025 and so on; once progress returns false every later
        // callback returns at once.
        if (progress && ++done % 512 == 1 && !progress(done, total))
            p.cancelled = true;
        return !p.cancelled;
    };

    QVector<Candidate> candidates;
    QHash<QString, int> candidateByKey;
    // The compared digest of each old question's stored texts.
    QHash<QByteArray, QByteArray> comparedByStored;
    QString error;
    const bool readOld = ProgressCarryRepository::eachWithProgress(
        old,
        [&](const QuestionProgress& q) {
            if (!step())
                return;
            Candidate c;
            // Only a given answer that AnswerRule counts as answered is carried.
            c.given = AnswerRule::isAnswered(q.given) ? q.given : QVariant();
            c.favourite = q.favourite;
            if (!q.notes.isNull() && hasText(q.notes.toString()))
                c.notes = q.notes.toString();
            // A question with no progress at all becomes no candidate.
            if (c.given.isNull() && !c.favourite && c.notes.isNull() && !q.hasAttempts)
                return;
            c.key = q.texts.key;
            c.type = q.texts.type;
            const QString plain = plainOf(q.texts);
            c.start = startOf(plain);
            c.stored = storedDigest(q.texts);
            c.compared = comparedDigest(c.type, plain);
            // Lets the text search take an old question's compared digest for a new question with
            // the same stored texts, without reading its rich text.
            comparedByStored.insert(c.stored, c.compared);
            candidateByKey.insert(idOf(c.key), int(candidates.size()));
            candidates.append(c);
        },
        &error);
    if (!readOld)
        return fail(Bank::Old, readFailure(error));

    // By section and number, where the texts agree.
    const bool readNew = ProgressCarryRepository::eachQuestion(
        fresh,
        [&](const QuestionTexts& q) {
            if (!step())
                return;
            const auto it = candidateByKey.constFind(idOf(q.key));
            if (it == candidateByKey.cend())
                return;
            Candidate& c = candidates[*it];
            // Only the first new question with the key is compared; any further one only raises
            // rowsWithKey, and the loop below clears the match.
            if (++c.rowsWithKey == 1
                && (storedDigest(q) == c.stored || comparedDigest(q.type, plainOf(q)) == c.compared))
                c.target = Target { q.key, q.answer };
        },
        &error);
    if (!readNew)
        return fail(Bank::New, readFailure(error));
    for (Candidate& c : candidates) {
        // A section and number the new bank gives two questions tells neither.
        if (c.rowsWithKey > 1)
            c.target.reset();
    }

    // By the text alone, for the rest: the questions of the new bank that have theirs.
    struct Hits
    {
        int count = 0;
        Target target;
    };
    QHash<QByteArray, Hits> hits;
    for (const Candidate& c : candidates) {
        if (!c.target)
            hits.insert(c.compared, {});
    }
    // Puts done where total has the text search start, old questions plus one pass over the new
    // ones, whatever the earlier passes counted.
    done = total - newQuestions - oldAttempts;
    if (!hits.isEmpty()) {
        const bool searched = ProgressCarryRepository::eachQuestion(
            fresh,
            [&](const QuestionTexts& q) {
                if (!step())
                    return;
                // A stored digest seen in the old bank maps straight to its compared digest;
                // otherwise the new question's plain text is digested.
                const auto known = comparedByStored.constFind(storedDigest(q));
                const auto it = hits.find(
                    known != comparedByStored.cend() ? *known : comparedDigest(q.type, plainOf(q)));
                if (it == hits.end())
                    return;
                // target keeps the last question seen, but it is used only when count is 1.
                ++it->count;
                it->target = { q.key, q.answer };
            },
            &error);
        if (!searched)
            return fail(Bank::New, readFailure(error));
    }
    // New questions already taken by section and number cannot be taken again by text.
    QSet<QString> takenByNumber;
    for (const Candidate& c : candidates) {
        if (c.target)
            takenByNumber.insert(idOf(c.target->key));
    }
    QHash<QString, int> claims;
    for (Candidate& c : candidates) {
        if (c.target)
            continue;
        const Hits h = hits.value(c.compared);
        // A text found once in the new bank, at a question no numbered match took, becomes the
        // target.
        if (h.count == 1 && !takenByNumber.contains(idOf(h.target.key))) {
            c.target = h.target;
            c.byText = true;
            ++claims[idOf(h.target.key)];
        } else {
            // A text found at several questions, or at a taken one, is ambiguous; a text found
            // nowhere is not.
            c.ambiguous = h.count > 0;
        }
    }

    QHash<QString, int> planned;
    QVector<QString> answerKeys;
    for (Candidate& c : candidates) {
        // A question of the new bank that two old ones claim by their text goes to neither, nor
        // does one whose section and number another question shares.
        if (c.byText
            && (claims.value(idOf(c.target->key)) > 1
                || ProgressCarryRepository::questionsWithKey(fresh, c.target->key) > 1)) {
            c.target.reset();
            c.ambiguous = true;
        }
        // A candidate left unmatched because its number had several rows is ambiguous too.
        c.ambiguous = c.ambiguous || (!c.target && c.rowsWithKey > 1);
        ++p.report.questions;
        if (!c.target) {
            p.report.unmatched.append({ c.key, c.type, c.start, c.ambiguous });
            continue;
        }
        ++(c.byText ? p.report.byText : p.report.byNumber);
        // planned is keyed by the old question's id, which is how the old attempts below find
        // their plan entry.
        planned.insert(idOf(c.key), int(p.questions.size()));
        // answerKeys runs parallel to p.questions, index for index.
        answerKeys.append(c.target->answer);
        // Attempts and rejudged start empty and zero and are filled by the attempt pass.
        p.questions.append({ c.target->key, c.given, c.favourite, c.notes, {}, 0 });
    }

    // Inserting returns the stored copy, so attempts with equal answers share one string.
    QSet<QString> answers; // one copy of each answer text for the whole history
    const bool readAttempts = AttemptRepository::each(
        old,
        [&](const AttemptRecord& a) {
            if (!step())
                return;
            const auto it = planned.constFind(idOf(a.key));
            if (it == planned.cend())
                return;
            Plan::Question& q = p.questions[*it];
            AttemptRecord carried = a;
            carried.key = q.target;
            carried.answer = *answers.insert(a.answer);
            // Each carried attempt is judged again by the new bank's key; rejudged counts those
            // whose verdict changed.
            carried.right = AnswerRule::isRight(answerKeys[*it], a.answer);
            q.rejudged += carried.right != a.right ? 1 : 0;
            q.attempts.append(carried);
        },
        &error);
    if (!readAttempts)
        return fail(Bank::Old, readFailure(error));
    // The old bank's weights travel with the plan; write() keeps them only when the new bank has
    // none.
    p.weights = AnswerRepository::fittedWeights(old);
    return p;
}

Outcome apply(QuestionStore& store, const Plan& plan)
{
    Outcome out;
    out.report = plan.report;
    // A cancelled plan is reported as such before any failure it holds.
    if (plan.cancelled) {
        out.status = Outcome::Status::Cancelled;
        return out;
    }
    const auto failed = [&out](Bank bank, const WriteResult& why) {
        out.status = Outcome::Status::Failed;
        out.failure = why;
        out.failedBank = bank;
        return out;
    };
    if (plan.failure.isFailed())
        return failed(plan.failedBank, plan.failure);
    if (store.isReadOnly())
        return failed(Bank::New, WriteResult::failed(StoreFailure { StoreFailure::Kind::ReadOnly }));
    // The report is filled by write() as it goes.
    const WriteResult written = store.writeTransaction([&] { return write(store, plan, out.report); });
    if (written.isDone()) {
        out.status = Outcome::Status::Carried;
        return out;
    }
    // On nothing, the plan's matching report is restored, keeping only the count of what the new
    // bank kept of its own.
    if (written.isNothing()) {
        out.status = Outcome::Status::Nothing;
        const int kept = out.report.kept;
        out.report = plan.report;
        out.report.kept = kept;
        return out;
    }
    // On failure the write counts are dropped, leaving only what was matched.
    out.report = plan.report;
    return failed(Bank::New, written);
}

// plan() reads the new bank from the store's path through a connection of its own, and apply()
// then writes through the store.
Outcome carry(const QString& oldPath, QuestionStore& store, const Progress& progress)
{
    return apply(store, plan(oldPath, store.path(), progress));
}

} // namespace ProgressCarry
