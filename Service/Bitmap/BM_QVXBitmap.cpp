/*
 * Keeps one bitmap tied to the cache file of its pixels and takes both through project streams.
 * Storing writes the pixels to a cache file if they have none, then records only paths; loading
 * reads a flag and either takes inline pixels or searches for the file. The paths live in the
 * bitmap's pixel buffer, which storing, saving and file loading share. A project path is accepted
 * only once a folder provider is installed, so that must happen before a project is read.
 */
#include "Service/Bitmap/BM_QVXBitmap.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <atomic>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <new>

CVN_REGISTER_STORED_CLASS(BM_QVXBitmap, "BM_QVXBitmap", BM_QVXBitmap::kTypeId)

BM_QVXBitmapHook::~BM_QVXBitmapHook() = default;

namespace {

BM_QVXBitmap::ProjectFolderProvider s_projectFolder = nullptr;

constexpr unsigned kPlaceholderSide = 10;

[[noreturn]] void ThrowUnexpected(const CPersistentStore& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1026"));
}

UT_String Joined(const UT_String& folder, const UT_String& name)
{
    // QDir::filePath returns an absolute name unchanged, so callers pass only the bare file name
    // cut from a stored path.
    return UT_String(QDir(folder.ToQString()).filePath(name.ToQString()));
}

bool IsReadableFile(const UT_String& path)
{
    // A folder can pass the access test too, hence the separate test for a regular file.
    return !path.empty() && PL_FileSpec(path).TestAccess() == 0 && QFileInfo(path.ToQString()).isFile();
}

// Whether the path, with every link resolved, lies inside the folder.
bool LiesInside(const UT_String& path, const UT_String& folder)
{
    if (path.empty() || folder.empty())
        return false;
    // canonicalFilePath is empty for a path that does not exist, so a missing file counts as
    // outside. The slash added to the root keeps /a/bc/x.tga from matching the folder /a/b.
    const QString file = QFileInfo(path.ToQString()).canonicalFilePath();
    const QString root = QFileInfo(folder.ToQString()).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

// The pixel map of the inline record's type over a block it then owns.
template <class T>
BM_Bitmap* InlineMap(CPersistentStore& store, std::uint32_t size, int width, int height)
{
    // The product with the height is taken in 64 bits, so a huge height cannot wrap round to the
    // size in the record.
    std::uint64_t rowBytes = 0;
    try {
        rowBytes = BM_PixelMap<T>::RowBytesFor(unsigned(width));
    } catch (const std::bad_alloc&) {
        ThrowUnexpected(store);
    }
    if (rowBytes * std::uint64_t(height) != size)
        ThrowUnexpected(store);
    // No block is made from a size the data cannot hold or no bitmap may take.
    store.CheckBytesLeft(size);
    if (size >= UT_PreferenceAccess::MaximumSingleBitmapSize())
        ThrowUnexpected(store);
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[size]);
    store.LoadBuffer(pixels.get(), size);
    // StoreInline ends its record with this flag; its value is not used, but it must be read to
    // leave the stream at the next item.
    bool trailing = false;
    store >> trailing;
    auto* map = new BM_PixelMap<T>(pixels.get(), unsigned(width), unsigned(height), true);
    // Released only after the constructor has returned: if the load or the allocation of the map
    // throws, the block is still freed here.
    pixels.release();
    return map;
}

} // namespace

void BM_QVXBitmap::SetProjectFolderProvider(ProjectFolderProvider provider)
{
    s_projectFolder = provider;
}

PL_FileSpec BM_QVXBitmap::GetProjectFolder()
{
    return s_projectFolder ? s_projectFolder() : PL_FileSpec();
}

BM_QVXBitmap::BM_QVXBitmap() = default;

BM_QVXBitmap::BM_QVXBitmap(BM_Bitmap* bitmap)
    : m_bitmap(bitmap)
{}

BM_QVXBitmap::~BM_QVXBitmap()
{
    delete m_bitmap;
    delete m_hook;
}

unsigned BM_QVXBitmap::GetSize() const
{
    return m_bitmap ? m_bitmap->GetBufferSize() : 0;
}

unsigned BM_QVXBitmap::GetWidth() const
{
    return m_bitmap ? m_bitmap->GetWidth() : 0;
}

unsigned BM_QVXBitmap::GetHeight() const
{
    return m_bitmap ? m_bitmap->GetHeight() : 0;
}

