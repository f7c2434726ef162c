/*
 * Loads, saves and locks a whole library tree from its root. Outside a single-stream store, Store
 * gathers the save paths in use, has the base class write the tree, then compares the paths again
 * to record unused files for deletion and brings the side file up to date. Nothing is deleted
 * directly: the save journal receives the entries. The catalogue, lock, side and data files are
 * all resolved against m_folder, so SetTemplateFolder has to come first; without a valid folder
 * the path lookups answer an empty file.
 */
#include "Service/Templates/QV_CatalogRootNode.h"

#include "Service/Templates/CDatabaseManager_Templates_p.h"
#include "Service/Templates/QV_CatalogSuppInfo.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>

CVN_REGISTER_STORED_CLASS(QV_CatalogRootNode, "QV_CatalogRootNode", QV_CatalogRootNode::kTypeId)

// Catalogues are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = QV_InstallTemplateRootOperations();

namespace {

// Asked at each use and not kept in the root, so reading the side file and writing it later each
// follow the setting of that moment.
bool KeepThumbnails()
{
    return UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eKeepTemplateThumbnails, false);
}

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("QV_CatalogRootNode", text));
}

// Every id of the tree once; a second node of an id is refused.
void CheckUniqueIds(const QV_CatalogNode& catalog, std::set<UT_Id>& seen, CPersistentStore& store)
{
    for (const auto& child : catalog.GetChildren()) {
        // The set is shared by the whole recursion, so equal ids in distant branches collide just
        // as two siblings do.
        if (!seen.insert(child->GetId()).second)
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
        if (auto* sub = dynamic_cast<const QV_CatalogNode*>(child.get()))
            CheckUniqueIds(*sub, seen, store);
    }
}

} // namespace

QV_CatalogRootNode::QV_CatalogRootNode() = default;

QV_CatalogRootNode::QV_CatalogRootNode(const UT_String& name)
    : QV_CatalogNode(nullptr, name, false)
{}

QV_CatalogRootNode::~QV_CatalogRootNode()
{
    // The lock object goes before the children, which the base class destroys afterwards.
    m_lock.reset();
}

std::unique_ptr<QV_Node> QV_CatalogRootNode::DuplicateNode() const
{
    // Takes over the name alone: the new root has no children, no folder and an empty delete list.
    return std::make_unique<QV_CatalogRootNode>(GetName());
}

void QV_CatalogRootNode::SaveWasSuccessfull()
{
    QV_CatalogNode::SaveWasSuccessfull();
    // Store leaves this list as it is, so after a failed save the same names are candidates again
    // at the next one.
    m_deleteList.clear();
}

void QV_CatalogRootNode::Load(CPersistentStore& store)
{
    // Nothing is read from such a stream; the root keeps the name and children it had.
    if (store.GetFileVersion() == kVersionEmptyLibrary)
        return;
    // Catalogue files written before libraries kept their tree hold the
    // root's name alone, up to the end of the stream: its unit count, then
    // exactly that many units. A whole tree's record is always longer; a
    // tree cut right after its first children's type ids has the same
    // shape, but its first unit is such an id (100 to 106), and no library
    // was ever named starting with one of those letters ("d" to "j").
    const long long left = store.GetStream() ? store.GetStream()->BytesLeft() : -1;
    std::int32_t count = 0;
    store >> count;
    // The bytes left were taken before the count was read, hence the 4 for the count itself:
    // "Local" has 5 units, so 14 bytes were left and 5 * 2 == 14 - 4. Without a stream the right
    // side is -5, which no positive count can match. The product is formed in 64 bits so that a
    // damaged, huge count cannot overflow.
    if (count > 0 && static_cast<long long>(count) * 2 == left - 4) {
        UT_String name(static_cast<std::size_t>(count), u' ');
        store.LoadBuffer(reinterpret_cast<unsigned char*>(name.data()), static_cast<unsigned>(count) * 2);
        // "Local" starts with unit 76, outside the range of type ids, and is accepted as a name.
        if (name[0] < kTypeId || name[0] > kLastLibraryTypeId) {
            SetName(name);
            SetModif(false);
            m_libraryVersion = store.GetFileVersion();
            return;
        }
        // The units are already consumed, so the stream can no longer be read as a tree from here.
        DB_Messages::ThrowTruncated();
    }
    // The count was taken from the stream for the test above, so the base class goes on right
    // behind it.
    LoadAfterCount(store, count);
    // Starting with the root's own id keeps a descendant from carrying it too.
    std::set<UT_Id> ids{GetId()};
    CheckUniqueIds(*this, ids, store);
    // The node record holds no parent, so the links of the whole tree are set here, the root's own
    // to null.
    SetParentNode(nullptr);
    // A record from a single-stream store marks the node modified while loading; for the root that
    // is taken back, which is why this comes after the load.
    SetModif(false);
    m_libraryVersion = store.GetFileVersion();
}

