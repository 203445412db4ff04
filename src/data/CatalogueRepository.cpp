/*
 * Reads and writes the catalogue through a QuestionStore. Each function builds one SQL statement
 * from the BankTables names, runs it with query, scalar or write, and turns the rows into CodeName
 * or TreeRow values. tableOf and nameOf map a Level to its table and name column, so entries and
 * entriesInStoredOrder share one statement shape across xmdm, kmdm and smdm. codeNames converts
 * any two-column select. replaceTree is the one writer here: it clears and refills tree, which
 * tree and treeRow read back in rowid order.
 */
#include "data/CatalogueRepository.h"

#include "data/BankTables.h"
#include "data/QuestionStore.h"

namespace CatalogueRepository {
namespace {

namespace T = BankTables::Table;
namespace C = BankTables::Column;

// Level::Section leaves the switch and reaches the shared return, so any value outside the first
// two cases reads smdm.
QStringView tableOf(Level level)
{
    switch (level) {
    case Level::Project:
        return T::Projects;
    case Level::Subject:
        return T::Subjects;
    case Level::Section:
        break;
    }
    return T::Sections;
}

// Must stay paired with tableOf for each level, or the select names a column its table lacks.
QStringView nameOf(Level level)
{
    switch (level) {
    case Level::Project:
        return C::ProjectName;
    case Level::Subject:
        return C::SubjectName;
    case Level::Section:
        break;
    }
    return C::SectionName;
}

// Reads the current row by column name, so the select may list its columns in any order or be a
// select *, as in treeRow. NULL names, stored below a row's level, come back as a null QString.
TreeRow treeRowAt(const RowSet& rows)
{
    const auto text = [&rows](QStringView column) {
        const QVariant value = rows.field(column.toString());
        return value.isNull() ? QString() : value.toString();
    };
    return { rows.field(C::Level.toString()).toInt(), text(C::ProjectName), text(C::SubjectName),
        text(C::SectionName), text(C::Code) };
}

// The rows of a select of codes and names; none, with the engine's words, when it failed.
QVector<CodeName> codeNames(RowSet rows, QString* error)
{
    // A failed query yields no rows; the engine's message goes to error only when the caller
    // passed a pointer.
    if (!rows.isValid()) {
        if (error)
            *error = rows.error();
        return {};
    }
    QVector<CodeName> result;
    result.reserve(rows.rowCount());
    // Column 0 is the code and column 1 the name, as in every select that feeds this helper.
    for (; !rows.atEnd(); rows.next())
        result.append({ rows.field(0).toString(), rows.field(1).toString() });
    return result;
}

} // namespace

QVector<CodeName> entries(QuestionStore& store, Level level, bool* ok, StoreFailure* failure)
{
    // For Level::Subject this reads: select 代码, 科目 from kmdm order by 代码.
    RowSet rows = store.query(
        u"select " % C::Code % u", " % nameOf(level) % u" from " % tableOf(level) % u" order by " % C::Code);
    // The first failure is the one told.
    if (!rows.isValid() && *ok && failure)
        *failure = StoreFailure(rows.errorKind(), rows.error());
    *ok = *ok && rows.isValid();
    // ok must not be null and works as an accumulator: a failure is recorded only while it is
    // still true, and once false it stays false, so a caller can read several levels and check
    // once. codeNames gets no error pointer because the failure has been handled above.
    return codeNames(std::move(rows), nullptr);
}

QVector<CodeName> entriesInStoredOrder(QuestionStore& store, Level level, QString* error)
{
    return codeNames(store.query(u"select " % C::Code % u", " % nameOf(level) % u" from " % tableOf(level)
                         % u" order by rowid"),
        error);
}

QVector<CodeName> sectionsBetween(
    QuestionStore& store, const QString& from, const QString& below, QString* error)
{
    // A half-open range: with from "K" and below "L" it returns each section whose code begins
    // with K, since such codes sort at or after "K" and before "L". Built once, at the first call.
    static const QString sql = u"select " % C::Code % u", " % C::SectionName % u" from " % T::Sections
        % u" where " % C::Code % u">=? and " % C::Code % u"<? order by " % C::Code;
    return codeNames(store.query(sql, { from, below }), error);
}

WriteResult replaceTree(QuestionStore& store, const QVector<TreeRow>& rows)
{
    // The where 0 is never true, so the temp table gets main.tree's columns and no rows.
    // Unqualified names then resolve to it before main on this connection, so the delete and
    // inserts below go to the copy.
    if (store.isReadOnly())
        store.write(u"create temp table if not exists " % T::Tree % u" as select * from main." % T::Tree
            % u" where 0");
    QVector<QVariantList> values;
    values.reserve(rows.size());
    // Names below a row's level are stored as NULL: a level-2 row keeps its subject and gets NULL
    // for section; a level-1 row gets NULL for both.
    for (const TreeRow& row : rows)
        values.append({ row.level, row.project, row.level >= 2 ? QVariant(row.subject) : QVariant(),
            row.level >= 3 ? QVariant(row.section) : QVariant(), row.code });
    return store.writeTransaction(
        [&] {
            const WriteResult cleared = store.write(u"delete from " % T::Tree);
            // A failed delete ends the closure before any insert, and its result is what
            // writeTransaction receives.
            if (!cleared.isDone())
                return cleared;
            return store.writeEach(u"insert into " % T::Tree % u"(" % C::Level % u", " % C::ProjectName
                    % u", " % C::SubjectName % u", " % C::SectionName % u", " % C::Code
                    % u") values(?,?,?,?,?)",
                values);
        },
        QuestionStore::Writes::TemporaryTables);
}

QVector<TreeRow> tree(QuestionStore& store)
{
    // rowid order is the order replaceTree inserted the rows in.
    RowSet rows = store.query(u"select " % C::Level % u", " % C::ProjectName % u", " % C::SubjectName % u", "
        % C::SectionName % u", " % C::Code % u" from " % T::Tree % u" order by rowid");
    QVector<TreeRow> result;
    result.reserve(rows.rowCount());
    for (; !rows.atEnd(); rows.next())
        result.append(treeRowAt(rows));
    return result;
}

std::optional<TreeRow> treeRow(QuestionStore& store, int position)
{
    // position is 1-based, so position 1 becomes offset 0; a position past the last row leaves the
    // set at its end and gives nullopt.
    RowSet row
        = store.query(u"select * from " % T::Tree % u" order by rowid limit 1 offset ?", { position - 1 });
    if (!row.isValid() || row.atEnd())
        return std::nullopt;
    return treeRowAt(row);
}

QString materialText(QuestionStore& store, const QString& code)
{
    // When several wz rows share the code, the first stored one gives the text.
    return store
        .scalar(
            u"select " % C::Text % u" from " % T::Texts % u" where " % C::Code % u"=? order by rowid limit 1",
            { code })
        .toString();
}

QStringList sectionCodes(QuestionStore& store, const QString& name)
{
    QStringList codes;
    // Several sections may share a name, so the codes of all of them are returned.
    RowSet rows = store.query(
        u"select " % C::Code % u" from " % T::Sections % u" where " % C::SectionName % u"=?", { name });
    for (; !rows.atEnd(); rows.next())
        codes << rows.field(0).toString();
    return codes;
}

QString sectionName(QuestionStore& store, const QString& code)
{
    return store
        .scalar(
            u"select " % C::SectionName % u" from " % T::Sections % u" where " % C::Code % u"=?", { code })
        .toString();
}

// One lookup per distinct code of tk. Codes without an smdm row add nothing, and a name shared by
// two codes appears twice. ok reflects only the first query; a failed lookup just adds no name.
QStringList sectionNamesWithQuestions(QuestionStore& store, bool* ok)
{
    QStringList names;
    RowSet codes
        = store.query(u"select DISTINCT " % C::Code % u" from " % T::Questions % u" order by " % C::Code);
    if (ok)
        *ok = codes.isValid();
    for (; !codes.atEnd(); codes.next()) {
        RowSet section = store.query(
            u"select " % C::SectionName % u" from " % T::Sections % u" where " % C::Code % u"=?",
            { codes.field(0) });
        if (!section.atEnd())
            names << section.field(0).toString();
    }
    return names;
}

} // namespace CatalogueRepository
