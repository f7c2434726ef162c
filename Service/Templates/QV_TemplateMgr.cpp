#include "Service/Templates/QV_TemplateMgr.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

UT_String CatalogName(const char* base)
{
    UT_String name(base);
    const UT_String extension = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eTemplateExtension);
    if (!extension.empty())
        name += UT_String(".") + extension;
    return name;
}

} // namespace

QV_TemplateMgr::QV_TemplateMgr() = default;
QV_TemplateMgr::~QV_TemplateMgr() = default;

QV_TemplateMgr* QV_TemplateMgr::GetInstance()
{
    static QV_TemplateMgr instance;
    return &instance;
}

PL_FileSpec QV_TemplateMgr::GetLocalCatalogFile() const
{
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    if (!set || !set->GetRootDirectory().IsValid())
        return PL_FileSpec();
    return PL_FileSpec(set->GetRootDirectory().GetFilePath() + "/Templates/" + CatalogName("Local"));
}

PL_FileSpec QV_TemplateMgr::GetGlobalCatalogFile() const
{
    PL_FileSpec folder = m_globalFolder;
    if (!folder.IsValid())
        folder =
            PL_FileSpec(UT_String(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Templates"));
    return PL_FileSpec(folder.GetFilePath() + "/" + CatalogName("Global"));
}

std::unique_ptr<QV_CatalogRootNode> QV_TemplateMgr::ReadOrCreate(const PL_FileSpec& file, const UT_String& name)
{
    if (CDatabaseManager::FileExists(file)) {
        try {
            std::unique_ptr<QV_CatalogRootNode> root(CDatabaseManager::LoadTemplateRoot(file));
            if (root)
                return root;
        } catch (const DB_Exception&) {
            // A damaged library is replaced by an empty one; the message
            // is in the error log of the operation.
        }
    }
    return std::make_unique<QV_CatalogRootNode>(name);
}

void QV_TemplateMgr::SetRootNode(const UT_String& name, bool local)
{
    if (local) {
        m_local = ReadOrCreate(GetLocalCatalogFile(), name);
        m_localModified = false;
    } else {
        LoadGlobalRoot(name);
    }
}

void QV_TemplateMgr::LoadGlobalRoot(const UT_String& name)
{
    const PL_FileSpec file = GetGlobalCatalogFile();
    m_global = ReadOrCreate(file, name);
    m_global->SetGlobal(true);
    PL_FileSpec folder = file;
    if (folder.Up() == 0)
        m_global->SetTemplateFolder(folder);
    m_globalModified = false;
}

void QV_TemplateMgr::LoadPreferedGlobals()
{
    ++m_loadPrefered;
}

void QV_TemplateMgr::LoadGlobals()
{
    ++m_loadGlobals;
    if (!m_global)
        LoadGlobalRoot(UT_String(QCoreApplication::translate("QV_TemplateMgr", "Global")));
}

void QV_TemplateMgr::SetModified(bool local, bool modified)
{
    (local ? m_localModified : m_globalModified) = modified;
}

void QV_TemplateMgr::Save(QV_CatalogRootNode* root, const PL_FileSpec& file)
{
    if (!root || !file.IsValid())
        return;
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    PL_FileSpec folder = file;
    folder.Up();
    if (folder.CreateFolder() != 0) {
        log->AddErrorMessage(DB_Messages::Translate("Unable to save the file: ") + file.GetFilePath() + ".");
        return;
    }
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    try {
        CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(file), root);
    } catch (const DB_Exception& e) {
        log->AddErrorMessage(e);
    }
}

void QV_TemplateMgr::SaveTemplates(bool globals, bool local, bool)
{
    if (globals && m_globalModified)
        Save(m_global.get(), GetGlobalCatalogFile());
    if (local && m_localModified)
        Save(m_local.get(), GetLocalCatalogFile());
}

void QV_TemplateMgr::SaveWasSuccessfull(bool globals, bool local)
{
    if (local)
        m_localModified = false;
    if (globals) {
        m_globalModified = false;
        if (CAnimationSetObj::s_pAS)
            CAnimationSetObj::s_pAS->GetUndoRedoManager()->SetGlobalTemplatesUnmodifiedMarker();
    }
}

void QV_TemplateMgr::Clear()
{
    m_local.reset();
    m_global.reset();
    m_localModified = false;
    m_globalModified = false;
}

QV_CatalogRootNode* QV_TemplateMgr::GetRoot(bool local) const
{
    return local ? m_local.get() : m_global.get();
}

std::vector<QV_CatalogRootNode*> QV_TemplateMgr::GetRoots(CatalogRootType type) const
{
    std::vector<QV_CatalogRootNode*> roots;
    if (type == eGeneralTemplates)
        for (QV_CatalogRootNode* root : {m_local.get(), m_global.get()})
            if (root)
                roots.push_back(root);
    return roots;
}
