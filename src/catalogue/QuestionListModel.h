#pragma once

#include "data/QuestionTable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QuestionStore;
class RowSet;
struct QuestionListing;

/// The rows of the question list: one row per question row of the bank, numbered
/// for display (a grouped row stands for as many questions as its answer has
/// characters). Column 0 is the row's text; columns 1 to 6 are its sub-items
/// 题型, title, 答案, 题号, 代码 and 答题.
///
/// A listing is read in two steps: at once only each row's key, type and the length of
/// a grouped answer, which count and number the rows; the texts of a row are read, with
/// those of its neighbours, when the row is first shown or asked for. Listing a whole
/// bank so costs what the screen shows, not what the bank holds.
class QuestionListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        Number,
        Type,
        Title,
        Answer,
        QuestionNo,
        Code,
        Given,
        ColumnCount
    };

    struct Row
    {
        QString text;
        QString type;
        QString title;
        QString answer;
        QString questionNo;
        QString code;
        QString given;
    };

private:
    // What every row keeps from the first step; 16 bytes.
    struct Key
    {
        qint64 rowid; // -1 for rows appended whole
        qint32 first; // the first question number the row stands for
        quint32 span; // 0: one question; else the questions of a grouped row
    };

public:
    /// The first step of a listing: its rows counted and numbered, nothing shown yet.
    class Listed
    {
    public:
        /// False, with the engine's words, when the listing could not be read to its end.
        bool isValid() const { return m_valid; }
        QString error() const { return m_error; }
        int size() const { return int(m_keys.size()); }

    private:
        friend class QuestionListModel;
        std::vector<Key> m_keys;
        // Read whole, when the listing is not one the store can read narrower.
        std::vector<std::unique_ptr<Row>> m_rows;
        QuestionStore* m_store = nullptr;
        QuestionTable m_table = QuestionTable::Bank;
        bool m_valid = false;
        QString m_error;
    };

    /// Counts and numbers the rows of @p listing of @p store, from 1.
    static Listed read(QuestionStore& store, const QuestionListing& listing);

    explicit QuestionListModel(QObject* parent = nullptr);
    ~QuestionListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Colours the rows right, wrong or not yet done instead of all red.
    void setVerdictColours(bool on);

    void clear();
    /// Appends one row per row of @p selection (read from its current row to its end),
    /// numbered from 1 with grouped rows counted by the characters of their answer.
    void append(RowSet& selection);
    /// The same for @p listing of @p store, whose rows are read as they are shown; the
    /// store must outlive the rows (until clear()). A row whose texts cannot be read
    /// shows its number and type only.
    void append(QuestionStore& store, const QuestionListing& listing);
    /// Appends the rows @p listed, whose store must outlive them (until clear()).
    void append(Listed listed);

    /// The text of column 0 from each row's 代码 in place of its number, for the rows
    /// appended after this call until clear() (the search shows section paths there).
    void setNumberCaptions(std::function<QString(const QString& code)> caption);

    /// The row at the 0-based @p row; a default row when there is none.
    Row row(int row) const;
    /// The sub-item (1 to 6) or text (0) of a row, as the other windows read them.
    QString subItem(int row, int column) const;
    void setSubItem(int row, int column, const QString& value);
    void removeRow(int row);

private:
    QColor verdictColour(int row) const;
    const Row* loaded(int row) const;
    Row* loadedForWrite(int row);
    void loadAround(int row) const;
    static QString numberText(const Key& key);
    void appendRows(std::vector<Key>& keys, std::vector<std::unique_ptr<Row>>& rows);
    static void readWhole(
        RowSet& selection, Listed& listed, const std::function<QString(const QString&)>& caption);

    std::vector<Key> m_keys;
    mutable std::vector<std::unique_ptr<Row>> m_rows; // null until read
    std::function<QString(const QString&)> m_caption;
    QuestionStore* m_store = nullptr;
    QuestionTable m_table = QuestionTable::Bank;
    bool m_verdictColours = false;
};