std::uint64_t BM_QVXBitmap::NextSerial()
{
    // Counting starts at 1. Relaxed order is enough because only the uniqueness of the number
    // matters, not its order against other memory.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void BM_QVXBitmap::Assign(BM_Bitmap* bitmap)
{
    // Passing the bitmap already held must not delete it. The serial then stays the same, but the
    // hook is still told, which suits pixels changed in place.
    if (bitmap != m_bitmap) {
        delete m_bitmap;
        m_bitmap = bitmap;
        m_serial = NextSerial();
    }
    NotifyChange();
}

void BM_QVXBitmap::SetHook(BM_QVXBitmapHook* hook)
{
    if (hook != m_hook)
        delete m_hook;
    m_hook = hook;
}

void BM_QVXBitmap::NotifyChange()
{
    if (m_hook)
        m_hook->NotifyChange();
}

bool BM_QVXBitmap::UpdatePath(const PL_FileSpec& file, bool temporary) const
{
    // The method can be const because the path is kept in the pixel buffer, not in this object.
    if (!m_bitmap)
        return false;
    m_bitmap->GetPixelBuffer().SetCacheFilePath(file.GetFilePath(), temporary);
    return true;
}

UT_String BM_QVXBitmap::ExtractCachedBitmapFileNameFromCachePath(const UT_String& path)
{
    // Both separators become backslashes before the split, and the parts are tried from the last
    // one back. C:\cache/a1.TGA gives a1.TGA; a path with no such part gives an empty string.
    const QStringList parts = path.ToQString().replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (it->contains(QLatin1String(".tga"), Qt::CaseInsensitive))
            return UT_String(*it);
    return UT_String();
}

bool BM_QVXBitmap::Load(const PL_FileSpec& file, bool recordPath, bool recordAsTemporary, const UT_String& cachePath)
{
    BM_Bitmap* loaded = BM_System::GetInstance()->Load(file, 0, false);
    if (!loaded)
        return false;
    BM_Bitmap::Buffer& pixels = loaded->GetPixelBuffer();
    // Set before the branch below, so the path is already in place when the pixels are written to
    // the cache.
    if (!cachePath.empty())
        pixels.SetCacheFilePath(cachePath, true);
    if (recordPath) {
        pixels.SetCacheFilePath(file.GetFilePath(), recordAsTemporary);
        // The file holds these very pixels.
        if (BM_CacheableBitmapBuffer* buffer = pixels.GetBufferObject())
            buffer->SetModified(false);
    } else {
        UT_Cache::Instance()->WriteFileInCacheWithoutFreeing(&pixels, false);
    }
    delete m_bitmap;
    m_bitmap = loaded;
    NotifyChange();
    return true;
}

bool BM_QVXBitmap::Save(const PL_FileSpec& target) const
{
    if (!m_bitmap)
        return false;
    BM_Bitmap::Buffer& pixels = m_bitmap->GetPixelBuffer();
    // Pixels that exist only in memory are written first and the path recorded after, so the path
    // read below names a file that can be moved.
    if (!pixels.IsCachedInFile()) {
        UT_String path = pixels.GetTemporaryFilePath();
        pixels.WriteFileWithoutFreeing(path);
        pixels.SetCacheFilePath(path, true);
    }
    const UT_String cached = pixels.GetCachedFilePath();
    qCDebug(cvnDiagnostics, "BM_QVXBitmap::Save oldPath: %s", cached.utf8().c_str());
    qCDebug(cvnDiagnostics, " i_fileName: %s", target.GetFilePath().utf8().c_str());
    // With no cache file there is nothing the save could put in the project.
    if (cached.empty())
        return false;
    // When the cache file already is the target, nothing needs moving and the save still counts as
    // done.
    if (!(PL_FileSpec(cached) == target))
        CDatabaseManager::AddMoveCachedFileEntry(PL_FileSpec(cached), target, &pixels);
    return true;
}

void BM_QVXBitmap::Store(CPersistentStore& store) const
{
    UT_String temporaryPath, projectPath;
    if (m_bitmap) {
        // The write comes before the paths are read, so the record describes the buffer after it
        // was given its file.
        BM_Bitmap::Buffer& pixels = m_bitmap->GetPixelBuffer();
        if (!pixels.IsCachedInFile())
            UT_Cache::Instance()->WriteFileInCacheWithoutFreeing(&pixels, false);
        temporaryPath = pixels.GetTemporaryFilePath();
        projectPath = pixels.GetProjectFilePath();
    }
    // Without a bitmap both paths are written empty, because Load expects all three fields.
    store << false << temporaryPath << projectPath;
    if (!temporaryPath.empty())
        store.BitmapReferences()[temporaryPath] = projectPath;
}

void BM_QVXBitmap::Load(CPersistentStore& store)
{
    // Streams before version 58 have no flag; reading one there would consume the start of the
    // pixel size.
    bool inlinePixels = true;
    if (store.GetFileVersion() >= kVersionPathRecords)
        store >> inlinePixels;
    if (inlinePixels) {
        LoadInline(store);
        return;
    }
    UT_String temporaryPath, projectPath;
    store >> temporaryPath >> projectPath;
    Search(temporaryPath, projectPath);
    // Reached with no bitmap only if the search found nothing that decodes; a bitmap held from
    // before is kept instead of a placeholder.
    if (!m_bitmap) {
        m_bitmap = new BM_PixelMap<BM_PixelBgr24>(kPlaceholderSide, kPlaceholderSide);
        store.LoadWarnings().insert(DB_Messages::Translate("Bitmap image file was not found.\n[E1009]"));
    }
    NotifyChange();
}

void BM_QVXBitmap::StoreInline(CPersistentStore& store) const
{
    // Load reads this flag only from version 58 on, so the stream must carry at least that
    // version.
    store << true;
    BM_PixelMap<BM_PixelRgba32> rows(m_bitmap ? m_bitmap->GetWidth() : 0, m_bitmap ? m_bitmap->GetHeight() : 0);
    // A size of 0 is the whole empty record: LoadInline stops there and expects no dimensions or
    // closing flag.
    if (!m_bitmap || rows.GetBufferSize() == 0 || !BM_Util::Convert(rows, *m_bitmap)) {
        store << std::uint32_t(0);
        return;
    }
    BM_Bitmap::BufferRef reference;
    rows.GetPixelBuffer().GetRef(reference, true);
    store << rows.GetBufferSize() << int(rows.GetWidth()) << int(rows.GetHeight()) << 32;
    store.StoreBuffer(rows.GetBaseAddr(), rows.GetBufferSize());
    store << false;
}

void BM_QVXBitmap::LoadInline(CPersistentStore& store)
{
    std::uint32_t size = 0;
    store >> size;
    // A bitmap already held stays, and the hook is not told.
    if (size == 0)
        return;
    int width = 0, height = 0, depth = 0;
    store >> width >> height >> depth;
    // Checked while still signed: converted to unsigned, -1 would become 4294967295.
    if (width < 0 || height < 0)
        ThrowUnexpected(store);
    const bool rgb = store.GetFileVersion() >= kVersionRgbInline;
    BM_Bitmap* map = nullptr;
    // Any depth but 24 is read as 32 bits. A version 31 stream with depth 24 gives BGR, a version
    // 58 stream with depth 32 gives RGBA.
    if (depth == 24)
        map = rgb ? InlineMap<BM_PixelRgb24>(store, size, width, height)
                  : InlineMap<BM_PixelBgr24>(store, size, width, height);
    else
        map = rgb ? InlineMap<BM_PixelRgba32>(store, size, width, height)
                  : InlineMap<BM_PixelArgb32>(store, size, width, height);
    // InlineMap throws on bad data, so the old bitmap is deleted only once its successor exists.
    delete m_bitmap;
    m_bitmap = map;
    NotifyChange();
}

// The search of a path record, stopping at the first step that applies; a
// step whose decode fails ends it all the same. A temporary path is taken
// only inside the cache folders (or the override folder), a project path only
// inside the open project; elsewhere only their file names count.
void BM_QVXBitmap::Search(UT_String temporaryPath, const UT_String& projectPath)
{
    const UT_String& override = CPersistentStore::_bitmapLocationOverride;
    UT_Cache* cache = UT_Cache::Instance();
    // The override discards the stored temporary path: with folder /o and project path
    // P/Textures/a.tga the search starts at /o/a.tga.
    if (!override.empty())
        temporaryPath = Joined(override, ExtractCachedBitmapFileNameFromCachePath(projectPath));
    const bool trustedTemporary =
        LiesInside(temporaryPath, cache->GetGeneralCacheFolder()) || LiesInside(temporaryPath, override);
    if (trustedTemporary && IsReadableFile(temporaryPath)) {
        Load(PL_FileSpec(temporaryPath), true, true, UT_String());
        return;
    }
    const UT_String privateFolder = cache->GetPrivateCacheFolder();
    cache->GetNextCacheFileName(); // makes the cache folders when they are missing
    // A path from another machine still helps by its name: C:\Temp\x7.tga is looked for as x7.tga
    // in the private cache folder.
    const UT_String temporaryName = ExtractCachedBitmapFileNameFromCachePath(temporaryPath);
    const UT_String inCache = temporaryName.empty() ? UT_String() : Joined(privateFolder, temporaryName);
    if (IsReadableFile(inCache)) {
        Load(PL_FileSpec(inCache), true, true, UT_String());
        return;
    }
    if (projectPath.empty())
        return;
    const UT_String projectName = ExtractCachedBitmapFileNameFromCachePath(projectPath);
    const UT_String projectInCache = projectName.empty() ? UT_String() : Joined(privateFolder, projectName);
    if (IsReadableFile(projectInCache)) {
        Load(PL_FileSpec(projectInCache), true, true, UT_String());
        return;
    }
    // The project file is not recorded as the cache file; its pixels are written to the cache,
    // under the name tried above if there was one.
    const UT_String project = GetProjectFolder().GetFilePath();
    if (LiesInside(projectPath, project) && IsReadableFile(projectPath))
        Load(PL_FileSpec(projectPath), false, false, inCache);
}
