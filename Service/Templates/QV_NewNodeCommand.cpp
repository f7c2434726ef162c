/*
 * Carries out creation, deletion, move and rename in the library tree so that executing the
 * command one step returns undoes that step, and executing the next one redoes it. Creation and
 * deletion return each other; move and rename return their own kind with the old catalogue or
 * name. The parent id is read when a command is built, and deletion and move go ahead only if the
 * node still has that parent. Each reverse reads the live node in its constructor, so the place
 * where it is built within Execute matters.
 */
#include "Service/Templates/QV_NewNodeCommand.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"
#include "Service/Templates/QV_RightListCtrlIntr.h"
#include "Service/Templates/QV_CatalogNode.h"
#include "Service/Templates/QV_TemplateNodes.h"

#include <memory>

namespace {

// Null without a media manager too, so callers treat that case like a node that is gone.
QV_Node* FindLibraryNode(const UT_Id& id)
{
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    return media ? media->FindTemplateNode(id) : nullptr;
}

// Id 0 stands for no parent: a null node, one without fields, or a root. Deletion and move then
// find no catalogue to work on, and a rename skips the list.
UT_Id ParentIdOf(const QV_Node* node)
{
    const QV_NodeFields* fields = node ? QV_CatalogNode::FieldsOf(*node) : nullptr;
    return fields && fields->parent ? fields->parent->GetId() : UT_Id(0);
}

QV_CatalogNode* ParentOf(QV_Node& node)
{
    const QV_NodeFields* fields = QV_CatalogNode::FieldsOf(node);
    return fields ? fields->parent : nullptr;
}

} // namespace

QV_Command::QV_Command(const UT_Id& parent, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
                       const AS_DopeSheetId& scene)
    : m_parent(parent)
    , m_list(list)
    , m_tree(tree)
    , m_context(scene)
{}

QV_StreamCommand::QV_StreamCommand(const QV_Node* node, const UT_Id& parent, QV_RightListCtrlIntr* list,
                                   QV_LeftTreeCtrlIntr* tree, const AS_DopeSheetId& scene)
    : UT_StreamCommand(scene, nullptr)
    , m_parent(parent)
    , m_list(list)
    , m_tree(tree)
    , m_context(scene)
{
    // The node is written here, at construction, so later changes to it do not reach the stream.
    // With a null node nothing is written, and Execute stops at its length check.
    if (node)
        StreamIn(const_cast<QV_Node*>(node));
}

QV_NewNodeCommand::QV_NewNodeCommand(const QV_Node* node, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
                                     const UT_Id& parent, const UT_String& name, const AS_DopeSheetId& scene)
    : QV_StreamCommand(node, parent, list, tree, scene)
    , m_name(name)
{}

namespace {

// Null when the parent id no longer names a catalogue, which leaves the command with no node to
// stream.
std::unique_ptr<QV_Node> NodeOfDrag(const UT_Id& parent, DD_DragObject& object, const UT_String& name,
                                    QV_Node* source)
{
    auto* catalog = dynamic_cast<QV_CatalogNode*>(FindLibraryNode(parent));
    return catalog ? catalog->CreateFileNode(name, object, source) : nullptr;
}

} // namespace

// The temporary node lives until the base constructor has returned, long enough to be streamed,
// and is then destroyed. The name goes to CreateFileNode, so m_name stays empty and Execute does
// not rename.
QV_NewNodeCommand::QV_NewNodeCommand(DD_DragObject& object, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
                                     const UT_Id& parent, const UT_String& name, const AS_DopeSheetId& scene,
                                     QV_Node* source)
    : QV_StreamCommand(NodeOfDrag(parent, object, name, source).get(), parent, list, tree, scene)
{}

UT_Command* QV_NewNodeCommand::Execute()
{
    auto* catalog = dynamic_cast<QV_CatalogNode*>(FindLibraryNode(m_parent));
    if (!catalog || GetMemory().GetLength() == 0)
        return nullptr;
    std::unique_ptr<QV_Node> node;
    try {
        node.reset(dynamic_cast<QV_Node*>(StreamOut()));
    } catch (const DB_Exception&) {
        return nullptr;
    }
    // The same node again (drawings taken from it name it by its id): never
    // a second one beside it.
    if (!node || FindLibraryNode(node->GetId()))
        return nullptr;
    QV_NodeFields* fields = QV_CatalogNode::FieldsOf(*node);
    if (!fields)
        return nullptr;
    if (!m_name.empty())
        fields->Rename(m_name);
    // Must come before the reverse is built: the deletion takes its parent id from the node, and
    // with 0 there its Execute would refuse to undo.
    node->SetParentNode(catalog);
    auto* reverse = new QV_DeleteNodeCommand(node.get(), m_list, m_tree, m_context.GetSceneId());
    // Ownership passes to the catalogue here, so only the returned pointer is used from now on.
    QV_Node* added = catalog->AddChild(std::move(node));
    if (m_tree && dynamic_cast<QV_CatalogNode*>(added) && m_tree->InsertQVItem(added, m_parent))
        m_tree->triggerUpdate();
    if (m_list)
        m_list->RefreshForAdd(m_parent, added);
    if (m_tree)
        m_tree->RefreshForAdd(m_parent, added);
    return reverse;
}

