#pragma once

#include "data/StoreFailure.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <atomic>

class QuestionStore;

/// Copies of the candidate's bank in a folder `backups` beside it, named by the local date and
/// time they were made (`velm-20261212-143005.db` for `velm.db`). Only the newest few are kept;
/// nothing in the folder but an older copy of this bank is ever deleted.
namespace BankBackups {

/// How many backups of a bank are kept.
constexpr int Kept = 3;

struct Backup
{
    QString path;
    QDateTime made; ///< local time, from the name
};

/// What a backup, a restore or a check came to: done, with the file it made or kept, or
/// the failure.
struct Outcome
{
    QString path;
    StoreFailure failure;
    bool isDone() const { return !failure.isFailure(); }
};

/// How hard a copy takes the bank: all in one go (a connection about to change the bank
/// itself), or a few pages at a time with pauses, from a worker thread beside the program's
/// own writes on the same connection (the day's backup at start).
enum class Pace
{
    AtOnce,
    Gently
};

/// The folder beside the bank at @p bankPath.
QString folder(const QString& bankPath);

/// The backups of the bank at @p bankPath, newest first.
QVector<Backup> list(const QString& bankPath);

/// A consistent copy of the bank @p store has open, written under a temporary name, synced
/// and then given its name, so that a cut leaves no half copy under a real name. Older
/// backups beyond Kept are deleted afterwards. Stops, making none, once @p cancel is set.
Outcome make(QuestionStore& store, Pace pace = Pace::AtOnce, const std::atomic_bool* cancel = nullptr);

/// Whether the newest backup of the bank at @p bankPath is older than today (local time).
bool dailyDue(const QString& bankPath);

/// Opens @p backupPath read-only with the bank's key and checks its integrity.
Outcome check(const QString& backupPath);

/// Puts the backup at @p backupPath in place of the closed bank at @p bankPath: the backup is
/// checked first, the bank it replaces is kept as one more backup, a journal beside the bank
/// is moved aside, then a copy of the backup takes the bank's name. On failure the bank is
/// as it was. Done carries the backup the replaced bank was kept as.
Outcome restore(const QString& bankPath, const QString& backupPath);

/// A bank that cannot be opened: whether what failed says the file itself is damaged (not a
/// bank, undecryptable, short, missing its tables), which a backup may mend.
bool isDamage(const StoreFailure& failure);

/// Puts the backup at @p backupPath in place of the damaged bank at @p bankPath: the backup
/// is checked, the damaged file is renamed aside (`velm.db.damaged-20261212-143005`) and
/// never deleted, and so is a journal beside it. Done carries the name the damaged file
/// was given.
Outcome replaceDamaged(const QString& bankPath, const QString& backupPath);

} // namespace BankBackups
