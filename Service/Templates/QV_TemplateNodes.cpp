#include "Service/Templates/QV_TemplateNodes.h"

#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Templates/QV_CatalogRootNode.h"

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
