#include "GUI/Documents/CVNDocument.h"

#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"
#include "Service/UtilitiesSrv/UT_UnzipMgr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include <stdexcept>

namespace {

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CVNDocument", text));
}

UT_String ProjectExtension()
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eProjectExtension);
}

} // namespace

CVNDocument::CVNDocument(QObject*)
    : QUI_ConsumerDocument(nullptr)
{}

CVNDocument::~CVNDocument()
{
    if (m_animationSet) {
        CVNDocumentHost::Get().OnCloseDocument(*this);
        DropProject();
    }
    QV_TemplateMgr::GetInstance()->Clear();
}

void CVNDocument::DropProject()
{
    if (CAnimationSetObj::s_pAS == m_animationSet)
        CAnimationSetObj::s_pAS = nullptr;
    if (m_ownsAnimationSet)
        delete m_animationSet;
    m_animationSet = nullptr;
    m_ownsAnimationSet = true;
    CAnimationSetObj::s_pAS = nullptr;
    delete m_settingsMgr;
    m_settingsMgr = nullptr;
    GetPrjtFile() = UT_PrjtFile();
}

void CVNDocument::AttachCellIterator()
{
    CDopeSheetObj* scene = m_animationSet->GetCurrentDopeSheet();
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
}

void CVNDocument::InitDocument()
{
    m_animationSet = new CAnimationSetObj;
    m_animationSet->InitializeEmptyAnim(UT_String());
    CAnimationSetObj::s_pAS = m_animationSet;
    m_settingsMgr = new SPO_SettingsMgr(m_animationSet);
    m_animationSet->Set_AnimationSet_Name(Tr("Untitled"));
    m_projectFolder.IFileSpec();
    m_animationSet->CreateDefaultPalette();
    m_animationSet->CreateDefaultPenStyles();
    InitTemplateManager();
    AttachCellIterator();
    CVNDocumentHost::Get().OnNewDocument(*this);
}

void CVNDocument::InitDocument(const PL_FileSpec& file, bool)
{
    GUT_AdvancedProgress progress(nullptr);
    progress.Show(
        UT_ReadPixmapFile(RM_CoreResource::RM_GetResourcePath(UT_String("icons/progress_load.png"), true).ToQString()),
        Tr("Opening Project"), Tr("Initializing the load process..."), Tr("Completed..."), false);
    try {
        PL_FileSpec working = file;
        const UT_String givenExtension = file.GetExtension();
        if (!ExtractProjectFromConsumerProductFile(working))
            throw std::runtime_error("invalid consumer application project");
        m_fromConsumerPackage = working != file;

        m_animationSet = new CAnimationSetObj;
        CAnimationSetObj::s_pAS = m_animationSet;
        m_settingsMgr = new SPO_SettingsMgr(m_animationSet);

        m_projectFolder = working;
        m_projectFolder.Up();
        m_animationSet->SetRootDirectory(m_projectFolder);
        m_animationSet->SetFileExtension(givenExtension);
        m_animationSet->Set_AnimationSet_Name(m_fromConsumerPackage ? working.GetName(false)
                                                                    : m_projectFolder.GetName(false));
        if (m_fromConsumerPackage)
            m_projectFolder.IFileSpec();

        const UT_String extension = ProjectExtension();
        if (working.GetExtension() != extension)
            working.SetExtension(extension);
        // A save that a crash cut short may have set the project file aside.
        PL_FileSpec folder = working;
        if (folder.Up() == 0 && !CDatabaseManager::RecoverInterruptedSave(folder))
            throw std::runtime_error("cannot open file");
        if (!working.IsFile()) {
            UT_ErrorMessage(UT_FormatMessage(
                Tr("%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]"),
                file.GetFilePath()));
            throw std::runtime_error("cannot open file");
        }

        InitTemplateManager();

        UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
        undo->OpenUndoMark();
        if (!CDatabaseManager::LoadAnimationSet(working, m_animationSet))
            throw std::runtime_error("cannot open file");
        undo->CloseUndoMark(UT_String("color recovery"));
        undo->ClearAll();
        undo->SetGlobalTemplatesUnmodifiedMarker();
        undo->SetAnimationSetUnmodifiedMarker();

        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, Tr("Finalization and Cleanup..."));
        if (m_fromConsumerPackage)
            m_animationSet->AddDefaultColor();
    } catch (...) {
        DropProject();
        throw;
    }
    AttachCellIterator();
}

