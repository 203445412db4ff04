/*
 * Tests QuestionSearch's SQL selections, the in-memory SearchTexts extracts and SectionCaptions.
 * Most run against one bank filled once by SearchBanks::searchBank; tests that write build a bank
 * of their own. Each keyword row is checked three ways: the SQL selection, the hits from
 * SearchTexts turned into a selection, and the held listing compared key by key with a listing
 * read from the bank. Other tests check that held texts follow edits from this and other
 * connections, and how section paths are captioned when catalogue entries are missing or
 * duplicated.
 */
#include "SearchBanks.h"
#include "TestBank.h"
#include "TestFolders.h"

#include "data/QuestionStore.h"
#include "data/RowSet.h"
#include "practice/Answers.h"
#include "practice/Favourites.h"
#include "practice/QuestionEditor.h"
#include "search/QuestionSearch.h"
#include "search/SearchTexts.h"
#include "search/SectionCaptions.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using QuestionSearch::Mode;

// What each kind of search lists from one bank, and the section paths of the hits.
class tst_QuestionSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectionLists_data();
    void selectionLists();
    void keywordInNeitherTextHasNoStatement();
    void heldTextsFollowTheBank();
    void captions_data();
    void captions();
    void captionsOfAListing();
    void duplicateCatalogueEntriesTakeTheFirst();

private:
    // Made once with the test object and shared by every test function, together with the bank
    // created in initTestCase. Tests that change a bank therefore use folders of their own.
    TestFolders m_folders;
    std::unique_ptr<TestBank> m_bank;
};

namespace {

// The rows as a listing hands them to the list: rowid, type and key each.
QString keysOf(QuestionStore& store, const QuestionListing& listing)
{
    // Each row becomes "rowid type key", and rows are joined with ", ". On a failed read the text
    // "error: " plus the message is returned, so a failure shows up as a mismatch instead of an
    // empty listing.
    QStringList rows;
    QString error;
    const bool read = QuestionListRepository::eachKey(
        store, listing,
        [&rows](qint64 rowid, QByteArrayView type, QByteArrayView key) {
            rows << QString::number(rowid) + u' ' + QString::fromUtf8(type) + u' ' + QString::fromUtf8(key);
        },
        &error);
    return read ? rows.join(u", "_s) : u"error: "_s + error;
}

} // namespace

void tst_QuestionSearch::initTestCase()
{
    // Filled once for the whole class; every test using it only reads.
    m_bank = std::make_unique<TestBank>(m_folders.bankPath());
    SearchBanks::searchBank(*m_bank);
}

void tst_QuestionSearch::selectionLists_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("inStem");
    QTest::addColumn<bool>("inOptions");
    QTest::addColumn<QString>("listed");

    // Builds a keyword-mode row. The listed keys are space-separated in the order the listing
    // gives them, which is not always number order, as the underscore rows show.
    const auto keyword = [](const char* name, const QString& word, bool stem, bool options,
                             const char* listed) {
        QTest::newRow(name) << int(Mode::Keyword) << word << stem << options << QString::fromLatin1(listed);
    };
    keyword("stems only", u"证券"_s, true, false, "K0101/1 K0199/7");
    keyword("options only", u"证券"_s, false, true, "K0101/2 K0102/6");
    keyword("stems or options", u"证券"_s, true, true, "K0101/1 K0101/2 K0102/6 K0199/7");
    keyword("apostrophe", u"Investor's"_s, true, false, "K0101/3");
    // The apostrophe, %, _ and backslash rows all match those characters literally, never as SQL
    // quoting or LIKE wildcards.
    keyword("lone apostrophe", u"'"_s, true, true, "K0101/3");
    keyword("percent sign", u"%"_s, true, true, "K0101/3");
    keyword("percent in a word", u"100%"_s, false, true, "K0101/3");
    keyword("underscore in stems", u"_"_s, true, false, "K0101/4");
    keyword("underscore in either", u"_"_s, true, true, "K0101/4 K0101/3");
    keyword("backslash", u"\\"_s, true, true, "K0102/5");
    keyword("path with backslash", u"C:\\data"_s, true, false, "K0102/5");
    keyword("Latin case ignored", u"INVESTOR"_s, true, false, "K0101/3");
    // A word may appear in one text and still not be found when only the other text is searched.
    keyword("the other text is not searched", u"投资者"_s, true, false, "");
    keyword("no hits", u"不存在的词"_s, true, true, "");
    // Whatever is typed or pasted into the box is a keyword like any other.
    keyword("NUL character", QString(QChar(0)), true, true, "");
    keyword("NUL inside a word", u"证"_s + QChar(0) + u"券"_s, true, true, "");
    keyword("100000 characters", QString(100000, u'证'), true, true, "");
    keyword("lone surrogate", QString(QChar(0xD800)), true, true, "");
    keyword("emoji", u"😀"_s, true, true, "");
    keyword("control characters", u"\x01\x1b[0m"_s, true, true, "");
    // The keyword and text flags are ignored in this mode. The row lists questions whose stored
    // answer exists and is not empty.
    QTest::newRow("done: absent and empty answers are not done")
        << int(Mode::Done) << u"ignored"_s << false << false << u"K0101/1 K0101/2 K0102/5 K0102/6 K0199/7"_s;
    // Wrong mode compares answers case-sensitively, so "a" against "A" counts as wrong.
    QTest::newRow("wrong: answered and different, Latin case counts")
        << int(Mode::Wrong) << QString() << true << true << u"K0101/2 K0102/5 K0102/6"_s;
}

