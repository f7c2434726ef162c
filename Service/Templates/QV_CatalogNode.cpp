/*
 * Implements the catalogue tree of a template library: the fields its nodes keep, and the
 * catalogue that owns, stores, moves and copies nodes. A catalogue owns its children, while the
 * parent pointer in a node's fields leads back up and yields display path, root and lock state.
 * AddChild registers nodes with the media manager and DeleteChild removes them; drops and moves
 * find nodes there by id. A removed node leaves its file names to the root, so that must happen
 * while the parent link still stands. CreateFileNode and BuildNode return nodes their caller still
 * has to add.
 */
#include "Service/Templates/QV_CatalogNode.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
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
#include <stdexcept>

namespace {

// Without a media manager nothing is registered, and the node cannot be found by id.
void RegisterCatalogNode(QV_Node& node)
{
    if (AS_MediaManager* media = AS_MediaManager::GetInstance())
        media->InsertTemplateNode(&node);
}

// The node goes in first, then its descendants depth first; a leaf ends the recursion.
void RegisterCatalogSubtree(QV_Node& node)
{
    RegisterCatalogNode(node);
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(&node))
        for (const auto& child : catalog->GetChildren())
            RegisterCatalogSubtree(*child);
}

// Removes this one entry only. DeleteChild empties a catalogue child by child beforehand, so each
// descendant gets its own call.
void UnregisterCatalogNode(const QV_Node& node)
{
    if (AS_MediaManager* media = AS_MediaManager::GetInstance())
        media->RemoveTemplateNode(node.GetId());
}

// The node's data file and a thumbnail inside the template folder go at the
// root's next save.
void LeaveFilesToRoot(const QV_Node& node, QV_CatalogRootNode* root)
{
    if (!root)
        return;
    PL_FileSpec folder;
    const bool hasFolder = root->GetTemplateFolder(folder);
    const PL_FileSpec file = node.GetFileName();
    // The save path is tested as well as the file: FileName gives the template folder itself when
    // the path is empty, and the folder's name must not land on the delete list.
    const QV_NodeFields* fields = QV_CatalogNode::FieldsOf(node);
    if (file.IsValid() && fields && !fields->savePath.empty())
        root->AddToDelList(file.GetName(true));
    // Only a file named as a thumbnail: a library of older programs records
    // "<name>.png", which may be an image entry of the user's.
    const PL_FileSpec thumbnail = node.GetThumbnailFile();
    if (hasFolder && QV_IsThumbnailFile(thumbnail)) {
        // Only the bare name reaches the delete list, so the thumbnail's own folder has to equal
        // the template folder. One kept elsewhere would otherwise stand for a file of the same
        // name inside it.
        PL_FileSpec up = thumbnail;
        if (up.Up() == 0 && up.GetFilePath() == folder.GetFilePath())
            root->AddToDelList(thumbnail.GetName(true));
    }
}

// A leaf about to change library: its data comes into memory and its files
// are left to its present root, so that the next save writes new ones.
void DetachFromFiles(QV_Node& node)
{
    // Catalogues have no data file and are passed over here; LoadAllChild walks down to their
    // leaves.
    auto* leaf = dynamic_cast<QV_FileNode*>(&node);
    if (!leaf)
        return;
    // The order matters: the bytes are read while the save path still leads to the file, the root
    // is told the names while the fields still hold them, and only then are both paths cleared.
    leaf->AutoLoadFromFile();
    leaf->SetModif(true);
    LeaveFilesToRoot(node, leaf->GetRoot());
    leaf->Fields().savePath.clear();
    leaf->Fields().thumbnailPath.clear();
}

} // namespace

CVN_REGISTER_STORED_CLASS(QV_CatalogNode, "QV_CatalogNode", QV_CatalogNode::kTypeId)

PL_FileSpec QV_ThumbnailFileOf(const PL_FileSpec& dataFile)
{
    if (!dataFile.IsValid())
        return PL_FileSpec();
    PL_FileSpec thumbnail = dataFile;
    thumbnail.AddExtension(UT_String("qvthumb"));
    return thumbnail;
}

bool QV_IsThumbnailFile(const PL_FileSpec& file)
{
    return file.IsValid() && file.GetExtension() == UT_String("qvthumb");
}

