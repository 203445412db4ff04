/*
 * Builds the database files the benchmarks read and keeps them in one folder so later runs reuse
 * them. The builders cover a generated bank of a given size, a copy of it without indexes, and two
 * copies of the large bank filled with a million attempts and a review schedule. A file is found
 * again by its name. The generated and index-free builders end the process on failure; the two
 * history builders return an empty string instead. The file also times answer writes inside a
 * benchmark and reads the process's resident memory.
 */
#include "BenchBank.h"

#include "BankWriter.h"
#include "data/AttemptRepository.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"
#include "practice/Answers.h"
#include "practice/ReviewSchedule.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace BenchBank {
namespace {

// The folder is VELLUMORE_BENCH_DIR when that variable is set and non-empty, otherwise a fixed
// subfolder of the system temporary path. mkpath runs on every call, so callers can write into the
// folder straight away; its result is not checked.
QString folder()
{
    const QByteArray env = qgetenv("VELLUMORE_BENCH_DIR");
    const QString dir
        = env.isEmpty() ? QDir::tempPath() + QStringLiteral("/vellumore-bench") : QString::fromLocal8Bit(env);
    QDir().mkpath(dir);
    return dir;
}

// Setup failures end the whole process with status 1 rather than letting benchmarks time a bank
// that does not exist.
[[noreturn]] void die(const QString& message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
    std::exit(1);
}

} // namespace

// Both counts go into the file name, so each size is generated at most once per folder. For
// example, 200000 questions and 2000 sections give bank-200000-2000.db. A file that already exists
// is returned as is, without looking at its contents.
QString synthetic(int questions, int sections)
{
    const QString path = folder() + QStringLiteral("/bank-%1-%2.db").arg(questions).arg(sections);
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "bench: generating %s (once)\n", qPrintable(path));
        BankWriter::SyntheticOptions options;
        options.questions = questions;
        options.sections = sections;
        QString error;
        if (!BankWriter::writeSynthetic(options, path, &error))
            die(error);
    }
    return path;
}

// The work happens in a ".part" file, which is renamed to the final name only after the indexes
// are dropped and the file is vacuumed. An interrupted run therefore never leaves a file under the
// final name, and the next call removes the stale part and starts over.
QString withoutIndexes(int questions, int sections)
{
    const QString path = folder() + QStringLiteral("/bank-%1-%2-noindex.db").arg(questions).arg(sections);
    if (QFile::exists(path))
        return path;
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    // synthetic() generates the source bank first when it is not there yet.
    if (!QFile::copy(synthetic(questions, sections), part))
        die(QStringLiteral("cannot copy the bank"));
    {
        QuestionStore store;
        if (!store.open(part))
            die(BankMessages::reason(store.failure()));
        // Each index listed in sqlite_master is dropped by name. vacuum then rebuilds the file so
        // the space the indexes held is gone too.
        RowSet indexes = store.query(QStringLiteral("select name from sqlite_master where type='index'"));
        for (; !indexes.atEnd(); indexes.next())
            store.write(QStringLiteral("drop index ") + indexes.field(QStringLiteral("name")).toString())
                .isDone();
        store.write(QStringLiteral("vacuum")).isDone();
    }
    QFile::rename(part, path);
    return path;
}