QV_DeleteNodeCommand::QV_DeleteNodeCommand(const QV_Node* node, QV_RightListCtrlIntr* list,
                                           QV_LeftTreeCtrlIntr* tree, const AS_DopeSheetId& scene)
    : QV_Command(ParentIdOf(node), list, tree, scene)
    , m_node(node ? node->GetId() : UT_Id(0))
{}

UT_Command* QV_DeleteNodeCommand::Execute()
{
    QV_Node* node = FindLibraryNode(m_node);
    QV_CatalogNode* catalog = node ? ParentOf(*node) : nullptr;
    // A node that has since moved to another catalogue is left alone.
    if (!node || !catalog || catalog->GetId() != m_parent)
        return nullptr;
    // Streams the node with its subtree, so it has to be built before DeleteChild.
    auto* reverse = new QV_NewNodeCommand(node, m_list, m_tree, m_parent, node->GetName(), m_context.GetSceneId());
    // The views receive the node pointer, so they are told while the node still exists; after the
    // deletion the tree gets ids only.
    if (dynamic_cast<QV_CatalogNode*>(node)) {
        if (m_tree && m_tree->RemoveQVItem(node, m_node))
            m_tree->triggerUpdate();
    } else if (m_list) {
        m_list->RefreshForRemove(m_parent, m_node, node);
    }
    catalog->DeleteChild(node);
    if (m_tree)
        m_tree->RefreshForRemove(m_parent, m_node);
    return reverse;
}

QV_MoveNodeCommand::QV_MoveNodeCommand(const QV_Node* node, const UT_Id& target, QV_RightListCtrlIntr* list,
                                       QV_LeftTreeCtrlIntr* tree, const AS_DopeSheetId& scene)
    : QV_Command(ParentIdOf(node), list, tree, scene)
    , m_node(node ? node->GetId() : UT_Id(0))
    , m_target(target)
{}

UT_Command* QV_MoveNodeCommand::Execute()
{
    QV_Node* node = FindLibraryNode(m_node);
    QV_CatalogNode* from = node ? ParentOf(*node) : nullptr;
    // Both ends are checked before a view is touched: the node must still be in its old catalogue,
    // and the target must be a catalogue.
    if (!node || !from || from->GetId() != m_parent || !dynamic_cast<QV_CatalogNode*>(FindLibraryNode(m_target)))
        return nullptr;
    const bool catalog = dynamic_cast<QV_CatalogNode*>(node) != nullptr;
    if (catalog && m_tree && m_tree->RemoveQVItem(node, m_node))
        m_tree->triggerUpdate();
    if (!from->Move(m_node, m_target)) {
        // Refused: the catalogue stays where it was, so its tree item goes back.
        if (catalog && m_tree && m_tree->InsertQVItem(node, m_parent))
            m_tree->triggerUpdate();
        return nullptr;
    }
    if (catalog && m_tree && m_tree->InsertQVItem(node, m_target))
        m_tree->triggerUpdate();
    if (m_list)
        m_list->RefreshForRemove(m_parent, m_node, node);
    if (m_tree)
        m_tree->RefreshForRemove(m_parent, m_node);
    if (m_list)
        m_list->RefreshForAdd(m_target, node);
    if (m_tree)
        m_tree->RefreshForAdd(m_target, node);
    // Built after the move, so it reads the new parent from the node. Moving node 7 from catalogue
    // 3 to 5 gives a reverse with parent 5 and target 3.
    return new QV_MoveNodeCommand(node, m_parent, m_list, m_tree, m_context.GetSceneId());
}

QV_RenameNodeCommand::QV_RenameNodeCommand(const UT_Id& node, const UT_String& name, QV_RightListCtrlIntr* list,
                                           QV_LeftTreeCtrlIntr* tree, const AS_DopeSheetId& scene)
    : QV_Command(ParentIdOf(FindLibraryNode(node)), list, tree, scene)
    , m_name(name)
    , m_node(node)
{}

// Unlike deletion and move, this does not compare the parent, so a node that changed catalogue is
// still renamed.
UT_Command* QV_RenameNodeCommand::Execute()
{
    QV_Node* node = FindLibraryNode(m_node);
    QV_NodeFields* fields = node ? QV_CatalogNode::FieldsOf(*node) : nullptr;
    if (!fields)
        return nullptr;
    // A copy taken before the rename; renaming A to B returns a command that sets A again.
    const UT_String before = node->GetName();
    fields->Rename(m_name);
    if (m_tree && dynamic_cast<QV_CatalogNode*>(node))
        m_tree->SetParentNameAndSort(node, m_node);
    if (auto* leaf = dynamic_cast<QV_QuorvaneTemplate*>(node)) {
        AS_MediaManager* media = AS_MediaManager::GetInstance();
        AS_MediaObj* used = media ? media->Find(leaf->GetId()) : nullptr;
        // A loaded template has a scene that can be on show under the old name, so the media
        // object and, with a project open, the scene's observers are told.
        if (used && used->IsLoaded()) {
            used->NotifyNodeRenamed();
            if (CAnimationSetObj* project = CAnimationSetObj::s_pAS)
                project->GetDopeSheetNotifProxy()->NotifyDopeSheet(
                    nullptr, AS_DopeSheetUpdateData::eScenePropertiesChanged, *used->GetDopeSheet());
        }
    }
    if (m_list && !(m_parent == UT_Id(0)))
        m_list->RefreshForRename(m_parent, m_node);
    return new QV_RenameNodeCommand(m_node, before, m_list, m_tree, m_context.GetSceneId());
}