// Tells whether the name stays a single component when joined to a folder: "Walk.png" passes,
// while "..", "../Walk.png" and an empty name do not. Both kinds of slash are refused on every
// platform.
bool QV_IsPlainFileName(const UT_String& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String(".."))
        return false;
    return name.find(u'/') == UT_String::npos && name.find(u'\\') == UT_String::npos &&
           name.find(u'\0') == UT_String::npos;
}

QV_NodeFields::QV_NodeFields(QV_CatalogNode* parent_, const UT_String& name_, int nodeType_, bool modified_)
    : modified(modified_)
    , parent(parent_)
    , name(name_)
    , nodeType(nodeType_)
{
    // The last dot decides: "Walk.v2.png" gives "png". A name without a dot, or with nothing after
    // it, leaves the extension empty.
    const std::size_t dot = name.rfind(u'.');
    if (dot != UT_String::npos)
        extension = name.substr(dot + 1);
}

// Built anew on each call by climbing the parents, so a renamed or moved catalogue changes the
// path of everything under it at once.
UT_String QV_NodeFields::FullDisplayName() const
{
    if (!parent)
        return name;
    return parent->GetFullDisplayName() + u"/" + name;
}

// Climbs to the topmost catalogue. The result is null for a node without a parent and for a tree
// whose top is a plain catalogue, so callers must test it.
QV_CatalogRootNode* QV_NodeFields::Root() const
{
    const QV_CatalogNode* top = parent;
    if (!top)
        return nullptr;
    while (top->GetParent())
        top = top->GetParent();
    return dynamic_cast<QV_CatalogRootNode*>(const_cast<QV_CatalogNode*>(top));
}

// A catalogue that hangs under no root counts as unlocked.
bool QV_CatalogNode::IsLocked() const
{
    const QV_CatalogRootNode* root = GetRoot();
    return root && root->IsLocked();
}

// Returns false when nothing changed. A file name given without a dot gets the stored extension
// back: "Run" for a "png" node becomes "Run.png", while "Run.v2" is taken as it stands.
bool QV_NodeFields::Rename(const UT_String& newName)
{
    UT_String result = newName;
    if (result.find(u'.') == UT_String::npos && nodeType != QV_Node::eCatalogNode && !extension.empty())
        result += u"." + extension;
    // A catalogue lives only in its library's record, so any change of its
    // name counts; a file's save path is matched without regard to case, so
    // a change of letter case alone leaves a file node as it is.
    if (nodeType == QV_Node::eCatalogNode ? result == name : UT_CompareNoCase(name, result) == 0)
        return false;
    // Set by the first rename only, so it keeps the name of the last save: renaming "A.png" to
    // "B.png" and then "C.png" leaves "A.png" here until SaveWasSuccessfull.
    if (savedName.empty())
        savedName = name;
    name = result;
    modified = true;
    return true;
}

void QV_NodeFields::SaveWasSuccessfull()
{
    modified = false;
    savedName = name;
}

// With an empty save path the result is the template folder itself, not an invalid spec, so a
// caller that wants the data file must check the save path too. It is invalid without a root or
// template folder, or when the name cannot be joined.
PL_FileSpec QV_NodeFields::FileName() const
{
    const QV_CatalogRootNode* root = Root();
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder))
        return PL_FileSpec();
    // Only a plain name is ever joined to the folder.
    if (!savePath.empty() && (!QV_IsPlainFileName(savePath) || QV_FolderCheckScope::Add(folder, savePath) != 0))
        return PL_FileSpec();
    return folder;
}

namespace {
// The innermost scope alive on this thread, null when there is none; scopes on other threads do
// not share their answers.
thread_local QV_FolderCheckScope* t_folderScope = nullptr;
}

QV_FolderCheckScope::QV_FolderCheckScope()
    : m_outer(t_folderScope)
{
    t_folderScope = this;
}

// Puts the enclosing scope back, so nested scopes must end in the reverse order of their creation,
// as local objects do.
QV_FolderCheckScope::~QV_FolderCheckScope()
{
    t_folderScope = m_outer;
}

