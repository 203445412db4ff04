/*
 * Sets HOME and the XDG data, config, cache and runtime variables to subfolders of a fresh
 * temporary folder, so the test and any program it starts find per-user files only there.
 */
#include "TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

TestFolders::TestFolders()
{
    // The per-user folders are named after the application, as in the program.
    QCoreApplication::setApplicationName(QStringLiteral("Vellumore"));
    // With an empty organization, Qt's per-user paths hold only the application name.
    QCoreApplication::setOrganizationName(QString());
    const QString root = m_dir.path();
    QDir(root).mkpath(QStringLiteral("data"));
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    QDir(root).mkpath(QStringLiteral("cache"));
    // Owner-only access, as the XDG rules require of XDG_RUNTIME_DIR and as Qt checks.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
}
