#include "PowerCutVfs.h"

#include "data/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <set>

struct PowerCutVfs::File
{
    sqlite3_file base;
    std::shared_ptr<Content> content; ///< none for files without a name
    /// The default layer syncs the folder on the first sync of a journal it created.
    bool syncFolderOnFirstSync = false;

    /// The default layer's own file follows.
    sqlite3_file* real();
};

namespace {
constexpr size_t RealOffset = (sizeof(PowerCutVfs::File) + 15) & ~size_t(15);
} // namespace

sqlite3_file* PowerCutVfs::File::real()
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + RealOffset);
}

namespace {

using File = PowerCutVfs::File;

sqlite3_vfs layer;

sqlite3_vfs* lower()
{
    return static_cast<sqlite3_vfs*>(layer.pAppData);
}

File* cast(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file);
}

sqlite3_file* real(sqlite3_file* file)
{
    return cast(file)->real();
}

void place(QByteArray& image, qint64 offset, const char* bytes, qint64 size)
{
    const qint64 end = offset + size;
    if (image.size() < end) {
        const qint64 old = image.size();
        image.resize(end);
        std::memset(image.data() + old, 0, size_t(end - old));
    }
    std::memcpy(image.data() + offset, bytes, size_t(size));
}

void apply(QByteArray& image, const PowerCutVfs::Change& change)
{
    if (!change.truncation) {
        place(image, change.offset, change.bytes.constData(), change.bytes.size());
        return;
    }
    if (change.offset < image.size())
        image.truncate(change.offset);
    else if (change.offset > image.size())
        place(image, change.offset, "", 0);
}

int closeFile(sqlite3_file* file)
{
    sqlite3_file* inner = real(file);
    const int rc = inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
    cast(file)->~File();
    return rc;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    File* f = cast(file);
    if (f->content)
        PowerCutVfs::instance().before(PowerCutVfs::Event::Write);
    const int rc = real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    if (rc == SQLITE_OK && f->content)
        f->content->unsynced.push_back(
            { false, offset, QByteArray(static_cast<const char*>(buffer), amount) });
    return rc;
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size)
{
    File* f = cast(file);
    if (f->content)
        PowerCutVfs::instance().before(PowerCutVfs::Event::Truncate);
    const int rc = real(file)->pMethods->xTruncate(real(file), size);
    if (rc == SQLITE_OK && f->content)
        f->content->unsynced.push_back({ true, size, {} });
    return rc;
}

int syncFile(sqlite3_file* file, int flags)
{
    File* f = cast(file);
    if (f->content)
        PowerCutVfs::instance().before(PowerCutVfs::Event::Sync);
    const int rc = real(file)->pMethods->xSync(real(file), flags);
    if (rc != SQLITE_OK || !f->content)
        return rc;
    for (const PowerCutVfs::Change& change : f->content->unsynced)
        apply(f->content->synced, change);
    f->content->unsynced.clear();
    if (f->syncFolderOnFirstSync) {
        f->syncFolderOnFirstSync = false;
        PowerCutVfs::instance().syncFolder();
    }
    return rc;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}

int lockFile(sqlite3_file* file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}

int unlockFile(sqlite3_file* file, int level)
{
    return real(file)->pMethods->xUnlock(real(file), level);
}

int checkReservedLock(sqlite3_file* file, int* out)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}

int fileControl(sqlite3_file* file, int op, void* arg)
{
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}

int sectorSize(sqlite3_file* file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int deviceCharacteristics(sqlite3_file* file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

// Version 1: no shared memory and no memory mapping, which a rollback journal needs neither of.
const sqlite3_io_methods methods = { 1, closeFile, readFile, writeFile, truncateFile, syncFile, fileSize,
    lockFile, unlockFile, checkReservedLock, fileControl, sectorSize, deviceCharacteristics, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr };

QString pathOf(const char* name)
{
    return QFile::decodeName(QByteArray(name));
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    constexpr int Journals = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL;
    const bool tracked = name && (flags & (SQLITE_OPEN_MAIN_DB | Journals));
    const bool existed = tracked && QFileInfo::exists(pathOf(name));
    File* f = new (file) File {};
    f->base.pMethods = nullptr;
    sqlite3_file* inner = f->real();
    const int rc = lower()->xOpen(lower(), name, inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (inner->pMethods)
            inner->pMethods->xClose(inner);
        f->~File();
        file->pMethods = nullptr;
        return rc;
    }
    if (tracked) {
        f->content = PowerCutVfs::instance().opened(pathOf(name), !existed);
        f->syncFolderOnFirstSync = (flags & SQLITE_OPEN_CREATE) && (flags & Journals);
    }
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs*, const char* name, int syncFolder)
{
    PowerCutVfs::instance().before(PowerCutVfs::Event::Delete);
    const int rc = lower()->xDelete(lower(), name, syncFolder);
    if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT)
        PowerCutVfs::instance().deleted(pathOf(name), syncFolder);
    return rc;
}

int accessFile(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return lower()->xAccess(lower(), name, flags, out);
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return lower()->xFullPathname(lower(), name, size, out);
}

int randomness(sqlite3_vfs*, int size, char* out)
{
    return lower()->xRandomness(lower(), size, out);
}

int sleepFor(sqlite3_vfs*, int microseconds)
{
    return lower()->xSleep(lower(), microseconds);
}

int currentTime(sqlite3_vfs*, double* out)
{
    return lower()->xCurrentTime(lower(), out);
}

int lastError(sqlite3_vfs*, int size, char* out)
{
    return lower()->xGetLastError(lower(), size, out);
}

int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return lower()->xCurrentTimeInt64(lower(), out);
}

