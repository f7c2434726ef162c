// Cloud documents: the dashboard, and opening, renaming and deleting the
// documents of the desktop and tablet apps' containers.

#include "GUI/Application/IC_Connection.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/TabletProjects/ICG_FileUtil.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStringList>

namespace {

// Names come from the dashboard and the start screen; only a bare file
// name may be joined to a folder, so "../x" cannot reach other files.
bool IsBareName(const std::string& name)
{
    // The last test refuses two dots anywhere, not just a leading "../": "plan..old" is rejected
    // although it has no separator, while "plan.old" passes.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name.find("..") == std::string::npos;
}

// This program's saved projects in a folder: its package folders.
QStringList SavedProjectsIn(const std::string& folder)
{
    QStringList found;
    // An empty path would make QDir stand for the current working directory, and its packages
    // would be listed as if they belonged to the folder.
    if (folder.empty())
        return found;
    const QString ending = QStringLiteral("*.") + UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::ePackageExtension).ToQString();
    const QDir place(QString::fromStdString(folder));
    // QDir::Dirs skips a plain file with the same ending. A folder that does not exist yields no
    // entries, so the result is just empty.
    for (const QFileInfo& package : place.entryInfoList({ending}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        found << package.absoluteFilePath();
    return found;
}

} // namespace

// Deletes the previous dashboard, so a pointer from an earlier call is dead after this one. The
// new dialog comes back connected but empty; the caller starts the listing and shows it.
ICG_LoadDlg* MainApplication::NewDashboard()
{
    delete m_cloudDashboard;
    m_cloudDashboard = new ICG_LoadDlg(m_mainWindow);
    connect(m_cloudDashboard, &ICG_LoadDlg::openRequested, this,
            [this](const QString& name, bool onCloud) { OpenFileFromICloud(name.toStdString(), false, onCloud); });
    connect(m_cloudDashboard, &ICG_LoadDlg::renameRequested, this,
            [this](const QString& from, const QString& to, bool onCloud) {
                RenameFileFromICloud(from.toStdString(), to.toStdString(), onCloud);
            });
    connect(m_cloudDashboard, &ICG_LoadDlg::deleteRequested, this,
            [this](const QString& name, bool onCloud) { DeleteFromICloud(name.toStdString(), onCloud); });
    connect(m_cloudDashboard, &ICG_LoadDlg::cloudDisabled, this, [this] { OnActivateIcloudOnStartup(false); });
    // Saved projects arrive as full paths, not bare names, and open directly without the cloud
    // connection.
    connect(m_cloudDashboard, &ICG_LoadDlg::projectOpenRequested, this, [this](const QString& path) {
        const PL_FileSpec package{UT_String(path)};
        // Checked before CloseWorkingDoc, so that a vanished project does not cost the user the
        // one that is open.
        if (package.TestAccess(false) != 0) {
            UT_WarningMessage(UT_String(tr("The project %1 is no longer there: it was moved, renamed or deleted.")
                                            .arg(path)));
            return;
        }
        // False while an export runs or when the open document may not be closed; nothing is
        // opened then.
        if (CloseWorkingDoc(false))
            OpenRegistered(package);
    });
    connect(m_cloudDashboard, &ICG_LoadDlg::newProjectRequested, this, [this] { PostSlot("OnFileNew()"); });
    return m_cloudDashboard;
}

void MainApplication::OnFileOpenICloud()
{
    ICG_LoadDlg* dashboard = NewDashboard();
    // The cloud library: the shared folders alone.
    dashboard->BeginListing(1, false);
    IC::ListFilesOnICloudAll(dashboard, ".hwpi .skg", true);
    for (const std::string& shared : IC::ContainerFolders())
        dashboard->AddSavedProjects(SavedProjectsIn(shared), true);
    // Not modal: the listing fills it while the user looks.
    dashboard->Show();
}

void MainApplication::OnOpenDashBoard()
{
    ICG_LoadDlg* dashboard = NewDashboard();
    // A named local, because both listings receive a pointer into it; it lives until Exec returns.
    const std::string types = (ICG_FileUtil::MAC_EXT + QLatin1Char(' ') + ICG_FileUtil::IPAD_EXT).toStdString();
    // The 2 matches the two ListFilesOnICloudAll calls below, as the 1 in OnFileOpenICloud matches
    // its single call. The AddSavedProjects calls are not counted.
    dashboard->BeginListing(2);
    IC::ListFilesOnICloudAll(dashboard, types.c_str(), true);
    IC::ListFilesOnICloudAll(dashboard, types.c_str(), false);
    dashboard->AddSavedProjects(SavedProjectsIn(IC::LocalDir()), false);
    for (const std::string& shared : IC::ContainerFolders())
        dashboard->AddSavedProjects(SavedProjectsIn(shared), true);
    dashboard->Exec();
}

// Created on first use, then shared by open, rename and delete until DiscardCloudConnection clears
// the pointer.
IC_Connection* MainApplication::CloudConnection()
{
    if (!m_cloudConnection)
        m_cloudConnection = new IC_Connection(this);
    return m_cloudConnection;
}

void MainApplication::OpenFileFromICloud(const std::string& name, bool merge, bool onCloud)
{
    if (!IsBareName(name))
        return;
    const std::string local = IC::GetProperPath(name, onCloud);
    // Set before the request goes out, since OpenICloud takes no argument and reads the file to
    // open from here.
    m_cloudStagingFile = PL_FileSpec(UT_String(local.c_str()));
    CloudConnection()->Load(local, merge, onCloud);
}

void MainApplication::OpenICloud()
{
    // Any other kind of file leaves the start screen and the registered document as they were.
    if (!QUI_ConversionInterface::IsProductTargetAppFile(m_cloudStagingFile))
        return;
    InitFor(m_cloudStagingFile);
    m_registeredDoc = m_cloudStagingFile;
    m_registeredDocOnCloud = true;
    DismissStartScreen(true);
    SetWaitCursor(true);
    PostSlot("OnFileOpenRegistered()");
}

// Both paths are built with the same onCloud value, so a rename never crosses between local and
// cloud storage.
void MainApplication::RenameFileFromICloud(const std::string& oldName, const std::string& newName, bool onCloud)
{
    if (!IsBareName(oldName) || !IsBareName(newName))
        return;
    const std::string renamed = IC::GetProperPath(newName, onCloud);
    // The staging file becomes the new path, not the old one.
    m_cloudStagingFile = PL_FileSpec(UT_String(renamed.c_str()));
    CloudConnection()->Rename(IC::GetProperPath(oldName, onCloud), renamed, onCloud);
}

void MainApplication::DeleteFromICloud(const std::string& name, bool onCloud)
{
    if (!IsBareName(name))
        return;
    IC_Connection* connection = CloudConnection();
    // The connection is shared with Load, which takes a merge choice; Delete takes none, so it is
    // cleared here.
    connection->SetMerge(false);
    connection->Delete(IC::GetProperPath(name, onCloud), onCloud);
}

void MainApplication::DiscardCloudConnection(IC_Connection* connection)
{
    // A connection that is no longer the current one is only checked for release, leaving its
    // successor untouched.
    if (connection != m_cloudConnection)
        return ReleaseCloudConnectionIfDiscarded(connection);
    // A new request makes a new connection; this one goes once every
    // answer it waits for has come.
    m_cloudConnection = nullptr;
    // Inserted before the release check, which ignores connections outside this set.
    m_discardedConnections.insert(connection);
    ReleaseCloudConnectionIfDiscarded(connection);
}

void MainApplication::ReleaseCloudConnectionIfDiscarded(IC_Connection* connection)
{
    // Set membership is tested first, so a pointer already released is not dereferenced. With two
    // answers outstanding the connection stays; a later call that finds none releases it.
    if (!m_discardedConnections.count(connection) || connection->Outstanding() > 0)
        return;
    m_discardedConnections.erase(connection);
    // Deferred to the event loop, so a connection that is itself the caller can still return from
    // its own code.
    connection->deleteLater();
}
