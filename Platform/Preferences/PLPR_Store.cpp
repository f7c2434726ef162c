/*
 * Stores each settings group as one JSON file in a folder, for the current user or for all users.
 * Set, SetEntry and Remove act on the files at once, or inside a batch on m_pending, which Flush
 * writes out when the outermost batch ends, the folder changes or the store is destroyed. Get asks
 * m_pending first, then the cache kept between BeginReading and EndReading, then the file. The
 * store's own members have no lock; the threads started in Flush are joined before it returns.
 */
#include "Platform/Preferences/PLPR_Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

constexpr char kFileSuffix[] = ".cvnprefs";
constexpr int kFormatVersion = 1;
// Files a batch writes at once at most.
constexpr std::size_t kFlushThreads = 16;

// Both hooks serve the whole process and are atomic because Flush's threads read the writer. While
// the writer is null, QSaveFile does the work.
std::atomic<PLPR_Store::FileWriter> g_fileWriter{nullptr};
std::atomic<PLPR_Store::FolderSyncer> g_folderSyncer{nullptr};

QString Q(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), int(s.size()));
}
std::u16string U(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

// A value becomes an object with a single key that names its kind: the number 2.5 is {"number":
// 2.5}, the bytes 01 AB are {"data": "01AB"}. None gives an empty object, which FromJson refuses.
QJsonValue ToJson(const PLPR_Value& v)
{
    QJsonObject o;
    switch (v.kind()) {
    case PLPR_Value::None: break;
    case PLPR_Value::Text: o["text"] = Q(v.text()); break;
    case PLPR_Value::Number: o["number"] = v.number(); break;
    case PLPR_Value::Data:
        o["data"] = QString::fromLatin1(QByteArray::fromStdString(v.data()).toHex().toUpper());
        break;
    case PLPR_Value::Dictionary: {
        QJsonObject d;
        for (const auto& [name, value] : v.dictionary())
            d[Q(name)] = ToJson(value);
        o["dictionary"] = d;
        break;
    }
    }
    return o;
}

// The reverse of ToJson. out is assigned only once the whole value has been read, so a bad entry
// deep in a dictionary leaves it untouched. The depth limit bounds the recursion on a damaged
// file.
bool FromJson(const QJsonValue& j, PLPR_Value& out, int depth = 0)
{
    if (!j.isObject() || depth > 8)
        return false;
    const QJsonObject o = j.toObject();
    if (o.size() != 1)
        return false;
    const QString kind = o.begin().key();
    const QJsonValue v = o.begin().value();
    if (kind == "text" && v.isString()) {
        out = PLPR_Value::FromText(U(v.toString()));
    } else if (kind == "number" && v.isDouble()) {
        out = PLPR_Value::FromNumber(v.toDouble());
    } else if (kind == "data" && v.isString()) {
        const QByteArray hex = v.toString().toLatin1();
        if (hex.size() % 2)
            return false;
        out = PLPR_Value::FromData(QByteArray::fromHex(hex).toStdString());
    } else if (kind == "dictionary" && v.isObject()) {
        PLPR_Value::Dict dict;
        const QJsonObject d = v.toObject();
        for (auto it = d.begin(); it != d.end(); ++it) {
            PLPR_Value entry;
            if (!FromJson(it.value(), entry, depth + 1))
                return false;
            dict[U(it.key())] = entry;
        }
        out = PLPR_Value::FromDictionary(std::move(dict));
    } else {
        return false;
    }
    return true;
}

// Reads one group file: its group name and value; false for damaged files.
bool ReadGroupFile(const QString& path, QString& group, PLPR_Value& value)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // A missing version reads as 0 and so fails the comparison too.
    if (o.value("version").toInt() != kFormatVersion || !o.value("group").isString())
        return false;
    group = o.value("group").toString();
    return FromJson(o.value("value"), value);
}

std::string DefaultCurrentUserFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? std::string() : QFile::encodeName(config + "/Celvane").toStdString();
}

std::string DefaultAllUsersFolder()
{
    return "/etc/xdg/Celvane";
}

