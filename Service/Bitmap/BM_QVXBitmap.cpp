#include "Service/Bitmap/BM_QVXBitmap.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QDir>
#include <QFileInfo>

CVN_REGISTER_STORED_CLASS(BM_QVXBitmap, "BM_QVXBitmap", BM_QVXBitmap::kTypeId)

void BM_QVXBitmap::Store(CPersistentStore& store) const
{
    store << false << m_cachePath << m_filePath;
    store.BitmapReferences()[m_cachePath] = m_filePath;
}

void BM_QVXBitmap::Load(CPersistentStore& store)
{
    bool flag = false;
    UT_String cachePath, filePath;
    store >> flag >> cachePath >> filePath;
    m_cachePath = cachePath;
    m_filePath = filePath;
    if (!CPersistentStore::_bitmapLocationOverride.empty()) {
        const QString name = QFileInfo(m_cachePath.ToQString()).fileName();
        m_cachePath = UT_String(QDir(CPersistentStore::_bitmapLocationOverride.ToQString()).filePath(name));
    }
    const UT_String& image = CPersistentStore::_bitmapLocationOverride.empty() ? m_filePath : m_cachePath;
    if (!QFileInfo::exists(image.ToQString()))
        store.LoadWarnings().insert(DB_Messages::Translate("Bitmap image file was not found.\n[E1009]"));
}

bool BM_QVXBitmap::Save(const PL_FileSpec& file) const
{
    if (m_image.isNull())
        return false;
    return m_image.save(file.GetFilePath().ToQString(), "PNG");
}

bool BM_QVXBitmap::UpdatePath(const PL_FileSpec& file, bool) const
{
    if (!QFileInfo(file.GetFilePath().ToQString()).isFile())
        return false;
    m_filePath = file.GetFilePath();
    return true;
}

bool BM_QVXBitmap::Load(const PL_FileSpec& file, bool, bool, const UT_String&)
{
    QImage image;
    if (!image.load(file.GetFilePath().ToQString()))
        return false;
    m_image = image;
    m_filePath = file.GetFilePath();
    return true;
}
