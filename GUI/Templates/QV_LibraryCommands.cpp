/*
 * Runs the open, close, delete and lock flows on whole template libraries. Each flow talks to the
 * QV_TemplateMgr singleton for the loaded roots and to a QV_LibraryPane for what the user sees.
 * Closing and deleting share one order: leave a template scene, clear the undo history, take the
 * entry out of the pane, then delete the root. Failed opens and refused locks are shown with a
 * code from Codes.
 */
#include "GUI/Templates/QV_LibraryCommands.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

namespace QV_LibraryCommands {

namespace {

// The English literal is itself the lookup key, in the "QObject" context, so rewording a text here
// also loses its translation until the translation files follow.
QString Tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// The message with its code after it, as "...\n[E1137]".
UT_String Coded(const char* text, const char* code)
{
    // arg() applies to the bracketed part alone, so a percent sign in the translated text is left
    // as it is.
    return UT_String(Tr(text) + QStringLiteral("\n[%1]").arg(QString::fromLatin1(code)));
}

} // namespace

GUT_Action* BoundAction(QObject* owner, QObject* receiver, const char* id, const char* slot)
{
    GUT_AppServices* services = GUT_AppServices::Get();
    UI_Accelerators* table = services ? services->GetAccelerators() : nullptr;
    GUT_Action* shared = table ? table->GetAction(QString::fromLatin1(id)) : nullptr;
    // A null receiver is refused before anything is allocated, so callers must be ready for null.
    if (!shared || !receiver)
        return nullptr;
    // The shared command's own text, not whatever its last receiver named it.
    const QString text = shared->DefinedText().isEmpty() ? shared->text() : shared->DefinedText();
    // The new action gets an empty key sequence. Qt treats a key shared by two active actions as
    // ambiguous and triggers neither, so the shortcut stays with the shared action.
    auto* action = new GUT_Action(text, QKeySequence(), owner, id);
    action->setToolTip(shared->toolTip());
    action->setToggleAction(shared->isToggleAction());
    action->GetQAction()->setIcon(shared->iconSet());
    action->Connect(GUT_ActionTarget(receiver), slot);
    return action;
}

bool AskYes(const char* text)
{
    // Only a result of 1, the first button, counts as yes. Whatever else the box returns is a no,
    // so callers keep the library as it was.
    return UT_MessageBox(UT_MessageHandler::eInformation, UT_String(), UT_String(Tr(text)), UT_String(Tr("Yes")),
                         UT_String(Tr("No")))
           == 1;
}

QWidget* MainWindow()
{
    QUI_AppServices* services = QUI_AppServices::Get();
    return services ? services->GetMainWindow() : nullptr;
}

void LeaveTemplateScene(CAnimationSetObj* project)
{
    // Scene 0 is the one to fall back to, so a project with no scenes is left alone.
    if (!project || !project->GetCurrentDopeSheet() || project->GetDopeSheetCount() == 0)
        return;
    AS_MediaManager* media = project->GetMediaManager();
    // The current scene belongs to a template when the media manager knows its id. An ordinary
    // project scene is not found there and stays current.
    if (!media || !media->Find(project->GetCurrentDopeSheet()->GetId()))
        return;
    // The switch comes before the notification, because data.scene is read back from the project
    // and must already be the new scene.
    project->SetCurrentDopeSheet(project->GetDopeSheetAt(0));
    if (AS_DopeSheetNotifProxy* proxy = project->GetDopeSheetNotifProxy()) {
        AS_DopeSheetUpdateData data;
        data.kind = AS_DopeSheetUpdateData::eCurrentSceneChanged;
        data.subject = AS_DopeSheetUpdateData::eSceneSubject;
        data.scene = project->GetCurrentDopeSheet();
        proxy->UpdateAllObserver(nullptr, data);
    }
}

void ClearUndo(CAnimationSetObj* project)
{
    // A pane may have no project. The current one stands in, and it may be null as well, hence the
    // second test.
    if (!project)
        project = CAnimationSetObj::s_pAS;
    if (project && project->GetUndoRedoManager())
        project->GetUndoRedoManager()->ClearAll();
}

bool OpenLibraryFiles(QV_LibraryPane& pane, const std::vector<PL_FileSpec>& files, const Codes& codes)
{
    // An empty list, as from a cancelled dialog, counts as done. Returning false here would make
    // OpenLibrary show the dialog again without end.
    if (files.empty())
        return true;
    const PL_FileSpec& file = files.front();
    PL_FileSpec folder = file;
    // Up() turns the copy into the parent folder: for /lib/a.qvc the test is made on /lib. When
    // Up() fails the test is skipped and the file is opened directly.
    if (folder.Up() == 0 && QV_TemplateMgr::GetInstance()->IsTemplateLoaded(folder)) {
        UT_WarningMessage(Coded("A template library in this folder is already opened. Choose a different template "
                                "library.",
                                codes.folderInUse));
        return false;
    }
    if (QV_CatalogRootNode* root =
            QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates)) {
        pane.AddLibraryEntry(root);
        return true;
    }
    // The code is joined on before formatting, and arg() touches only the bracketed part, so "%S"
    // is still there for UT_FormatMessage to replace with the path.
    UT_WarningMessage(UT_FormatMessage(
        UT_String(Tr("Cannot open following library:\nPath:\"%S\".") + QStringLiteral("\n[%1]").arg(codes.cannotOpen)),
        file.GetFilePath()));
    return false;
}

