/*
 * Tests the encrypted question bank store. Each test builds a bank at one fixed path through
 * TestBank, opens it with QuestionStore, and checks its reads, its writes, how it fails, and how
 * it treats damaged files and journals left beside them. init clears the path before every test,
 * so no test sees another's files. Several tests also open the file with raw sqlite3 calls, with
 * and without QuestionStore::applyKey, to compare the engine's view with the store's. Failures are
 * checked by their kind and by the text BankMessages builds from them, and the failure tests
 * compare the file's bytes or its rows before and after.
 */
#include "BadBanks.h"
#include "PrivateMounts.h"
#include "TestBank.h"
#include "TestFolders.h"

#include "data/BankKey.h"
#include "data/QuestionStore.h"
#include "data/Sqlite.h"
#include "data/VectorState.h"
#include "data/ui/BankMessages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

// One TestFolders lives for the whole run, so bankPath is the same path in every test; that is why
// init must clear it before each one.
class tst_QuestionStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A test may leave a folder at the bank path (the "folder" row of the broken-bank test
        // makes one), so it is removed recursively before the file of that name.
        QDir(bankPath()).removeRecursively();
        QFile::remove(bankPath());
        // A journal left beside the bank would be played back or refused by the next open, so it
        // goes too.
        QFile::remove(bankPath() + QStringLiteral("-journal"));
    }
    void bankIsEncrypted();
    void keptKeyOpensTheBank_data();
    void keptKeyOpensTheBank();
    void absentAndEmptyAnswersStayApart();
    void quotesAreData();
    void writeCountsChangedRows();
    void writeFailureSaysWhyAndChangesNothing_data();
    void writeFailureSaysWhyAndChangesNothing();
    void writeTransactionIsAllOrNothing();
    void writeEachStopsAtTheFirstFailure();
    void streamReadsEveryRowOrSaysWhy();
    void readsLeaveTheVectorRegistersClear_data();
    void readsLeaveTheVectorRegistersClear();
    void positionReadAndWritten();
    void brokenBankIsReportedAndLeftUntouched_data();
    void brokenBankIsReportedAndLeftUntouched();
    void journalOfAnotherBankIsRefusedAndKept();
    void ownJournalIsPlayedBack();
    void journalWithATornHeaderIsLeftOut_data();
    void journalWithATornHeaderIsLeftOut();
    void readOnlyOpenReadsAnOlderVersion();
    void bankThatCannotBeWrittenOpensReadOnly_data();
    void bankThatCannotBeWrittenOpensReadOnly();
    void diskFullDuringANoteKeepsTheOldNote();

private:
    QString bankPath() const { return m_folders.bankPath(); }
    TestFolders m_folders;
};

