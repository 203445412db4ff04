#include "Fixtures.h"
#include "TestBank.h"

#include "data/BankBackups.h"
#include "data/BankSchema.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Backups of a real bank in a temporary folder: made beside it and pruned to the newest
// three, made before a schema upgrade, checked, restored, and put in place of a damaged bank.
class tst_BankBackups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keepsTheNewestThreeAndNothingElseGoes();
    void upgradeKeepsTheBankAsItWas();
    void restorePutsTheBackupBackAndKeepsTheBank();
    void damagedBackupIsRefused_data();
    void damagedBackupIsRefused();
    void damagedBankIsMovedAside();
    void noRoomForBackupsChangesNothing();

private:
    QString bankPath() const { return m_dir->path() + u"/bank.db"_s; }
    QString backups() const { return m_dir->path() + u"/backups"_s; }
    // The questions of the bank at @p path, read-only.
    static QString questions(const QString& path);
    // A backup of the bank as it is now.
    QString backUp();
    void answer(const QString& given);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The files of @p folder but the empty journal every commit leaves beside its bank.
QStringList files(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!(file.fileName().endsWith(u"-journal"_s) && file.size() == 0))
            names << file.fileName();
    }
    return names;
}

} // namespace

void tst_BankBackups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    TestBank bank(bankPath());
    Fixtures::answeredBank(bank);
}

QString tst_BankBackups::questions(const QString& path)
{
    QuestionStore store;
    if (!store.open(path, QuestionStore::Mode::ReadOnly))
        return u"<cannot open: "_s + BankMessages::reason(store.failure()) + u">"_s;
    return Fixtures::questionTable(store);
}

QString tst_BankBackups::backUp()
{
    QuestionStore store;
    if (!store.open(bankPath()))
        return {};
    const BankBackups::Outcome made = BankBackups::make(store);
    return made.isDone() ? made.path : BankMessages::reason(made.failure);
}

void tst_BankBackups::answer(const QString& given)
{
    QuestionStore store;
    QVERIFY(store.open(bankPath()));
    QVERIFY(store.write(u"update tk set 答题=? where 题号=1"_s, { given }).isDone());
}

