/*
 * Carries each listed thumbnail through a chain of library answers, where a listing asks for
 * queries, a query for a load, and a load ends in the dashboard's icon. The dashboard pointer is
 * the one thing kept between the steps.
 */
#include "GUI/TabletProjects/ICG_ThumbLoader.h"

#include "GUI/TabletProjects/ICG_FileUtil.h"
#include "GUI/TabletProjects/ICG_LoadDlg.h"

#include <QFile>

ICG_ThumbLoader::ICG_ThumbLoader(ICG_LoadDlg* dashboard)
    : m_dashboard(dashboard)
{}

void ICG_ThumbLoader::ICloudListOk(const std::vector<std::string>& names, bool onCloud)
{
    for (const std::string& name : names) {
        const QString text = QString::fromStdString(name);
        // A name of neither kind is skipped without a query.
        if (ICG_FileUtil::IsFromMac(text))
            IC::QueryFileOnICloudMac(this, name.c_str(), onCloud);
        else if (ICG_FileUtil::IsFromIpad(text))
            IC::QueryFileOnICloudMobile(this, name.c_str(), onCloud);
    }
}

void ICG_ThumbLoader::ICloudQueryOk(const std::string& path, double time, bool onCloud)
{
    // The time is filed under the path exactly as answered, before its folder is cut off below.
    m_dashboard->SetStatus(path, time);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string local = IC::GetProperPath(name, onCloud);
    if (ICG_FileUtil::IsFromMac(QString::fromStdString(name)))
        IC::LoadFromICloudMac(this, local.c_str(), onCloud);
    else
        IC::LoadFromICloudMobile(this, local.c_str(), onCloud);
}

void ICG_ThumbLoader::ICloudLoadOk(const std::string& path)
{
    const QString file = QFile::decodeName(path.c_str());
    m_dashboard->UpdateThumbnailFromFile(file, ICG_FileUtil::GetProjectNameFromPath(QString::fromStdString(path)));
}
