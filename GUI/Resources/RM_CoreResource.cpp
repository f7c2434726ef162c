#include "GUI/Resources/RM_CoreResource.h"

#include "Platform/Bundle/PLT_Bundle.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

UT_String RM_CoreResource::RM_GetResourceFolderPath()
{
    return UT_String(PLT_Bundle::ResourceFolder());
}

UT_String RM_CoreResource::RM_TemplatePath()
{
    return RM_GetResourceFolderPath() + "/Templates/";
}

UT_String RM_CoreResource::RM_StyleSheetPath()
{
    return RM_GetResourceFolderPath() + "/Styles/";
}

bool RM_CoreResource::RM_IsInResources(const UT_String& path)
{
    if (path.empty())
        return false;
    const QString area = QFileInfo(RM_GetResourceFolderPath().ToQString()).absolutePath();
    const QString folder = QFileInfo(path.ToQString()).absolutePath();
    // Compared by whole folder names, so "/opt/app" does not hold "/opt/apps".
    return folder == area || folder.startsWith(area.endsWith('/') ? area : area + QLatin1Char('/'));
}

UT_String RM_CoreResource::RM_GetResourcePath(const UT_String& name, bool report)
{
    const std::size_t slash = name.rfind(u'/');
    const UT_String subFolder = slash == UT_String::npos ? UT_String() : name.substr(0, slash);
    const UT_String file = slash == UT_String::npos ? name : name.substr(slash + 1);
    // A name ending in "/" names the folder itself.
    const UT_String found(file.empty() ? PLT_Bundle::FindResource(subFolder, UT_String())
                                       : PLT_Bundle::FindResource(file, subFolder));
    if (found.empty() && report)
        qDebug("resource not found (%s)", name.utf8().c_str());
    return found;
}
