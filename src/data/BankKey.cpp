#include "data/BankKey.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The only place the password is written down.
constexpr char Password[] = "40718263915";

// The cipher's key derivation for banks of this format: PBKDF2 with HMAC-SHA1.
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
constexpr int Rounds = 64000;
// A handful of banks (the bank, its backups, an old edition) is all one user meets.
constexpr int KeptKeys = 16;

// PBKDF2 (RFC 8018) with HMAC-SHA1.
QByteArray stretch(const QByteArray& password, const QByteArray& salt)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, password);
    QByteArray key;
    for (quint32 block = 1; key.size() < KeyBytes; ++block) {
        const char index[4] = { char(block >> 24), char(block >> 16), char(block >> 8), char(block) };
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int round = 1; round < Rounds; ++round) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype i = 0; i < t.size(); ++i)
                t[i] = char(t[i] ^ u[i]);
        }
        key += t;
    }
    return key.left(KeyBytes);
}

QByteArray saltOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = file.read(SaltBytes);
    return salt.size() == SaltBytes ? salt : QByteArray();
}

// The kept keys, the most recently used last, as "salt key" lines of hexadecimal digits.
class Kept
{
public:
    QByteArray find(const QByteArray& salt)
    {
        const QMutexLocker lock(&m_mutex);
        load();
        for (const auto& [s, key] : std::as_const(m_keys)) {
            if (s == salt)
                return key;
        }
        return {};
    }

    void put(const QByteArray& salt, const QByteArray& key)
    {
        const QMutexLocker lock(&m_mutex);
        load();
        drop(salt);
        m_keys.append({ salt, key });
        while (m_keys.size() > KeptKeys)
            m_keys.removeFirst();
        save();
    }

    void remove(const QByteArray& salt)
    {
        const QMutexLocker lock(&m_mutex);
        load();
        if (drop(salt))
            save();
    }

private:
    bool drop(const QByteArray& salt)
    {
        return m_keys.removeIf([&salt](const auto& kept) { return kept.first == salt; }) > 0;
    }

    // Read again when another program (or test) has changed the file since.
    void load()
    {
        const QString path = BankKey::keptFile();
        const QFileInfo info(path);
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        if (path == m_loadedFrom && modified == m_modified && info.size() == m_size)
            return;
        m_loadedFrom = path;
        m_modified = modified;
        m_size = info.size();
        m_keys.clear();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        // A line that is not a salt and a key of the right lengths is passed over; a wrong
        // key of the right length is found out when it fails to open its bank.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.size() != 2)
                continue;
            const QByteArray salt = QByteArray::fromHex(words[0]);
            const QByteArray key = QByteArray::fromHex(words[1]);
            if (salt.size() == SaltBytes && key.size() == KeyBytes && words[0].size() == 2 * SaltBytes
                && words[1].size() == 2 * KeyBytes) {
                drop(salt);
                m_keys.append({ salt, key });
            }
        }
    }

    // Keeping is a convenience: a cache folder that cannot be written costs the next open time.
    void save()
    {
        QDir().mkpath(QFileInfo(m_loadedFrom).absolutePath());
        QSaveFile file(m_loadedFrom);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const auto& [salt, key] : std::as_const(m_keys))
            file.write(salt.toHex() + ' ' + key.toHex() + '\n');
        if (file.commit()) {
            const QFileInfo info(m_loadedFrom);
            m_modified = info.lastModified();
            m_size = info.size();
        }
    }

    QMutex m_mutex;
    QString m_loadedFrom;
    QDateTime m_modified;
    qint64 m_size = -1;
    QList<std::pair<QByteArray, QByteArray>> m_keys;
};

Kept& kept()
{
    static Kept keys;
    return keys;
}

} // namespace

QByteArray BankKey::password()
{
    return QByteArray::fromRawData(Password, int(sizeof(Password) - 1));
}

QString BankKey::keptFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/bank-keys");
}

QByteArray BankKey::Spec::raw() const
{
    if (isEmpty())
        return {};
    return "x'" + key.toHex() + salt.toHex() + '\'';
}

BankKey::Spec BankKey::forFile(const QString& path)
{
    Spec spec;
    spec.salt = saltOf(path);
    if (spec.salt.isEmpty())
        return {};
    spec.key = kept().find(spec.salt);
    spec.kept = !spec.key.isEmpty();
    if (!spec.kept) {
        spec.key = stretch(password(), spec.salt);
    }
    return spec;
}

void BankKey::keep(const Spec& spec)
{
    if (!spec.isEmpty() && !spec.kept)
        kept().put(spec.salt, spec.key);
}

void BankKey::forget(const Spec& spec)
{
    if (spec.kept)
        kept().remove(spec.salt);
}
