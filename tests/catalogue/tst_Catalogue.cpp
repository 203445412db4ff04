/*
 * Tests of Catalogue::rewriteTree and Catalogue::readNodes on banks that TestBank builds from
 * project, subject and section codes. rewriteTree fills the tree table with one row per node, flg
 * being its level, and readNodes turns that table into keyed nodes. Each test starts from a
 * removed bank file, builds its codes, rewrites the tree, then checks the nodes or the raw rows.
 */
#include "TestBank.h"
#include "TestFolders.h"

#include "catalogue/Catalogue.h"

#include <QFile>
#include <QTest>

class tst_Catalogue : public QObject
{
    Q_OBJECT

private slots:
    // TestBank is opened at the same path every time, so without this removal one test's codes
    // would carry into the next.
    void init() { QFile::remove(bankPath()); }
    void keysRunOverTheWholeTree();
    void orphansAreLeftOut();
    void treeIsRewrittenExactly();
    void unreadableCatalogueSaysWhy();

private:
    QString bankPath() const { return m_folders.bankPath(); }
    // Each tree row, in rowid order, reads "flg|项目|科目|细目|代码" with "-" for a null cell, so a
    // project row reads "1|证券|-|-|K".
    static QStringList treeRows(QuestionStore& store)
    {
        QStringList rows;
        for (RowSet r = store.query(QStringLiteral("select * from tree order by rowid")); !r.atEnd();
             r.next()) {
            QStringList cells;
            for (const QString& f : { u"flg"_qs, u"项目"_qs, u"科目"_qs, u"细目"_qs, u"代码"_qs })
                cells << (r.field(f).isNull() ? QStringLiteral("-") : r.field(f).toString());
            rows << cells.join(u'|');
        }
        return rows;
    }
    TestFolders m_folders;
};

void tst_Catalogue::keysRunOverTheWholeTree()
{
    TestBank bank(bankPath());
    // Inserted out of order: siblings follow their codes, not the insertion order.
    bank.project(QStringLiteral("2"), QStringLiteral("乙项目"))
        .project(QStringLiteral("1"), QStringLiteral("甲项目"))
        .subject(QStringLiteral("201"), QStringLiteral("乙一"))
        .subject(QStringLiteral("102"), QStringLiteral("甲二"))
        .subject(QStringLiteral("101"), QStringLiteral("甲一"))
        .section(QStringLiteral("10201"), QStringLiteral("随便什么名字"))
        .section(QStringLiteral("20101"), QStringLiteral("乙一第一节"));
    QVERIFY(Catalogue::rewriteTree(bank.store()));
    const QVector<CatalogueNode> nodes = Catalogue::readNodes(bank.store());

    QStringList shape;
    for (const CatalogueNode& n : nodes)
        shape << n.key + u'<' + n.parentKey + u':' + n.text + u'@' + QString::number(n.image);
    // Keys number each level across the whole tree, not per parent: the subject of project 2 is
    // kk3, after 101 and 102 under project 1. The image is the level, and section 10201 sits under
    // subject 102 whatever its name.
    QCOMPARE(shape,
        QStringList(
            { u"k1<:甲项目@1"_qs, u"kk1<k1:甲一@2"_qs, u"kk2<k1:甲二@2"_qs, u"kkk1<kk2:随便什么名字@3"_qs,
                u"k2<:乙项目@1"_qs, u"kk3<k2:乙一@2"_qs, u"kkk2<kk3:乙一第一节@3"_qs }));
}

void tst_Catalogue::orphansAreLeftOut()
{
    TestBank bank(bankPath());
    // Z01 has no project Z, 30101 has no subject 301, and Z0101 hangs from the orphan Z01, so none
    // of them reach the tree; a project without subjects and a subject without sections still do.
    bank.project(QStringLiteral("K"), QStringLiteral("证券"))
        .project(QStringLiteral("M"), QStringLiteral("无科目的项目"))
        .subject(QStringLiteral("K01"), QStringLiteral("无细目的科目"))
        .subject(QStringLiteral("Z01"), QStringLiteral("无项目的科目"))
        .section(QStringLiteral("30101"), QStringLiteral("无科目的细目"))
        .section(QStringLiteral("Z0101"), QStringLiteral("孤儿科目的细目"));
    QVERIFY(Catalogue::rewriteTree(bank.store()));
    QCOMPARE(treeRows(bank.store()),
        QStringList({ u"1|证券|-|-|K"_qs, u"2|证券|无细目的科目|-|K01"_qs, u"1|无科目的项目|-|-|M"_qs }));
}

void tst_Catalogue::treeIsRewrittenExactly()
{
    {
        // The bank is built in a block of its own so that the TestBank and its store are gone
        // before the two starts below open the same file.
        TestBank bank(bankPath());
        bank.project(QStringLiteral("K"), QStringLiteral("证券"))
            .subject(QStringLiteral("K01"), QStringLiteral("基础"))
            .section(QStringLiteral("K0101"), QStringLiteral("第一章"));
        // Rows of an earlier run, some of them the same as the new ones.
        for (int i = 0; i < 3; ++i)
            QVERIFY(bank.store()
                        .write(QStringLiteral("insert into tree(flg, 项目, 代码) values(9, '旧', 'X')"))
                        .isDone());
        QVERIFY(bank.store()
                    .write(QStringLiteral("insert into tree(flg, 项目, 代码) values(1, '证券', 'K')"))
                    .isDone());
    }
    // The four earlier rows, stale and duplicate alike, must be gone, leaving only the three rows
    // of the codes.
    const QStringList expected { u"1|证券|-|-|K"_qs, u"2|证券|基础|-|K01"_qs,
        u"3|证券|基础|第一章|K0101"_qs };
    QByteArray written;
    // The first start's bytes are kept so that the second start's file can be compared with them.
    for (int start = 0; start < 2; ++start) { // two program starts
        QuestionStore store;
        QVERIFY(store.open(bankPath()));
        QVERIFY(Catalogue::rewriteTree(store));
        QCOMPARE(treeRows(store), expected);
        QFile file(bankPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A tree already right is left alone: the second start writes nothing.
        if (start == 1)
            QVERIFY(file.readAll() == written);
        else
            written = file.readAll();
    }
}

void tst_Catalogue::unreadableCatalogueSaysWhy()
{
    TestBank bank(bankPath());
    bank.project(QStringLiteral("K"), QStringLiteral("证券"));
    // With smdm dropped, rewriteTree must return false and fill the StoreFailure, and its engine
    // text must name that table.
    QVERIFY(bank.store().write(QStringLiteral("drop table smdm")).isDone());
    StoreFailure failure;
    QVERIFY(!Catalogue::rewriteTree(bank.store(), &failure));
    // The window words it; an empty reason would leave the candidate a bare "：。".
    QVERIFY(failure.isFailure());
    QVERIFY2(failure.engineText.contains(QStringLiteral("smdm")), qPrintable(failure.engineText));
}

QTEST_GUILESS_MAIN(tst_Catalogue)
#include "tst_Catalogue.moc"
