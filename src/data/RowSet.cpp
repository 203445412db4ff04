/*
 * Moves a cursor over rows that were all read when the set opened, and finds columns by name: the
 * exact spelling first, then the lower-cased one.
 */
#include "data/RowSet.h"

#include "data/VectorState.h"

bool RowSet::atEnd() const
{
    return !m_valid || m_pos >= rowCount();
}

int RowSet::rowCount() const
{
    return m_rows.size();
}

void RowSet::next()
{
    if (m_valid && m_pos < rowCount())
        ++m_pos;
}

void RowSet::first()
{
    m_pos = 0;
}

int RowSet::position() const
{
    // Converts the 0-based cursor to the 1-based position. With three rows and m_pos 2 this gives
    // 3, and once past the end it gives 0.
    return atEnd() ? 0 : m_pos + 1;
}

bool RowSet::setPosition(int position)
{
    if (!m_valid || position < 1 || position > rowCount())
        return false;
    m_pos = position - 1;
    return true;
}

int RowSet::columnIndex(const QString& name) const
{
    // Fields are looked up by name once per row, in loops over many.
    const auto it = m_exact.constFind(name);
    const int column = it != m_exact.constEnd() ? *it : m_index.value(name.toLower(), -1);
    // Both lookups hash strings, so the vector registers' upper halves are cleared here, before
    // callers' loops run on.
    VectorState::clear();
    return column;
}

bool RowSet::hasField(const QString& name) const
{
    return columnIndex(name) >= 0;
}

QVariant RowSet::field(const QString& name) const
{
    return field(columnIndex(name));
}

QVariant RowSet::field(int c) const
{
    if (c < 0 || c >= m_names.size() || atEnd())
        return QVariant();
    return m_rows[m_pos].value(c);
}
