#include "search/RowTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which rows hold a needle when the rows are spread over blocks far smaller than usual, so
// that rows fill blocks exactly, overflow them, and outgrow them.
class tst_RowTexts : public QObject
{
    Q_OBJECT

private slots:
    void findRows_data();
    void findRows();
};

void tst_RowTexts::findRows_data()
{
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("hits");

    const QStringList rows { u"证券"_s, u"abc"_s, QString(), u"xabcabc"_s, u"基金证券市场"_s, u"bc"_s };
    // 7 bytes: "证券" and its NUL fill the first block exactly; the fifth row outgrows any block.
    for (const int bytes : { 7, 8, 64, 1 << 20 }) {
        const QByteArray size = QByteArray::number(bytes);
        QTest::newRow(QByteArray("one hit per row, " + size).constData())
            << bytes << rows << u"abc"_s << u"1 3"_s;
        QTest::newRow(QByteArray("across blocks, " + size).constData())
            << bytes << rows << u"证券"_s << u"0 4"_s;
        QTest::newRow(QByteArray("never across rows, " + size).constData())
            << bytes << rows << u"cx"_s << QString();
        QTest::newRow(QByteArray("at a row's end, " + size).constData())
            << bytes << rows << u"bc"_s << u"1 3 5"_s;
        QTest::newRow(QByteArray("empty needle, empty row left out, " + size).constData())
            << bytes << rows << QString() << u"0 1 3 4 5"_s;
    }
    QTest::newRow("no rows") << 8 << QStringList() << u"a"_s << QString();
    QTest::newRow("last row at a block's end")
        << 3 << QStringList { u"ab"_s, u"ab"_s } << u"ab"_s << u"0 1"_s;
}

void tst_RowTexts::findRows()
{
    QFETCH(int, blockBytes);
    QFETCH(QStringList, rows);
    QFETCH(QString, needle);
    QFETCH(QString, hits);

    RowTexts texts { size_t(blockBytes) };
    for (const QString& row : rows) {
        const QByteArray bytes = row.toUtf8();
        const char* const at = texts.append(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(QByteArrayView(at, bytes.size()), QByteArrayView(bytes));
    }
    QCOMPARE(texts.rowCount(), size_t(rows.size()));

    std::vector<char> hit(size_t(rows.size()), 0);
    texts.findRows(needle.toUtf8(), hit);
    QStringList found;
    for (size_t row = 0; row < hit.size(); ++row) {
        if (hit[row])
            found << QString::number(row);
    }
    QCOMPARE(found.join(u' '), hits);

    // Moved, the rows and their blocks go along.
    RowTexts moved = std::move(texts);
    std::vector<char> again(size_t(rows.size()), 0);
    moved.findRows(needle.toUtf8(), again);
    QCOMPARE(again, hit);
}

QTEST_GUILESS_MAIN(tst_RowTexts)
#include "tst_RowTexts.moc"