void tst_QuestionSearch::selectionLists()
{
    QFETCH(int, mode);
    QFETCH(QString, keyword);
    QFETCH(bool, inStem);
    QFETCH(bool, inOptions);
    QFETCH(QString, listed);

    QuestionSearch::Request request;
    request.mode = Mode(mode);
    request.keyword = keyword;
    request.inStem = inStem;
    request.inOptions = inOptions;
    QCOMPARE(SearchBanks::listed(m_bank->store(), QuestionSearch::selection(request)), listed);
    // Only keyword searches have held extracts, so the other modes end here.
    if (request.mode != Mode::Keyword)
        return;

    // The extracts held in memory find the same rows, by either way of listing them.
    SearchTexts texts;
    QString error;
    QVERIFY2(texts.refresh(m_bank->store(), &error), qPrintable(error));
    const std::vector<qint64> hits = texts.find(keyword, inStem, inOptions);
    // The bank size passed to hitsSelection must not change what is listed, whether it is 0 or far
    // larger than the bank.
    for (const int bankSize : { 0, 1000000 })
        QCOMPARE(SearchBanks::listed(m_bank->store(), QuestionSearch::hitsSelection(hits, bankSize)), listed);
    // And the order held beside them lists the same keys as reading the bank does.
    const auto known = texts.findListed(keyword, inStem, inOptions);
    QVERIFY(known);
    // findListed keeps an order beside the hits. Its keys must match those read for the same rows
    // from the bank.
    QCOMPARE(keysOf(m_bank->store(), QuestionSearch::hitsSelection(known, 0)),
        keysOf(m_bank->store(), QuestionSearch::hitsSelection(hits, 0)));
}

void tst_QuestionSearch::heldTextsFollowTheBank()
{
    TestFolders folders;
    TestBank bank(folders.bankPath());
    SearchBanks::searchBank(bank);
    QuestionStore& store = bank.store();
    SearchTexts texts;
    // Each call of found refreshes first, so the checks below see whatever the bank holds at that
    // moment.
    QVERIFY(texts.refresh(store));
    const auto found = [&](const QString& word) -> QString {
        QString error;
        if (!texts.refresh(store, &error))
            return u"error: "_s + error;
        return SearchBanks::listed(store, QuestionSearch::hitsSelection(texts.find(word, true, true), 0));
    };
    QCOMPARE(found(u"改正后的题干"_s), QString());

    // An answer or a favourite leaves the texts as they are.
    const quint64 before = store.textRevision();
    QVERIFY(Answers::StoreAnswer(store, QuestionTable::Bank, { u"K0101"_s, u"1"_s }, u"A"_s).isDone());
    WriteResult failed = WriteResult::done();
    QVERIFY(
        Favourites::AddToFavourites(store, { u"K0101"_s, u"1"_s }, &failed) == Favourites::AddResult::Added);
    QCOMPARE(store.textRevision(), before);

    // A correction and a question of the user's own are found at once.
    QuestionEditor::Edits edits;
    edits.plainText = u"改正后的题干"_s;
    edits.document = edits.plainText;
    edits.answer = u"B"_s;
    edits.type = u"单选"_s;
    QVERIFY(QuestionEditor::SaveQuestionEdits(store, { u"K0101"_s, u"1"_s }, edits).isDone());
    QCOMPARE(found(u"改正后的题干"_s), u"K0101/1"_s);
    int number = 0;
    edits.plainText = u"自己添加的题"_s;
    edits.document = edits.plainText;
    // AddQuestion returns the new question's number through the pointer, and the hit is expected
    // under that number.
    QVERIFY(QuestionEditor::AddQuestion(store, u"K0102"_s, edits, &number).isDone());
    QCOMPARE(found(u"自己添加的题"_s), u"K0102/"_s + QString::number(number));

    // Another connection's commit shows too.
    QuestionStore other;
    // A second connection to the same file: its committed change must show after refresh.
    QVERIFY(other.open(store.path()));
    QVERIFY(other.write(u"update tk set tg='别处改的' where 代码='K0102' and 题号=5"_s).isDone());
    QCOMPARE(found(u"别处改的"_s), u"K0102/5"_s);

    // Keys held from before a change of key or type are not listed: the bank's are.
    QVERIFY(texts.refresh(store));
    const auto held = texts.findListed(u"别处改的"_s, true, true);
    QVERIFY(held);
    // The listing held from before the changes. Its keys are read from the bank at listing time,
    // so each change below must alter them.
    const QString heldKeys = keysOf(store, QuestionSearch::hitsSelection(held, 0));
    for (const QString& change : { u"update tk set 答案='ABCD', 题型='多选' where 代码='K0102' and 题号=5"_s,
             u"update tk set 答案='D' where 代码='K0102' and 题号=5"_s }) {
        // The type change goes through the other connection and the answer-only change through
        // this one, so both paths are covered. The row's last key ends in "多选 ABCD" after the
        // first change and in "D" after the second.
        QuestionStore* writer = change.contains(u"题型"_s) ? &other : &store;
        QVERIFY(writer->write(change).isDone());
        const QString now = keysOf(store, QuestionSearch::hitsSelection(held, 0));
        QVERIFY2(now != heldKeys && now.endsWith(change.contains(u"题型"_s) ? u"多选 ABCD"_s : u"D"_s),
            qPrintable(now));
    }
}