// Joins the name to the folder and returns 0 on success. Inside a scope each folder path is
// checked on disk once and the answer reused, which spares a check per node in a large library; a
// folder created or deleted while the scope lives is not noticed. A path known not to be a folder
// gives -1.
int QV_FolderCheckScope::Add(PL_FileSpec& folder, const UT_String& name)
{
    QV_FolderCheckScope* scope = t_folderScope;
    if (!scope)
        return folder.Add(name);
    auto known = scope->m_folders.find(folder.GetFilePath());
    if (known == scope->m_folders.end())
        known = scope->m_folders.emplace(folder.GetFilePath(), folder.IsFolder()).first;
    return known->second ? folder.AddToFolder(name) : -1;
}

// Only template nodes have thumbnails; a path stored with any other kind of node is ignored.
PL_FileSpec QV_NodeFields::ThumbnailFile() const
{
    if (nodeType != QV_Node::eTemplateNode || thumbnailPath.empty())
        return PL_FileSpec();
    return PL_FileSpec(thumbnailPath);
}

// Compared without regard to case, because "walk.png" and "Walk.png" are the same file on some
// file systems.
bool QV_NodeFields::IsUniqueSavePath(const UT_String& fileName) const
{
    return UT_CompareNoCase(savePath, fileName) != 0;
}

void QV_NodeFields::GetAllSavePath(std::set<UT_String>& paths) const
{
    if (savePath.empty())
        return;
    paths.insert(savePath);
    if (!thumbnailPath.empty())
        paths.insert(thumbnailPath);
}

// Drops the first component, the library's name, and follows the rest below base:
// "Local/Moves/Walk.png" deletes Moves/Walk.png under base. Nothing is deleted unless every
// component could be joined.
void QV_NodeFields::RemoveFromOldPath(const PL_FileSpec& base, const UT_String& displayName) const
{
    if (displayName.empty())
        return;
    const std::size_t slash = displayName.find(u'/');
    const UT_String rest = slash == UT_String::npos ? displayName : displayName.substr(slash + 1);
    PL_FileSpec target = base;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty last component is seen as well:
    // "Local/" leaves an empty rest, which is no plain name, and the function returns before base
    // itself could be deleted.
    while (start <= rest.size()) {
        std::size_t end = rest.find(u'/', start);
        if (end == UT_String::npos)
            end = rest.size();
        // Names come from library files: nothing outside base is touched.
        const UT_String part = rest.substr(start, end - start);
        if (!QV_IsPlainFileName(part) || target.Add(part) != 0)
            return;
        start = end + 1;
    }
    target.Delete();
}

// The order of the fields is the record's format, and Load has to read them in the same order. The
// name of the last save is written only to the undo stream; a catalogue file does without it.
void QV_NodeFields::Store(CPersistentStore& store) const
{
    if (store.IsStream1File())
        store << savedName;
    store << name << id << extension << savePath << static_cast<std::uint32_t>(nodeType) << thumbnailPath;
}

void QV_NodeFields::Load(CPersistentStore& store)
{
    // Read whole before anything changes: a cut record leaves the node.
    QV_NodeFields read;
    if (store.IsStream1File())
        store >> read.savedName;
    std::uint32_t type = 0;
    store >> read.name >> read.id >> read.extension >> read.savePath >> type;
    // Records older than this version end before the field, so reading it anyway would consume
    // bytes of whatever follows. The thumbnail path is then left empty.
    if (store.GetFileVersion() >= kVersionThumbnail)
        store >> read.thumbnailPath;
    if (store.GetFileVersion() >= kVersionLinkSource)
        store >> read.linkSrcId;
    savedName = read.savedName;
    name = read.name;
    id = read.id;
    extension = read.extension;
    // A save path that is not a plain name, such as "../Walk.png", is dropped, and the node loads
    // as one that has no file yet.
    savePath = QV_IsPlainFileName(read.savePath) ? read.savePath : UT_String();
    nodeType = static_cast<int>(type);
    thumbnailPath = read.thumbnailPath;
    if (store.GetFileVersion() >= kVersionLinkSource)
        linkSrcId = read.linkSrcId;
    // A node restored by undo counts as changed, one read from a catalogue
    // file does not.
    modified = store.IsStream1File();
}

QV_CatalogNode::QV_CatalogNode()
    : m_fields(nullptr, UT_String(), eCatalogNode, false)
{}

QV_CatalogNode::QV_CatalogNode(QV_CatalogNode* parent, const UT_String& name, bool modified)
    : m_fields(parent, name, eCatalogNode, modified)
{}

