#include "catalogue/QuestionListModel.h"

#include "catalogue/QuestionNumbering.h"
#include "data/BankTables.h"

#include "data/AnswerRule.h"
#include "data/QuestionListRepository.h"
#include "data/QuestionType.h"
#include "data/RowSet.h"

#include <QColor>
#include <QHash>

#include <algorithm>

QuestionListModel::QuestionListModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

QuestionListModel::~QuestionListModel() = default;

int QuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

int QuestionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// A row is one line: an extract that holds line breaks would make it two or three
// lines tall, showing fragments. What is stored keeps its breaks.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x2028 || u == 0x2029 || u == 0x85;
}

QString oneLine(QString text)
{
    // Most extracts hold no break: those are handed on without a copy.
    qsizetype to = 0;
    while (to < text.size() && !isLineBreak(text.at(to)))
        ++to;
    for (qsizetype from = to; from < text.size(); ++from) {
        const QChar c = text.at(from);
        // CR LF is one break.
        if (c == u'\r' && from + 1 < text.size() && text.at(from + 1) == u'\n')
            ++from;
        text[to++] = isLineBreak(c) ? QChar(u' ') : c;
    }
    text.truncate(to);
    return text;
}

// Rows read together when one of them is first shown: about two screens of the list.
constexpr int PageRows = 64;

QString* field(QuestionListModel::Row& r, int column)
{
    QString* fields[] = { &r.text, &r.type, &r.title, &r.answer, &r.questionNo, &r.code, &r.given };
    return column >= 0 && column < QuestionListModel::ColumnCount ? fields[column] : nullptr;
}

QString titleOf(const QString& type, const QString& extract)
{
    return QuestionType::isGrouped(type) ? QStringLiteral("此题为") + type + QStringLiteral("型题") : extract;
}

} // namespace

QString QuestionListModel::numberText(const Key& key)
{
    const int last = key.span > 0 ? key.first + int(key.span) - 1 : key.first;
    return QuestionNumbering::text({ key.first, last, key.span > 0 });
}

const QuestionListModel::Row* QuestionListModel::loaded(int row) const
{
    if (row < 0 || size_t(row) >= m_keys.size())
        return nullptr;
    if (!m_rows[size_t(row)])
        loadAround(row);
    return m_rows[size_t(row)].get();
}

QuestionListModel::Row* QuestionListModel::loadedForWrite(int row)
{
    return const_cast<Row*>(loaded(row));
}

void QuestionListModel::loadAround(int row) const
{
    const size_t from = size_t(row / PageRows) * PageRows;
    const size_t to = std::min(m_keys.size(), from + PageRows);
    std::vector<qint64> rowids;
    QHash<qint64, size_t> at;
    for (size_t r = from; r < to; ++r) {
        if (m_rows[r] || m_keys[r].rowid < 0)
            continue;
        rowids.push_back(m_keys[r].rowid);
        at.insert(m_keys[r].rowid, r);
    }
    if (m_store) {
        QuestionListRepository::eachRowAt(*m_store, m_table, rowids, [&](const StreamedRow& s) {
            const auto it = at.constFind(s.integer(0));
            if (it == at.cend() || m_rows[*it])
                return;
            auto r = std::make_unique<Row>();
            r->type = s.text(1);
            r->title = titleOf(r->type, s.text(2));
            r->answer = s.text(3);
            r->questionNo = s.text(4);
            r->code = s.text(5);
            r->given = s.text(6);
            r->text = m_caption ? m_caption(r->code) : numberText(m_keys[*it]);
            m_rows[*it] = std::move(r);
        });
    }
    // A row that could not be read is still listed, with its number.
    for (size_t r = from; r < to; ++r) {
        if (!m_rows[r]) {
            m_rows[r] = std::make_unique<Row>();
            m_rows[r]->text = m_caption ? QString() : numberText(m_keys[r]);
        }
    }
}

QuestionListModel::Row QuestionListModel::row(int row) const
{
    const Row* r = loaded(row);
    return r ? *r : Row();
}

QString QuestionListModel::subItem(int row, int column) const
{
    const Row* r = loaded(row);
    if (!r)
        return {};
    const QString* f = field(*const_cast<Row*>(r), column);
    return f ? *f : QString();
}

void QuestionListModel::setSubItem(int row, int column, const QString& value)
{
    Row* r = column >= 0 && column < ColumnCount ? loadedForWrite(row) : nullptr;
    if (!r)
        return;
    *field(*r, column) = value;
    emit dataChanged(index(row, column), index(row, column));
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_keys.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return oneLine(subItem(index.row(), index.column()));
    case Qt::ToolTipRole:
        return subItem(index.row(), index.column());
    case Qt::ForegroundRole:
        return m_verdictColours ? verdictColour(index.row()) : QColor(255, 0, 0);
    default:
        return {};
    }
}

QVariant QuestionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t* const Headers[]
        = { u"题号", u"题型", u"题目", u"答案", u"NO", u"代码", u"我的答案" };
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(Headers[section]) : QVariant();
}

void QuestionListModel::setVerdictColours(bool on)
{
    if (m_verdictColours == on)
        return;
    m_verdictColours = on;
    if (!m_keys.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), { Qt::ForegroundRole });
}

