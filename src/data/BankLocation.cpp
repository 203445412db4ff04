/*
 * Finds the user's bank in the per-user data folder and, on first start, makes it by copying the
 * sample bank shipped beside the executable. diskIsNearlyFull stands apart and only reads the free
 * space of the folder holding a path.
 */
#include "data/BankLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace BankLocation {

QString bankPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("velm.db"));
}

QString sampleBankPath()
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    // Installed: <prefix>/bin and <prefix>/share/vellumore; built: build/src/app and build/share/vellumore.
    for (const char* relative : { "../share/vellumore/velm.db", "../../share/vellumore/velm.db" }) {
        // The installed layout is tried before the build layout, and the first regular file found
        // wins.
        const QString candidate = QDir::cleanPath(exeDir.filePath(QString::fromLatin1(relative)));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool ensureBank(QString* error)
{
    const QString path = bankPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建题库所在的文件夹“%1”（该位置可能已有同名文件，或没有写入权限）。")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString sample = sampleBankPath();
    if (sample.isEmpty()) {
        *error = QStringLiteral("找不到随程序提供的示例题库，无法建立题库文件“%1”。")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QString part = path + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part left by an interrupted start is cleared first.
    // Copying under this name and renaming afterwards keeps a half copy from ever bearing the
    // bank's name.
    QFile::remove(part);
    if (!QFile::copy(sample, part)) {
        *error = QStringLiteral("无法把示例题库复制到“%1”。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // This is done before the rename, so the bank never appears under its name with wider
    // permissions.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        *error = QStringLiteral("无法建立题库文件“%1”。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool diskIsNearlyFull(const QString& path)
{
    // A journal holds the pages a write changes; below this, even an answer may not fit.
    constexpr qint64 Margin = 1 << 20;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    // A negative bytesAvailable means the space is unknown, which counts as not full. Margin is 1
    // MiB, so 512 KiB free gives true.
    return disk.isValid() && disk.isReady() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < Margin;
}

} // namespace BankLocation