// Destruction unregisters the children but leaves no files to the root; DeleteChild does both.
QV_CatalogNode::~QV_CatalogNode()
{
    // First to last, as the children were added. A child still registered
    // leaves the project's nodes with it: a stale entry would stand for any
    // node read later under its id.
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    for (auto& child : m_children) {
        // The registered pointer is compared too, since another node may stand under the same id
        // by now and its entry must stay.
        if (media && media->FindTemplateNode(child->GetId()) == child.get())
            media->RemoveTemplateNode(child->GetId());
        child.reset();
    }
}

namespace {

// Catalogues being read, to bound the nesting of a library stream.
int s_loadDepth = 0;

// Counts one level of nesting for as long as it lives. Each catalogue inside a catalogue calls
// Load again, so a stream nested without bound would exhaust the stack.
class LoadDepth
{
public:
    explicit LoadDepth(CPersistentStore& store)
    {
        // Thrown before the count is raised: the destructor does not run for an object whose
        // constructor throws, so the count stays balanced.
        if (s_loadDepth >= QV_CatalogNode::kMaxStoredDepth)
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
        ++s_loadDepth;
    }
    ~LoadDepth() { --s_loadDepth; }
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;
};

} // namespace

// Children come before the catalogue's own fields, and Load depends on that order.
void QV_CatalogNode::Store(CPersistentStore& store) const
{
    store << static_cast<std::uint32_t>(m_children.size());
    for (const auto& child : m_children)
        store.StoreObject(child.get());
    m_fields.Store(store);
}

void QV_CatalogNode::Load(CPersistentStore& store)
{
    // Read as signed although it is stored unsigned: a value of 2^31 or more turns negative and is
    // refused in LoadAfterCount.
    std::int32_t count = 0;
    store >> count;
    LoadAfterCount(store, count);
}

// Takes the child count already read from the stream and reads the rest of the record. Parent
// pointers are not set here; SetParentNode must run on the loaded tree before paths or roots are
// asked for.
void QV_CatalogNode::LoadAfterCount(CPersistentStore& store, std::int32_t count)
{
    const LoadDepth depth(store);
    if (count < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // Each child is at least its type id.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * 2);
    // Children gather here and replace the old ones only after the fields have been read as well.
    // An exception on the way leaves the catalogue as it was and frees what was read so far.
    std::vector<std::unique_ptr<QV_Node>> children;
    children.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* node = dynamic_cast<QV_Node*>(object.get());
        if (!node || !FieldsOf(*node))
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
        // Ownership leaves the first pointer only after the checks, so a refused object is still
        // freed. The space reserved above keeps the insertion from allocating, and so from failing
        // between the two owners.
        object.release();
        children.emplace_back(node);
    }
    m_fields.Load(store);
    m_children = std::move(children);
}

DD_DragFileDescriptor* QV_CatalogNode::CreateDragFileDescriptor() const
{
    return new DD_DragCatalogFileDescriptor();
}

std::unique_ptr<DD_DragFile> QV_CatalogNode::ConvertToDragFile() const
{
    return std::make_unique<DD_DragFile>(GetId(), GetName());
}

std::unique_ptr<DD_DragObject> QV_CatalogNode::ConvertToDragObject() const
{
    return std::make_unique<DD_DragObject>(ConvertToDragFile().release(), CreateDragFileDescriptor(), nullptr,
                                           nullptr, 0);
}

// The copy names the same parent but is not among its children. It comes out empty; CopyChildren
// fills it and sets the parent anew.
std::unique_ptr<QV_Node> QV_CatalogNode::DuplicateNode() const
{
    return std::make_unique<QV_CatalogNode>(GetParent(), GetName(), false);
}

// Clears the modified mark through the whole subtree, so call it only once everything under this
// catalogue has been written.
void QV_CatalogNode::SaveWasSuccessfull()
{
    m_fields.SaveWasSuccessfull();
    for (const auto& child : m_children)
        child->SaveWasSuccessfull();
}

// Also links every descendant to its direct parent, which makes one call on the top catalogue
// enough after loading.
void QV_CatalogNode::SetParentNode(QV_CatalogNode* parent)
{
    for (const auto& child : m_children)
        child->SetParentNode(this);
    m_fields.parent = parent;
}

