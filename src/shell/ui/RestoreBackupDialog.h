#pragma once

#include "data/BankBackups.h"

#include <QDialog>
#include <QVector>

class QListWidget;
class XPButton;

/// "恢复备份": the bank's backups, newest first, with the date and time each was made; the
/// candidate picks one. The main window confirms and restores it.
class RestoreBackupDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestoreBackupDialog)
public:
    RestoreBackupDialog(const QVector<BankBackups::Backup>& backups, QWidget* parent = nullptr);

    /// The backup picked, or one with an empty path.
    BankBackups::Backup chosen() const;

    /// When a backup was made, as the candidate reads it: "2026年12月12日 14:30:05".
    static QString dateText(const QDateTime& made);

private:
    QVector<BankBackups::Backup> m_backups;
    QListWidget* m_list;
    XPButton* m_cmdRestore;
};