void CVNDocument::InitConverterNewProject(CAnimationSetObj* set)
{
    // The converted project stays the converter's: the document works on
    // it without owning it, and no shell is told.
    if (!set || set == m_animationSet)
        return;
    DropProject();
    m_animationSet = set;
    m_ownsAnimationSet = false;
    CAnimationSetObj::s_pAS = set;
    m_projectFolder.IFileSpec();
}

bool CVNDocument::ExtractProjectFromConsumerProductFile(PL_FileSpec& file)
{
    if (!ItIsConsumerProductProjectFile(file))
        return true;
    const UT_String folder = UT_UnzipMgr::GetInstance()->GetUnzipDir(file.GetFilePath(), true);
    if (folder.empty())
        return false;
    const QDir dir(folder.ToQString());
    UT_PrjtFile added(file.GetFilePath());
    const QFileInfoList extras = QDir(dir.filePath(QStringLiteral("AddedFiles"))).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& extra : extras)
        added.fileList().emplace(UT_String(extra.completeBaseName()), UT_String(extra.fileName()));
    GetPrjtFile() = added;
    const QFileInfoList candidates = dir.entryInfoList(QStringList{"*." + file.GetExtension().ToQString()}, QDir::Files,
                                                       QDir::Name | QDir::IgnoreCase);
    int chosen = -1;
    for (int i = 0; i < candidates.size(); ++i)
        if (chosen < 0 || candidates[i].lastModified() > candidates[chosen].lastModified())
            chosen = i;
    for (int i = 0; i < candidates.size(); ++i)
        if (i != chosen)
            QFile::remove(candidates[i].absoluteFilePath());
    if (chosen < 0)
        return false;

    const PL_FileSpec candidate(UT_String(dir.filePath(candidates[chosen].fileName())));
    if (!candidate.IsFile() || !candidate.IsValid() || candidate.TestAccess(false) != 0)
        return false;
    PL_FileSpec target = candidate;
    target.SetExtension(ProjectExtension());
    if (target.IsFile() && target.TestAccess(false) == 0) {
        file = target;
        return true;
    }
    if (PLF_Durable::ReplaceFile(candidate.GetUTF8Path(), target.GetUTF8Path()) != 0)
        return false;
    file = target;
    return true;
}

void CVNDocument::InitTemplateManager()
{
    QV_TemplateMgr* templates = QV_TemplateMgr::GetInstance();
    if (UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eTemplatesFromPreferences)
        && !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eTemplatesFromPreferences, true)) {
        templates->SetRootNode(Tr("Local"), true);
        templates->SetRootNode(Tr("Global"), false);
        templates->LoadPreferedGlobals();
    } else {
        templates->LoadGlobals();
    }
}

bool CVNDocument::IsDocumentDirty() const
{
    return m_animationSet && m_animationSet->IsSomethingModified();
}

void CVNDocument::undo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Undo();
}

void CVNDocument::redo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Redo();
}

void CVNDocument::updateUndo(GUT_CmdUI* i_cmdUI) const
{
    const UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!undo || undo->IsUndoListEmpty()) {
        i_cmdUI->SetText(Tr("&Undo"));
        i_cmdUI->SetEnabled(false);
    } else {
        i_cmdUI->SetText(UT_FormatMessage(Tr("&Undo %S"), undo->GetUndoLabel()));
        if (undo->IsLiveChangeRunning())
            i_cmdUI->SetEnabled(false);
    }
}

void CVNDocument::updateRedo(GUT_CmdUI* i_cmdUI) const
{
    const UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!undo || undo->IsRedoListEmpty()) {
        i_cmdUI->SetText(Tr("&Redo"));
        i_cmdUI->SetEnabled(false);
    } else {
        i_cmdUI->SetText(UT_FormatMessage(Tr("&Redo %S"), undo->GetRedoLabel()));
        if (undo->IsLiveChangeRunning())
            i_cmdUI->SetEnabled(false);
    }
}

void CVNDocument::updateSave(GUT_CmdUI* i_cmdUI) const
{
    // A new project is on no disk yet: saving it is always worth offering.
    i_cmdUI->SetEnabled(IsDocumentDirty() || (m_animationSet && !m_projectFolder.IsValid()));
}