void QV_CatalogRootNode::Store(CPersistentStore& store) const
{
    std::set<UT_String> before;
    if (!store.IsStream1File()) {
        PL_FileSpec folder = m_folder;
        if (!m_folder.IsValid() || (folder.TestAccess(false) != 0 && folder.CreateFolder() != 0)) {
            UT_String text = Tr(m_global ? "The global library path doesn't exist %1$S"
                                         : "The local library path doesn't exist %1$S");
            // A translation without the placeholder is shown as it is; 4 is the placeholder's
            // length.
            const std::size_t at = text.find(u"%1$S");
            if (at != UT_String::npos)
                text.replace(at, 4, m_folder.GetFilePath());
            if (!m_folder.IsValid() && m_global)
                text += u"\n" + Tr("(In this case, you can go change the global library path in the preferences\n"
                                   "and it will take effect immediately.)");
            CDatabaseManager::GetErrorLog()->AddErrorMessage(text);
        }
        // Taken before the tree is written: a name that a leaf gives up while storing can only be
        // found by comparing with this set afterwards.
        GetAllSavePath(before);
    }
    QV_CatalogNode::Store(store);
    if (!store.IsStream1File()) {
        DeleteObsoleteFiles(before);
        StoreSideFile();
    }
}

void QV_CatalogRootNode::StoreSideFile() const
{
    PL_FileSpec file = m_folder;
    if (!KeepThumbnails() || !m_folder.IsValid() || file.Add(UT_String(QV_CatalogSuppInfo::kFileName)) != 0)
        return;
    // Written with the catalogue through the journal: a failed save leaves
    // the side file of before.
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    // Without a cover the side file is to disappear, and the journal gets an entry only if there
    // is a file to delete.
    if (GetThumbnailTemplateId().empty()) {
        if (file.IsFile())
            journal->AddDeleteFileEntry(file);
        return;
    }
    QV_CatalogSuppInfo info;
    info.thumbnailTemplateId = GetThumbnailTemplateId();
    // The data goes to the path the journal hands out, while the message names the final file. A
    // failure here is logged and does not stop the save of the catalogue.
    if (!info.store(journal->AddNewFileEntry(file).GetFilePath()))
        CDatabaseManager::GetErrorLog()->AddErrorMessage(DB_Messages::Translate("Unable to save the file: ") +
                                                         file.GetFilePath() + ".");
}

void QV_CatalogRootNode::SetTemplateFolder(const PL_FileSpec& folder)
{
    m_folder = folder;
    PL_FileSpec file = folder;
    if (!KeepThumbnails() || !folder.IsValid() || file.Add(UT_String(QV_CatalogSuppInfo::kFileName)) != 0)
        return;
    // A side file that is missing or cannot be read changes nothing.
    QV_CatalogSuppInfo info;
    // A readable side file wins over the id held so far, even with no usable id in it, which
    // clears the cover. The field is set directly, since SetThumbnailSource would mark the library
    // modified.
    if (info.load(file.GetFilePath()))
        Fields().thumbnailPath = info.thumbnailTemplateId;
}

bool QV_CatalogRootNode::Lock(bool locked)
{
    if (locked == m_locked)
        return true;
    PL_FileSpec folder = m_folder;
    // Only a global library whose folder exists or can be created uses a lock file; for others
    // just the flag changes.
    const bool usable =
        m_global && m_folder.IsValid() && (folder.TestAccess(false) == 0 || folder.CreateFolder() == 0);
    if (usable) {
        if (locked) {
            m_lock.reset();
        } else {
            PL_FileSpec file = m_folder;
            // Held in a local until the lock is taken, so a refusal leaves both m_lock and
            // m_locked unchanged.
            auto lock = std::make_unique<PL_LockFile>();
            if (!QV_IsPlainFileName(GetName() + u".lock") || file.Add(GetName() + u".lock") != 0 ||
                !lock->Lock(file))
                return false;
            m_lock = std::move(lock);
        }
    }
    m_locked = locked;
    return true;
}