QColor QuestionListModel::verdictColour(int row) const
{
    const Row* r = loaded(row);
    if (!r)
        return QColor(0, 0, 0);
    switch (AnswerRule::verdict(r->type, r->answer, r->given)) {
    case AnswerRule::Verdict::Right:
        return QColor(0, 128, 0);
    case AnswerRule::Verdict::Wrong:
        return QColor(255, 0, 0);
    case AnswerRule::Verdict::SelfAssessed:
        return QColor(0, 0, 192);
    case AnswerRule::Verdict::Unanswered:
        break;
    }
    return QColor(0, 0, 0);
}

void QuestionListModel::setNumberCaptions(std::function<QString(const QString& code)> caption)
{
    m_caption = std::move(caption);
}

void QuestionListModel::clear()
{
    beginResetModel();
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_caption = nullptr;
    m_store = nullptr;
    endResetModel();
}

void QuestionListModel::removeRow(int row)
{
    if (row < 0 || size_t(row) >= m_keys.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_keys.erase(m_keys.begin() + row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void QuestionListModel::appendRows(std::vector<Key>& keys, std::vector<std::unique_ptr<Row>>& rows)
{
    if (keys.empty())
        return;
    beginInsertRows(QModelIndex(), rowCount(), rowCount() + int(keys.size()) - 1);
    m_keys.insert(m_keys.end(), keys.begin(), keys.end());
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void QuestionListModel::readWhole(
    RowSet& selection, Listed& listed, const std::function<QString(const QString&)>& caption)
{
    listed.m_keys.reserve(size_t(selection.rowCount()));
    listed.m_rows.reserve(size_t(selection.rowCount()));
    int offset = 0;
    const int fType = selection.fieldIndex(BankTables::Column::Type.toString()),
              fTg = selection.fieldIndex(BankTables::Column::StemExtract.toString()),
              fAnswer = selection.fieldIndex(BankTables::Column::Key.toString()),
              fNo = selection.fieldIndex(BankTables::Column::Number.toString()),
              fCode = selection.fieldIndex(BankTables::Column::Code.toString()),
              fGiven = selection.fieldIndex(BankTables::Column::Given.toString());
    for (int p = 1; !selection.atEnd(); selection.next(), ++p) {
        auto r = std::make_unique<Row>();
        r->type = selection.field(fType).toString();
        r->answer = selection.field(fAnswer).toString();
        const QuestionNumbering::Range numbers = QuestionNumbering::range(p, r->type, r->answer, &offset);
        const Key key { -1, numbers.first, numbers.grouped ? quint32(numbers.last - numbers.first + 1) : 0u };
        r->title = titleOf(r->type, selection.field(fTg).toString());
        r->questionNo = selection.field(fNo).toString();
        r->code = selection.field(fCode).toString();
        r->given = selection.field(fGiven).toString();
        r->text = caption ? caption(r->code) : numberText(key);
        listed.m_keys.push_back(key);
        listed.m_rows.push_back(std::move(r));
    }
}

void QuestionListModel::append(RowSet& selection)
{
    if (!selection.isValid())
        return;
    Listed listed;
    readWhole(selection, listed, m_caption);
    appendRows(listed.m_keys, listed.m_rows);
}

QuestionListModel::Listed QuestionListModel::read(QuestionStore& store, const QuestionListing& listing)
{
    Listed listed;
    listed.m_store = &store;
    listed.m_table = listing.table;
    if (!QuestionListRepository::isNarrowable(listing)) {
        RowSet rows = QuestionListRepository::read(store, listing);
        listed.m_valid = rows.isValid();
        listed.m_error = rows.error();
        readWhole(rows, listed, nullptr);
        return listed;
    }
    // Types are few: each is judged once, by its bytes.
    std::vector<std::pair<QByteArray, bool>> grouped;
    auto isGrouped = [&grouped](QByteArrayView type) {
        for (const auto& [name, yes] : grouped) {
            if (name == type)
                return yes;
        }
        grouped.emplace_back(type.toByteArray(), QuestionType::isGrouped(QString::fromUtf8(type)));
        return grouped.back().second;
    };
    int p = 0;
    int offset = 0;
    listed.m_valid = QuestionListRepository::eachKey(
        store, listing,
        [&](qint64 rowid, QByteArrayView type, QByteArrayView answer) {
            ++p;
            Key key { rowid, offset + p, 0 };
            if (isGrouped(type) && !answer.isEmpty()) {
                const qsizetype length = QString::fromUtf8(answer).size();
                key.span = quint32(length);
                offset += int(length) - 1;
            }
            listed.m_keys.push_back(key);
        },
        &listed.m_error);
    return listed;
}

void QuestionListModel::append(QuestionStore& store, const QuestionListing& listing)
{
    append(read(store, listing));
}

void QuestionListModel::append(Listed listed)
{
    if (listed.m_rows.size() != listed.m_keys.size())
        listed.m_rows.resize(listed.m_keys.size());
    // Rows read whole were numbered before a caption could be known.
    if (m_caption) {
        for (const std::unique_ptr<Row>& r : listed.m_rows) {
            if (r)
                r->text = m_caption(r->code);
        }
    }
    m_store = listed.m_store;
    m_table = listed.m_table;
    appendRows(listed.m_keys, listed.m_rows);
}
