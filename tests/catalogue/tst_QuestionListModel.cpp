/*
 * Tests of QuestionListModel, the model behind the question list, fed with rows that
 * QuestionListRepository selects from a TestBank. Each row's Number caption counts questions: a
 * grouped type (B, A3, A4) takes one number per character of its answer, so "ABC" after one plain
 * question reads 第2题--第4题, and any other row takes one. The tests check that numbering and what
 * the Title cell shows. They also check that edits and removals out of range are ignored, and that
 * a listing read a page at a time through append(store, listing) gives the same cells as one read
 * whole.
 */
#include "TestBank.h"
#include "TestFolders.h"

#include "catalogue/QuestionListModel.h"
#include "data/QuestionListRepository.h"
#include "data/QuestionStore.h"
#include "data/QuestionType.h"
#include "data/RowSet.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The numbering of the question list and the model the list view shows.
class tst_QuestionListModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { QFile::remove(m_folders.bankPath()); }
    // The TestBank is dropped after each test, before the next init removes its file; selectionOf
    // and listingReadAsShown each make a fresh one.
    void cleanup() { m_bank.reset(); }
    void appendNumbersOn_data();
    void appendNumbersOn();
    void modelStaysConsistent();
    void extractShownOnOneLine_data();
    void extractShownOnOneLine();
    void listingReadAsShown_data();
    void listingReadAsShown();

private:
    // A bank with one K0101 question per "题型:答案" (答案 "<null>" for absent), in this
    // order of sj, and the selection of them in that order.
    RowSet selectionOf(const QStringList& questions);

    TestFolders m_folders;
    std::unique_ptr<TestBank> m_bank;
};

RowSet tst_QuestionListModel::selectionOf(const QStringList& questions)
{
    m_bank = std::make_unique<TestBank>(m_folders.bankPath());
    m_bank->section(u"K0101"_s, u"第一节"_s);
    int number = 0;
    for (const QString& q : questions) {
        const QStringList parts = q.split(u':');
        ++number;
        // 题号 and given follow the position in the list, so the n-th row of the selection is
        // expected to be question n with given "给n".
        m_bank->question(
            { u"K0101"_s, number, parts[0], parts[1], QString(u"给"_s + QString::number(number)) });
        // The answer can only be made absent after the insert, by an update on the question's 题号.
        if (parts[1] == u"<null>"_s)
            m_bank->store().write(u"update tk set 答案=null where 题号=?"_s, { number }).isDone();
    }
    return m_bank->store().query(
        u"select "_s + QuestionListRepository::columns() + u" from tk order by sj"_s);
}

void tst_QuestionListModel::appendNumbersOn_data()
{
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("numbers");

    // A grouped answer of three letters takes three numbers, so the next plain question is the
    // fifth.
    QTest::newRow("grouped at position 2, three letters") << QStringList { u"单选:A"_s, u"B:ABC"_s,
        u"单选:B"_s } << QStringList { u"第1题"_s, u"第2题--第4题"_s, u"第5题"_s };
    // Even a one-letter grouped answer is written as a range, 第3题--第3题.
    QTest::newRow("grouped at position 3, one letter") << QStringList { u"单选:A"_s, u"多选:AB"_s, u"B:C"_s,
        u"判断:A"_s } << QStringList { u"第1题"_s, u"第2题"_s, u"第3题--第3题"_s, u"第4题"_s };
    QTest::newRow("groups in a row") << QStringList { u"A4:对错对"_s, u"A3:AB"_s, u"单选:C"_s }
                                     << QStringList { u"第1题--第3题"_s, u"第4题--第5题"_s, u"第6题"_s };
    // An empty or absent answer leaves a grouped row a single number. In the next case A3:AB,
    // after three single rows, reads 第4题--第5题.
    QTest::newRow("grouped with an empty answer counts once") << QStringList { u"单选:A"_s, u"A3:"_s,
        u"单选:B"_s } << QStringList { u"第1题"_s, u"第2题"_s, u"第3题"_s };
    QTest::newRow("grouped with an absent answer counts once") << QStringList { u"单选:A"_s, u"B:<null>"_s,
        u"单选:B"_s, u"A3:AB"_s } << QStringList { u"第1题"_s, u"第2题"_s, u"第3题"_s, u"第4题--第5题"_s };
}

