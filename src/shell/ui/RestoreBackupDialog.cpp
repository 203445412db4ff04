/*
 * Shows the backups in the order given, one row per backup labelled with dateText(). A row index
 * maps straight back into m_backups, and chosen() reads it from there. Restore is enabled only
 * while some row is current. Restore or a double-click accepts the dialog; cancel rejects it.
 */
#include "shell/ui/RestoreBackupDialog.h"

#include "controls/XPButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

RestoreBackupDialog::RestoreBackupDialog(const QVector<BankBackups::Backup>& backups, QWidget* parent)
    : QDialog(parent)
    , m_backups(backups)
    , m_list(new QListWidget(this))
    , m_cmdRestore(new XPButton(QStringLiteral("cmdRestore"), QStringLiteral("恢复"), this))
{
    setObjectName(QStringLiteral("RestoreBackupDialog"));
    setWindowTitle(QStringLiteral("恢复备份"));
    m_list->setObjectName(QStringLiteral("lstBackups"));
    for (const BankBackups::Backup& backup : backups)
        m_list->addItem(dateText(backup.made));
    auto* cancel = new XPButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"), this);

    auto* caption = new QLabel(backups.isEmpty()
            ? QStringLiteral("这个题库还没有备份。程序每天第一次启动时和升级题库前会自动备份。")
            : QStringLiteral("选择要恢复的备份（最新的在最上面）："),
        this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (XPButton* b : { m_cmdRestore, cancel }) {
        // Both buttons share one fixed size and sit at the right behind the stretch.
        b->setFixedSize(81, 24);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // Disabled before connecting; setCurrentRow(0) below then fires currentRowChanged and enables
    // it. With no backups it stays off.
    m_cmdRestore->setEnabled(false);
    connect(m_list, &QListWidget::currentRowChanged, this,
        [this](int row) { m_cmdRestore->setEnabled(row >= 0); });
    if (!backups.isEmpty())
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_cmdRestore, &XPButton::Click, this, &QDialog::accept);
    connect(cancel, &XPButton::Click, this, &QDialog::reject);
}

BankBackups::Backup RestoreBackupDialog::chosen() const
{
    const int row = m_list->currentRow();
    // A row of -1 or one outside the list yields a default-constructed Backup, so callers test its
    // path.
    return row >= 0 && row < m_backups.size() ? m_backups[row] : BankBackups::Backup {};
}

QString RestoreBackupDialog::dateText(const QDateTime& made)
{
    // Month and day have no leading zero, while hours, minutes and seconds are always two digits.
    return made.toString(QStringLiteral("yyyy年M月d日 HH:mm:ss"));
}