void OpenLibrary(QV_LibraryPane& pane, const Codes& codes)
{
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::DocumentsFolder);
    // The body is empty because the condition does all the work. Each failed open has shown its
    // message by the time the dialog comes back, starting from the documents folder again.
    while (!OpenLibraryFiles(pane,
                             GUT_FileDialog::GetOpenFileName(false, documents, UT_String("Template Library(*.qvc)"),
                                                             MainWindow(), "OpenLibrary", UT_String()),
                             codes)) {
    }
}

QV_CatalogRootNode* OpenDefaultLibrary()
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(UT_String("Templates/Quorvane Templates.qvc"), true);
    QV_TemplateMgr* manager = QV_TemplateMgr::GetInstance();
    // Null means either that no resource path was found or that the library is loaded already.
    // Callers cannot tell these apart and simply add no entry.
    if (path.empty() || manager->IsRootNodeLoaded(path))
        return nullptr;
    QV_CatalogRootNode* root = manager->OpenGlobalRootNode(PL_FileSpec(path), false, QV_TemplateMgr::eGeneralTemplates);
    if (root)
        root->Lock(true);
    // Reached after a failed open too, when root is null.
    manager->SaveTemplates(true, false, true);
    return root;
}

void OpenDefaultLibrary(QV_LibraryPane& pane)
{
    if (QV_CatalogRootNode* root = OpenDefaultLibrary())
        pane.AddLibraryEntry(root);
}

bool CloseLibrary(QV_LibraryPane& pane, QV_CatalogRootNode* root)
{
    // A library that is not global is refused without a message here, while DeleteLibrary explains
    // the refusal to the user.
    if (!root || !root->IsGlobal())
        return false;
    // The question comes before any change, so a no leaves the scene, the undo history and the
    // pane as they were. An unmodified library closes without asking.
    if (root->IsSomethingModified()
        && !AskYes("Closing a modified library. Changes done to this library will not be saved.\nDo you want to "
                   "close this library?"))
        return false;
    LeaveTemplateScene(pane.LibraryProject());
    QV_RightListCtrl* list = pane.LibraryList();
    if (list)
        list->CleanCatalogPixmapCache();
    ClearUndo(pane.LibraryProject());
    // The pane receives the root pointer, so its entry has to go while the root still exists.
    // After DeleteRootNode the pointer must not be used.
    pane.RemoveLibraryEntry(root);
    QV_TemplateMgr::GetInstance()->DeleteRootNode(root);
    if (list)
        list->ClearListCtrl();
    return true;
}