PL_FileSpec QV_CatalogRootNode::GetFileName() const
{
    PL_FileSpec file = m_folder;
    if (!m_folder.IsValid())
        return PL_FileSpec();
    // A save path that is no plain file name gives an empty file and never a place outside the
    // folder; an empty one gives the folder itself.
    if (!GetSavePath().empty() && (!QV_IsPlainFileName(GetSavePath()) || file.Add(GetSavePath()) != 0))
        return PL_FileSpec();
    return file;
}

bool QV_CatalogRootNode::GetTemplateFolder(PL_FileSpec& folder) const
{
    if (!m_folder.IsValid())
        return false;
    folder = m_folder;
    return true;
}

PL_FileSpec QV_CatalogRootNode::GetSavePath(const UT_String& name) const
{
    UT_String fileName = name;
    while (!IsUniqueSavePath(fileName)) {
        // With "walk.qvx" and "walk1.qvx" in use the result is "walk11.qvx"; "walk" without a dot
        // becomes "walk1".
        const std::size_t dot = fileName.rfind(u'.');
        if (dot == UT_String::npos)
            fileName += u"1";
        else
            fileName.insert(dot, u"1");
    }
    PL_FileSpec path = m_folder;
    if (!QV_IsPlainFileName(fileName) || path.Add(fileName) != 0)
        return PL_FileSpec();
    return path;
}

void QV_CatalogRootNode::DeleteObsoleteFiles(const std::set<UT_String>& before) const
{
    // With a.qvx and b.qvx in use before, c.qvx on the delete list and only b.qvx in use now,
    // a.qvx and c.qvx are recorded. The set merges a name found in both sources into one entry.
    std::set<UT_String> candidates = before;
    candidates.insert(m_deleteList.begin(), m_deleteList.end());
    std::set<UT_String> now;
    GetAllSavePath(now);
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    for (const UT_String& name : candidates) {
        // Full paths (thumbnails elsewhere) and anything but a plain name
        // never lead to a deletion.
        if (now.count(name) || !QV_IsPlainFileName(name))
            continue;
        PL_FileSpec file = m_folder;
        if (!m_folder.IsValid() || file.Add(name) != 0 || !file.IsFile())
            continue;
        journal->AddDeleteFileEntry(file);
    }
}

bool QV_CatalogRootNode::UpgradeWantedOrNotNeeded(bool mayAsk) const
{
    if (m_libraryVersion >= kCurrentLibraryVersion)
        return true;
    // A locked library is refused without asking, as is an older one when no question is allowed.
    if (!mayAsk || m_locked)
        return false;
    const UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    const UT_String display = core ? core->BuildProductNameTextForDisplay() : UT_String();
    const UT_String product = core ? core->BuildProductNameText() : UT_String();
    UT_String text = Tr("Saving the library \"%S\" will convert it to ") + display +
                     Tr(".\nOnce converted, you will not be able to open this library in a previous version of ") +
                     product + Tr(".\nDo you want to continue?");
    const std::size_t at = text.find(u"%S");
    if (at != UT_String::npos)
        text.replace(at, 2, GetFullDisplayName());
    // Any answer but 1 counts as a refusal.
    return UT_MessageBox(UT_MessageHandler::eInformation, UT_String(), text, Tr("Yes"), Tr("No")) == 1;
}

void QV_CatalogRootNode::SetThumbnailSource(const QV_Node* node)
{
    // Null is ignored, so it does not clear the cover, and naming the present cover again leaves
    // the library unmodified.
    if (!node || node->GetId().AsString() == GetThumbnailTemplateId())
        return;
    // Kept in the catalogue file: the library must be written again.
    Fields().thumbnailPath = node->GetId().AsString();
    SetModif(true);
}

QV_Node* QV_CatalogRootNode::GetThumbnailSource() const
{
    const UT_String& id = GetThumbnailTemplateId();
    if (id.empty())
        return nullptr;
    // The id may outlive its node: once the child is deleted or moved deeper, the search ends in
    // null while the id stays recorded.
    for (const auto& child : GetChildren())
        if (child->GetId().AsString() == id)
            return child.get();
    return nullptr;
}