void QV_CatalogNode::RemoveFromOldPath(const PL_FileSpec& base)
{
    for (const auto& child : m_children)
        child->RemoveFromOldPath(base);
}

bool QV_CatalogNode::IsUniqueSavePath(const UT_String& fileName) const
{
    return std::all_of(m_children.begin(), m_children.end(),
                       [&](const auto& child) { return child->IsUniqueSavePath(fileName); });
}

void QV_CatalogNode::GetAllSavePath(std::set<UT_String>& paths) const
{
    for (const auto& child : m_children)
        child->GetAllSavePath(paths);
}

// True only when a catalogue lies directly inside; one that holds nothing but files answers false.
bool QV_CatalogNode::HasChildren() const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const auto& child) { return dynamic_cast<const QV_CatalogNode*>(child.get()) != nullptr; });
}

bool QV_CatalogNode::IsSomethingModified() const
{
    return m_fields.modified || std::any_of(m_children.begin(), m_children.end(),
                                            [](const auto& child) { return child->IsSomethingModified(); });
}

// Gives access to the fields whichever class holds them. A node that is neither a catalogue nor a
// file node gives null, and LoadAfterCount refuses to load such a node.
QV_NodeFields* QV_CatalogNode::FieldsOf(QV_Node& node)
{
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(&node))
        return &catalog->m_fields;
    if (auto* file = dynamic_cast<QV_FileNode*>(&node))
        return &file->Fields();
    return nullptr;
}

const QV_NodeFields* QV_CatalogNode::FieldsOf(const QV_Node& node)
{
    return FieldsOf(const_cast<QV_Node&>(node));
}

// Tells whether the given node is an ancestor of this one, not the other way round. The catalogue
// itself does not count, so Move tests for that separately.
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
        // For the path "Local/MovesFast" and the child "Local/Moves" the end is 11, where an "F"
        // stands, so the child is skipped. The failed search is tested first because the end means
        // nothing then.
        if (at == UT_String::npos || (end < path.size() && path[end] != u'/'))
            continue;
        if (at == 0)
            return child.get();
        auto* catalog = dynamic_cast<QV_CatalogNode*>(child.get());
        return catalog ? catalog->Find(path) : nullptr;
    }
    return nullptr;
}

// Looks at direct children only and ignores case, so "walk.png" is taken when "Walk.png" is there.
bool QV_CatalogNode::IsDuplicateName(const UT_String& name) const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [&](const auto& child) { return UT_CompareNoCase(child->GetName(), name) == 0; });
}

UT_String QV_CatalogNode::GetUniqName(const UT_String& name) const
{
    // With "Walk.png" and "Walk(2).png" already here, "Walk.png" is tried first, then
    // "Walk(2).png", and "Walk(3).png" is returned.
    UT_String candidate = name;
    while (IsDuplicateName(candidate))
        GetNewName(candidate);
    return candidate;
}

// Changes the name in place, keeping the text after the last dot: "Walk.png" becomes
// "Walk(2).png". When there is a "(" already, the number after the last one goes up by one instead
// of a second pair being added.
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

// Splits the dragged item's name in two: "Walk.png" sets the name to "Walk" and returns "png".
// When the drag holds neither a library item nor levels, the name is left untouched and the result
// is empty. Despite its name, fromLevels is also set for a library item that is copied rather than
// moved.
UT_String QV_CatalogNode::DetermineFileName(UT_String& name, const DD_DragObject& object, const DD_DropMode& mode,
                                            const QV_Node* node, bool& fromLevels) const
{
    fromLevels = false;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (parts.fileDescriptor && parts.file) {
        // A library item keeps its name: the node's when known, else the
        // one the drag carries. A copy may want another.
        const UT_String base = node ? node->GetName() : parts.file->GetName();
        const auto dot = base.rfind(u'.');
        fromLevels = !mode.IsMove();
        if (dot == UT_String::npos) {
            name = base;
            return UT_String();
        }
        name = base.substr(0, dot);
        return base.substr(dot + 1);
    }
    if (!parts.levels)
        return UT_String();
    // Level names may hold what a path gives meaning to.
    name = SafeFileName(parts.levels->GetName());
    fromLevels = true;
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemplateExtension);
}

