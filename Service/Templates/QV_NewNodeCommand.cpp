#include "Service/Templates/QV_NewNodeCommand.h"

#include "Service/Scene/AS_MediaManager.h"
#include "Service/Templates/QV_CatalogNode.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <memory>

namespace {

QV_Node* FindLibraryNode(const UT_Id& id)
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    return media ? media->FindTemplateNode(id) : nullptr;
}

} // namespace

QV_NewNodeCommand::QV_NewNodeCommand(const QV_Node* node, const UT_Id& parent, const UT_String& name,
                                     const AS_DopeSheetId& scene)
    : m_id(node ? node->GetId() : UT_Id(0))
    , m_parent(parent)
    , m_name(name.empty() && node ? node->GetName() : name)
    , m_scene(scene)
{
    if (auto* leaf = dynamic_cast<const QV_QuorvaneTemplate*>(node))
        m_bytes = leaf->CloneFileBuffer();
}

QV_NewNodeCommand::QV_NewNodeCommand(std::vector<unsigned char> bytes, const UT_Id& id, const UT_Id& parent,
                                     const UT_String& name, const AS_DopeSheetId& scene)
    : m_bytes(std::move(bytes))
    , m_id(id)
    , m_parent(parent)
    , m_name(name)
    , m_scene(scene)
{}

UT_Command* QV_NewNodeCommand::Execute()
{
    auto* catalogue = dynamic_cast<QV_CatalogNode*>(FindLibraryNode(m_parent));
    if (!catalogue || m_bytes.empty() || FindLibraryNode(m_id))
        return nullptr;
    auto node = std::make_unique<QV_QuorvaneTemplate>(catalogue, m_name, m_bytes);
    // The same node again: drawings taken from it name it by its id.
    if (QV_NodeFields* fields = QV_CatalogNode::FieldsOf(*node))
        fields->id = m_id;
    catalogue->AddChild(std::move(node));
    catalogue->SetModif(true);
    return new QV_DeleteNodeCommand(m_id, m_parent, m_scene);
}

QV_DeleteNodeCommand::QV_DeleteNodeCommand(const UT_Id& node, const UT_Id& parent, const AS_DopeSheetId& scene)
    : m_node(node)
    , m_parent(parent)
    , m_scene(scene)
{}

UT_Command* QV_DeleteNodeCommand::Execute()
{
    auto* catalogue = dynamic_cast<QV_CatalogNode*>(FindLibraryNode(m_parent));
    auto* node = dynamic_cast<QV_QuorvaneTemplate*>(FindLibraryNode(m_node));
    if (!catalogue || !node || node->GetParent() != catalogue)
        return nullptr;
    auto* reverse = new QV_NewNodeCommand(node->CloneFileBuffer(), m_node, m_parent, node->GetName(), m_scene);
    catalogue->DeleteChild(node);
    catalogue->SetModif(true);
    return reverse;
}