void tst_QuestionStore::bankIsEncrypted()
{
    {
        TestBank bank(bankPath());
        bank.project(QStringLiteral("K"), QStringLiteral("证券市场基础知识"));
    }
    QFile file(bankPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain SQLite file starts with this header text; an encrypted one must not, and the project
    // name written above must not appear in clear either.
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains(QStringLiteral("证券市场基础知识").toUtf8()));

    // Without the key the file is not a database; with it, the tables read.
    for (const bool keyed : { false, true }) {
        // The open succeeds both times because the engine reads no page before the first
        // statement; the difference only shows in the exec below.
        sqlite3* db = nullptr;
        QCOMPARE(
            sqlite3_open_v2(QFile::encodeName(bankPath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        if (keyed)
            QuestionStore::applyKey(db);
        const int rc = sqlite3_exec(db, "select count(*) from xmdm", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Without applyKey the engine cannot read page 1 and reports SQLITE_NOTADB, not a missing
        // table.
        QCOMPARE(rc, keyed ? SQLITE_OK : SQLITE_NOTADB);
    }
}

void tst_QuestionStore::keptKeyOpensTheBank_data()
{
    // Each row is the kept-key file's content before the first open. "SALT" is replaced by this
    // bank's salt in hex, so a row can pair this bank with a key that does not fit it.
    QTest::addColumn<QByteArray>("keptBefore");
    QTest::newRow("nothing kept") << QByteArray();
    // A line for a salt that is not this bank's; the last check expects its 64 'a's to survive the
    // opens.
    QTest::newRow("another bank's key")
        << QByteArray("00112233445566778899aabbccddeeff ") + QByteArray(64, 'a');
    QTest::newRow("a wrong key for this bank") << QByteArray("SALT ") + QByteArray(64, 'b');
    // Malformed content: the opens must still succeed by stretching the key again.
    QTest::newRow("not keys at all") << QByteArray("SALT\nx'zz'\n\x01\x02 \n");
}

// The stretched key is kept for the next open; a kept key that is wrong is stretched again.
void tst_QuestionStore::keptKeyOpensTheBank()
{
    QFETCH(QByteArray, keptBefore);
    {
        TestBank bank(bankPath());
        bank.project(QStringLiteral("K"), QStringLiteral("证券市场基础知识"));
    }
    QFile bank(bankPath());
    QVERIFY(bank.open(QIODevice::ReadOnly));
    // The first 16 bytes of the encrypted file are read as the salt; forFile must report the same
    // salt after the opens.
    const QByteArray salt = bank.read(16).toHex();
    bank.close();
    QDir().mkpath(QFileInfo(BankKey::keptFile()).absolutePath());
    QFile kept(BankKey::keptFile());
    QVERIFY(kept.open(QIODevice::WriteOnly));
    // replace works on keptBefore in place, so the contains checks at the end see the real salt
    // where "SALT" was.
    kept.write(keptBefore.replace("SALT", salt));
    kept.close();

    // Two opens: the first may have to stretch the key and keep it, the second should find it
    // kept; both must read the project name.
    for (int open = 0; open < 2; ++open) {
        QuestionStore store;
        QVERIFY2(store.open(bankPath()), qPrintable(BankMessages::reason(store.failure())));
        QCOMPARE(store.scalar(QStringLiteral("select 项目 from xmdm")).toString(),
            QStringLiteral("证券市场基础知识"));
    }
    const BankKey::Spec spec = BankKey::forFile(bankPath());
    QVERIFY(spec.kept);
    QCOMPARE(spec.salt.toHex(), salt);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray now = kept.readAll();
    // Exactly one line for this bank's salt: a wrong kept key is replaced, not joined by a second
    // line.
    QCOMPARE(now.count(salt), 1);
    QVERIFY(!now.contains(QByteArray(64, 'b')));
    // Another bank's line is still there only if the row put it there.
    QCOMPARE(now.contains(QByteArray(64, 'a')), keptBefore.contains(QByteArray(64, 'a')));
}

void tst_QuestionStore::absentAndEmptyAnswersStayApart()
{
    TestBank bank(bankPath());
    const QString s = QStringLiteral("K0101");
    // The fifth field is the stored answer: null for question 1, empty for 2, the right letters
    // for 3, and the same letters in another order for 4.
    bank.question({ s, 1, QStringLiteral("单选"), QStringLiteral("A"), QVariant() })
        .question({ s, 2, QStringLiteral("单选"), QStringLiteral("A"), QString() })
        .question({ s, 3, QStringLiteral("多选"), QStringLiteral("ACD"), QStringLiteral("ACD") })
        .question({ s, 4, QStringLiteral("多选"), QStringLiteral("ACD"), QStringLiteral("CAD") });
    QuestionStore& store = bank.store();

    RowSet rows = store.query(QStringLiteral("select 题号, 答题 from tk order by 题号"));
    QVERIFY(rows.isValid());
    // The RowSet starts on its first row, so field reads question 1 with no next.
    QVERIFY(rows.field(QStringLiteral("答题")).isNull());
    rows.next();
    QVERIFY(!rows.field(QStringLiteral("答题")).isNull());
    QCOMPARE(rows.field(QStringLiteral("答题")).toString(), QString());

    // Joins, in order, the question numbers a where clause selects, e.g. "3,4".
    auto numbers = [&store](const QString& where) {
        QStringList n;
        for (RowSet r = store.query(
                 QStringLiteral("select 题号 from tk where ") + where + QStringLiteral(" order by 题号"));
             !r.atEnd(); r.next())
            n << r.field(QStringLiteral("题号")).toString();
        return n.join(u',');
    };
    // ifnull folds null into the empty text, so one comparison leaves out both 1 and 2.
    QCOMPARE(numbers(QStringLiteral("ifnull(答题,'')<>''")), QStringLiteral("3,4")); // answered
    QCOMPARE(numbers(QStringLiteral("(答题 is null or 答题='')")), QStringLiteral("1,2")); // not answered
    // Answers compare as text, so "CAD" is wrong against "ACD". Without the ifnull guard, question
    // 2's empty answer would also count as wrong, since '' differs from 'A'.
    QCOMPARE(numbers(QStringLiteral("答案<>答题 and ifnull(答题,'')<>''")), QStringLiteral("4")); // wrong
}

void tst_QuestionStore::quotesAreData()
{
    TestBank bank(bankPath());
    // Quotes and a statement terminator: if the name reached the SQL as text, the statement could
    // drop tk.
    const QString name = QStringLiteral("O'Brien's 第一章 '; drop table tk; --");
    bank.section(QStringLiteral("K0101"), name);
    QuestionStore& store = bank.store();
    // Bound as a parameter, the name must match the stored one exactly.
    QCOMPARE(store.scalar(QStringLiteral("select 代码 from smdm where 细目=?"), { name }).toString(),
        QStringLiteral("K0101"));
    QCOMPARE(store.scalar(QStringLiteral("select 细目 from smdm")).toString(), name);
    // tk still exists after the name was stored.
    QVERIFY(store.scalar(QStringLiteral("select count(*) from tk")).isValid());
}

namespace {

// Every row of tk as text, to see that a failed write changed nothing.
QString tkContent(QuestionStore& store)
{
    // Sorting first makes two calls on the same rows give the same text. The '<null>' marker keeps
    // a row whose answer is null: concatenating null gives null, and group_concat would skip that
    // row.
    return store
        .scalar(QStringLiteral(
            "select group_concat(代码||'/'||题号||'/'||ifnull(答题,'<null>')||'/'||收藏否, ';') "
            "from (select * from tk order by 代码, 题号)"))
        .toString();
}

} // namespace

void tst_QuestionStore::writeCountsChangedRows()
{
    TestBank bank(bankPath());
    for (int n = 1; n <= 3; ++n)
        bank.question({ QStringLiteral("K0101"), n });
    QuestionStore& store = bank.store();
    const QString sql = QStringLiteral("update tk set 答题=? where 代码=? and 题号>=?");
    // The same statement text is prepared once and bound afresh each time.
    for (const auto& [from, rows] : { std::pair { 1, 3 }, std::pair { 3, 1 }, std::pair { 4, 0 } }) {
        const WriteResult result = store.write(sql, { QStringLiteral("C"), QStringLiteral("K0101"), from });
        QVERIFY2(result.isDone(), qPrintable(BankMessages::reason(result)));
        QCOMPARE(result.rows(), rows);
    }
    // After the three writes all three rows hold 'C'.
    QCOMPARE(store.scalar(QStringLiteral("select count(*) from tk where 答题='C'")).toInt(), 3);
}

void tst_QuestionStore::writeFailureSaysWhyAndChangesNothing_data()
{
    // Each row names a way to make the write fail, the start of the reason text expected, and the
    // StoreFailure kind as an int.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("kind");
    QTest::newRow("read-only bank") << QStringLiteral("read-only") << QStringLiteral("题库文件是只读的")
                                    << int(StoreFailure::Kind::ReadOnly);
    QTest::newRow("write lock held elsewhere")
        << QStringLiteral("locked") << QStringLiteral("题库正被另一个程序使用")
        << int(StoreFailure::Kind::Busy);
    QTest::newRow("no connection") << QStringLiteral("closed") << QStringLiteral("题库没有打开")
                                   << int(StoreFailure::Kind::NotOpen);
}

void tst_QuestionStore::writeFailureSaysWhyAndChangesNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QFETCH(int, kind);
    {
        TestBank bank(bankPath());
        bank.question(
            { QStringLiteral("K0101"), 1, QStringLiteral("单选"), QStringLiteral("A"), QStringLiteral("B") });
    }
    QuestionStore store;
    // Only the read-only row opens read-only; the others open for writing, so their failure comes
    // from the lock or from the close.
    QVERIFY(store.open(bankPath(),
        how == QLatin1String("read-only") ? QuestionStore::Mode::ReadOnly : QuestionStore::Mode::ReadWrite));
    // Read before the store is closed or the lock is taken, so it is the baseline for the final
    // comparison.
    const QString before = tkContent(store);
    QuestionStore other;
    if (how == QLatin1String("locked")) {
        QVERIFY(other.open(bankPath()));
        // begin immediate takes the write lock on the other connection and holds it until its
        // rollback below.
        QVERIFY(other.write(QStringLiteral("begin immediate")).isDone());
        // A short busy timeout keeps the blocked write from waiting long before it fails as Busy.
        store.setBusyTimeout(150);
    }
    if (how == QLatin1String("closed"))
        store.close();

    const WriteResult result = store.write(
        QStringLiteral("update tk set 答题='A' where 代码=? and 题号=?"), { QStringLiteral("K0101"), 1 });
    QVERIFY(result.isFailed());
    QCOMPARE(int(result.failure().kind), kind);
    QVERIFY2(BankMessages::reason(result).startsWith(reason), qPrintable(BankMessages::reason(result)));
    // The not-stored message built for an answer must carry the same reason.
    QVERIFY(BankMessages::notStored(QStringLiteral("您的答案"), result).contains(reason));

    if (how == QLatin1String("locked"))
        QVERIFY(other.write(QStringLiteral("rollback")).isDone());
    // The closed row reopens the store so its rows can be read back.
    if (how == QLatin1String("closed"))
        QVERIFY(store.open(bankPath()));
    // Whichever way the write failed, the rows are as they were.
    QCOMPARE(tkContent(store), before);
}

void tst_QuestionStore::writeTransactionIsAllOrNothing()
{
    TestBank bank(bankPath());
    bank.question({ QStringLiteral("K0101"), 1 });
    QuestionStore& store = bank.store();
    // The first update succeeds inside the transaction and the second fails on a missing table;
    // the failure must undo the first.
    const WriteResult result = store.writeTransaction([&] {
        const WriteResult first = store.write(QStringLiteral("update tk set 答题='D' where 题号=1"));
        if (!first.isDone())
            return first;
        return store.write(QStringLiteral("update no_such_table set x=1"));
    });
    QVERIFY(result.isFailed());
    // The answer the first update set has been rolled back.
    QVERIFY(store.scalar(QStringLiteral("select 答题 from tk where 题号=1")).isNull());

    // A body that returns nothing yields nothing, not a failure.
    const WriteResult nothing
        = store.writeTransaction([] { return WriteResult::nothing(QStringLiteral("无事可做")); });
    QVERIFY(nothing.isNothing());
    QVERIFY(store.write(QStringLiteral("update tk set 答题='D' where 题号=1"))
                .isDone()); // no transaction left open
}

void tst_QuestionStore::writeEachStopsAtTheFirstFailure()
{
    TestBank bank(bankPath());
    QuestionStore& store = bank.store();
    const QString sql
        = QStringLiteral("insert into review_schedule(代码, 题号, stage, due_day) values(?, ?, 0, 1)");
    // Each inner list binds one row; the result's rows counts every row written.
    const WriteResult done = store.writeEach(sql, { { u"K0101"_qs, 1 }, { u"K0101"_qs, 2 } });
    QVERIFY(done.isDone());
    QCOMPARE(done.rows(), 2);
    // The unique key refuses the second row; the third is never tried.
    const WriteResult failed
        = store.writeEach(sql, { { u"K0101"_qs, 3 }, { u"K0101"_qs, 1 }, { u"K0101"_qs, 4 } });
    QVERIFY(failed.isFailed());
    // writeEach does not undo earlier rows of the same call: row 3, written before the duplicate,
    // stays.
    QCOMPARE(store.scalar(u"select group_concat(题号) from review_schedule"_qs).toString(), u"1,2,3"_qs);
}

void tst_QuestionStore::streamReadsEveryRowOrSaysWhy()
{
    TestBank bank(bankPath());
    for (int n = 1; n <= 3; ++n)
        bank.question({ QStringLiteral("K0101"), n });
    QuestionStore& store = bank.store();
    QStringList rows;
    QString error;
    // Rows reach the callback one at a time; binding 2 leaves out question 1.
    QVERIFY(store.stream(
        u"select 代码, 题号 from tk where 题号>=? order by 题号"_qs, { 2 },
        [&rows](const StreamedRow& row) { rows << row.text(0) + u'/' + QString::number(row.integer(1)); },
        &error));
    QCOMPARE(rows, QStringList({ u"K0101/2"_qs, u"K0101/3"_qs }));
    // On failure stream returns false and puts the engine's message, which names the table, in
    // error.
    QVERIFY(!store.stream(
        u"select x from no_such_table"_qs, {}, [](const StreamedRow&) {}, &error));
    QVERIFY2(error.contains(u"no_such_table"_qs), qPrintable(error));
}

namespace {

// Hashes a string as Qt does for a QHash: on processors with 256-bit AES, the state it
// leaves slows all arithmetic after it.
void hashAString(QHash<QString, int>& hash)
{
    // The key includes the hash's size, so each call inserts a new string and really hashes it.
    hash.insert(QString::number(hash.size()) + QStringLiteral("K0101"), int(hash.size()));
}

} // namespace

void tst_QuestionStore::readsLeaveTheVectorRegistersClear_data()
{
    QTest::addColumn<QString>("read");
    QTest::newRow("a stream whose rows hash") << "stream";
    QTest::newRow("a query of short texts") << "query";
    QTest::newRow("a field by its name") << "field";
}

void tst_QuestionStore::readsLeaveTheVectorRegistersClear()
{
    QFETCH(QString, read);
    QHash<QString, int> hash;
    hashAString(hash);
    // The test means something only where hashing leaves the upper halves in use; elsewhere it is
    // skipped.
    if (!VectorState::upperHalvesInUse())
        QSKIP("Qt's string hash leaves the vector registers clear on this processor");
    // Starting from clear registers, any state seen at the end comes from the read below.
    VectorState::clear();
    QVERIFY(!VectorState::upperHalvesInUse());

    TestBank bank(bankPath());
    for (int n = 1; n <= 3; ++n)
        bank.question({ QStringLiteral("K0101"), n });
    QuestionStore& store = bank.store();
    static const QString sql = QStringLiteral("select 代码, 题号, 题型 from tk order by 题号");
    // Three reads: a stream whose callback hashes, a query after a hash, and a field lookup after
    // a query and a hash. Each must end with the upper halves clear.
    if (read == u"stream") {
        QString error;
        QVERIFY(store.stream(
            sql, {}, [&hash](const StreamedRow&) { hashAString(hash); }, &error));
    } else if (read == u"query") {
        hashAString(hash);
        RowSet rows = store.query(sql);
        QCOMPARE(rows.rowCount(), 3);
    } else {
        RowSet rows = store.query(sql);
        hashAString(hash);
        QCOMPARE(rows.fieldIndex(QStringLiteral("题号")), 1);
    }
    QVERIFY(!VectorState::upperHalvesInUse());
}

void tst_QuestionStore::positionReadAndWritten()
{
    TestBank bank(bankPath());
    for (int n = 1; n <= 4; ++n)
        bank.question({ QStringLiteral("K0101"), n * 10 });
    {
        RowSet rows = bank.store().query(QStringLiteral("select * from tk order by 题号"));
        // Positions count from 1; the rows hold numbers 10 to 40, so position 3 is 30.
        QCOMPARE(rows.position(), 1);
        QVERIFY(rows.setPosition(3));
        QCOMPARE(rows.field(QStringLiteral("题号")).toInt(), 30);
        QCOMPARE(rows.position(), 3);
        // There are only four rows, so 5 is refused.
        QVERIFY(!rows.setPosition(5));
        rows.setPosition(4);
        rows.next();
        QVERIFY(rows.atEnd());
        // Past the end the position reads 0 and every field reads null.
        QCOMPARE(rows.position(), 0);
        QVERIFY(rows.field(QStringLiteral("题号")).isNull());
    }
}

void tst_QuestionStore::brokenBankIsReportedAndLeftUntouched_data()
{
    // Each kind of broken file and the open error it must give. A folder at the path counts as not
    // found, and an empty file as one missing its tables.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing" << int(QuestionStore::OpenError::NotFound);
    QTest::newRow("folder") << "folder" << int(QuestionStore::OpenError::NotFound);
    QTest::newRow("empty file") << "empty" << int(QuestionStore::OpenError::MissingTables);
    QTest::newRow("text file") << "text" << int(QuestionStore::OpenError::NotABank);
    QTest::newRow("plain sqlite") << "plain" << int(QuestionStore::OpenError::NotABank);
    QTest::newRow("other password") << "password" << int(QuestionStore::OpenError::NotABank);
    QTest::newRow("truncated") << "truncated" << int(QuestionStore::OpenError::Damaged);
    QTest::newRow("header damaged") << "header" << int(QuestionStore::OpenError::NotABank);
    QTest::newRow("tables missing") << "tables" << int(QuestionStore::OpenError::MissingTables);
}

void tst_QuestionStore::brokenBankIsReportedAndLeftUntouched()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    const QString path = bankPath();
    QFile::remove(path);

    // Writes through sqlite3 directly, keyed or not, to make files the store did not make; errors
    // are ignored, because the store's open is what is tested.
    auto rawDatabase = [&path](const char* key, const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        if (key)
            sqlite3_key(db, key, int(strlen(key)));
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    auto writeFile = [&path](const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };

    if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (kind == QLatin1String("empty")) {
        writeFile({});
    } else if (kind == QLatin1String("text")) {
        writeFile("这不是题库\n");
    } else if (kind == QLatin1String("plain")) {
        rawDatabase(nullptr, "create table tk(x); insert into tk values(1);");
    } else if (kind == QLatin1String("password")) {
        rawDatabase("12345678901", "create table tk(x); insert into tk values(1);");
    } else if (kind == QLatin1String("tables")) {
        // A bank the store made itself with one table dropped, so only the missing-table check can
        // reject it.
        QuestionStore store;
        QVERIFY(store.create(path));
        QVERIFY(store.write(QStringLiteral("drop table wz")).isDone());
    } else if (kind != QLatin1String("missing")) {
        {
            // 200 questions of 500 characters make a file of many pages. The "truncated" row
            // halves it, so it loses pages; the "header" row overwrites 64 bytes from offset 100.
            TestBank bank(path);
            for (int n = 1; n <= 200; ++n)
                bank.question({ QStringLiteral("K0101"), n, QStringLiteral("单选"), QStringLiteral("A"),
                    QVariant(), false, QString(500, u'题') });
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (kind == QLatin1String("truncated")) {
            f.resize(f.size() / 2);
        } else {
            f.seek(100);
            f.write(QByteArray(64, '\x5a'));
        }
    }

    // SHA-256 of the whole file, or a marker when it cannot be opened, as for the missing row.
    auto fingerprint = [&path] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<none>");
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = fingerprint();
    // The time is kept too: an open that rewrote the same bytes would still change it.
    const QDateTime modified = QFileInfo(path).lastModified();

    QuestionStore store;
    QVERIFY(!store.open(path));
    QCOMPARE(int(store.openError()), error);
    QVERIFY(!BankMessages::reason(store.failure()).isEmpty());
    QVERIFY(!store.isOpen());

    QCOMPARE(fingerprint(), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // The open must not create the missing file, and must remove nothing that was there.
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
    // At most the empty journal a commit of the bank's own left.
    QCOMPARE(QFileInfo(path + QStringLiteral("-journal")).size(), 0);
}

namespace {

QByteArray pageOne(const QString& path)
{
    // Page 1 as stored on disk, encrypted, CipherPageSize bytes.
    return BadBanks::contents(path).left(QuestionStore::CipherPageSize);
}

quint32 pageCount(const QString& path)
{
    // Whole pages in the file; a partial page at the end is not counted.
    return quint32(QFileInfo(path).size() / QuestionStore::CipherPageSize);
}

/// Makes a bank of one question and answers it "B"; page 1 and the number of pages as they
/// were before the answer go to @p before and @p pages.
bool answerOneQuestion(const QString& path, QByteArray* before, quint32* pages)
{
    {
        TestBank bank(path);
        bank.question({ QStringLiteral("K0101"), 1 });
    }
    *before = pageOne(path);
    *pages = pageCount(path);
    QuestionStore store;
    // The answer changes page 1, which ownJournalIsPlayedBack checks against before.
    return store.open(path) && store.write(QStringLiteral("update tk set 答题='B'")).isDone();
}

} // namespace

void tst_QuestionStore::journalOfAnotherBankIsRefusedAndKept()
{
    const QString other = m_folders.path() + QStringLiteral("/other.db");
    QFile::remove(other);
    {
        TestBank bank(bankPath());
        bank.question({ QStringLiteral("K0101"), 1 });
        // A second bank with another question, so its page 1 differs from this bank's.
        TestBank(other).question({ QStringLiteral("L0101"), 7 });
    }
    const QString journal = bankPath() + QStringLiteral("-journal");
    // A journal that holds the other bank's page 1, sized for this bank's page count: well formed,
    // but not this bank's.
    BadBanks::writeJournal(journal, pageOne(other), pageCount(bankPath()));
    const auto cleanup = qScopeGuard([&] { QFile::remove(journal); });
    const QByteArray bank = BadBanks::contents(bankPath());
    const QByteArray journalBytes = BadBanks::contents(journal);

    // Both modes must refuse it and leave the bank and the journal byte for byte.
    for (const auto mode : { QuestionStore::Mode::ReadWrite, QuestionStore::Mode::ReadOnly }) {
        QuestionStore store;
        QVERIFY(!store.open(bankPath(), mode));
        QCOMPARE(store.openError(), QuestionStore::OpenError::ForeignJournal);
        // The reason names the journal by its native path, so it can be found on disk.
        QVERIFY2(BankMessages::reason(store.failure()).contains(QDir::toNativeSeparators(journal)),
            qPrintable(BankMessages::reason(store.failure())));
        QCOMPARE(BadBanks::contents(bankPath()), bank);
        QCOMPARE(BadBanks::contents(journal), journalBytes);
    }

    // What was refused is a journal the engine would have played back over the bank.
    const QString copy = m_folders.path() + QStringLiteral("/copy.db");
    QFile::remove(copy);
    QVERIFY(QFile::copy(bankPath(), copy));
    QVERIFY(QFile::copy(journal, copy + QStringLiteral("-journal")));
    sqlite3* db = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Keyed as the store would key it, but opened directly, so the engine plays the journal back
    // on the first statement.
    QuestionStore::applyKey(db);
    sqlite3_exec(db, "select count(*) from tk", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The engine played the copy's journal back and deleted it, and page 1 no longer matches the
    // bank's.
    QVERIFY(!QFile::exists(copy + QStringLiteral("-journal")));
    QVERIFY(pageOne(copy) != pageOne(bankPath()));
}

void tst_QuestionStore::ownJournalIsPlayedBack()
{
    // A crash in the middle of a write leaves the bank's own journal: it is rolled back.
    QByteArray before;
    quint32 pages = 0;
    QVERIFY(answerOneQuestion(bankPath(), &before, &pages));
    QVERIFY(pageOne(bankPath()) != before);
    const QString journal = bankPath() + QStringLiteral("-journal");
    // A journal holding page 1 as it was before the answer, the shape a crash mid-write leaves.
    BadBanks::writeJournal(journal, before, pages);

    QuestionStore store;
    QVERIFY2(store.open(bankPath()), qPrintable(BankMessages::reason(store.failure())));
    // Playing it back removes the journal and puts the old page 1 back.
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(pageOne(bankPath()), before);
}

void tst_QuestionStore::journalWithATornHeaderIsLeftOut_data()
{
    QTest::addColumn<int>("from"); ///< the bytes never written, zero
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("size"); ///< of the journal, -1 as written

    // A power cut while the header or page 1 was written: the engine does not play such a
    // journal back (the journal here has a header sector of 512 bytes).
    QTest::newRow("one byte of the magic") << 1 << 8 << -1;
    QTest::newRow("half the magic") << 4 << 8 << -1;
    // Zeroes nothing (from equals to) and cuts the journal to 20 bytes.
    QTest::newRow("header cut short") << 0 << 0 << 20;
    // Zeroes bytes 516 to 1027, one 512-byte sector.
    QTest::newRow("first sector of page 1") << 516 << 1028 << -1;
}

void tst_QuestionStore::journalWithATornHeaderIsLeftOut()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, size);
    QByteArray before;
    quint32 pages = 0;
    QVERIFY(answerOneQuestion(bankPath(), &before, &pages));
    const QString journal = bankPath() + QStringLiteral("-journal");
    BadBanks::writeJournal(journal, before, pages);
    const auto cleanup = qScopeGuard([&] { QFile::remove(journal); });
    QByteArray torn = BadBanks::contents(journal);
    // With from equal to to, replace changes nothing, leaving only the truncation.
    torn.replace(from, to - from, QByteArray(to - from, '\0'));
    if (size >= 0)
        torn.truncate(size);
    QFile file(journal);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(torn) == torn.size());
    file.close();

    QuestionStore store;
    // The open must skip the damaged journal, keep the committed answer "B", and leave a sound
    // bank.
    QVERIFY2(store.open(bankPath()), qPrintable(BankMessages::reason(store.failure())));
    QCOMPARE(store.scalar(QStringLiteral("select 答题 from tk")).toString(), QStringLiteral("B"));
    QCOMPARE(store.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void tst_QuestionStore::readOnlyOpenReadsAnOlderVersion()
{
    {
        TestBank bank(bankPath());
        bank.question({ QStringLiteral("K0101"), 1 });
        // user_version 0 makes schemaVersion report 0, an older schema than the store writes.
        QVERIFY(bank.store().write(QStringLiteral("PRAGMA user_version = 0")).isDone());
    }
    const QByteArray bytes = BadBanks::contents(bankPath());
    QuestionStore store;
    QVERIFY2(store.open(bankPath(), QuestionStore::Mode::ReadOnly),
        qPrintable(BankMessages::reason(store.failure())));
    QVERIFY(store.isReadOnly());
    QCOMPARE(store.schemaVersion(), 0);
    QCOMPARE(store.scalar(QStringLiteral("select count(*) from tk")).toInt(), 1);
    store.close();
    // A read-only open of the older version writes nothing to the file.
    QCOMPARE(BadBanks::contents(bankPath()), bytes);
}

void tst_QuestionStore::bankThatCannotBeWrittenOpensReadOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << "read-only" << u"题库文件是只读的"_qs;
    QTest::newRow("read-only folder") << "read-only folder" << u"不能写入"_qs;
}

void tst_QuestionStore::bankThatCannotBeWrittenOpensReadOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString folder = m_folders.path() + QStringLiteral("/") + kind;
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    // make builds a one-question bank and makes it or its folder unwritable; the guard runs undo
    // even when the test fails or skips.
    const BadBanks::Made made = BadBanks::make(kind, folder, [](TestBank& bank) {
        bank.question({ QStringLiteral("K0101"), 1 });
    });
    const auto undo = qScopeGuard([&made] { BadBanks::undo(made); });
    // A non-empty skip ends the test with that text.
    if (!made.skip.isEmpty())
        QSKIP(qPrintable(made.skip));
    const QByteArray bytes = BadBanks::contents(made.bank);

    QuestionStore store;
    // An open in the default mode must refuse with NotWritable, not fall back to read-only by
    // itself; a read-only open then works.
    QVERIFY(!store.open(made.bank));
    QCOMPARE(store.openError(), QuestionStore::OpenError::NotWritable);
    QVERIFY2(BankMessages::reason(store.failure()).contains(reason),
        qPrintable(BankMessages::reason(store.failure())));
    QVERIFY(store.open(made.bank, QuestionStore::Mode::ReadOnly));
    QCOMPARE(store.scalar(QStringLiteral("select count(*) from tk")).toInt(), 1);
    const WriteResult write = store.write(QStringLiteral("update tk set 答题='A'"));
    QVERIFY(write.isFailed());
    store.close();
    // The failed write left the file's bytes as they were.
    QCOMPARE(BadBanks::contents(made.bank), bytes);
}

void tst_QuestionStore::diskFullDuringANoteKeepsTheOldNote()
{
    QString why;
    // Without a successful enter the test skips, giving why.
    if (!PrivateMounts::enter(&why))
        QSKIP(qPrintable(why));
    const QString disk = m_folders.path() + QStringLiteral("/disk");
    QVERIFY(QDir().mkpath(disk));
    const QString path = disk + QStringLiteral("/bank.db");
    // A disk of 2 << 20 bytes, 2 MiB.
    QVERIFY2(PrivateMounts::mountSmallDisk(disk, 2 << 20, &why), qPrintable(why));
    const auto unmount = qScopeGuard([&disk] { PrivateMounts::unmount(disk); });
    {
        TestBank bank(path);
        bank.question({ QStringLiteral("K0101"), 1 });
        QVERIFY(bank.store().write(QStringLiteral("update tk set zs='旧的笔记'")).isDone());
    }
    // Room for the journal to begin, not for the note: the write fails part of the way.
    QVERIFY2(PrivateMounts::fill(disk, 64 << 10, &why), qPrintable(why));
    // The size before the failing write, to show the reopen brings it back.
    const qint64 size = QFileInfo(path).size();

    QuestionStore store;
    QVERIFY(store.open(path));
    const QString before = tkContent(store);
    const WriteResult result
        = store.write(QStringLiteral("update tk set zs=? where 题号=1"), { QString(1 << 20, u'记') });
    QVERIFY(result.isFailed());
    QVERIFY2(BankMessages::reason(result).startsWith(QStringLiteral("磁盘空间已满")),
        qPrintable(BankMessages::reason(result)));
    store.close();

    // A failed commit may leave the bank's own journal, which the next open plays back. The
    // pages put back are encrypted afresh, so the bytes may differ; the content does not.
    QVERIFY(store.open(path));
    // After the reopen no journal with content is left, and the file has its old size.
    QCOMPARE(QFileInfo(path + QStringLiteral("-journal")).size(), 0);
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(store.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(store.scalar(QStringLiteral("select zs from tk")).toString(), QStringLiteral("旧的笔记"));
    QCOMPARE(tkContent(store), before);
}

// Supplies main with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_QuestionStore)
#include "tst_QuestionStore.moc"
