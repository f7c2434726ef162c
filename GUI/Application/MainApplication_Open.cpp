// Opening projects: the Open command, the recent files, the start screen's
// entries and the registered document all end in fileOpen, which closes the
// working project, loads the new one and sets the application up around it.

#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/WebMessage/WM_SideWebMessageDlg.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

void ReportMissingFile(const PL_FileSpec& file)
{
    const UT_String text(QCoreApplication::translate(
        "MainApplication", "%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1118]"));
    UT_ErrorMessage(UT_FormatMessage(text, file.GetFilePath()));
}

// Passes every message on and counts the errors among them: an open that
// fails after saying why needs no second box.
class ErrorsTold : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String& button2, const UT_String& button3) override
    {
        m_errors += type == eError;
        return m_next ? m_next->HandleMessage(type, title, text, button1, button2, button3) : 0;
    }
    int AskSaveChange(bool flag, const UT_String& name, const UT_String& question) override
    {
        return m_next ? m_next->AskSaveChange(flag, name, question)
                      : UT_MessageHandler::AskSaveChange(flag, name, question);
    }
    int HandleAnnoyingMessage(MessageType type, const UT_String& text, bool& dontShowAgain, const UT_String& button1,
                              const UT_String& button2) override
    {
        m_errors += type == eError;
        return m_next ? m_next->HandleAnnoyingMessage(type, text, dontShowAgain, button1, button2)
                      : UT_MessageHandler::HandleAnnoyingMessage(type, text, dontShowAgain, button1, button2);
    }
    int Errors() const { return m_errors; }

private:
    UT_MessageHandler* m_next = UT_GetMessageHandler();
    UT_MsgHandlerSetter m_setter{this};
    int m_errors = 0;
};

} // namespace

PL_FileSpec MainApplication::ResolveProjectPackage(const PL_FileSpec& file)
{
    const QString path = file.GetFilePath().ToQString();
    const QFileInfo info(path);
    const QString package = UT_CoreConfig::GetString(UT_ConfigCore::ePackageExtension).ToQString();
    if (!info.isDir() || package.isEmpty() || info.suffix() != package)
        return file;
    const QString project = UT_CoreConfig::GetString(UT_ConfigCore::eProjectExtension).ToQString();
    const QDir folder(path);
    const QString candidate = folder.filePath(info.completeBaseName() + QLatin1Char('.') + project);
    if (QFileInfo(candidate).isFile())
        return PL_FileSpec(UT_String(candidate));
    // Sorted by name, so that the same package always opens the same file.
    const QStringList files = folder.entryList(QStringList{QStringLiteral("*.") + project}, QDir::Files, QDir::Name);
    if (!files.isEmpty())
        return PL_FileSpec(UT_String(folder.filePath(files.first())));
    return file;
}

void MainApplication::DismissStartScreen(bool detach)
{
    if (!m_startScreen)
        return;
    PR_Preferences::GetInstance()->SetShowWebMessage(m_startScreen->isMessageShown());
    // The window's least size while the start screen is in it.
    const QSize forced = m_mainWindow ? m_mainWindow->minimumSize() : QSize();
    m_startScreen->hide();
    if (detach)
        m_startScreen->setParent(nullptr);
    GiveBackStartScreenRoom(forced);
}

void MainApplication::GiveBackStartScreenRoom(QSize forced)
{
    const QSize before = std::exchange(m_sizeBeforeStartScreen, QSize());
    if (!m_mainWindow || !before.isValid())
        return;
    // The window's least size follows its content again before it shrinks.
    if (QWidget* central = m_mainWindow->centralWidget(); central && central->layout())
        central->layout()->activate();
    if (QLayout* layout = m_mainWindow->layout())
        layout->activate();
    // Only a side the start screen pushed out shrinks, not one the user
    // made larger meanwhile.
    QSize size = m_mainWindow->size();
    if (size.width() > before.width() && size.width() <= forced.width())
        size.setWidth(before.width());
    if (size.height() > before.height() && size.height() <= forced.height())
        size.setHeight(before.height());
    if (size != m_mainWindow->size())
        m_mainWindow->resize(size);
}

