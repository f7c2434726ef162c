/*
 * Stores frames as records of m_recordSize bytes in one temporary file and finds them again
 * through m_index, which maps a frame number to a byte offset. ValidateFileForAppend has to
 * succeed first, because it creates and opens m_file; WriteUsingSingleFile then appends, and
 * GetBitmap looks up the offset and has LoadUsingSingleFile read the record into m_buffer. Writing
 * and reading share one stream position, so each sets it before touching the data.
 */
#include "Service/Media/Export/MMX_CachedBitmap.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDir>
#include <QUuid>
#include <QtGlobal>

namespace {
UT_String NewId()
{
    return UT_String(QUuid::createUuid().toString());
}
} // namespace

MMX_CachedBitmap::MMX_CachedBitmap(long recordSize)
    : m_recordSize(recordSize)
{
}

MMX_CachedBitmap::~MMX_CachedBitmap()
{
    m_index.clear();
    if (m_file) {
        // Closed before the removal, since Windows can refuse to delete a file that is still open.
        if (m_file->IsOpen())
            m_file->Close();
        const PL_FileSpec spec = m_file->GetStreamSpec();
        if (spec.TestAccess(false) == 0 && spec.GetFilePath().ToQString() != QString()
            && !QFile::remove(spec.GetFilePath().ToQString()))
            qCDebug(cvnDiagnostics, "Error deleting temporary cached bitmaps file for export!");
        m_file.reset();
        // m_folderId was set before m_file was created, so this names the folder in use and not a
        // new one.
        const QString folder = GetCacheFolder().ToQString();
        QDir dir(folder);
        if (dir.exists() && !dir.removeRecursively())
            qCDebug(cvnDiagnostics, "Error deleting temporary cached bitmaps folder for export!");
    }
    m_buffer.reset();
}

UT_String MMX_CachedBitmap::GetCacheFolder()
{
    if (m_folderId.empty())
        m_folderId = NewId();
    // No separator is added after the setting, so its value has to end with one.
    const UT_String temporary = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemporaryFolder);
    return UT_String(temporary.ToQString() + QStringLiteral("CurrentProjectCache/") + m_folderId.ToQString()
                     + QLatin1Char('/'));
}

UT_String MMX_CachedBitmap::FilePath() const
{
    return m_file ? m_file->GetStreamSpec().GetFilePath() : UT_String();
}

bool MMX_CachedBitmap::ValidateFileForAppend()
{
    if (!m_file) {
        if (m_fileId.empty())
            m_fileId = NewId();
        const UT_String folder = GetCacheFolder();
        PL_FileSpec folderSpec(folder);
        if (folderSpec.TestAccess(false) != 0 && !QDir().mkpath(folder.ToQString())) {
            qCDebug(cvnDiagnostics, "Error! Cannot create the folder : %s", qUtf8Printable(folder.ToQString()));
            return false;
        }
        const PL_FileSpec path(UT_String(folder.ToQString() + m_fileId.ToQString() + QStringLiteral(".bit")));
        m_file = std::make_unique<DB_File>();
        // A failed open keeps m_file set, so later calls skip this block and end at the IsOpen
        // test below. A failed mkpath leaves it null, and the next call tries the folder again.
        if (!m_file->OpenForAppend(path)) {
            qCDebug(cvnDiagnostics, "Error! Cannot open file for append : %s", qUtf8Printable(m_fileId.ToQString()));
            return false;
        }
    }
    const PL_FileSpec spec = m_file->GetStreamSpec();
    if (!m_file->IsOpen() || spec.TestAccess(true) != 0) {
        qCDebug(cvnDiagnostics, "Error! File test access failed : \"%s\"",
                qUtf8Printable(spec.GetFilePath().ToQString()));
        return false;
    }
    qCDebug(cvnDiagnostics, "Create cache file : \"%s\"", qUtf8Printable(spec.GetFilePath().ToQString()));
    return true;
}

bool MMX_CachedBitmap::WriteUsingSingleFile(int frame, const char* data)
{
    // A frame already indexed counts as written; its first bytes stay and the new data is ignored.
    if (m_index.count(frame))
        return true;
    if (!m_file || !m_file->IsOpen())
        return false;
    try {
        // An earlier read may have left the stream inside the file, so it moves to the end before
        // the offset is taken. With records of 1000 bytes the third one gets offset 2000.
        m_file->EndOfFile();
        long long position = 0;
        m_file->GetStreamPos(position);
        m_file->Write(data, static_cast<unsigned long>(m_recordSize));
        if (!m_file->Flush())
            throw DB_Exception("Unable to write to file");
        // Indexed only after the flush, so a failed write leaves no entry and GetBitmap gives null
        // for that frame.
        m_index.emplace(frame, position);
        return true;
    } catch (const DB_Exception& error) {
        qCDebug(cvnDiagnostics, "Error! %s", error.what());
        return false;
    }
}

char* MMX_CachedBitmap::GetBitmap(int frame)
{
    if (m_fileId.empty() || !m_file)
        return nullptr;
    const auto entry = m_index.find(frame);
    if (entry == m_index.end())
        return nullptr;
    const PL_FileSpec spec = m_file->GetStreamSpec();
    if (!m_file->IsOpen() || spec.TestAccess(true) != 0) {
        qCDebug(cvnDiagnostics, "Error! File test access failed : %s", qUtf8Printable(spec.GetFilePath().ToQString()));
        return nullptr;
    }
    return LoadUsingSingleFile(*entry);
}

char* MMX_CachedBitmap::LoadUsingSingleFile(const std::pair<const int, long long>& entry)
{
    // The previous frame's bytes go even if this read then fails. The new buffer reaches m_buffer
    // only once Read has returned without throwing.
    m_buffer.reset();
    try {
        auto buffer = std::make_unique<std::vector<char>>(std::size_t(m_recordSize));
        m_file->SetStreamPos(entry.second);
        m_file->Read(buffer->data(), static_cast<unsigned long>(m_recordSize));
        m_buffer = std::move(buffer);
        return m_buffer->data();
    } catch (const std::exception& error) {
        // A short or failed read never reaches the encoder: the frame is
        // rendered again.
        qCDebug(cvnDiagnostics, "Cached frame %d could not be read back (%s); it is rendered again", entry.first,
                error.what());
        return nullptr;
    }
}
