#include "Service/Templates/QV_CatalogNode.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

void RegisterCatalogNode(QV_Node& node)
{
    if (AS_MediaManager* media = AS_MediaManager::GetInstance())
        media->InsertTemplateNode(&node);
}

void RegisterCatalogSubtree(QV_Node& node)
{
    RegisterCatalogNode(node);
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(&node))
        for (const auto& child : catalog->GetChildren())
            RegisterCatalogSubtree(*child);
}

void UnregisterCatalogNode(const QV_Node& node)
{
    if (AS_MediaManager* media = AS_MediaManager::GetInstance())
        media->RemoveTemplateNode(node.GetId());
}

} // namespace

UT_String QV_NodeFields::FullDisplayName() const
{
    if (!parent)
        return name;
    return parent->GetFullDisplayName() + u"/" + name;
}

QV_CatalogRootNode* QV_NodeFields::Root() const
{
    const QV_CatalogNode* top = parent;
    if (!top)
        return nullptr;
    while (top->GetParent())
        top = top->GetParent();
    return dynamic_cast<QV_CatalogRootNode*>(const_cast<QV_CatalogNode*>(top));
}

QV_CatalogNode::QV_CatalogNode(QV_CatalogNode* parent, const UT_String& name, bool modified)
{
    m_fields.name = name;
    m_fields.parent = parent;
    m_fields.modified = modified;
}

QV_CatalogNode::~QV_CatalogNode() = default;

bool QV_CatalogNode::IsSomethingModified() const
{
    if (m_fields.modified)
        return true;
    for (const auto& child : m_children) {
        if (auto* catalog = dynamic_cast<const QV_CatalogNode*>(child.get())) {
            if (catalog->IsSomethingModified())
                return true;
        } else if (auto* file = dynamic_cast<const QV_FileNode*>(child.get())) {
            if (file->IsSomethingModified())
                return true;
        }
    }
    return false;
}

QV_NodeFields* QV_CatalogNode::FieldsOf(QV_Node& node)
{
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(&node))
        return &catalog->m_fields;
    if (auto* file = dynamic_cast<QV_FileNode*>(&node))
        return &file->Fields();
    return nullptr;
}

bool QV_CatalogNode::IsAParent(const QV_Node* node) const
{
    for (const QV_CatalogNode* up = GetParent(); up; up = up->GetParent())
        if (up == node)
            return true;
    return false;
}

QV_Node* QV_CatalogNode::Find(const UT_String& path)
{
    if (GetFullDisplayName() == path)
        return this;
    for (const auto& child : m_children) {
        const UT_String name = child->GetFullDisplayName();
        const std::size_t at = path.find(name);
        // Only whole components count: "Local/Moves" is not on the way to
        // "Local/MovesFast".
        const std::size_t end = at + name.size();
        if (at == UT_String::npos || (end < path.size() && path[end] != u'/'))
            continue;
        if (at == 0)
            return child.get();
        auto* catalog = dynamic_cast<QV_CatalogNode*>(child.get());
        return catalog ? catalog->Find(path) : nullptr;
    }
    return nullptr;
}

bool QV_CatalogNode::IsDuplicateName(const UT_String& name) const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [&](const auto& child) { return UT_CompareNoCase(child->GetName(), name) == 0; });
}

UT_String QV_CatalogNode::GetUniqName(const UT_String& name) const
{
    UT_String candidate = name;
    while (IsDuplicateName(candidate))
        GetNewName(candidate);
    return candidate;
}

void QV_CatalogNode::GetNewName(UT_String& name)
{
    const std::size_t dot = name.rfind(u'.');
    const std::size_t open = name.rfind(u'(');
    UT_String stem;
    if (open != UT_String::npos) {
        stem = name.substr(0, open) + u"(" + UT_String(std::to_string(UT_W2Int(name.substr(open + 1)) + 1)) + u")";
    } else {
        stem = name.substr(0, dot) + u"(2)";
    }
    name = dot != UT_String::npos ? stem + u"." + name.substr(dot + 1) : stem;
}

