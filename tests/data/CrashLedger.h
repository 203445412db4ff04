#pragma once

#include "CrashStream.h"

#include "TestBank.h"

#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

/// The bank the crash and power-cut harnesses write to, and where.
namespace CrashBank {

/// A temporary folder in memory, where one exists: fsync costs nothing there, so many more
/// writes can be cut short in the same time, and what a harness cuts short does not depend on
/// the disk (the page cache survives a kill; the power-cut layer keeps what a cut loses itself).
inline std::unique_ptr<QTemporaryDir> folder(const QString& prefix)
{
    const QString shared = QStringLiteral("/dev/shm");
    const QFileInfo sharedInfo(shared);
    return sharedInfo.isDir() && sharedInfo.isWritable()
        ? std::make_unique<QTemporaryDir>(shared + u'/' + prefix + QStringLiteral("-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
}

/// @p sections sections of @p perSection questions of every type, some answered or marked.
inline void build(const QString& path, int sections, int perSection)
{
    static const QStringList types = { QStringLiteral("单选"), QStringLiteral("多选"), QStringLiteral("判断"),
        QStringLiteral("不定项"), QStringLiteral("简答"), QStringLiteral("A3") };
    TestBank bank(path);
    bank.project(QStringLiteral("K"), QStringLiteral("证券市场基础知识"))
        .subject(QStringLiteral("K01"), QStringLiteral("证券市场"));
    int number = 0;
    for (int s = 1; s <= sections; ++s) {
        const QString code = QStringLiteral("K01%1").arg(s, 2, 10, QLatin1Char('0'));
        bank.section(code, QStringLiteral("第%1节").arg(s));
        for (int q = 0; q < perSection; ++q) {
            ++number;
            bank.question({ code, number, types.at(q % types.size()), QStringLiteral("AB"),
                q % 3 ? QVariant() : QVariant(QStringLiteral("A")), q % 5 == 0,
                QStringLiteral("第%1题：证券发行与交易的基本规则").arg(number) });
        }
    }
}

} // namespace CrashBank

/// What a bank must hold after its writer was cut short: every write CrashStream reported
/// done, and the one announced but not reported done either way.
class CrashLedger final
{
public:
    enum class Line
    {
        Other, ///< not about a write
        Will,
        Done,
        Bad
    };

    /// Takes one report line, without its newline.
    Line take(const QString& line)
    {
        if (line == QLatin1String(CrashStream::Ready))
            return Line::Other;
        if (line == QLatin1String(CrashStream::ExamMade)) {
            m_examMade = true;
            return Line::Other;
        }
        const QStringList parts = line.split(u' ');
        const bool will = parts.first() == QLatin1String(CrashStream::Will);
        if (parts.size() != 6 || (!will && parts.first() != QLatin1String(CrashStream::Done))) {
            qWarning("unexpected report: %s", qPrintable(line));
            return Line::Bad;
        }
        const Expected write { CrashStream::place(parts.at(1), parts.at(2), parts.at(3), parts.at(4)),
            parts.at(5), line };
        if (will) {
            m_unsure = write;
            return Line::Will;
        }
        if (!m_unsure || m_unsure->place != write.place || m_unsure->token != write.token) {
            qWarning("done without its announcement: %s", qPrintable(line));
            return Line::Bad;
        }
        m_unsure.reset();
        m_expected.insert(write.place, write);
        ++m_done;
        return Line::Done;
    }

    /// Opens the bank at @p path as the program does and checks it: sound, the working set
    /// all of the bank or none of it, every write reported done there. Unless the writer goes
    /// on with the write in flight, what the bank holds of it counts from then on. @p cut
    /// names the cut in failure messages.
    void verify(const QString& cut, const QString& path, int questions, bool writerGoesOn = false)
    {
        QuestionStore store;
        QVERIFY2(store.open(path),
            qPrintable(QStringLiteral("%1: %2").arg(cut, BankMessages::reason(store.failure()))));
        QCOMPARE(store.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        // The working set is made in one transaction: all of the bank or nothing.
        const bool haveWorkingSet
            = store.scalar(QStringLiteral("select count(*) from sqlite_master where name='kstk'")).toInt()
            > 0;
        QVERIFY2(haveWorkingSet || !m_examMade, qPrintable(cut));
        m_workingSetSeen = m_workingSetSeen || haveWorkingSet;
        const int bankRows = store.scalar(QStringLiteral("select count(*) from tk")).toInt();
        QCOMPARE(bankRows, questions);
        if (haveWorkingSet)
            QCOMPARE(store.scalar(QStringLiteral("select count(*) from kstk")).toInt(), bankRows);

        QHash<QString, QVariant> stored;
        const auto read = [&](const QString& table, const QStringList& fields) {
            RowSet rows
                = store.query(QStringLiteral("select 代码, 题号, %1 from %2").arg(fields.join(u','), table));
            QVERIFY2(rows.isValid(), qPrintable(rows.error()));
            for (; !rows.atEnd(); rows.next()) {
                for (qsizetype f = 0; f < fields.size(); ++f)
                    stored.insert(CrashStream::place(table, fields.at(f), rows.field(0).toString(),
                                      rows.field(1).toString()),
                        rows.field(int(f) + 2));
            }
        };
        read(
            QStringLiteral("tk"), { QStringLiteral("答题"), QStringLiteral("收藏否"), QStringLiteral("zs") });
        QVERIFY(!QTest::currentTestFailed());
        if (haveWorkingSet)
            read(QStringLiteral("kstk"), { QStringLiteral("答题") });
        QVERIFY(!QTest::currentTestFailed());
        // Attempts by the tag their answer ends in.
        const QString attempts = QString::fromLatin1(CrashStream::Attempts);
        for (RowSet rows = store.query(QStringLiteral("select 代码, answer from attempt")); !rows.atEnd();
             rows.next()) {
            const QString answer = rows.field(1).toString();
            stored.insert(CrashStream::place(attempts, QStringLiteral("answer"), rows.field(0).toString(),
                              answer.mid(answer.indexOf(u'-') + 1)),
                answer);
        }

        // The write the cut interrupted may have landed; from then on it is what the bank holds.
        const bool unsureLanded = m_unsure && stored.contains(m_unsure->place)
            && CrashStream::token(stored.value(m_unsure->place)) == m_unsure->token;
        for (auto it = m_expected.cbegin(); it != m_expected.cend(); ++it) {
            const auto found = stored.constFind(it.key());
            QVERIFY2(
                found != stored.cend(), qPrintable(QStringLiteral("%1: no row for %2").arg(cut, it->line)));
            if (CrashStream::token(*found) != it->token && !(unsureLanded && m_unsure->place == it.key()))
                QFAIL(qPrintable(QStringLiteral("%1: lost \"%2\", the bank holds %3")
                                     .arg(cut, it->line.trimmed(), CrashStream::token(*found))));
        }
        m_checked += m_expected.size();
        if (writerGoesOn)
            return;
        if (unsureLanded)
            m_expected.insert(m_unsure->place, *m_unsure);
        m_unsure.reset();
    }

    bool workingSetSeen() const { return m_workingSetSeen; }
    /// Writes reported done.
    qint64 done() const { return m_done; }
    /// Writes found in banks, counted once per check.
    qint64 checked() const { return m_checked; }

private:
    struct Expected
    {
        QString place;
        QString token;
        QString line; ///< the report, for the failure message
    };

    QHash<QString, Expected> m_expected;
    /// The write announced but not reported done when the writer was cut short.
    std::optional<Expected> m_unsure;
    bool m_examMade = false; ///< reported made
    bool m_workingSetSeen = false; ///< found in a bank
    qint64 m_done = 0;
    qint64 m_checked = 0;
};
