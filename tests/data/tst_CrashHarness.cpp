#include "CrashLedger.h"

#include "data/QuestionStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <random>

/// Kills a child that writes to a real bank at random points and checks after every
/// kill that the bank is sound and holds every write the child had reported done.
class tst_CrashHarness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedWriterLosesNothingReported();

private:
    /// Reads the complete report lines of a run into the expectations.
    int takeReports(const QByteArray& output);
    /// A copy of the bank and the journal a kill left beside it.
    QString snapshot();
    void verifyBank(int kill, const QString& path);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_bank;
    CrashLedger m_ledger;
};

namespace {

constexpr int DefaultKills = 200;
constexpr int Sections = 4;
constexpr int QuestionsPerSection = 75;

int killsWanted()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("VELLUMORE_CRASH_KILLS", &ok);
    return ok && wanted > 0 ? wanted : DefaultKills;
}

} // namespace

void tst_CrashHarness::initTestCase()
{
    m_folder = CrashBank::folder(QStringLiteral("vellumore-crash"));
    QVERIFY(m_folder->isValid());
    m_bank = m_folder->filePath(QStringLiteral("bank.db"));
    qInfo("bank %s", qPrintable(m_bank));
    CrashBank::build(m_bank, Sections, QuestionsPerSection);
}

int tst_CrashHarness::takeReports(const QByteArray& output)
{
    int taken = 0;
    const QList<QByteArray> lines = output.split('\n');
    // The last piece is empty after a complete line, or a line the kill cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const CrashLedger::Line line = m_ledger.take(QString::fromUtf8(lines.at(i)));
        if (line == CrashLedger::Line::Bad)
            return -1;
        taken += line == CrashLedger::Line::Done;
    }
    return taken;
}

QString tst_CrashHarness::snapshot()
{
    const QString copy = m_folder->filePath(QStringLiteral("snapshot.db"));
    for (const QString& suffix : { QString(), QStringLiteral("-journal") }) {
        QFile::remove(copy + suffix);
        if (QFileInfo::exists(m_bank + suffix) && !QFile::copy(m_bank + suffix, copy + suffix))
            qFatal("cannot copy %s", qPrintable(m_bank + suffix));
    }
    return copy;
}

void tst_CrashHarness::verifyBank(int kill, const QString& path)
{
    m_ledger.verify(QStringLiteral("kill %1").arg(kill), path, Sections * QuestionsPerSection);
}

void tst_CrashHarness::killedWriterLosesNothingReported()
{
    const uint seed = qEnvironmentVariableIsSet("VELLUMORE_CRASH_SEED")
        ? qgetenv("VELLUMORE_CRASH_SEED").toUInt()
        : std::random_device()();
    const int kills = killsWanted();
    qInfo("seed %u (VELLUMORE_CRASH_SEED=%u repeats the writes and delays), %d kills", seed, seed, kills);
    std::mt19937 random(seed);

    QElapsedTimer clock;
    clock.start();
    const auto startChild = [&](QProcess& child, const QString& bank, int run) {
        // Beside the harness, so that a copy of the two can run while the build changes.
        child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_child"));
        child.setArguments({ bank, QString::number(random()), QString::number(run) });
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        return child.waitForStarted();
    };
    const QByteArray ready = QByteArray(CrashStream::Ready).append('\n');
    const auto waitUntilReady = [&ready](QProcess& child) {
        QElapsedTimer since;
        since.start();
        while (!child.peek(child.bytesAvailable()).contains(ready)) {
            if ((child.state() != QProcess::Running && child.bytesAvailable() == 0)
                || since.elapsed() > 60000)
                return false;
            child.waitForReadyRead(20);
        }
        return true;
    };

    // How long a start takes, making the working set included, learnt on a copy so that
    // the first kills can land in the making of the working set.
    qint64 startUp = 0; // then the mean time from start to ready, learnt as the runs go
    {
        const QString copy = m_folder->filePath(QStringLiteral("calibrate.db"));
        QVERIFY(QFile::copy(m_bank, copy));
        QProcess child;
        QElapsedTimer since;
        since.start();
        QVERIFY2(startChild(child, copy, 0), qPrintable(child.errorString()));
        QVERIFY2(waitUntilReady(child), "the child never got ready");
        startUp = since.elapsed();
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
    }

    int reported = 0;
    int early = 0;
    int hotJournals = 0;
    QString unchecked; // the copy of the bank the last kill left, checked while the next child starts
    const auto checkLastKill = [&](int kill) {
        if (!unchecked.isEmpty())
            verifyBank(kill, unchecked);
        unchecked.clear();
    };

    for (int kill = 1; kill <= kills; ++kill) {
        QProcess child;
        QElapsedTimer since;
        since.start();
        QVERIFY2(startChild(child, m_bank, kill), qPrintable(child.errorString()));

        // The first kills and a third of the rest land anywhere in the start-up: loading,
        // opening, rolling back the journal the last kill left, making the working set.
        // The others land among the writes.
        if (kill <= 8 || random() % 3 == 0) {
            ++early;
            QThread::usleep(random() % quint64(startUp * 1000 + 1));
            child.kill();
            checkLastKill(kill - 1);
        } else {
            checkLastKill(kill - 1);
            QVERIFY2(waitUntilReady(child), qPrintable(QStringLiteral("run %1 never got ready").arg(kill)));
            startUp = (startUp * 7 + since.elapsed()) / 8;
            child.write("g");
            QVERIFY(child.waitForBytesWritten(10000));
            QThread::usleep(random() % 40000);
            QVERIFY2(child.state() == QProcess::Running,
                qPrintable(QStringLiteral("run %1: the child ended on its own").arg(kill)));
            child.kill();
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const int taken = takeReports(child.readAllStandardOutput());
        QVERIFY2(taken >= 0, "the child printed an unexpected report");
        reported += taken;
        // The bank is checked in a copy: a journal the kill left stays for the next child,
        // which is sometimes killed while rolling it back itself.
        hotJournals += QFileInfo(m_bank + QStringLiteral("-journal")).size() > 0;
        unchecked = snapshot();
    }
    checkLastKill(kills);
    if (QTest::currentTestFailed())
        return;
    qInfo("%d kills (%d during start-up, %d leaving a journal), %d writes reported; %lld ms, "
          "%lld ms from start to the first write",
        kills, early, hotJournals, reported, clock.elapsed(), startUp);
    QVERIFY(m_ledger.workingSetSeen());
    QVERIFY(reported > kills);
}

int main(int argc, char* argv[])
{
    // A long run by hand outlasts the test library's watchdog.
    if (qEnvironmentVariableIsSet("VELLUMORE_CRASH_KILLS")
        && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QCoreApplication app(argc, argv);
    tst_CrashHarness test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CrashHarness.moc"
