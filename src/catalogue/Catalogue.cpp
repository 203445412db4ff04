#include "catalogue/Catalogue.h"

#include "data/CatalogueRepository.h"
#include "data/QuestionStore.h"

#include <QHash>

#include <algorithm>

namespace Catalogue {
namespace {

// Groups entries (already in code order) by the first `length` characters of their
// code, folded like the bank's text comparisons.
QHash<QString, QVector<CodeName>> byPrefix(const QVector<CodeName>& entries, int length)
{
    QHash<QString, QVector<CodeName>> groups;
    for (const CodeName& e : entries)
        groups[e.code.left(length).toCaseFolded()].append(e);
    return groups;
}

// Equal texts that differ in being absent are told apart: the rows are stored as they are.
bool sameText(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool sameRows(const QVector<TreeRow>& stored, const QVector<TreeRow>& rows)
{
    return std::equal(
        stored.cbegin(), stored.cend(), rows.cbegin(), rows.cend(), [](const TreeRow& a, const TreeRow& b) {
            return a.level == b.level && sameText(a.project, b.project) && sameText(a.subject, b.subject)
                && sameText(a.section, b.section) && sameText(a.code, b.code);
        });
}

} // namespace

bool rewriteTree(QuestionStore& store, StoreFailure* failure)
{
    using CatalogueRepository::Level;
    bool ok = true;
    // A read leaves the store's failure as it was: the reason is the statement's own.
    StoreFailure unread;
    const QVector<CodeName> projects = CatalogueRepository::entries(store, Level::Project, &ok, &unread);
    const auto subjects = byPrefix(CatalogueRepository::entries(store, Level::Subject, &ok, &unread), 1);
    const auto sections = byPrefix(CatalogueRepository::entries(store, Level::Section, &ok, &unread), 3);
    if (!ok) {
        if (failure)
            *failure = unread;
        return false;
    }

    QVector<TreeRow> rows;
    for (const CodeName& project : projects) {
        rows.append({ 1, project.name, QString(), QString(), project.code });
        // The comparisons below match a whole code against a prefix of the same length,
        // so a code of another length finds nothing, as the bank's statements would.
        for (const CodeName& subject : subjects.value(project.code.toCaseFolded())) {
            rows.append({ 2, project.name, subject.name, QString(), subject.code });
            for (const CodeName& section : sections.value(subject.code.toCaseFolded()))
                rows.append({ 3, project.name, subject.name, section.name, section.code });
        }
    }

    // The tree seldom changes between starts: leaving it as it is spares a commit and
    // its syncs on every start.
    if (sameRows(CatalogueRepository::tree(store), rows))
        return true;
    const WriteResult written = CatalogueRepository::replaceTree(store, rows);
    if (!written.isDone() && failure)
        *failure = written.failure();
    return written.isDone();
}

QVector<CatalogueNode> readNodes(QuestionStore& store)
{
    QVector<CatalogueNode> nodes;
    int p = 0;
    int s = 0;
    int c = 0;
    for (const TreeRow& row : CatalogueRepository::tree(store)) {
        CatalogueNode node;
        node.level = row.level;
        node.code = row.code;
        switch (node.level) {
        case 1:
            node.key = QStringLiteral("k") + QString::number(++p);
            node.text = row.project;
            break;
        case 2:
            node.key = QStringLiteral("kk") + QString::number(++s);
            node.parentKey = QStringLiteral("k") + QString::number(p);
            node.text = row.subject;
            break;
        case 3:
            node.key = QStringLiteral("kkk") + QString::number(++c);
            node.parentKey = QStringLiteral("kk") + QString::number(s);
            node.text = row.section;
            break;
        default:
            continue;
        }
        node.image = node.level;
        nodes.append(node);
    }
    return nodes;
}

} // namespace Catalogue