void tst_QuestionListModel::appendNumbersOn()
{
    QFETCH(QStringList, questions);
    QFETCH(QStringList, numbers);
    RowSet selection = selectionOf(questions);
    QuestionListModel model;
    // The tester checks the model's signals and counts against its data on every change below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.append(selection);

    QCOMPARE(model.rowCount(), questions.size());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString type = questions[row].section(u':', 0, 0);
        const QString answer = questions[row].section(u':', 1);
        const QuestionListModel::Row r = model.row(row);
        QCOMPARE(r.text, numbers[row]);
        QCOMPARE(r.type, type);
        QCOMPARE(r.answer, answer == u"<null>"_s ? QString() : answer);
        // A grouped row names its kind in place of the extract of its text.
        QCOMPARE(r.title,
            QuestionType::isGrouped(type) ? u"此题为"_s + type + u"型题"_s : u"第%1题的题目"_s.arg(row + 1));
        // questionNo, code and given come from the question itself, whatever range its caption
        // shows.
        QCOMPARE(r.questionNo, QString::number(row + 1));
        QCOMPARE(r.code, u"K0101"_s);
        QCOMPARE(r.given, u"给"_s + QString::number(row + 1));
    }
}

void tst_QuestionListModel::modelStaysConsistent()
{
    QuestionListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Seven columns, from 题号 at 0 to 我的答案 at 6; the headers hold before any row is appended.
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"题号"_s);
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), u"我的答案"_s);

    RowSet first = selectionOf({ u"单选:A"_s, u"B:AB"_s, u"多选:CD"_s });
    model.append(first);
    RowSet empty
        = m_bank->store().query(u"select "_s + QuestionListRepository::columns() + u" from tk where 0"_s);
    // Appending an empty selection adds no rows and leaves the three already there as they were.
    model.append(empty);
    QCOMPARE(model.rowCount(), 3);
    const QModelIndex cell = model.index(1, QuestionListModel::Title);
    QCOMPARE(model.data(cell).toString(), u"此题为B型题"_s);
    QCOMPARE(model.data(cell, Qt::ToolTipRole), model.data(cell));
    // A grouped row's Title shows in red and repeats as its tool tip.
    QCOMPARE(model.data(cell, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));

    model.setSubItem(1, QuestionListModel::Given, u"AB"_s);
    QCOMPARE(model.subItem(1, QuestionListModel::Given), u"AB"_s);
    // A row past the end and the column index ColumnCount are both ignored, leaving no row 3
    // behind.
    model.setSubItem(3, QuestionListModel::Given, u"past the end"_s);
    model.setSubItem(0, QuestionListModel::ColumnCount, u"no such column"_s);
    QCOMPARE(model.subItem(3, QuestionListModel::Given), QString());

    // Removing a row leaves the numbers of the others as they were listed.
    model.removeRow(0);
    // Row 5 does not exist after the first removal, so this removal changes nothing.
    model.removeRow(5);
    QCOMPARE(model.rowCount(), 2);
    // The remaining rows keep the captions they got when listed: B:AB stays 第2题--第3题 though the
    // first question is gone.
    QCOMPARE(model.subItem(0, QuestionListModel::Number), u"第2题--第3题"_s);
    QCOMPARE(model.subItem(1, QuestionListModel::Number), u"第4题"_s);

    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // After clear, a row out of range reads as an empty Row, and the model still takes a fresh
    // append.
    QCOMPARE(model.row(0).text, QString());
    RowSet again
        = m_bank->store().query(u"select "_s + QuestionListRepository::columns() + u" from tk order by sj"_s);
    model.append(again);
    QCOMPARE(model.rowCount(), 3);
}

void tst_QuestionListModel::extractShownOnOneLine_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no break") << u"股息率通常事"_s << u"股息率通常事"_s;
    // CR LF counts as one break and gives one blank.
    QTest::newRow("LF and CR LF") << u"A．股息率\n通常事\r\nB．市盈率"_s << u"A．股息率 通常事 B．市盈率"_s;
    QTest::newRow("CR, paragraph and line separators") << u"甲\r乙\u2029丙\u2028丁"_s << u"甲 乙 丙 丁"_s;
    // Breaks are not merged: each gives a blank of its own.
    QTest::newRow("two breaks stay two blanks") << u"甲\n\n乙"_s << u"甲  乙"_s;
}

void tst_QuestionListModel::extractShownOnOneLine()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QuestionListModel model;
    RowSet rows = selectionOf({ u"单选:A"_s });
    model.append(rows);
    model.setSubItem(0, QuestionListModel::Title, stored);
    const QModelIndex cell = model.index(0, QuestionListModel::Title);
    QCOMPARE(model.data(cell).toString(), shown);
    // Only the displayed text is flattened; subItem still returns the text as stored.
    QCOMPARE(model.subItem(0, QuestionListModel::Title), stored);
}

