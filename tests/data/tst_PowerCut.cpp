#include "CrashLedger.h"
#include "CrashWriter.h"
#include "PowerCutVfs.h"

#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"
#include "session/StudySession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

/// Cuts the power under a writer of the program's own writes at random points: what the
/// disk had not synced is lost, torn or written out of order, and files made or deleted
/// since the folder was synced may or may not be there. After every cut the bank must
/// open as the program opens it, be sound, and hold every write reported done.
class tst_PowerCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cutLosesNothingReported();
    void commitHoldsWhenTheCutFollowsIt();

private:
    /// A folder of its own under the test's, emptied.
    QString folder(const QString& name);
    /// Replaces the files of @p to with those of @p from.
    static void copyFolder(const QString& from, const QString& to);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_prepared; ///< the bank every writer starts from
};

namespace {

constexpr int DefaultCuts = 1000;
constexpr int Sections = 2;
constexpr int QuestionsPerSection = 30;
constexpr char BankName[] = "bank.db";
/// The most layer events (writes, truncations, syncs, deletions) from one cut to the next.
constexpr quint32 EventsBetweenCuts = 40;

int cutsWanted()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("VELLUMORE_POWERCUT_CUTS", &ok);
    return ok && wanted > 0 ? wanted : DefaultCuts;
}

/// The bank opens through the power-cut layer while this lives, through the default one after.
struct ThroughLayer
{
    ThroughLayer() { QuestionStore::setFileLayer(PowerCutVfs::Name); }
    ~ThroughLayer() { QuestionStore::setFileLayer(nullptr); }
    Q_DISABLE_COPY_MOVE(ThroughLayer)
};

} // namespace

void tst_PowerCut::initTestCase()
{
    m_folder = CrashBank::folder(QStringLiteral("vellumore-powercut"));
    QVERIFY(m_folder->isValid());
    PowerCutVfs::instance();
    m_prepared = folder(QStringLiteral("prepared")) + u'/' + QLatin1String(BankName);
    CrashBank::build(m_prepared, Sections, QuestionsPerSection);
}

void tst_PowerCut::cleanup()
{
    PowerCutVfs::instance().setHook({});
    PowerCutVfs::instance().reset();
    QuestionStore::setFileLayer(nullptr);
}

QString tst_PowerCut::folder(const QString& name)
{
    QDir dir(m_folder->filePath(name));
    if (dir.exists())
        dir.removeRecursively();
    if (!QDir().mkpath(dir.path()))
        qFatal("cannot make %s", qPrintable(dir.path()));
    return dir.path();
}

void tst_PowerCut::copyFolder(const QString& from, const QString& to)
{
    QDir target(to);
    for (const QString& name : target.entryList(QDir::Files))
        target.remove(name);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(from).filePath(name), target.filePath(name)))
            qFatal("cannot copy %s", qPrintable(name));
    }
}