bool DeleteLibrary(QV_LibraryPane& pane, QV_CatalogRootNode* root)
{
    if (!root)
        return false;
    if (!root->IsGlobal()) {
        UT_InfoMessage(UT_String(Tr("The project's library is part of the project and cannot be deleted: delete its "
                                    "templates to empty it. Delete Library deletes a library you created or "
                                    "opened.")));
        return false;
    }
    if (!AskYes("Are you sure you want to remove the collection?"))
        return false;
    LeaveTemplateScene(pane.LibraryProject());
    PL_FileSpec folder;
    // The folder is asked of the root while it is alive. Without a folder no file is removed, but
    // the library still leaves the pane and the manager.
    const bool hasFolder = root->GetTemplateFolder(folder);
    ClearUndo(pane.LibraryProject());
    // Must run before DeleteRootNode, since the list of files to remove is read from the root.
    if (hasFolder)
        DeleteLibraryFiles(*root, folder);
    pane.RemoveLibraryEntry(root);
    QV_TemplateMgr::GetInstance()->DeleteRootNode(root);
    if (QV_RightListCtrl* list = pane.LibraryList())
        list->ClearListCtrl();
    return true;
}

void DeleteLibraryFiles(const QV_CatalogRootNode& root, const PL_FileSpec& folder)
{
    // The paths come from the catalogue file: only regular files inside the
    // library's folder go, never a folder and never through a link.
    const QString base = QFileInfo(folder.GetFilePath().ToQString()).canonicalFilePath();
    // canonicalFilePath() is empty for a folder that does not exist. Going on would shrink the
    // prefix test below to "/", which absolute Unix paths pass.
    if (base.isEmpty())
        return;
    auto remove = [&](const QString& path) {
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile())
            return;
        // The canonical path has ".." and linked parent folders resolved. With base /lib,
        // /lib/../x.png becomes /x.png and is kept. The added slash in the prefix keeps
        // /lib2/a.png from matching /lib.
        const QString canonical = info.canonicalFilePath();
        if (canonical.startsWith(base + QLatin1Char('/')))
            QFile::remove(canonical);
    };
    std::set<UT_String> paths;
    root.GetAllSavePath(paths);
    for (const UT_String& path : paths) {
        if (path.empty())
            continue;
        const QString text = path.ToQString();
        // An absolute PNG path is taken as it stands and still has to pass the prefix test. Other
        // paths are joined to the base: a/b.png becomes /lib/a/b.png.
        if (QFileInfo(text).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0
            && QFileInfo(text).isAbsolute())
            remove(text);
        else
            remove(base + QLatin1Char('/') + text);
    }
    // The file at the root's own save path goes last, after the files the root names.
    remove(base + QLatin1Char('/') + root.GetSavePath().ToQString());
    QDir dir(base);
    // Hidden files, system files and subfolders count as content, so a single one left behind
    // keeps the folder.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        dir.rmdir(base);
}

void ToggleLock(QV_LibraryPane& pane, QV_CatalogRootNode* root, const Codes& codes)
{
    if (!root)
        return;
    // Both states are read now because the lock call and the reload change them, and the last step
    // still needs the old values.
    const bool wasLocked = root->IsLocked();
    const bool wasModified = root->IsSomethingModified();
    // A locked library is one that cannot be changed. Not locked therefore means this call gives
    // the write access up, which is the direction that can lose changes.
    if (!wasLocked) {
        if (wasModified
            && !AskYes("Any changes done to this library will not be saved. The original version will be reloaded "
                       "from the disk.\nDo you want to release all rights to modify this library?"))
            return;
        if (CAnimationSetObj::s_pAS && CAnimationSetObj::s_pAS->GetUndoRedoManager())
            CAnimationSetObj::s_pAS->GetUndoRedoManager()->ClearAll();
    }
    // Lock(false) asks for write access and Lock(true) gives it up. On refusal nothing is
    // reloaded.
    if (!root->Lock(!wasLocked)) {
        UT_WarningMessage(Coded("Cannot obtain write access on this library.", codes.lockRefused));
        return;
    }
    // The pane reloads its selected library, so root has to be that one. From here on only the
    // returned library is used, not root.
    QV_CatalogRootNode* reloaded = pane.ReloadSelectedLibrary();
    // The copy read back is open without holding the lock file; it takes
    // the lock itself, else a second program could change it too.
    if (reloaded && wasLocked && !reloaded->IsLocked())
        reloaded->Lock(true);
    // After an unlock, the reloaded copy was just set to locked and now asks for write access
    // itself. After giving up a modified library it is locked again. An unmodified one that was
    // writable skips this step.
    if ((wasLocked || wasModified) && reloaded && !reloaded->Lock(!wasLocked))
        UT_WarningMessage(Coded("Cannot obtain write access on this library.", codes.relockRefused));
}

} // namespace QV_LibraryCommands