// QJsonObject keeps its keys sorted, so equal values give equal bytes; StoredAsItStands relies on
// that.
QByteArray Encode(const std::u16string& group, const PLPR_Value& value)
{
    QJsonObject doc;
    doc["version"] = kFormatVersion;
    doc["group"] = Q(group);
    doc["value"] = ToJson(value);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

// The sizes are compared first, so a file of another length is not read at all. A missing file
// counts as different.
bool StoredAsItStands(const std::string& path, const QByteArray& bytes)
{
    QFile stored(QFile::decodeName(path.c_str()));
    return stored.open(QIODevice::ReadOnly) && stored.size() == bytes.size() && stored.readAll() == bytes;
}

// Through the installed writer; any thread.
bool WriteFile(const std::string& path, const QByteArray& bytes, bool syncFolder)
{
    // The installed writer reports success with 0.
    if (const PLPR_Store::FileWriter writer = g_fileWriter.load())
        return writer(path, bytes.constData(), std::size_t(bytes.size()), syncFolder) == 0;
    QSaveFile f(QFile::decodeName(path.c_str()));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // stored group as it was.
    return f.commit();
}

} // namespace

PLPR_Value PLPR_Value::FromText(std::u16string text)
{
    PLPR_Value v;
    v.m_kind = Text;
    v.m_text = std::move(text);
    return v;
}

PLPR_Value PLPR_Value::FromNumber(double number)
{
    PLPR_Value v;
    v.m_kind = Number;
    v.m_number = number;
    return v;
}

PLPR_Value PLPR_Value::FromData(std::string bytes)
{
    PLPR_Value v;
    v.m_kind = Data;
    v.m_data = std::move(bytes);
    return v;
}

PLPR_Value PLPR_Value::FromDictionary(Dict dict)
{
    PLPR_Value v;
    v.m_kind = Dictionary;
    v.m_dict = std::move(dict);
    return v;
}

// Each factory fills only the member of its kind, so comparing all the members comes down to the
// kind and its content.
bool PLPR_Value::operator==(const PLPR_Value& o) const
{
    return m_kind == o.m_kind && m_text == o.m_text && m_number == o.m_number && m_data == o.m_data
           && m_dict == o.m_dict;
}

PLPR_Store::PLPR_Store(std::string folder)
    : m_folder(std::move(folder))
{}

PLPR_Store& PLPR_Store::CurrentUser()
{
    static PLPR_Store store(DefaultCurrentUserFolder());
    return store;
}

PLPR_Store& PLPR_Store::AllUsers()
{
    static PLPR_Store store(DefaultAllUsersFolder());
    return store;
}

// An empty string brings back the default folder.
void PLPR_Store::SetFoldersForTesting(const std::string& currentUser, const std::string& allUsers)
{
    CurrentUser().SetFolder(currentUser.empty() ? DefaultCurrentUserFolder() : currentUser);
    AllUsers().SetFolder(allUsers.empty() ? DefaultAllUsersFolder() : allUsers);
}