void tst_QuestionListModel::listingReadAsShown_data()
{
    QTest::addColumn<QString>("listing");
    QTest::newRow("a section") << u"section"_s;
    QTest::newRow("the whole bank") << u"bank"_s;
    QTest::newRow("a few hits, looked up") << u"few hits"_s;
    QTest::newRow("many hits, picked from a pass") << u"many hits"_s;
}

// Rows read as they are shown, a page at a time, are the rows read whole: the same
// numbers across pages and grouped rows, texts and order; a caption and edits hold.
void tst_QuestionListModel::listingReadAsShown()
{
    QFETCH(QString, listing);
    m_bank = std::make_unique<TestBank>(m_folders.bankPath());
    m_bank->section(u"K0101"_s, u"第一节"_s).section(u"K0102"_s, u"第二节"_s);
    const QString types[] = { u"单选"_s, u"多选"_s, u"B"_s, u"判断"_s, u"A3"_s };
    // The five types cycle with these answers, so each B row takes three numbers and each A3 row,
    // its answer empty, takes one.
    const QString keys[] = { u"A"_s, u"AB"_s, u"ABC"_s, u"A"_s, u""_s };
    // More rows than a page, the two sections interleaved by sj.
    for (int i = 0; i < 150; ++i)
        m_bank->question({ i % 2 ? u"K0102"_s : u"K0101"_s, i / 2 + 1, types[i % 5], keys[i % 5],
            i % 7 ? QVariant() : QVariant(u"A"_s) });
    QuestionStore& store = m_bank->store();
    std::vector<qint64> hits;
    // Every third id from 1 to 148, 50 hits in all.
    for (qint64 id = 1; id <= 150; id += 3)
        hits.push_back(id);
    // The section listing holds 75 rows, the bank 150 and the hits 50. Only the many-hits listing
    // must carry a picked set, as the next check asserts.
    const QuestionListing chosen = listing == u"section"_s ? QuestionListRepository::section(u"K0102"_s)
        : listing == u"bank"_s                             ? QuestionListRepository::bank()
        : listing == u"few hits"_s                         ? QuestionListRepository::searchHits(hits, 100000)
                                                           : QuestionListRepository::searchHits(hits, 150);
    QCOMPARE(bool(chosen.picked), listing == u"many hits"_s);

    QuestionListModel whole;
    RowSet rows = QuestionListRepository::read(store, chosen);
    whole.append(rows);
    QuestionListModel shown;
    QAbstractItemModelTester tester(&shown, QAbstractItemModelTester::FailureReportingMode::QtTest);
    shown.append(store, chosen);
    QVERIFY(whole.rowCount() > 0);
    QCOMPARE(shown.rowCount(), whole.rowCount());
    // From the end backwards, so that pages are read out of order.
    for (int row = shown.rowCount() - 1; row >= 0; --row) {
        // Every column of every row must match, Number included, so captions read across page
        // boundaries must agree with the whole read.
        for (int column = 0; column < QuestionListModel::ColumnCount; ++column)
            QCOMPARE(shown.subItem(row, column), whole.subItem(row, column));
    }

    // With 75 or 150 rows the edit lands on row 70 and, once row 0 is gone, reads at 69. With the
    // 50 hits row 70 does not exist, so the edit is ignored and row 69 reads empty.
    shown.setSubItem(70, QuestionListModel::Given, u"edited"_s);
    shown.removeRow(0);
    QCOMPARE(shown.subItem(69, QuestionListModel::Given), shown.rowCount() > 69 ? u"edited"_s : QString());
    // After the removal the first row carries the whole read's second caption, not a renumbered
    // one.
    QCOMPARE(shown.subItem(0, QuestionListModel::Number), whole.subItem(1, QuestionListModel::Number));

    shown.clear();
    // The caption function is set after clear and before the append, so the rows read from then on
    // take "路径 " plus their code as Number, as the last row's check shows.
    shown.setNumberCaptions([](const QString& code) -> QString { return u"路径 "_s + code; });
    shown.append(store, chosen);
    QCOMPARE(shown.subItem(shown.rowCount() - 1, QuestionListModel::Number),
        u"路径 "_s + whole.subItem(whole.rowCount() - 1, QuestionListModel::Code));
}

QTEST_GUILESS_MAIN(tst_QuestionListModel)
#include "tst_QuestionListModel.moc"
