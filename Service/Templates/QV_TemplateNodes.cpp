#include "Service/Templates/QV_TemplateNodes.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"

#include <QCoreApplication>

#include <fstream>
#include <iterator>

QV_FileNode::QV_FileNode(QV_CatalogNode* parent, const UT_String& name, int nodeType, const PL_FileSpec& file,
                         bool modified)
    : m_nodeType(nodeType)
{
    m_fields.name = name;
    m_fields.parent = parent;
    m_fields.modified = modified;
    const std::size_t dot = name.rfind(u'.');
    if (dot != UT_String::npos)
        m_extension = name.substr(dot + 1);
    if (LoadTemplateFromDisk(file))
        m_propertiesLoaded = true;
}

QV_FileNode::~QV_FileNode() = default;

PL_FileSpec QV_FileNode::GetFileName() const
{
    const QV_CatalogRootNode* root = GetRoot();
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder))
        return PL_FileSpec();
    if (!m_savePath.empty() && folder.Add(m_savePath) != 0)
        return PL_FileSpec();
    return folder;
}

PL_FileSpec QV_FileNode::GetOrigFile() const
{
    return m_savePath.empty() ? m_origin : GetFileName();
}

bool QV_FileNode::LoadTemplateFromDisk(const PL_FileSpec& file) const
{
    m_origin = file;
    m_buffer.reset();
    m_size = 0;
    if (!file.IsFile())
        return false;
    std::ifstream in(file.GetUTF8Path(), std::ios::binary);
    if (!in)
        return false;
    auto bytes = std::make_unique<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    m_size = unsigned(bytes->size());
    m_buffer = std::move(bytes);
    return true;
}

void QV_FileNode::AutoLoadFromFile() const
{
    if (m_buffer || m_failedToLoad)
        return;
    // The node's own file, or for a node not saved yet the file it was
    // made from: a folder has no bytes to give.
    if (LoadTemplateFromDisk(GetOrigFile())) {
        m_propertiesLoaded = true;
    } else {
        m_buffer.reset();
        m_failedToLoad = true;
    }
}

void QV_FileNode::ReleaseIfNotModified() const
{
    if (!m_fields.modified)
        m_buffer.reset();
}

unsigned QV_FileNode::GetSize() const
{
    if (!m_propertiesLoaded) {
        AutoLoadFromFile();
        ReleaseIfNotModified();
    }
    return m_size;
}

void QV_FileNode::SetContent(std::vector<unsigned char> bytes)
{
    m_size = unsigned(bytes.size());
    m_buffer = std::make_unique<std::vector<unsigned char>>(std::move(bytes));
    m_fields.modified = true;
    m_propertiesLoaded = true;
    m_failedToLoad = false;
    m_versionId = UT_Id();
}

std::vector<unsigned char> QV_FileNode::CloneFileBuffer() const
{
    AutoLoadFromFile();
    std::vector<unsigned char> copy = m_buffer ? *m_buffer : std::vector<unsigned char>();
    ReleaseIfNotModified();
    return copy;
}

DD_DragFileDescriptor* QV_ImageFileNode::CreateDragFileDescriptor() const
{
    return new DD_DragImageFileDescriptor();
}

DD_DragFileDescriptor* QV_SoundFileNode::CreateDragFileDescriptor() const
{
    return new DD_DragSoundFileDescriptor();
}

DD_DragFileDescriptor* QV_MovieFileNode::CreateDragFileDescriptor() const
{
    return new DD_DragMovieFileDescriptor();
}

int QV_MovieFileNode::GetType() const
{
    return UT_CompareNoCase(GetFileExtension(), UT_String("swf")) == 0 ? 0 : 1;
}

DD_DragFileDescriptor* QV_QuorvaneTemplate::CreateDragFileDescriptor() const
{
    return new DD_DragTemplateFileDescriptor();
}

QV_QuorvaneTemplate::QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name, const DD_DragObject& object)
    : QV_FileNode(parent, name, kNodeType, PL_FileSpec(), true)
{
    DD_DragLevelDescriptorList* descriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragObjectDescriptorList* descriptorList = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    DD_DragUtil::GetDragInfo(object, descriptors, levels, descriptorList, bitmaps);
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    if (!descriptors || !levels) {
        UT_String text(QCoreApplication::translate("QV_QuorvaneTemplate", "The template %S holds no levels."));
        text.replace(text.find(u"%S"), 2, name);
        log->AddErrorMessage(text);
        FailToLoad();
        return;
    }
    try {
        DB_MemFile file;
        CPersistentStore store(&file, true);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), m_copyright, m_artist,
                                  QV_Version::kVersionCurrent(), descriptors, levels, bitmaps);
        SetContent(std::vector<unsigned char>(file.GetBuffer(), file.GetBuffer() + file.GetLength()));
    } catch (const DB_Exception& error) {
        log->AddErrorMessage(error);
        FailToLoad();
    }
}

QV_QuorvaneTemplate::QV_QuorvaneTemplate(QV_CatalogNode* parent, const UT_String& name,
                                         std::vector<unsigned char> bytes)
    : QV_FileNode(parent, name, kNodeType, PL_FileSpec(), true)
{
    SetContent(std::move(bytes));
}

void QV_QuorvaneTemplate::GetDragLevelList(std::unique_ptr<DD_DragLevelList>& levels,
                                           std::unique_ptr<DD_DragLevelDescriptorList>& descriptors,
                                           std::unique_ptr<DD_DragBmpList>& bitmaps, int& version) const
{
    const std::vector<unsigned char> bytes = CloneFileBuffer();
    if (bytes.empty())
        return;
    DB_MemFile file;
    file.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    file.Reset();
    CPersistentStore store(&file, true);
    QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
    version = store.GetFileVersion();
    levels.reset(reader.IsValid() ? reader.GetLevelList(true) : nullptr);
    descriptors.reset(reader.IsValid() ? reader.GetLevelDescriptorList(true) : nullptr);
    bitmaps.reset(reader.IsValid() ? reader.GetBmpList(true) : nullptr);
    if (bitmaps) {
        bitmaps->SetSourcePath(GetFileName().GetFilePath());
        bitmaps->SetSourceTemplateId(GetId());
    }
}

std::unique_ptr<DD_DragObject> QV_QuorvaneTemplate::ConvertToDragObject() const
{
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels || !descriptors)
        return nullptr;
    return std::make_unique<DD_DragObject>(levels.release(), descriptors.release(), bitmaps.release(), nullptr,
                                           version);
}