void tst_BankBackups::keepsTheNewestThreeAndNothingElseGoes()
{
    // Older backups, one of another bank, and files of the candidate's own.
    QVERIFY(QDir().mkpath(backups()));
    const QString first = backUp();
    QVERIFY2(QFileInfo::exists(first), qPrintable(first));
    QCOMPARE(questions(first), questions(bankPath()));
    const QStringList old { u"bank-20240101-080000.db"_s, u"bank-20250601-223001.db"_s,
        u"bank-20250601-223001-2.db"_s };
    for (const QString& name : old)
        QVERIFY(QFile::copy(first, backups() + u"/"_s + name));
    const QStringList others { u"other-20200101-000000.db"_s, u"notes.txt"_s, u"bank-2024.db"_s,
        u"bank-20261212-101010.db.part"_s };
    for (const QString& name : others)
        write(backups() + u"/"_s + name, "mine");
    // Half a backup a cut left two days ago goes; one under way now stays.
    const QString half = backups() + u"/bank-20240101-090000.db.part"_s;
    write(half, "half");
    QFile halfFile(half);
    QVERIFY(halfFile.open(QIODevice::ReadWrite));
    QVERIFY(
        halfFile.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    halfFile.close();

    answer(u"D"_s);
    const QString second = backUp();
    const QVector<BankBackups::Backup> kept = BankBackups::list(bankPath());
    QCOMPARE(kept.size(), BankBackups::Kept);
    // Newest first; two made within one second keep their order.
    QCOMPARE(kept[0].path, second);
    QCOMPARE(kept[1].path, first);
    QCOMPARE(QFileInfo(kept[2].path).fileName(), old[2]);
    QCOMPARE(kept[2].made, QDateTime(QDate(2025, 6, 1), QTime(22, 30, 1)));
    QCOMPARE(kept[0].made.date(), QDate::currentDate());
    QVERIFY(
        QFileInfo(second).fileName().startsWith(u"bank-"_s + QDate::currentDate().toString(u"yyyyMMdd"_s)));
    QCOMPARE(questions(second), questions(bankPath()));
    // Only the oldest backups went; nothing under way is left.
    QStringList expected
        = others + QStringList { old[2], QFileInfo(first).fileName(), QFileInfo(second).fileName() };
    expected.sort();
    QCOMPARE(files(backups()), expected);
    QVERIFY(!BankBackups::dailyDue(bankPath()));
}

void tst_BankBackups::upgradeKeepsTheBankAsItWas()
{
    // Version 1: without what the upgrades since add.
    const int older = 1;
    QStringList added;
    {
        static const QRegularExpression name(u"^create (?:unique )?(table|index) if not exists (\\w+)"_s);
        QuestionStore store;
        QVERIFY(store.open(bankPath()));
        QStringList statements;
        for (int v = older; v < QuestionStore::SchemaVersion; ++v)
            statements += BankSchema::upgradeStatements(v);
        for (const QString& statement : statements) {
            const QRegularExpressionMatch m = name.match(statement);
            if (!m.hasMatch() || added.contains(m.captured(2)))
                continue;
            added << m.captured(2);
            QVERIFY(store.write(u"drop %1 if exists %2"_s.arg(m.captured(1), m.captured(2))).isDone());
        }
        QVERIFY(!added.isEmpty());
        QVERIFY(store.write(u"PRAGMA user_version = %1"_s.arg(older)).isDone());
    }
    const QString before = questions(bankPath());
    QVERIFY(BankBackups::list(bankPath()).isEmpty());
    QuestionStore store;
    QVERIFY2(store.open(bankPath()), qPrintable(BankMessages::reason(store.failure())));
    QCOMPARE(store.schemaVersion(), QuestionStore::SchemaVersion);
    store.close();

    const QVector<BankBackups::Backup> made = BankBackups::list(bankPath());
    QCOMPARE(made.size(), 1);
    QuestionStore backup;
    QVERIFY(backup.open(made[0].path, QuestionStore::Mode::ReadOnly));
    QCOMPARE(backup.schemaVersion(), older);
    QCOMPARE(
        backup.scalar(u"select count(*) from sqlite_master where name=?"_s, { added.first() }).toInt(), 0);
    QCOMPARE(Fixtures::questionTable(backup), before);
    // A current bank is not copied again.
    QVERIFY(store.open(bankPath()));
    QCOMPARE(BankBackups::list(bankPath()).size(), 1);
}

void tst_BankBackups::restorePutsTheBackupBackAndKeepsTheBank()
{
    const QString backup = backUp();
    const QString then = questions(bankPath());
    answer(u"D"_s);
    const QString now = questions(bankPath());
    QVERIFY(now != then);
    // What an interrupted write of the replaced bank left beside it.
    const QString journal = bankPath() + u"-journal"_s;
    write(journal, QByteArray("\0journal of the replaced bank", 29));

    const BankBackups::Outcome restored = BankBackups::restore(bankPath(), backup);
    QVERIFY2(restored.isDone(), qPrintable(BankMessages::reason(restored.failure)));
    QCOMPARE(questions(bankPath()), then);
    QCOMPARE(questions(restored.path), now);
    QCOMPARE(BankBackups::list(bankPath()).first().path, restored.path);
    QVERIFY(!QFileInfo::exists(journal));
    const QStringList aside = QDir(m_dir->path()).entryList({ u"bank.db-journal.aside-*"_s });
    QCOMPARE(aside.size(), 1);
    QCOMPARE(contents(m_dir->path() + u"/"_s + aside[0]), QByteArray("\0journal of the replaced bank", 29));
    QVERIFY(QDir(m_dir->path()).entryList({ u"*.part"_s }).isEmpty());
    QuestionStore store;
    QVERIFY(store.open(bankPath()));
}

void tst_BankBackups::damagedBackupIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("zero bytes") << u"zero"_s << u"文件是空的"_s;
    QTest::newRow("not a bank") << u"garbage"_s << u"文件无法解密"_s;
    QTest::newRow("cut short") << u"truncated"_s << u"已损坏"_s;
    QTest::newRow("a page overwritten") << u"page"_s << u"已损坏"_s;
}