void tst_PowerCut::cutLosesNothingReported()
{
    const uint seed = qEnvironmentVariableIsSet("VELLUMORE_POWERCUT_SEED")
        ? qgetenv("VELLUMORE_POWERCUT_SEED").toUInt()
        : std::random_device()();
    const int cuts = cutsWanted();
    qInfo("seed %u (VELLUMORE_POWERCUT_SEED=%u repeats the writes and cuts), %d cuts", seed, seed, cuts);
    std::mt19937 random(seed);

    const QString live = folder(QStringLiteral("live"));
    const QString cutFolder = folder(QStringLiteral("cut"));
    const QString stash = folder(QStringLiteral("stash")); // a cut's files the next run starts from
    const QString bank = live + u'/' + QLatin1String(BankName);
    const QString cutBank = cutFolder + u'/' + QLatin1String(BankName);
    QVERIFY(QFile::copy(m_prepared, bank));

    PowerCutVfs& vfs = PowerCutVfs::instance();
    CrashLedger ledger;
    quint32 events = 0;
    quint32 cutAt = 0;
    int taken = 0;
    bool unchecked = false; // a cut taken, its bank not yet checked
    vfs.setHook([&](PowerCutVfs::Event) {
        if (++events != cutAt || taken >= cuts)
            return;
        vfs.cut(random(), cutFolder);
        ++taken;
        unchecked = true;
    });
    const auto nextCut = [&] { cutAt = events + 1 + random() % EventsBetweenCuts; };

    QElapsedTimer clock;
    clock.start();
    int runs = 0;
    bool restart = false;
    // Checks the bank the last cut left, between two of the writer's calls. Now and then the
    // writer stops there and starts again from that bank, playing back the journal itself.
    const auto checkCut = [&] {
        if (!unchecked)
            return;
        unchecked = false;
        restart = random() % 4 == 0;
        if (restart)
            copyFolder(cutFolder, stash);
        QuestionStore::setFileLayer(nullptr);
        ledger.verify(QStringLiteral("cut %1 (run %2)").arg(taken).arg(runs), cutBank,
            Sections * QuestionsPerSection, !restart);
        QuestionStore::setFileLayer(PowerCutVfs::Name);
        nextCut();
    };
    const auto report = [&](const QString& line) {
        checkCut();
        if (restart)
            return; // what the writer does after the cut is lost with the run
        QVERIFY(ledger.take(line.trimmed()) != CrashLedger::Line::Bad);
    };

    while (taken < cuts && !QTest::currentTestFailed()) {
        ++runs;
        if (restart)
            copyFolder(stash, live);
        restart = false;
        vfs.reset();
        nextCut();
        const ThroughLayer layer;
        QuestionStore store;
        const bool opened = store.open(bank);
        checkCut();
        if (restart)
            continue; // the cut came during the open: start again from it
        QVERIFY2(opened,
            qPrintable(QStringLiteral("run %1: %2").arg(runs).arg(BankMessages::reason(store.failure()))));
        StudySession state;
        ExamSession exam(store, state);
        CrashWriter writer(store, exam, quint32(random()), QString::number(runs));
        QVERIFY(writer.hasQuestions());
        const WriteResult made = writer.startExam(report);
        QVERIFY2(made.isDone(), qPrintable(BankMessages::reason(made)));
        checkCut();
        state.setExamRunning(true);
        while (!restart && taken < cuts && !QTest::currentTestFailed()) {
            const char* what = "";
            const WriteResult result = writer.next(report, &what);
            QVERIFY2(!result.isFailed(),
                qPrintable(
                    QStringLiteral("%1 failed: %2").arg(QLatin1String(what), BankMessages::reason(result))));
        }
    }
    checkCut();
    if (QTest::currentTestFailed())
        return;

    const PowerCutVfs::Figures& figures = vfs.figures();
    QStringList journals;
    for (int s = 0; s < PowerCutVfs::JournalStates; ++s)
        journals << QStringLiteral("%1 %2")
                        .arg(QLatin1String(PowerCutVfs::journalStateName(PowerCutVfs::JournalState(s))))
                        .arg(figures.journalStates[s]);
    qInfo("%d cuts in %d runs, %lld writes reported done, %lld checked; %lld ms", taken, runs, ledger.done(),
        ledger.checked(), clock.elapsed());
    qInfo("journal at the cuts: %s", qPrintable(journals.join(QStringLiteral(", "))));
    qInfo("unsynced writes: %lld dropped, %lld whole, %lld torn, %lld reordered; %lld folder entries undone",
        figures.dropped, figures.whole, figures.torn, figures.reordered, figures.entriesUndone);
    QVERIFY(ledger.workingSetSeen());
    QVERIFY(ledger.done() > taken / 4);
}

void tst_PowerCut::commitHoldsWhenTheCutFollowsIt()
{
    // Once a commit has come back, a cut takes nothing of it back, whatever the disk kept of
    // the writes since and whichever folder entries it had not synced.
    const QString live = folder(QStringLiteral("commit"));
    const QString cutFolder = folder(QStringLiteral("commit-cut"));
    const QString bank = live + u'/' + QLatin1String(BankName);
    QVERIFY(QFile::copy(m_prepared, bank));
    PowerCutVfs& vfs = PowerCutVfs::instance();
    vfs.reset();
    QuestionStore store;
    {
        const ThroughLayer layer;
        QVERIFY(store.open(bank));
    }
    const QString answer = QStringLiteral("CD");
    QVERIFY(store.write(QStringLiteral("update tk set 答题=? where 题号='1'"), { answer }).isDone());
    for (quint32 seed = 0; seed < 16; ++seed) {
        vfs.cut(seed, cutFolder);
        QuestionStore after;
        QVERIFY2(after.open(cutFolder + u'/' + QLatin1String(BankName)),
            qPrintable(BankMessages::reason(after.failure())));
        QCOMPARE(after.scalar(QStringLiteral("select 答题 from tk where 题号='1'")).toString(), answer);
    }
}

int main(int argc, char* argv[])
{
    // A long run by hand outlasts the test library's watchdog.
    if (qEnvironmentVariableIsSet("VELLUMORE_POWERCUT_CUTS")
        && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QCoreApplication app(argc, argv);
    tst_PowerCut test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PowerCut.moc"
