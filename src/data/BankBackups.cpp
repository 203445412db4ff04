#include "data/BankBackups.h"

#include "data/QuestionStore.h"
#include "data/StreamedRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace BankBackups {
namespace {

using Kind = StoreFailure::Kind;

const QString Stamp = QStringLiteral("yyyyMMdd-HHmmss");

StoreFailure failure(Kind kind, Kind cause, const QString& engineText, const QString& path)
{
    StoreFailure why(kind, engineText, path);
    why.cause = cause;
    return why;
}

// A failure beneath @p kind: the store's own, carried as its cause.
StoreFailure failure(Kind kind, const StoreFailure& beneath, const QString& path)
{
    StoreFailure why = beneath;
    why.cause = beneath.kind;
    why.kind = kind;
    why.path = path;
    return why;
}

Outcome failed(const StoreFailure& why)
{
    return { {}, why };
}

QString stem(const QString& bankPath)
{
    return QFileInfo(bankPath).completeBaseName();
}

QRegularExpression backupName(const QString& bankPath)
{
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?\\.db$")
                                  .arg(QRegularExpression::escape(stem(bankPath))));
}

// The file and the folder entry that names it reach the disk, before and after a rename.
bool sync(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (!synced && error)
        *error = QString::fromLocal8Bit(strerror(errno));
    if (fd >= 0)
        ::close(fd);
    return synced;
}

// The first of @p base + @p suffix, @p base-2 + @p suffix, … that names nothing yet, nor a
// copy under way.
QString freeName(const QString& base, const QString& suffix)
{
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral(".part")); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + suffix;
    return name;
}

QString newBackupName(const QString& bankPath)
{
    const QString stamp = QDateTime::currentDateTime().toString(Stamp);
    return freeName(
        QDir(folder(bankPath)).filePath(stem(bankPath) + QLatin1Char('-') + stamp), QStringLiteral(".db"));
}

// The name a file beside the bank is moved aside to: "velm.db.damaged-20261212-143005".
QString asideName(const QString& path, const QString& why)
{
    return freeName(
        path + QLatin1Char('.') + why + QLatin1Char('-') + QDateTime::currentDateTime().toString(Stamp), {});
}

// Gives @p part, a whole and synced file, the name @p name, in one step even where a file
// of that name is, and syncs the folder.
bool settle(const QString& part, const QString& name, QString* error)
{
    std::error_code failed;
    std::filesystem::rename(
        QFile::encodeName(part).toStdString(), QFile::encodeName(name).toStdString(), failed);
    if (failed) {
        *error = QString::fromStdString(failed.message());
        return false;
    }
    sync(QFileInfo(name).absolutePath(), nullptr);
    return true;
}

// A file copy of @p from under @p part, synced: for a closed bank or a checked backup.
bool copyFile(const QString& from, const QString& part, QString* error)
{
    QFile source(from);
    if (QFileInfo::exists(part))
        QFile::remove(part); // our own, left by a cut
    if (!source.copy(part)) {
        *error = source.errorString();
        QFile::remove(part);
        return false;
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!sync(part, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

void prune(const QString& bankPath)
{
    const QVector<Backup> all = list(bankPath);
    for (qsizetype i = Kept; i < all.size(); ++i)
        QFile::remove(all[i].path);
    // Half a backup that a cut left behind (the program ended while copying), once it is a day
    // old: no copy runs that long.
    const QRegularExpression half(QStringLiteral("^%1-\\d{8}-\\d{6}(?:-\\d+)?\\.db\\.part$")
                                      .arg(QRegularExpression::escape(stem(bankPath))));
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& info : QDir(folder(bankPath)).entryInfoList(QDir::Files)) {
        if (half.match(info.fileName()).hasMatch() && info.lastModified() < dayAgo)
            QFile::remove(info.absoluteFilePath());
    }
}

// Moves a journal beside @p bankPath aside; false with the reason when it stays.
bool moveJournalAside(const QString& bankPath, QString* asideTo, QString* error)
{
    const QString journal = bankPath + QStringLiteral("-journal");
    // An empty journal is what every commit leaves: nothing to play back.
    if (QFileInfo(journal).size() == 0)
        return true;
    *asideTo = asideName(journal, QStringLiteral("aside"));
    QFile file(journal);
    if (file.rename(*asideTo))
        return true;
    *error = file.errorString();
    asideTo->clear();
    return false;
}

// The checked backup copied beside the bank, under @p part, ready to take its place.
Outcome copyBeside(const QString& bankPath, const QString& backupPath, const QString& part)
{
    const Outcome checked = check(backupPath);
    if (!checked.isDone())
        return checked;
    QString error;
    if (!copyFile(backupPath, part, &error))
        return failed(failure(Kind::NotReplaced, Kind::IoError, error, bankPath));
    return checked;
}

// Moves a journal beside the bank aside, since it would be played back into the copy, and
// gives @p part the bank's name; on failure the journal is put back and the copy removed.
bool putInPlace(const QString& part, const QString& bankPath, QString* error)
{
    QString journalAside;
    if (moveJournalAside(bankPath, &journalAside, error) && settle(part, bankPath, error))
        return true;
    if (!journalAside.isEmpty())
        QFile::rename(journalAside, bankPath + QStringLiteral("-journal"));
    QFile::remove(part);
    return false;
}

} // namespace

QString folder(const QString& bankPath)
{
    return QFileInfo(bankPath).absoluteDir().filePath(QStringLiteral("backups"));
}

QVector<Backup> list(const QString& bankPath)
{
    const QRegularExpression named = backupName(bankPath);
    struct Found
    {
        Backup backup;
        int seq;
    };
    QVector<Found> found;
    const QDir dir(folder(bankPath));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch m = named.match(info.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(m.captured(1), Stamp);
        if (!made.isValid())
            continue;
        found.append(
            { { info.absoluteFilePath(), made }, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt() });
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.backup.made != b.backup.made ? a.backup.made > b.backup.made : a.seq > b.seq;
    });
    QVector<Backup> backups;
    for (const Found& f : std::as_const(found))
        backups.append(f.backup);
    return backups;
}