// A torn write: some of its sectors reach the disk, and perhaps only the start of one.
std::vector<PowerCutVfs::Change> tear(const PowerCutVfs::Change& change, std::mt19937& random)
{
    const qint64 sector = random() % 2 ? 512 : 4096;
    std::vector<PowerCutVfs::Change> pieces;
    const qint64 end = change.offset + change.bytes.size();
    for (qint64 at = change.offset; at < end;) {
        const qint64 next = std::min(end, (at / sector + 1) * sector);
        if (random() % 2)
            pieces.push_back({ false, at, change.bytes.mid(at - change.offset, next - at) });
        at = next;
    }
    if (!pieces.empty() && random() % 2) {
        PowerCutVfs::Change& part = pieces.at(random() % pieces.size());
        if (part.bytes.size() > 1)
            part.bytes.truncate(1 + qsizetype(random() % quint32(part.bytes.size() - 1)));
    }
    return pieces;
}

PowerCutVfs::JournalState journalState(const QByteArray& image)
{
    using State = PowerCutVfs::JournalState;
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    constexpr int HeaderBytes = 28;
    if (image.isEmpty())
        return State::Empty;
    if (image.at(0) == 0)
        return State::ZeroHeader;
    return image.size() >= HeaderBytes && image.startsWith(magic) ? State::ValidHeader : State::TornHeader;
}

} // namespace

PowerCutVfs& PowerCutVfs::instance()
{
    static PowerCutVfs vfs;
    static const bool registered = [] {
        sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
        layer = *below;
        layer.pNext = nullptr;
        layer.szOsFile = int(RealOffset) + below->szOsFile;
        layer.zName = Name;
        layer.pAppData = below;
        layer.xOpen = openFile;
        layer.xDelete = deleteFile;
        layer.xAccess = accessFile;
        layer.xFullPathname = fullPathname;
        layer.xRandomness = randomness;
        layer.xSleep = sleepFor;
        layer.xCurrentTime = currentTime;
        layer.xGetLastError = lastError;
        layer.xCurrentTimeInt64 = below->iVersion >= 2 ? currentTimeInt64 : nullptr;
        // Loadable extensions and system calls go to the default layer as they are.
        layer.iVersion = std::min(below->iVersion, 2);
        return sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    }();
    Q_ASSERT(registered);
    return vfs;
}

const char* PowerCutVfs::journalStateName(JournalState state)
{
    switch (state) {
    case JournalState::None:
        return "none";
    case JournalState::Empty:
        return "empty";
    case JournalState::ZeroHeader:
        return "zeroed header";
    case JournalState::ValidHeader:
        return "valid header";
    case JournalState::TornHeader:
        return "torn header";
    }
    return "?";
}

void PowerCutVfs::reset()
{
    m_entries.clear();
}

std::shared_ptr<PowerCutVfs::Content> PowerCutVfs::opened(const QString& path, bool create)
{
    Entry& entry = m_entries[path];
    if (entry.current)
        return entry.current;
    entry.current = std::make_shared<Content>();
    if (!create) {
        // A file the layer has not seen yet is taken as it is, as synced.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entry.current->synced = file.readAll();
        entry.durable = entry.current;
    }
    return entry.current;
}

void PowerCutVfs::deleted(const QString& path, bool syncFolder)
{
    const auto found = m_entries.find(path);
    if (found != m_entries.end())
        found->second.current.reset();
    if (syncFolder)
        this->syncFolder();
}

void PowerCutVfs::syncFolder()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        it->second.durable = it->second.current;
        it = it->second.current ? std::next(it) : m_entries.erase(it);
    }
}

PowerCutVfs::JournalState PowerCutVfs::cut(quint32 seed, const QString& folder)
{
    std::mt19937 random(seed);
    ++m_figures.cuts;
    JournalState journal = JournalState::None;
    QDir into(folder);
    for (const QString& left : into.entryList(QDir::Files))
        into.remove(left);
    for (const auto& [path, entry] : m_entries) {
        std::shared_ptr<Content> content = entry.current;
        if (entry.durable != entry.current && random() % 2) {
            content = entry.durable;
            ++m_figures.entriesUndone;
        }
        const QString target = into.filePath(QFileInfo(path).fileName());
        const bool isJournal = path.endsWith(QLatin1String("-journal"));
        if (!content)
            continue;
        // Which writes reach the disk, whole or in part, in an order of the disk's choosing.
        std::vector<std::pair<size_t, Change>> landed;
        for (size_t i = 0; i < content->unsynced.size(); ++i) {
            const Change& change = content->unsynced.at(i);
            const quint32 fate = random() % 3;
            if (fate == 0) {
                ++m_figures.dropped;
            } else if (fate == 1 || change.truncation) {
                ++m_figures.whole;
                landed.emplace_back(i, change);
            } else {
                ++m_figures.torn;
                for (Change& piece : tear(change, random))
                    landed.emplace_back(i, std::move(piece));
            }
        }
        std::shuffle(landed.begin(), landed.end(), random);
        QByteArray image = content->synced;
        std::set<size_t> overtaken;
        size_t latest = 0;
        for (const auto& [issued, change] : landed) {
            if (issued < latest)
                overtaken.insert(issued);
            latest = std::max(latest, issued);
            apply(image, change);
        }
        m_figures.reordered += qint64(overtaken.size());

        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
            qFatal("cannot write %s", qPrintable(target));
        if (isJournal)
            journal = journalState(image);
    }
    ++m_figures.journalStates[int(journal)];
    return journal;
}