void MainApplication::SetWaitCursor(bool wait)
{
    if (m_mainWindow) {
        if (wait)
            m_mainWindow->setCursor(Qt::WaitCursor);
        else
            m_mainWindow->setCursor(Qt::ArrowCursor);
    }
}

void MainApplication::OpenRegistered(const PL_FileSpec& file)
{
    InitFor(file);
    m_registeredDoc = file;
    m_registeredDocOnCloud = false;
    DismissStartScreen(true);
    SetWaitCursor(true);
    PostSlot("OnFileOpenRegistered()");
}

void MainApplication::OnFileOpen()
{
    if (m_cloudDocumentsActive) {
        OnFileOpenICloud();
        return;
    }
    m_closing = false;
    PostSlot("OnFileOpenIndirect()");
}

void MainApplication::OnFileOpenIndirect()
{
    UT_String filter = UT_FormatMessage(
        UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eOpenDocumentFilter),
        UT_CoreConfig::GetString(UT_ConfigCore::eProductName));
    if (QUI_ConversionInterface* conversion = QUI_ConversionInterface::GetInstance())
        filter = UT_String(conversion->UpdateDocumentFilter(filter.ToQString()));
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::DocumentsFolder);
    const std::vector<PL_FileSpec> chosen =
        GUT_FileDialog::GetOpenFileName(false, documents, filter, m_mainWindow, "OpenSaveDoc", UT_String());
    if (chosen.empty())
        return;
    const PL_FileSpec& file = chosen.front();
    if (file.TestAccess(false) != 0) {
        ReportMissingFile(file);
        return;
    }
    if (!QUI_ConversionInterface::IsProductTargetAppFile(file))
        return;
    OpenRegistered(file);
}

void MainApplication::OpenRecent(int index)
{
    if (!m_recentFiles || index < 0 || static_cast<unsigned long>(index) >= m_recentFiles->GetSize())
        return;
    const PL_FileSpec file = m_recentFiles->GetFileSpec(static_cast<unsigned long>(index));
    if (!file.IsValid() || file.TestAccess(false) != 0 || !CloseWorkingDoc(false))
        return;
    OpenRegistered(file);
}

void MainApplication::OpenLastDocuement()
{
    OpenRecent(0);
}

bool MainApplication::OnOpenProjectFile()
{
    if (!m_welcomeWidget)
        return false;
    NU_Tutorial entry;
    if (!m_welcomeWidget->GetSelectedFile(entry))
        return false;
    // The cloud library is not available on this platform: its entries
    // cannot be fetched.
    if (entry.isOnCloud())
        return false;
    return OnOpenProjectFile(entry);
}

bool MainApplication::OnOpenProjectFile(const NU_Tutorial& entry)
{
    const PL_FileSpec file(entry.target());
    if (!file.IsValid() || file.TestAccess(false) != 0) {
        ReportMissingFile(file);
        return false;
    }
    if (!entry.isTargetAppFile()) {
        UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(),
                      UT_String(QCoreApplication::translate("MainApplication", "File not compatible.\n[E1256]")));
        return false;
    }
    m_registeredDoc = file;
    m_registeredDocOnCloud = false;
    if (m_startupComplete) {
        DismissStartScreen(true);
        SetWaitCursor(true);
        PostSlot("OnFileOpenRegistered()");
    }
    return true;
}

void MainApplication::OnOpenExistingFile()
{
    if (!m_welcomeWidget)
        return;
    NU_Tutorial entry;
    if (!m_welcomeWidget->GetSelectedFile(entry))
        return;
    const QString target = entry.target().ToQString();
    if (entry.isTargetURL()) {
        if (target.startsWith(QLatin1String("http")))
            ShowURL(target, false);
        else
            ShowURL(target, true);
        return;
    }
    if (OnOpenProjectFile(entry))
        return;
    // Only what passed the existence check goes to the desktop; the opener
    // itself refuses executables.
    const PL_FileSpec file(entry.target());
    if (file.IsValid() && file.TestAccess(false) == 0)
        OpenExternFile(entry.target());
}