// Makes one path component of any text: "Walk/Run" becomes "Walk_Run", and an empty name, "." or
// ".." becomes "_".
UT_String QV_CatalogNode::SafeFileName(UT_String name)
{
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\')
            c = u'_';
    if (name.empty() || name == UT_String(".") || name == UT_String(".."))
        name = UT_String("_");
    return name;
}

// Takes ownership and returns the node that is now in the tree. When a child has the same id
// already, that child is returned and the one passed in is destroyed, so callers must go on with
// the result, not with their old pointer.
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
    // Covers the whole subtree because copied children are not registered while CopyChildren
    // builds them.
    RegisterCatalogSubtree(*kept);
    m_fields.modified = true;
    return kept;
}

// Destroys the child, so the caller's pointer is invalid afterwards; a node that is not a direct
// child is ignored. A catalogue is emptied while still attached, so that each descendant can still
// reach the root and leave its files there.
void QV_CatalogNode::DeleteChild(QV_Node* child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const auto& held) { return held.get() == child; });
    if (it == m_children.end())
        return;
    // From the last child: each erase then moves nothing.
    if (auto* catalog = dynamic_cast<QV_CatalogNode*>(child))
        while (!catalog->m_children.empty())
            catalog->DeleteChild(catalog->m_children.back().get());
    UnregisterCatalogNode(*child);
    LeaveFilesToRoot(*child, GetRoot());
    m_children.erase(std::find_if(m_children.begin(), m_children.end(),
                                  [&](const auto& held) { return held.get() == child; }));
    m_fields.modified = true;
}

// Hands the child to the caller without unregistering it or touching its files. Its parent pointer
// still names this catalogue until the caller sets another.
std::unique_ptr<QV_Node> QV_CatalogNode::DetachChild(QV_Node* child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const auto& held) { return held.get() == child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<QV_Node> node = std::move(*it);
    m_children.erase(it);
    m_fields.modified = true;
    return node;
}

// Moves a direct child to another catalogue, which must be registered with the media manager.
// Returns false, with nothing changed, when either is not found or the target lies in the child's
// own subtree.
bool QV_CatalogNode::Move(const UT_Id& childId, const UT_Id& targetId)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const auto& held) { return held->GetId() == childId; });
    AS_MediaManager* media = AS_MediaManager::GetInstance();
    auto* target = media ? dynamic_cast<QV_CatalogNode*>(media->FindTemplateNode(targetId)) : nullptr;
    if (it == m_children.end() || !target)
        return false;
    QV_Node* node = it->get();
    // Into its own subtree it would own itself.
    if (target == node || target->IsAParent(node))
        return false;
    // Must come before the child is detached and linked anew: its files belong to the old root,
    // which is found through the present parent. Within one library the files stay where they are.
    if (target->GetRoot() != GetRoot()) {
        if (auto* catalog = dynamic_cast<QV_CatalogNode*>(node))
            catalog->LoadAllChild();
        else
            DetachFromFiles(*node);
    }
    // The raw pointer stays valid, since only ownership passes from one list to the other. The
    // parent link is set last.
    std::unique_ptr<QV_Node> moved = DetachChild(node);
    target->m_children.push_back(std::move(moved));
    target->m_fields.modified = true;
    node->SetParentNode(target);
    return true;
}

void QV_CatalogNode::LoadAllChild()
{
    for (const auto& child : m_children) {
        if (auto* catalog = dynamic_cast<QV_CatalogNode*>(child.get()))
            catalog->LoadAllChild();
        else
            DetachFromFiles(*child);
    }
}

// Copies the whole subtree below this catalogue into the target. A child that cannot be duplicated
// is left out together with everything under it.
void QV_CatalogNode::CopyChildren(QV_CatalogNode* target) const
{
    if (!target || m_children.empty())
        return;
    // Goes from last to first and appends, so the copies stand in reverse order.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const QV_Node& child = **it;
        std::unique_ptr<QV_Node> copy = child.DuplicateNode();
        if (!copy)
            continue;
        QV_Node* kept = copy.get();
        // The duplicate still names the original's parent; it is given its new one here, and the
        // id of the node it was copied from.
        if (QV_NodeFields* fields = FieldsOf(*kept)) {
            fields->parent = target;
            fields->linkSrcId = child.GetId();
        }
        // The version id is carried over because the content is the same, so a drawing taken from
        // the original matches the copy too.
        if (auto* leaf = dynamic_cast<QV_FileNode*>(kept)) {
            leaf->SetVersionId(static_cast<const QV_TemplateNode&>(child).GetVersionId());
            // The copy has no file of its own: its bytes stay until a save.
            leaf->SetModif(true);
        }
        target->m_children.push_back(std::move(copy));
        if (auto* catalog = dynamic_cast<const QV_CatalogNode*>(&child))
            catalog->CopyChildren(static_cast<QV_CatalogNode*>(kept));
    }
}