// Copies large() to a "-review" file once. The copy is filled only while it holds fewer than a
// million attempts, so a full copy is returned at once. A partly filled one is cleared by the
// deletes below and filled again. Returns an empty string when the copy, the open or the
// transaction fails.
QString withHistory()
{
    const QString path = large() + QStringLiteral("-review");
    if (!QFile::exists(path) && !QFile::copy(large(), path))
        return {};
    QuestionStore store;
    if (!store.open(path))
        return {};
    constexpr int historyRows = 1000000;
    if (store.scalar(QStringLiteral("select count(*) from attempt")).toInt() >= historyRows)
        return path;
    std::fprintf(stderr, "bench: adding %d attempts (once)\n", historyRows);
    // last is the highest tk rowid. It is the modulus that maps each generated attempt onto an
    // existing question row.
    const qint64 last = store.scalar(QStringLiteral("select max(rowid) from tk")).toLongLong();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // today comes from ReviewSchedule::dayOf, so due_day and last_day below are written in that
    // function's day numbering.
    const qint64 today = ReviewSchedule::dayOf(QDateTime::currentDateTime());
    // The && chain stops at the first write that is not done, and the lambda then reports failure.
    // The attempts come from a recursive count i = 1..historyRows. Attempt i is answered 60·i
    // seconds before now and started 20 seconds earlier. It is right unless i is a multiple of 3,
    // and it falls on tk rowid 1 + (i·7919) % last. For example, i = 1 with last = 200000 gives
    // rowid 7920, answered a minute ago.
    const bool ok
        = store
              .writeTransaction([&] {
                  // The review node sits with the personal nodes, which the generated catalogue lacks.
                  const bool written
                      = store.write(QStringLiteral("insert into xmdm values('W', '个人')")).isDone()
                      && store.write(QStringLiteral("insert into kmdm values('W01', '个人题库')")).isDone()
                      && store.write(QStringLiteral("insert into smdm values('W0101', '个人收藏试题')"))
                             .isDone()
                      && store.write(QStringLiteral("delete from attempt")).isDone()
                      && store.write(QStringLiteral("delete from review_schedule")).isDone()
                      && store
                             .write(QStringLiteral(
                                        "with recursive n(i) as (select 1 union all select i+1 from n where "
                                        "i<?) "
                                        "insert into attempt(代码, 题号, started_at, answered_at, seconds, "
                                        "answer, "
                                        "is_right, source, clicks) "
                                        "select t.代码, t.题号, ? - i * 60 - 20, ? - i * 60, 20, 'A', i % 3 "
                                        "<> 0, "
                                        "'practice', 1 from n join tk t on t.rowid = 1 + (i * 7919) % ?"),
                                 { historyRows, now, now, last })
                             .isDone()
                      // Every tenth question practised, due over forty-one days, forgotten at
                      // different paces.
                      && store
                             .write(QStringLiteral(
                                        "insert or ignore into review_schedule(代码, 题号, stage, due_day, "
                                        "stability, difficulty, last_day) "
                                        "select 代码, 题号, 0, ? - 10 + rowid % 41, 1 + rowid % 20, 5, "
                                        "? - 11 + rowid % 41 - rowid % 20 from tk where rowid % 10 = 0"),
                                 { today, today })
                             .isDone();
                  // In the schedule insert, due_day is today − 10 + rowid % 41, which spans today
                  // − 10 to today + 30. last_day always equals due_day minus stability. For
                  // example, rowid 500 gives due today − 2, stability 1 and last_day today − 3.
                  return written ? WriteResult::done()
                                 : WriteResult::failed(QStringLiteral("cannot add the history"));
              })
              .isDone();
    return ok ? path : QString();
}