void tst_QuestionSearch::keywordInNeitherTextHasNoStatement()
{
    QuestionSearch::Request request;
    request.keyword = u"证券"_s;
    request.inStem = false;
    request.inOptions = false;
    // With neither text chosen there is no statement to run, only an empty sql.
    QVERIFY(QuestionSearch::selection(request).sql.isEmpty());
}

void tst_QuestionSearch::captions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    // A caption is project/subject/section, with "?" for each level that has no catalogue entry.
    // Each level is looked up on its own, so "L0101" shows a subject with no project above it.
    QTest::newRow("every entry") << u"K0101"_s << u"证券基础/金融市场/第一节"_s;
    QTest::newRow("Latin case of the code ignored") << u"k0102"_s << u"证券基础/金融市场/第二节"_s;
    QTest::newRow("no section entry") << u"K0199"_s << u"证券基础/金融市场/?"_s;
    QTest::newRow("only the subject") << u"L0101"_s << u"?/分析方法/?"_s;
    QTest::newRow("no entry at all") << u"Z0101"_s << u"?/?/?"_s;
    QTest::newRow("empty code") << QString() << u"?/?/?"_s;
}

void tst_QuestionSearch::captions()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    SectionCaptions captions;
    QString error;
    QVERIFY2(captions.load(m_bank->store(), &error), qPrintable(error));
    QCOMPARE(captions.caption(code), caption);
}

void tst_QuestionSearch::captionsOfAListing()
{
    QuestionSearch::Request request;
    request.mode = Mode::Done;
    const QuestionFilters::Selection selection = QuestionSearch::selection(request);
    // The Done listing gives five rows, and captions returns one caption per row, in row order.
    RowSet rows = m_bank->store().query(selection.sql, selection.params);
    SectionCaptions captions;
    QVERIFY(captions.load(m_bank->store()));
    // A hit without a section entry is listed like the others, in its place.
    QCOMPARE(captions.captions(rows),
        (QStringList { u"证券基础/金融市场/第一节"_s, u"证券基础/金融市场/第一节"_s,
            u"证券基础/金融市场/第二节"_s, u"证券基础/金融市场/第二节"_s, u"证券基础/金融市场/?"_s }));
}

void tst_QuestionSearch::duplicateCatalogueEntriesTakeTheFirst()
{
    TestFolders folders;
    TestBank bank(folders.bankPath());
    // Two project entries under the same code "K": the first one loaded is used.
    bank.project(u"K"_s, u"第一个"_s).project(u"K"_s, u"第二个"_s);
    SectionCaptions captions;
    QVERIFY(captions.load(bank.store()));
    QCOMPARE(captions.caption(u"K0101"_s), u"第一个/?/?"_s);
}

QTEST_GUILESS_MAIN(tst_QuestionSearch)
#include "tst_QuestionSearch.moc"