// Percent encoding keeps a group inside the folder: "a/b" becomes "a%2Fb". It also lengthens
// names: an accented letter of two UTF-8 bytes takes six characters, so 30 of them make 180 and
// still fit, while 31 go to the digest. A digest cannot be turned back, so the group's real name
// is taken from inside the file.
std::string PLPR_Store::FileOf(const std::u16string& group) const
{
    QByteArray name = QUrl::toPercentEncoding(Q(group));
    // Long names would break the file-name limit; their file is named by a digest.
    if (name.size() > 180)
        name = "group-" + QCryptographicHash::hash(Q(group).toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + "/" + name.toStdString() + kFileSuffix;
}

bool PLPR_Store::Get(const std::u16string& group, PLPR_Value& out) const
{
    if (m_folder.empty() || group.empty())
        return false;
    if (const auto pending = m_pending.find(group); pending != m_pending.end()) {
        // None in m_pending marks a group removed in this batch; its file may still be there and
        // must not be read.
        if (pending->second.kind() == PLPR_Value::None)
            return false;
        out = pending->second;
        return true;
    }
    if (m_readingDepth > 0) {
        if (const auto read = m_read.find(group); read != m_read.end()) {
            // An empty entry remembers that the group was not found, which saves a second look at
            // the disk.
            if (!read->second)
                return false;
            out = *read->second;
            return true;
        }
    }
    QString stored;
    PLPR_Value value;
    const bool found =
        ReadGroupFile(QFile::decodeName(FileOf(group).c_str()), stored, value) && stored == Q(group);
    if (m_readingDepth > 0)
        m_read[group] = found ? std::optional<PLPR_Value>(value) : std::nullopt;
    if (!found)
        return false;
    out = std::move(value);
    return true;
}

bool PLPR_Store::Set(const std::u16string& group, const PLPR_Value& value)
{
    if (m_folder.empty() || group.empty() || value.kind() == PLPR_Value::None)
        return false;
    // Otherwise a Get in the same reading section would go on returning the old value.
    m_read.erase(group);
    if (m_batchDepth > 0) {
        // True here means queued; whether the write succeeds is told by EndBatch.
        m_pending[group] = value;
        return true;
    }
    return WriteGroup(group, value);
}

bool PLPR_Store::SetEntry(const std::u16string& group, const std::u16string& name, const PLPR_Value& value)
{
    if (m_folder.empty() || group.empty() || value.kind() == PLPR_Value::None)
        return false;
    PLPR_Value entry;
    if (m_batchDepth > 0) {
        auto pending = m_pending.find(group);
        // The first entry of a batch brings the stored dictionary into m_pending and later ones
        // change it there, so twenty entries of one group cost one read and at most one write. A
        // removed group, or one that is no dictionary, starts again empty.
        if (pending == m_pending.end() || pending->second.kind() != PLPR_Value::Dictionary) {
            if (!Get(group, entry) || entry.kind() != PLPR_Value::Dictionary)
                entry = PLPR_Value::FromDictionary({});
            // insert_or_assign, because a removal mark or a value of another kind may already
            // stand there and has to be replaced.
            pending = m_pending.insert_or_assign(group, std::move(entry)).first;
        }
        pending->second.dictionary()[name] = value;
        m_read.erase(group);
        return true;
    }
    if (!Get(group, entry) || entry.kind() != PLPR_Value::Dictionary)
        entry = PLPR_Value::FromDictionary({});
    entry.dictionary()[name] = value;
    return Set(group, entry);
}

bool PLPR_Store::WriteGroup(const std::u16string& group, const PLPR_Value& value)
{
    if (!QDir().mkpath(QFile::decodeName(m_folder.c_str())))
        return false;
    const QByteArray bytes = Encode(group, value);
    // A group already stored as it stands is left alone: settings saved
    // again unchanged (every quit does) sync and rename nothing.
    const std::string path = FileOf(group);
    return StoredAsItStands(path, bytes) || WriteFile(path, bytes, true);
}

void PLPR_Store::SetFileWriter(FileWriter writer, FolderSyncer syncer)
{
    g_fileWriter.store(writer);
    g_folderSyncer.store(syncer);
}

bool PLPR_Store::Remove(const std::u16string& group)
{
    if (m_folder.empty() || group.empty())
        return false;
    m_read.erase(group);
    if (m_batchDepth > 0) {
        m_pending[group] = PLPR_Value();
        return true;
    }
    return RemoveGroup(group);
}

bool PLPR_Store::RemoveGroup(const std::u16string& group)
{
    const QString path = QFile::decodeName(FileOf(group).c_str());
    // A group that has no file counts as removed.
    return !QFile::exists(path) || QFile::remove(path);
}

// Stored groups come in the order of their file names, followed by those that exist only in the
// batch. Files that cannot be read are passed over.
std::vector<std::u16string> PLPR_Store::Keys() const
{
    std::vector<std::u16string> keys;
    if (m_folder.empty())
        return keys;

    const QDir dir(QFile::decodeName(m_folder.c_str()));
    for (const QString& name : dir.entryList({QString("*") + kFileSuffix}, QDir::Files, QDir::Name)) {
        QString group;
        PLPR_Value value;
        if (ReadGroupFile(dir.filePath(name), group, value))
            keys.push_back(U(group));
    }
    // What the batch holds in memory counts as written.
    for (const auto& [group, value] : m_pending) {
        const auto at = std::find(keys.begin(), keys.end(), group);
        if (value.kind() == PLPR_Value::None && at != keys.end())
            keys.erase(at);
        else if (value.kind() != PLPR_Value::None && at == keys.end())
            keys.push_back(group);
    }
    return keys;
}

bool PLPR_Store::RemoveAll()
{
    if (m_folder.empty())
        return false;
    // The files are deleted at once even inside a batch, so queued writes are dropped first; they
    // would bring groups back when the batch ends.
    m_pending.clear();
    m_read.clear();
    const QDir dir(QFile::decodeName(m_folder.c_str()));
    bool ok = true;
    for (const QString& name : dir.entryList({QString("*") + kFileSuffix}, QDir::Files))
        ok = QFile::remove(dir.filePath(name)) && ok;
    return ok;
}

// Writes nothing: outside a batch changes have already reached the files, and batched ones wait
// for EndBatch.
bool PLPR_Store::Synchronize() const
{
    return IsWritable();
}

bool PLPR_Store::IsWritable() const
{
    if (m_folder.empty())
        return false;
    // Inside a batch the answer found at its start is reused, which spares a walk through the file
    // system per call.
    if (m_batchDepth > 0)
        return m_batchWritable;
    return FolderWritable(m_folder);
}

// A folder that does not exist yet is judged by its nearest existing parent, where mkpath would
// have to create it: for /a/b/c with only /a present, /a is tested. The walk ends when a path is
// its own parent.
bool PLPR_Store::FolderWritable(const std::string& folder)
{
    if (folder.empty())
        return false;
    QString probe = QFile::decodeName(folder.c_str());
    while (!QFileInfo::exists(probe)) {
        const QString up = QFileInfo(probe).path();
        if (up == probe)
            return false;
        probe = up;
    }
    return access(QFile::encodeName(probe).constData(), R_OK | W_OK | X_OK) == 0;
}

PLPR_Store::~PLPR_Store()
{
    Flush();
}

void PLPR_Store::SetFolder(std::string folder)
{
    // Must come before m_folder changes, since the queued groups belong to the old folder and
    // Flush builds its paths from m_folder.
    Flush();
    m_read.clear();
    m_folder = std::move(folder);
    m_batchWritable = FolderWritable(m_folder);
}

void PLPR_Store::BeginBatch()
{
    if (m_batchDepth++ == 0)
        m_batchWritable = FolderWritable(m_folder);
}

bool PLPR_Store::EndBatch()
{
    // Only the outermost call writes: with two batches open the first EndBatch returns true and
    // the second flushes. A call without an open batch does nothing.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return true;
    return Flush();
}

// Sections nest like batches. Outside them nothing is cached, so each Get sees what the file holds
// at that moment.
void PLPR_Store::BeginReading()
{
    ++m_readingDepth;
}

void PLPR_Store::EndReading()
{
    if (m_readingDepth > 0 && --m_readingDepth == 0)
        m_read.clear();
}

bool PLPR_Store::Flush()
{
    bool ok = true;
    std::map<std::u16string, PLPR_Value> pending;
    // m_pending is empty from here on, whatever becomes of the writes.
    pending.swap(m_pending);
    struct Write
    {
        std::string path;
        QByteArray bytes;
        bool ok = false;
    };
    std::vector<Write> writes;
    for (const auto& [group, value] : pending) {
        if (value.kind() == PLPR_Value::None) {
            // The removal stands before ok, so it is carried out even after an earlier failure.
            ok = RemoveGroup(group) && ok;
            continue;
        }
        Write write{FileOf(group), Encode(group, value)};
        if (!StoredAsItStands(write.path, write.bytes))
            writes.push_back(std::move(write));
    }
    if (writes.empty())
        return ok;
    if (!QDir().mkpath(QFile::decodeName(m_folder.c_str())))
        return false;
    // The files are written side by side: each waits for its flush to the
    // disk, and flushes under way together end together (the first quit
    // writes a score of groups). Their folder is flushed once after the
    // last, which makes all the renames stay.
    const FolderSyncer syncer = g_folderSyncer.load();
    // The counter gives each index to one thread, so no two threads touch the same Write and no
    // lock is needed.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < writes.size(); i = next++)
            writes[i].ok = WriteFile(writes[i].path, writes[i].bytes, !syncer);
    };
    std::vector<std::thread> helpers;
    const std::size_t threads = std::min<std::size_t>(writes.size(), kFlushThreads);
    // Counting starts at 1 because the calling thread works too: 3 writes start 2 helpers, 20
    // writes start 15.
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use locals of this function and set the ok flags, so they must have ended before
    // the results are read and the folder is synced.
    for (std::thread& helper : helpers)
        helper.join();
    for (const Write& write : writes)
        ok = write.ok && ok;
    if (syncer && syncer(m_folder) != 0)
        ok = false;
    return ok;
}