void MainApplication::OnFileOpenRegistered()
{
    const PL_FileSpec file = m_registeredDoc;
    if (!file.IsValid())
        return;
    DismissStartScreen(false);
    qCDebug(cvnDiagnostics) << "opening the registered document" << file.GetFilePath().ToQString();
    const bool onCloud = m_registeredDocOnCloud;
    fileOpen(file, onCloud);
    // Another file registered while this one loaded waits for its turn.
    if (m_registeredDoc == file) {
        m_registeredDoc = PL_FileSpec();
        m_registeredDocOnCloud = false;
    }
}

void MainApplication::fileOpen(const PL_FileSpec& file, bool onCloud)
{
    if (m_opening) {
        // Asked for while a project loads (its progress runs what was
        // posted): opened once this load is done, not over it.
        m_registeredDoc = file;
        m_registeredDocOnCloud = onCloud;
        PostSlot("OnFileOpenRegistered()");
        return;
    }
    m_opening = true;
    if (CloseWorkingDoc(false)) {
        CVNDocument* document = nullptr;
        auto told = std::make_unique<ErrorsTold>();
        // Said once, naming the file, unless the reading already said why.
        const auto failure = [&] {
            const bool reading = told != nullptr;
            const bool said = reading && told->Errors() > 0;
            told.reset();
            if (said)
                return UT_String();
            return UT_FormatMessage(
                UT_String(reading
                              ? QCoreApplication::translate(
                                  "MainApplication", "The project %S could not be opened: it is damaged or incomplete.")
                              : QCoreApplication::translate("MainApplication", "The project %S could not be opened.")),
                file.GetFilePath());
        };
        try {
            m_workingDoc = nullptr;
            document = CreateDocument(this);
            // A save of the package that a crash cut short may have set its
            // project file aside: undone before the file is looked for.
            if (file.IsFolder() && !CDatabaseManager::RecoverInterruptedSave(file))
                throw std::runtime_error("cannot open file");
            const PL_FileSpec resolved = ResolveProjectPackage(file);
            document->InitDocument(resolved, onCloud);
            told.reset();
            m_workingDoc = document;
            OnNewDocument();
            // On disk at once: a crash later does not lose it from the list.
            if (m_recentFiles) {
                m_recentFiles->Add(resolved, onCloud);
                m_recentFiles->WriteList();
            }
            qCDebug(cvnDiagnostics) << "opened the project" << resolved.GetFilePath().ToQString();
            document->TellAfterOpen();
        } catch (const CVNDocument::OpenCancelled&) {
            // The user chose not to open it: nothing failed, and the
            // project stays in the recent list.
            told.reset();
            delete document;
            m_workingDoc = nullptr;
            PostSlot("OnOpenProjectWizard()");
        } catch (const std::exception& e) {
            qCDebug(cvnDiagnostics) << "catch exeption in fileopen " << e.what();
            FailedOpen(file, document, failure());
        } catch (...) {
            qCDebug(cvnDiagnostics) << "catch exeption in fileopen ";
            FailedOpen(file, document, failure());
        }
    }
    m_opening = false;
    SetWaitCursor(false);
}

void MainApplication::FailedOpen(const PL_FileSpec& requested, CVNDocument* document, const UT_String& reason)
{
    if (m_recentFiles) {
        const int index = m_recentFiles->GetFileSpecIndex(requested);
        if (index >= 0)
            m_recentFiles->Remove(static_cast<unsigned long>(index));
    }
    // Its destructor takes the application off the project when the load
    // got that far; it must not run twice.
    delete document;
    m_workingDoc = nullptr;
    qCDebug(cvnDiagnostics) << "the open of" << requested.GetFilePath().ToQString() << "failed";
    if (!reason.empty())
        UT_ErrorMessage(reason);
    PostSlot("OnOpenProjectWizard()");
}

CVNDocument* MainApplication::CreateDocument(QObject* parent)
{
    return new CVNDocument(parent);
}

bool MainApplication::GetPreventExternalDrop() const
{
    return QApplication::activeModalWidget() || GUT_FileDialog::g_inFileDialog;
}

void MainApplication::AddRecentFile(const PL_FileSpec& file, bool onCloud)
{
    if (m_recentFiles) {
        m_recentFiles->Add(file, onCloud);
        m_recentFiles->WriteList();
    }
}
