#include "FuzzTarget.h"

#include "data/Settings.h"
#include "data/sh_diraduvod.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "%s %s\n", what, detail.constData());
    std::abort();
}

struct Key
{
    const char* section;
    const char* key;
};

// Every key the program keeps, and one it does not know.
constexpr Key Keys[] = { { "kscs", "kssj" }, { "kscs", "A1TS" }, { "kscs", "A2TS" }, { "kscs", "A3TS" },
    { "kscs", "A4TS" }, { "kscs", "BTS" }, { "kscs", "XTS" }, { "kscs", "A1DF" }, { "kscs", "A2DF" },
    { "kscs", "A3DF" }, { "kscs", "BDF" }, { "kscs", "XDF" }, { "kscs", "unseenfirst" },
    { "practice", "feedback" }, { "practice", "reviewcap" }, { "practice", "reviewtarget" },
    { "practice", "examyear" }, { "practice", "exammonth" }, { "practice", "examday" },
    { "practice", "passpercent" }, { "other", "key" } };
constexpr int KeyCount = int(sizeof(Keys) / sizeof(Keys[0]));
// No value in the file reads as this: it tells a missing key from a present one.
constexpr qint16 Missing = -32768;

QVector<qint16> values()
{
    QVector<qint16> v;
    for (const Key& k : Keys)
        v << sh_diraduvod::GetIniInt(QLatin1String(k.section), QLatin1String(k.key), Missing);
    return v;
}

// What Settings makes of the file stays within what the program can use.
void checkSettings()
{
    for (QuestionType::TypeSlot slot = 0; slot < QuestionType::SlotCount; ++slot) {
        Settings::questionCount(slot);
        Settings::points(slot);
        Settings::pointsOffered(slot);
    }
    Settings::examMinutes();
    Settings::unseenFirst();
    Settings::feedback();
    if (Settings::reviewCap() <= 0)
        fail("a review cap of no questions");
    if (Settings::reviewTarget() < 70 || Settings::reviewTarget() > 97)
        fail("a review target out of range");
    if (Settings::passPercent() < 1 || Settings::passPercent() > 100)
        fail("a pass line out of range");
    const QDate date = Settings::examDate();
    if (!date.isNull() && !date.isValid())
        fail("an invalid exam day");
}

QList<QByteArray> lines(const QByteArray& content)
{
    QList<QByteArray> l = content.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The file after writing @p written differs from @p before by that one line: replaced,
// inserted into the section, or appended with a new section.
void checkLines(const QList<QByteArray>& before, const QList<QByteArray>& after, const QByteArray& written,
    const QByteArray& section)
{
    if (after.size() == before.size()) {
        int changed = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (after[i] != before[i] && (++changed > 1 || after[i] != written))
                fail("a write changed another line:", after[i]);
        }
        return;
    }
    if (after.size() == before.size() + 1) {
        const qsizetype at = after.indexOf(written);
        QList<QByteArray> rest = after;
        if (at >= 0)
            rest.removeAt(at);
        if (at < 0 || rest != before)
            fail("a write inserted more than its line:", written);
        return;
    }
    if (after.size() != before.size() + 2 || after.mid(0, before.size()) != before
        || after[before.size()] != '[' + section + ']' || after.last() != written)
        fail("a write changed the file beyond its key:", written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("config")))
        fail("no temporary folder");
    QCoreApplication::setApplicationName(QStringLiteral("Vellumore"));
    QCoreApplication::setOrganizationName(QString());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QDir().mkpath(QFileInfo(sh_diraduvod::IniPath()).absolutePath());
    return 0;
}

// Any file reads as values or defaults; writing one key then reads back that value, leaves
// every other key's value as it was and every other line of the file as it was.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = sh_diraduvod::IniPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            fail("cannot write the settings file");
    }

    const qint16 leading = sh_diraduvod::ParseIniInt(bytes);
    if (sh_diraduvod::ParseIniInt(QByteArray::number(leading)) != leading
        || Settings::leadingNumber(QString::number(leading)) != leading)
        fail("a number does not read as itself:", QByteArray::number(leading));
    Settings::leadingNumber(QString::fromUtf8(bytes));
    checkSettings();

    // The key and the value written follow from the input, so that a run repeats.
    unsigned hash = 0;
    for (const char c : bytes)
        hash = hash * 31 + uchar(c);
    const Key& key = Keys[hash % KeyCount];
    const qint16 value = qint16(hash >> 8);
    const QVector<qint16> before = values();
    if (!sh_diraduvod::PutIniInt(QLatin1String(key.section), QLatin1String(key.key), value))
        fail("cannot write a key");
    QVector<qint16> expected = before;
    expected[&key - Keys] = value;
    if (values() != expected)
        fail("a write did not read back as written, or changed another key:", key.key);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read the settings file back");
    const QByteArray written
        = QByteArray(key.key) + '=' + (value >= 0 ? " " : "") + QByteArray::number(value);
    checkLines(lines(bytes), lines(file.readAll()), written, key.section);
    checkSettings();
    return 0;
}
