/*
 * Routes each request to the desktop or tablet container by its path, then takes the answers
 * through the ICloud callbacks. Load and delete answers lower the outstanding count before the
 * application is called, because the count decides whether the connection can go.
 */
#include "GUI/Application/IC_Connection.h"

#include "GUI/Application/MainApplication.h"
#include "GUI/TabletProjects/ICG_FileUtil.h"
#include "Service/Persistence/QUI_DocumentInterface.h"

IC_Connection::IC_Connection(MainApplication* application)
    : m_application(application)
{}

IC_Connection::~IC_Connection() = default;

void IC_Connection::Load(const std::string& path, bool merge, bool onCloud)
{
    m_merge = merge;
    const QString name = QString::fromStdString(path);
    if (ICG_FileUtil::IsFromMac(name)) {
        // Counted before the call, since a Documents folder request answers inside it: 0 goes to 1
        // and back to 0. Counted afterwards, the answer would find 0 and the count would stay at
        // 1.
        ++m_outstanding;
        IC::LoadFromICloudMac(this, path.c_str(), onCloud);
    } else if (ICG_FileUtil::IsFromIpad(name)) {
        ++m_outstanding;
        IC::LoadFromICloudMobile(this, path.c_str(), onCloud);
    }
}

// Renames are not counted: one whose name is missing from the Documents
// folder gets no answer, and a late answer finds a released connection
// gone (the library checks).
void IC_Connection::Rename(const std::string& oldPath, const std::string& newPath, bool onCloud)
{
    if (ICG_FileUtil::IsFromIpad(QString::fromStdString(oldPath)))
        IC::RenameOnICloudMobile(this, oldPath.c_str(), newPath.c_str(), onCloud);
    else
        IC::RenameOnICloudMac(this, oldPath.c_str(), newPath.c_str(), onCloud);
}

void IC_Connection::Delete(const std::string& path, bool onCloud)
{
    const QString name = QString::fromStdString(path);
    ++m_outstanding;
    // A ".wdpi" path also contains ".wdp", so the tablet test is needed besides the extension
    // test.
    if (ICG_FileUtil::IsFromIpad(name) || !name.contains(ICG_FileUtil::MAC_EXT))
        IC::DeleteFileOnICloudMobile(this, path.c_str(), onCloud);
    else
        IC::DeleteFileOnICloudMac(this, path.c_str(), onCloud);
}

void IC_Connection::Answered()
{
    if (m_outstanding > 0)
        --m_outstanding;
}

void IC_Connection::ICloudSaveError(const std::string&)
{
    // Saves are not counted here, so their answers leave the count alone.
    m_application->ReleaseCloudConnectionIfDiscarded(this);
}

void IC_Connection::ICloudSaveOk(const std::string&)
{
    m_application->ReleaseCloudConnectionIfDiscarded(this);
}

void IC_Connection::ICloudLoadFileDoesntExist(const std::string&)
{
    Answered();
    m_application->DiscardCloudConnection(this);
}

void IC_Connection::ICloudLoadError(const std::string&)
{
    Answered();
    m_application->DiscardCloudConnection(this);
}

void IC_Connection::ICloudLoadOk(const std::string& path)
{
    Answered();
    // A merge keeps the connection; without a working document it falls through to a normal open.
    if (m_merge && m_application->GetWorkingDoc()) {
        m_application->GetWorkingDoc()->mergeMobileProject(PL_FileSpec(UT_String(path.c_str())));
        return;
    }
    // m_application is read again after this call, so the connection must outlive it.
    m_application->DiscardCloudConnection(this);
    m_application->OpenICloud();
}

void IC_Connection::ICloudDeleteFileDoesntExist(const std::string&)
{
    Answered();
    // A delete's answer never discards the connection itself; it only lets one discarded earlier
    // go.
    m_application->ReleaseCloudConnectionIfDiscarded(this);
}

void IC_Connection::ICloudDeleteError(const std::string&)
{
    Answered();
    m_application->ReleaseCloudConnectionIfDiscarded(this);
}

void IC_Connection::ICloudDeleteOk(const std::string&)
{
    Answered();
    m_application->ReleaseCloudConnectionIfDiscarded(this);
}