void tst_BankBackups::damagedBackupIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    {
        // Pages enough that one in the middle holds questions, not the schema.
        QuestionStore store;
        QVERIFY(store.open(bankPath()));
        const WriteResult added = store.writeTransaction([&store] {
            QVector<QVariantList> rows;
            for (int n = 100; n < 400; ++n)
                rows.append({ n, QString(400, QChar(u'题')) });
            return store.writeEach(
                u"insert into tk(代码, 题号, 题型, 答案, 选项) values('K0101', ?, '单选', 'A', ?)"_s, rows);
        });
        QVERIFY(added.isDone());
    }
    const QString backup = backUp();
    QByteArray bytes = contents(backup);
    QVERIFY(bytes.size() > 40 * QuestionStore::CipherPageSize);
    if (damage == u"zero"_s)
        bytes.clear();
    else if (damage == u"garbage"_s)
        bytes.fill('x');
    else if (damage == u"truncated"_s)
        bytes.truncate(bytes.size() / 2);
    else
        bytes.replace(bytes.size() / 2 / 4096 * 4096 + 100, 64, QByteArray(64, '\x5a'));
    write(backup, bytes);
    answer(u"D"_s);
    const QByteArray bank = contents(bankPath());

    for (const BankBackups::Outcome& refused : { BankBackups::check(backup),
             BankBackups::restore(bankPath(), backup), BankBackups::replaceDamaged(bankPath(), backup) }) {
        QVERIFY(!refused.isDone());
        QCOMPARE(refused.failure.kind, StoreFailure::Kind::BackupUnusable);
        const QString words = BankMessages::reason(refused.failure);
        QVERIFY2(words.startsWith(u"备份文件“%1”不能使用："_s.arg(backup)) && words.contains(reason),
            qPrintable(words));
    }
    // Nothing changed: no more backups, the bank as it was.
    QCOMPARE(contents(bankPath()), bank);
    QCOMPARE(BankBackups::list(bankPath()).size(), 1);
    QCOMPARE(files(m_dir->path()), QStringList { u"bank.db"_s });
}

void tst_BankBackups::damagedBankIsMovedAside()
{
    const QString backup = backUp();
    const QString then = questions(bankPath());
    const QByteArray damaged(64 * 1024, 'x');
    write(bankPath(), damaged);
    QuestionStore store;
    QVERIFY(!store.open(bankPath()));
    QVERIFY(BankBackups::isDamage(store.failure()));

    const BankBackups::Outcome replaced = BankBackups::replaceDamaged(bankPath(), backup);
    QVERIFY2(replaced.isDone(), qPrintable(BankMessages::reason(replaced.failure)));
    QVERIFY2(
        QFileInfo(replaced.path).fileName().startsWith(u"bank.db.damaged-"_s), qPrintable(replaced.path));
    QCOMPARE(contents(replaced.path), damaged);
    QCOMPARE(questions(bankPath()), then);
    // The backup stays one: the damaged file is no backup.
    QCOMPARE(BankBackups::list(bankPath()).size(), 1);
    QCOMPARE(BankBackups::list(bankPath()).first().path, backup);
}

void tst_BankBackups::noRoomForBackupsChangesNothing()
{
    // A backup kept elsewhere, and a file where the backups folder would be.
    const QString backup = m_dir->path() + u"/elsewhere.db"_s;
    QVERIFY(QFile::rename(backUp(), backup));
    QVERIFY(QDir(backups()).removeRecursively());
    write(backups(), "not a folder");
    answer(u"D"_s);
    const QByteArray bank = contents(bankPath());

    const BankBackups::Outcome restored = BankBackups::restore(bankPath(), backup);
    QCOMPARE(restored.failure.kind, StoreFailure::Kind::BackupFailed);
    QVERIFY2(BankMessages::reason(restored.failure)
                 .startsWith(u"无法在文件夹“%1”中写入题库的备份"_s.arg(backups())),
        qPrintable(BankMessages::reason(restored.failure)));
    QCOMPARE(contents(bankPath()), bank);

    // An upgrade without its backup does not happen; the bank can still be read as it is.
    {
        QuestionStore store;
        QVERIFY(store.open(bankPath()));
        QVERIFY(store.write(u"PRAGMA user_version = 4"_s).isDone());
    }
    const QByteArray older = contents(bankPath());
    QuestionStore store;
    QVERIFY(!store.open(bankPath()));
    QCOMPARE(store.openError(), QuestionStore::OpenError::NotWritable);
    QCOMPARE(store.failure().kind, StoreFailure::Kind::BackupFailed);
    QCOMPARE(contents(bankPath()), older);
    QVERIFY(store.open(bankPath(), QuestionStore::Mode::ReadOnly));
    QCOMPARE(store.schemaVersion(), 4);
    QCOMPARE(files(m_dir->path()), (QStringList { u"backups"_s, u"bank.db"_s, u"elsewhere.db"_s }));
}

QTEST_GUILESS_MAIN(tst_BankBackups)
#include "tst_BankBackups.moc"