Outcome make(QuestionStore& store, Pace pace, const std::atomic_bool* cancel)
{
    const QString dir = folder(store.path());
    if (!QDir().mkpath(dir))
        return failed(
            failure(Kind::BackupFailed, Kind::CannotOpen, QStringLiteral("cannot create the folder"), dir));
    const QString name = newBackupName(store.path());
    const QString part = name + QStringLiteral(".part");
    // A few hundred pages a step hold the connection a few milliseconds: an answer waits no longer.
    const StoreFailure copied
        = pace == Pace::AtOnce ? store.copyInto(part) : store.copyInto(part, 256, 2, cancel);
    if (copied.isFailure()) {
        QFile::remove(part);
        return failed(failure(Kind::BackupFailed, copied, dir));
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    if (!sync(part, &error) || !settle(part, name, &error)) {
        QFile::remove(part);
        return failed(failure(Kind::BackupFailed, Kind::IoError, error, dir));
    }
    prune(store.path());
    return { name, {} };
}

bool dailyDue(const QString& bankPath)
{
    const QVector<Backup> all = list(bankPath);
    return all.isEmpty() || all.first().made.date() < QDate::currentDate();
}

Outcome check(const QString& backupPath)
{
    QuestionStore store;
    if (!store.open(backupPath, QuestionStore::Mode::ReadOnly))
        return failed(failure(Kind::BackupUnusable, store.failure(), backupPath));
    QStringList problems;
    QString error;
    const bool read = store.stream(
        QStringLiteral("PRAGMA integrity_check(10)"), {},
        [&problems](const StreamedRow& row) { problems << row.text(0); }, &error);
    if (!read)
        return failed(failure(Kind::BackupUnusable, Kind::Corrupt, error, backupPath));
    if (problems != QStringList { QStringLiteral("ok") })
        return failed(
            failure(Kind::BackupUnusable, Kind::Corrupt, problems.join(QLatin1Char(' ')), backupPath));
    return { backupPath, {} };
}

Outcome restore(const QString& bankPath, const QString& backupPath)
{
    const QString part = bankPath + QStringLiteral(".restore.part");
    const Outcome copied = copyBeside(bankPath, backupPath, part);
    if (!copied.isDone())
        return copied;

    // The bank it replaces is kept as the newest backup, whatever it holds.
    QString error;
    QString kept;
    if (QFileInfo::exists(bankPath)) {
        const QString dir = folder(bankPath);
        kept = newBackupName(bankPath);
        const QString keptPart = kept + QStringLiteral(".part");
        if (!QDir().mkpath(dir) || !copyFile(bankPath, keptPart, &error) || !settle(keptPart, kept, &error)) {
            QFile::remove(keptPart);
            QFile::remove(part);
            return failed(failure(Kind::BackupFailed, Kind::IoError, error, dir));
        }
    }
    if (!putInPlace(part, bankPath, &error))
        return failed(failure(Kind::NotReplaced, Kind::IoError, error, bankPath));
    prune(bankPath);
    return { kept, {} };
}

bool isDamage(const StoreFailure& failure)
{
    switch (failure.kind) {
    case Kind::ZeroBytes:
    case Kind::PlainDatabase:
    case Kind::CannotDecrypt:
    case Kind::Damaged:
    case Kind::NoPages:
    case Kind::Truncated:
    case Kind::MissingTables:
        return true;
    case Kind::DurabilityNotSet:
    case Kind::UpgradeFailed:
        return failure.cause == Kind::Corrupt;
    default:
        return false;
    }
}

Outcome replaceDamaged(const QString& bankPath, const QString& backupPath)
{
    const QString part = bankPath + QStringLiteral(".restore.part");
    const Outcome copied = copyBeside(bankPath, backupPath, part);
    if (!copied.isDone())
        return copied;
    const QString damaged = asideName(bankPath, QStringLiteral("damaged"));
    QFile bank(bankPath);
    if (!bank.rename(damaged)) {
        QFile::remove(part);
        return failed(failure(Kind::NotReplaced, Kind::IoError, bank.errorString(), bankPath));
    }
    QString error;
    if (!putInPlace(part, bankPath, &error)) {
        QFile::rename(damaged, bankPath);
        return failed(failure(Kind::NotReplaced, Kind::IoError, error, bankPath));
    }
    return { damaged, {} };
}

} // namespace BankBackups