// Takes up to 400 answerable questions whose rowid is a multiple of 997. Each iteration stores one
// answer to the next question in turn and times that write alone. A write that is not done marks
// the benchmark with the store's reason.
void timeAnswers(benchmark::State& state, QuestionStore& store)
{
    // Questions spread over the bank, as a candidate moving through sections; grouped rows
    // take no answer.
    RowSet keys = store.query(QStringLiteral("select 代码, 题号 from tk where rowid % 997 = 0 and 题型 in "
                                             "('单选', '多选', '判断', '不定项') limit 400"));
    std::vector<QuestionKey> questions;
    for (; !keys.atEnd(); keys.next())
        questions.push_back({ keys.field(0).toString(), keys.field(1).toString() });

    std::vector<double> ms;
    size_t i = 0;
    const QString answers[] = { QStringLiteral("A"), QStringLiteral("B") };
    for (auto _ : state) {
        // The answer switches after each full pass. With 400 questions, iterations 0–399 answer
        // "A" and 400–799 answer "B", so the second pass changes every stored answer.
        const QuestionKey& key = questions[i % questions.size()];
        QElapsedTimer timer;
        timer.start();
        const WriteResult result
            = Answers::StoreAnswer(store, QuestionTable::Bank, key, answers[(i / questions.size()) % 2]);
        // Nanoseconds are converted to milliseconds.
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (!result.isDone())
            state.SkipWithError(qPrintable(BankMessages::reason(result)));
        ++i;
    }
    if (!ms.empty())
        state.counters["first_ms"] = ms.front();
    // After sorting, the median is element size/2 and the 99th percentile is element min(size−1,
    // size·99/100). With 50 samples that index is 49, the slowest; with 1000 samples it is 990.
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// Caches a "-forecast" copy the same way withHistory does. Here every tk row gets a schedule entry
// with first_right, attempt durations vary, and attempt_summary is cleared and refilled. Each
// write's result is checked, and the first one that is not done is returned from the lambda, so
// written carries that failure.
QString allPractised()
{
    const QString path = BenchBank::large() + QStringLiteral("-forecast");
    if (!QFile::exists(path) && !QFile::copy(BenchBank::large(), path))
        return {};
    QuestionStore store;
    if (!store.open(path))
        return {};
    if (store.scalar(QStringLiteral("select count(*) from attempt")).toInt() >= 1000000)
        return path;
    std::fprintf(stderr, "bench: adding 1,000,000 attempts and the schedule (once)\n");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Here today is the Julian day number of the current date.
    const qint64 today = QDate::currentDate().toJulianDay();
    const qint64 last = store.scalar(QStringLiteral("select max(rowid) from tk")).toLongLong();
    const WriteResult written = store.writeTransaction([&] {
        for (const QString& sql :
            { QStringLiteral("delete from attempt"), QStringLiteral("delete from review_schedule"),
                QStringLiteral("delete from attempt_summary") }) {
            const WriteResult r = store.write(sql);
            if (!r.isDone())
                return r;
        }
        // Attempt i lasts 20 + i % 90 seconds, from 20 to 109, and started_at is answered_at minus
        // exactly that duration. For example, i = 95 gives 25 seconds.
        const WriteResult attempts = store.write(
            QStringLiteral(
                "with recursive n(i) as (select 1 union all select i+1 from n where i<1000000) "
                "insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, "
                "source, clicks) select t.代码, t.题号, ? - i * 60 - 20 - i % 90, ? - i * 60, 20 + i % 90, "
                "'A', i % 3 <> 0, 'practice', 1 from n join tk t on t.rowid = 1 + (i * 7919) % ?"),
            { now, now, last });
        if (!attempts.isDone())
            return attempts;
        // Every tk row gets a schedule entry. first_right is false for rowids that are multiples
        // of 3, and due_day and last_day follow the same pattern as in withHistory.
        const WriteResult schedule = store.write(
            QStringLiteral(
                "insert or ignore into review_schedule(代码, 题号, stage, due_day, stability, difficulty, "
                "last_day, first_right) select 代码, 题号, 0, ? - 10 + rowid % 41, 1 + rowid % 20, 5, "
                "? - 11 + rowid % 41 - rowid % 20, rowid % 3 <> 0 from tk"),
            { today, today });
        if (!schedule.isDone())
            return schedule;
        // The summary fill runs after the attempts and schedule are inserted, inside the same
        // transaction, and its result becomes the transaction's result.
        return store.write(AttemptRepository::summaryFill());
    });
    return written.isDone() ? path : QString();
}

// Reads /proc/self/statm, whose second space-separated field counts resident pages. Pages times
// the page size, divided by 2^20, gives MiB; for example, 25600 pages of 4096 bytes make 100 MiB.
// Returns 0 when the file cannot be opened or has fewer than two fields.
double residentMiB()
{
    // statm's second field: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
        ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
        : 0;
}

} // namespace BenchBank