UT_String QV_CatalogNode::DetermineFileName(UT_String& name, const DD_DragObject& object, const DD_DropMode&,
                                            const QV_Node*, bool& fromLevels) const
{
    fromLevels = false;
    DD_DragLevelDescriptorList* descriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
    DD_DragObjectDescriptorList* list = nullptr;
    DD_DragBmpList* bitmaps = nullptr;
    DD_DragUtil::GetDragInfo(object, descriptors, levels, list, bitmaps);
    if (!levels)
        return UT_String();
    // Level names may hold what a path gives meaning to.
    UT_String safe = levels->GetName();
    for (char16_t& c : safe)
        if (c == u'/' || c == u'\\')
            c = u'_';
    if (safe.empty() || safe == UT_String(".") || safe == UT_String(".."))
        safe = UT_String("_");
    name = safe;
    fromLevels = true;
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemplateExtension);
}

QV_Node* QV_CatalogNode::AddChild(std::unique_ptr<QV_Node> node)
{
    if (!node)
        return nullptr;
    QV_Node* kept = node.get();
    const auto held = std::find_if(m_children.begin(), m_children.end(),
                                   [&](const auto& child) { return child->GetId() == kept->GetId(); });
    if (held == m_children.end()) {
        if (QV_NodeFields* fields = FieldsOf(*kept))
            fields->parent = this;
        m_children.push_back(std::move(node));
    } else {
        // The node already held stays; the newcomer of the same id goes.
        kept = held->get();
    }
    RegisterCatalogSubtree(*kept);
    m_fields.modified = true;
    return kept;
}

void QV_CatalogNode::DeleteChild(QV_Node* child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const auto& held) { return held.get() == child; });
    if (it == m_children.end())
        return;
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(child))
        while (!catalog->m_children.empty())
            catalog->DeleteChild(catalog->m_children.front().get());
    UnregisterCatalogNode(*child);
    m_children.erase(it);
    m_fields.modified = true;
}

std::unique_ptr<QV_Node> QV_CatalogNode::CreateNodeFromFile(const PL_FileSpec& file, int kind, const UT_String& name)
{
    const UT_String nodeName = GetUniqName(name.empty() ? file.GetName(true) : name);
    switch (kind) {
    case eTemplateFile:
        return std::make_unique<QV_QuorvaneTemplate>(this, nodeName, file, false);
    case eImageFile:
        return std::make_unique<QV_ImageFileNode>(this, nodeName, file, false);
    case eMovieFile:
        return std::make_unique<QV_MovieFileNode>(this, nodeName, file, false);
    case eSoundFile:
        return std::make_unique<QV_SoundFileNode>(this, nodeName, file, false);
    default: {
        UT_String text(QCoreApplication::translate("QV_CatalogNode", "Unable to open the file %S.\n[E1035]"));
        const std::size_t at = text.find(u"%S");
        if (at != UT_String::npos)
            text.replace(at, 2, file.GetFilePath());
        UT_WarningMessage(text);
        return nullptr;
    }
    }
}

std::unique_ptr<QV_Node> QV_CatalogNode::BuildNode(const PL_FileSpec& file, QV_CatalogNode* parent)
{
    if (!parent)
        return nullptr;
    const UT_String extension = file.GetExtension();
    int kind = 0;
    if (extension == UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemplateExtension))
        kind = eTemplateFile;
    else if (PLA_IsSoundExtension(UT_W2S(extension)))
        kind = eSoundFile;
    else if (extension == UT_String("swf"))
        kind = eMovieFile;
    else if (BM_System* bitmaps = BM_System::GetInstance(); bitmaps && bitmaps->IsFormatSupported(extension))
        kind = eImageFile;
    if (kind == 0)
        return nullptr;
    return parent->CreateNodeFromFile(file, kind, UT_String());
}
