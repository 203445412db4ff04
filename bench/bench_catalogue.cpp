// Opening the bank and building the catalogue at start-up.

#include "BenchBank.h"

#include "catalogue/Catalogue.h"
#include "data/BankKey.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Times one full start-up per iteration: open the large bank, rewrite the tree table, then read
// every node back; the time of the open alone is also added up.
void OpenAndBuildCatalogue(benchmark::State& state)
{
    const QString path = BenchBank::large();
    // Milliseconds spent in open() alone, summed over iterations and averaged into open_ms after
    // the loop.
    double opening = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QuestionStore store;
        if (!store.open(path))
            state.SkipWithError(qPrintable(BankMessages::reason(store.failure())));
        // Nanoseconds to milliseconds: 250,000,000 ns adds 250 to the sum.
        opening += double(clock.nsecsElapsed()) / 1e6;
        Catalogue::rewriteTree(store);
        const auto nodes = Catalogue::readNodes(store);
        // Keeps the node read from being dropped as unused, so its cost stays in the timing.
        benchmark::DoNotOptimize(nodes.size());
        state.counters["nodes"] = double(nodes.size());
    }
    state.counters["open_ms"] = opening / double(state.iterations());
}

// The same on the first open of the bank on this machine, before its stretched key is kept.
void OpenAndBuildCatalogue_KeyNotKept(benchmark::State& state)
{
    const QString path = BenchBank::large();
    for (auto _ : state) {
        // Deleting the kept-key file is left out of the timing, so each timed open has to stretch
        // the key again.
        state.PauseTiming();
        QFile::remove(BankKey::keptFile());
        state.ResumeTiming();
        QuestionStore store;
        if (!store.open(path))
            state.SkipWithError(qPrintable(BankMessages::reason(store.failure())));
        Catalogue::rewriteTree(store);
        benchmark::DoNotOptimize(Catalogue::readNodes(store).size());
    }
}

// The statement sequence as first written: one select per project and per subject,
// each tree row appended and committed on its own, on a bank without our indexes.
void OpenAndBuildCatalogue_Literal(benchmark::State& state)
{
    const QString path = BenchBank::largeWithoutIndexes();
    for (auto _ : state) {
        QuestionStore store;
        if (!store.open(path))
            state.SkipWithError(qPrintable(BankMessages::reason(store.failure())));
        // Emptied first, so every iteration builds the whole tree from nothing.
        store.write(QStringLiteral("delete from tree"));
        // Each row is its own statement and its own commit, as a row set appending rows does.
        auto append = [&store](int flg, const QVariant& p, const QVariant& s, const QVariant& c,
                          const QVariant& code) {
            store.write(QStringLiteral("insert into tree(flg, 项目, 科目, 细目, 代码) values(?,?,?,?,?)"),
                { flg, p, s, c, code });
        };
        // Three nested levels: each project (flg 1), then its subjects, matched where the subject
        // code's first character equals the project code (project "A" takes "A12", not "B12"),
        // with flg 2, then each subject's items, matched on the first three characters (flg 3);
        // both matches ignore case.
        for (RowSet xm = store.query(QStringLiteral("select * from xmdm order by 代码 ")); !xm.atEnd();
             xm.next()) {
            const QVariant project = xm.field(QStringLiteral("项目"));
            append(1, project, {}, {}, xm.field(QStringLiteral("代码")));
            RowSet km = store.query(
                QStringLiteral("select * from kmdm where substr(代码,1,1)=? collate nocase order by 代码 "),
                { xm.field(QStringLiteral("代码")) });
            for (; !km.atEnd(); km.next()) {
                const QVariant subject = km.field(QStringLiteral("科目"));
                append(2, project, subject, {}, km.field(QStringLiteral("代码")));
                RowSet sm = store.query(
                    QStringLiteral(
                        "select * from smdm where substr(代码,1,3)=? collate nocase order by 代码"),
                    { km.field(QStringLiteral("代码")) });
                for (; !sm.atEnd(); sm.next())
                    append(3, project, subject, sm.field(QStringLiteral("细目")),
                        sm.field(QStringLiteral("代码")));
            }
        }
        // Counts tree rows by stepping through the whole ordered result rather than asking for a
        // count.
        int nodes = 0;
        for (RowSet all = store.query(QStringLiteral("select * from tree order by rowid")); !all.atEnd();
             all.next())
            ++nodes;
        state.counters["nodes"] = nodes;
    }
}

} // namespace

// Fixed iteration counts; the literal variant runs only twice.
BENCHMARK(OpenAndBuildCatalogue)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OpenAndBuildCatalogue_KeyNotKept)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OpenAndBuildCatalogue_Literal)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // The application object exists for the whole run, before any benchmark opens a bank.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