// Builds a node from a drag without adding it to the children. A library item is found by the id
// it carries, and dragged levels make a new template. Null means the drag held nothing usable; an
// item that is no longer registered throws instead.
std::unique_ptr<QV_Node> QV_CatalogNode::CreateFileNode(const UT_String& name, DD_DragObject& object, QV_Node* source)
{
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(object);
    if (parts.fileDescriptor) {
        if (!parts.file)
            return nullptr;
        AS_MediaManager* media = AS_MediaManager::GetInstance();
        QV_Node* found = media ? media->FindTemplateNode(parts.file->GetGuid()) : nullptr;
        if (!found)
            throw std::runtime_error("can't paste");
        if (dynamic_cast<DD_DragCatalogFileDescriptor*>(parts.fileDescriptor)) {
            // The new catalogue is not yet among the children while it is filled, so copying a
            // catalogue into itself does not meet its own copy and comes to an end. Without a
            // source catalogue it stays empty.
            auto catalog = std::make_unique<QV_CatalogNode>(this, name, false);
            catalog->m_fields.linkSrcId = parts.file->GetGuid();
            if (auto* from = dynamic_cast<QV_CatalogNode*>(source))
                from->CopyChildren(catalog.get());
            return catalog;
        }
        auto* leaf = dynamic_cast<QV_FileNode*>(found);
        if (!leaf)
            return nullptr;
        // The copy has no file of its own yet: it keeps its bytes until the
        // library is saved.
        std::vector<unsigned char> bytes = leaf->CloneFileBuffer();
        std::unique_ptr<QV_FileNode> made;
        if (dynamic_cast<DD_DragMovieFileDescriptor*>(parts.fileDescriptor))
            made = std::make_unique<QV_MovieFileNode>(this, name, std::move(bytes), true);
        else if (dynamic_cast<DD_DragSoundFileDescriptor*>(parts.fileDescriptor))
            made = std::make_unique<QV_SoundFileNode>(this, name, std::move(bytes), true);
        else if (dynamic_cast<DD_DragImageFileDescriptor*>(parts.fileDescriptor))
            made = std::make_unique<QV_ImageFileNode>(this, name, std::move(bytes), true);
        else if (dynamic_cast<DD_DragTemplateFileDescriptor*>(parts.fileDescriptor))
            made = std::make_unique<QV_QuorvaneTemplate>(this, name, std::move(bytes));
        if (!made)
            return nullptr;
        // The link names the original, while the shared version id marks the content as unchanged.
        made->Fields().linkSrcId = found->GetId();
        made->SetVersionId(leaf->GetVersionId());
        return made;
    }
    if (parts.levels && parts.descriptors)
        return std::make_unique<QV_QuorvaneTemplate>(this, name, object);
    return nullptr;
}

// An empty name stands for the file's own. Either is made unique among the children here, but the
// node is not added, so two nodes made before the first is added can get the same name.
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
        // An unknown kind warns the user and gives null; the file's path replaces the placeholder,
        // if the translated text has kept it.
        UT_String text(QCoreApplication::translate("QV_CatalogNode", "Unable to open the file %S.\n[E1035]"));
        const std::size_t at = text.find(u"%S");
        if (at != UT_String::npos)
            text.replace(at, 2, file.GetFilePath());
        UT_WarningMessage(text);
        return nullptr;
    }
    }
}

// Picks the kind by extension alone, without opening the file. Returns null without a message when
// there is no parent or no kind fits.
std::unique_ptr<QV_Node> QV_CatalogNode::BuildNode(const PL_FileSpec& file, QV_CatalogNode* parent)
{
    if (!parent)
        return nullptr;
    const UT_String extension = file.GetExtension();
    // Zero stands for no kind found. Images come last, and none is recognised while there is no
    // bitmap system to ask.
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
