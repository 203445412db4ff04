// Backups of the generated 200,000-question bank: a copy made at once (before an upgrade) and
// gently through a connection of its own (the daily one at start, beside the program), the
// answers written meanwhile, the check of a backup and a restore.

#include "BenchBank.h"

#include "data/BankBackups.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <future>
#include <vector>

namespace {

// A copy of its own in a folder of its own: its backups go beside it.
QString bank(benchmark::State& state)
{
    // The first call copies large() into velm.db in its own "-backups" folder; later calls reuse
    // it. CheckBackup and RestoreBackup find the backups that earlier benchmarks or runs left
    // beside it.
    const QString folder = BenchBank::large() + QStringLiteral("-backups");
    const QString path = folder + QStringLiteral("/velm.db");
    if (!QFile::exists(path) && (!QDir().mkpath(folder) || !QFile::copy(BenchBank::large(), path))) {
        state.SkipWithError("cannot copy the bank");
        return {};
    }
    return path;
}

void MakeBackup(benchmark::State& state)
{
    // DenseRange(0, 1) supplies 0 and 1, which are cast to a Pace; the label names AtOnce or the
    // other pace.
    const auto pace = BankBackups::Pace(state.range(0));
    state.SetLabel(pace == BankBackups::Pace::AtOnce ? "at once" : "gently");
    const QString path = bank(state);
    QuestionStore store;
    // The bank is opened read-only for these backup runs.
    if (path.isEmpty() || !store.open(path, QuestionStore::Mode::ReadOnly)) {
        state.SkipWithError("cannot open the bank");
        return;
    }
    for (auto _ : state) {
        const BankBackups::Outcome made = BankBackups::make(store, pace);
        if (!made.isDone()) {
            state.SkipWithError(qPrintable(BankMessages::reason(made.failure)));
            return;
        }
    }
    // The counter is the bank's size in MiB (bytes over 2^20), not the backup's.
    state.counters["MiB"] = double(QFileInfo(path).size()) / (1 << 20);
}

// The program's own answers while the daily backup copies the bank through the same connection.
void AnswerDuringGentleBackup(benchmark::State& state)
{
    const QString path = bank(state);
    QuestionStore store;
    if (path.isEmpty() || !store.open(path)) {
        state.SkipWithError("cannot open the bank");
        return;
    }
    // The same answers with no backup under way, for comparison.
    std::vector<double> alone;
    // The 50 baseline answers go to rowids 1 to 50, alternating B and A from answer 0.
    for (int answer = 0; answer < 50; ++answer) {
        QElapsedTimer timer;
        timer.start();
        store.write(QStringLiteral("update tk set 答题=? where rowid=?"),
            { answer % 2 ? QStringLiteral("A") : QStringLiteral("B"), 1 + answer });
        alone.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(alone.begin(), alone.end());
    state.counters["alone_median_ms"] = alone[alone.size() / 2];
    std::vector<double> ms;
    for (auto _ : state) {
        // The backup runs on another thread through the same store. Meanwhile this thread writes
        // one answer after each 20 ms wait that finds the backup unfinished, timing each write.
        // answer restarts at 0 every iteration.
        auto backup = std::async(
            std::launch::async, [&store] { return BankBackups::make(store, BankBackups::Pace::Gently); });
        int answer = 0;
        while (backup.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            QElapsedTimer timer;
            timer.start();
            const WriteResult written = store.write(QStringLiteral("update tk set 答题=? where rowid=?"),
                { answer % 2 ? QStringLiteral("A") : QStringLiteral("B"), 1 + answer });
            ms.push_back(timer.nsecsElapsed() / 1e6);
            ++answer;
            if (!written.isDone()) {
                state.SkipWithError(qPrintable(BankMessages::reason(written)));
                // The backup thread still uses store, so it is waited for before returning.
                backup.wait();
                return;
            }
        }
        if (!backup.get().isDone()) {
            state.SkipWithError("the backup failed");
            return;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["answers"] = double(ms.size());
    // ms is empty when every backup finished within the first 20 ms wait; the counters are then 0.
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
}

void CheckBackup(benchmark::State& state)
{
    const QString path = bank(state);
    if (path.isEmpty())
        return;
    // Backups are listed once, and every iteration checks the first one listed.
    const QVector<BankBackups::Backup> backups = BankBackups::list(path);
    if (backups.isEmpty()) {
        state.SkipWithError("no backup to check");
        return;
    }
    for (auto _ : state) {
        if (!BankBackups::check(backups.first().path).isDone())
            state.SkipWithError("the backup is not sound");
    }
}

void RestoreBackup(benchmark::State& state)
{
    const QString path = bank(state);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        // Each iteration lists the backups again and restores the last one listed over the bank
        // file.
        const QVector<BankBackups::Backup> backups = BankBackups::list(path);
        if (backups.isEmpty()) {
            state.SkipWithError("no backup to restore");
            return;
        }
        const BankBackups::Outcome restored = BankBackups::restore(path, backups.last().path);
        if (!restored.isDone()) {
            state.SkipWithError(qPrintable(BankMessages::reason(restored.failure)));
            return;
        }
    }
}

} // namespace

// MakeBackup runs once per pace, 3 iterations each; the others run a fixed number of iterations.
BENCHMARK(MakeBackup)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AnswerDuringGentleBackup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckBackup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreBackup)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The QCoreApplication exists for the whole run, before any benchmark uses Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
