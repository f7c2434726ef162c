/*
 * Works out where the program's run-time files lie, starting from the folders PLT_Bundle reports,
 * and gathers the add-on and template catalogue files found there. Named look-ups go through
 * RM_GetResourcePath, which the two listing functions also use to find their folders. For
 * templates, RM_InstallTemplateResources hands an adapter object to the template side; its calls
 * lead to RM_TemplateCatalogFilesLists, which fills the lists through AddTemplatesFromSubDirs and
 * orders them with SortList. A folder that is not found adds no entries and is not treated as an
 * error.
 */
#include "GUI/Resources/RM_CoreResource.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Templates/QV_TemplateResources.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

UT_String RM_CoreResource::RM_GetResourceFolderPath()
{
    return UT_String(PLT_Bundle::ResourceFolder());
}

UT_String RM_CoreResource::RM_TemplatePath()
{
    // The result ends in "/", so a file name can be appended directly. Nothing checks that the
    // folder exists.
    return RM_GetResourceFolderPath() + "/Templates/";
}

UT_String RM_CoreResource::RM_StyleSheetPath()
{
    return RM_GetResourceFolderPath() + "/Styles/";
}

UT_String RM_CoreResource::RM_TutorialPath()
{
    // The folder that holds the installation; the root holds itself, so
    // nothing is stripped past it.
    const QString installation = QString::fromStdU16String(PLT_Bundle::InstallationFolder());
    // absolutePath() drops the last name: an installation in "/opt/app" gives "/opt", and the
    // result is "/opt/Tutorials/". For an installation directly under the root it gives "/", which
    // already ends in the separator; the test below keeps that from becoming "//Tutorials/".
    QString holder = QFileInfo(installation).absolutePath();
    if (!holder.endsWith(QLatin1Char('/')))
        holder += QLatin1Char('/');
    return UT_String(holder + QStringLiteral("Tutorials/"));
}

UT_String RM_CoreResource::RM_AppBGPixFolderPath()
{
    return UT_String(UT_SkinsManager::GetInstance()->GetResource(QStringLiteral("backgrounds/")));
}

bool RM_CoreResource::RM_IsInResources(const UT_String& path)
{
    if (path.empty())
        return false;
    // Both sides lose their last name. With the resources in "/opt/app/Resources" the area is
    // "/opt/app", so "/opt/app/x.png" is inside, while "/opt/app" itself reduces to "/opt" and is
    // not. The comparison is on text and respects case; symbolic links are not resolved.
    const QString area = QFileInfo(RM_GetResourceFolderPath().ToQString()).absolutePath();
    const QString folder = QFileInfo(path.ToQString()).absolutePath();
    // Compared by whole folder names, so "/opt/app" does not hold "/opt/apps".
    return folder == area || folder.startsWith(area.endsWith('/') ? area : area + QLatin1Char('/'));
}

UT_String RM_CoreResource::RM_GetResourcePath(const UT_String& name, bool report)
{
    // Split at the last "/": "cursors/macos/select.png" becomes sub-folder "cursors/macos" and
    // file "select.png". A plain name such as "add-ons" has no sub-folder and is looked up as a
    // file name, even when it denotes a folder.
    const std::size_t slash = name.rfind(u'/');
    const UT_String subFolder = slash == UT_String::npos ? UT_String() : name.substr(0, slash);
    const UT_String file = slash == UT_String::npos ? name : name.substr(slash + 1);
    // A name ending in "/" names the folder itself.
    const UT_String found(file.empty() ? PLT_Bundle::FindResource(subFolder, UT_String())
                                       : PLT_Bundle::FindResource(file, subFolder));
    if (found.empty() && report)
        qCDebug(cvnDiagnostics, "resource not found (%s)", name.utf8().c_str());
    return found;
}

RM_CoreResource::StringList RM_CoreResource::RM_GoodiesFilesList()
{
    StringList files;
    const UT_String folder = RM_GetResourcePath(UT_String("add-ons"), true);
    if (folder.empty())
        return files;
    const QFileInfoList entries = QDir(folder.ToQString())
                                      .entryInfoList({QStringLiteral("*.xml")}, QDir::AllEntries | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase);
    // The name filter also lets through a directory called "something.xml"; isFile() drops it
    // here.
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && entry.isReadable())
            files.emplace_back(entry.absoluteFilePath());
    return files;
}

void RM_CoreResource::RM_TemplateCatalogFilesLists(CatalogLists& lists)
{
    // operator[] creates each list that is not there yet, so all five kinds exist afterwards even
    // if nothing is found. The references stay valid because inserting into a std::map does not
    // move its other entries.
    StringList& general = lists[QV_TemplateMgr::eGeneralTemplates];
    StringList& hidden = lists[QV_TemplateMgr::eHiddenTemplates];
    StringList& sound = lists[QV_TemplateMgr::eSoundTemplates];
    StringList& basicMotion = lists[QV_TemplateMgr::eBasicMotionTemplates];
    StringList& advancedMotion = lists[QV_TemplateMgr::eAdvancedMotionTemplates];

    static const char* const folders[] = {"Templates", "TemplatesSound", "TemplatesMotionBasic", "TemplatesMotionAdv",
                                          "LocalizedTemplates"};
    for (const char* name : folders) {
        const UT_String path = RM_GetResourcePath(UT_String(name), false);
        if (path.empty())
            continue;
        const QDir folder(path.ToQString());
        const QString which = QString::fromLatin1(name);
        if (which == QLatin1String("TemplatesMotionBasic")) {
            AddTemplatesFromSubDirs(basicMotion, folder, false);
        } else if (which == QLatin1String("TemplatesMotionAdv")) {
            AddTemplatesFromSubDirs(advancedMotion, folder, false);
        } else if (which == QLatin1String("TemplatesSound")) {
            AddTemplatesFromSubDirs(sound, folder, false);
        } else {
            // "Templates" and "LocalizedTemplates" both arrive here and share two lists.
            // "Templates/Sky/a.qvc" goes to the general list; the sub-folder "Hidden" is skipped
            // by this call and searched one level deeper below, so "Templates/Hidden/Sky/a.qvc"
            // goes to the hidden list.
            AddTemplatesFromSubDirs(general, folder, false);
            const QString hiddenFolder = folder.absoluteFilePath(QStringLiteral("Hidden"));
            if (QFileInfo(hiddenFolder).isDir())
                AddTemplatesFromSubDirs(hidden, QDir(hiddenFolder), true);
        }
    }
    // Sorting waits until every folder has been read, so shipped and localized catalogues are
    // merged by folder name. Entries the caller already had in a list are reordered with them.
    for (StringList* list : {&general, &sound, &hidden, &basicMotion, &advancedMotion})
        *list = SortList(*list);
}

void RM_CoreResource::AddTemplatesFromSubDirs(StringList& list, const QDir& folder, bool withHidden)
{
    const QFileInfoList subFolders =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subFolders) {
        if (!withHidden && sub.fileName() == QLatin1String("Hidden"))
            continue;
        const QString subPath = sub.absoluteFilePath();
        const QStringList catalogues = QDir(subPath).entryList(
            {QStringLiteral("*.qvc")}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& catalogue : catalogues)
            list.emplace_back(subPath + QLatin1Char('/') + catalogue);
    }
}

RM_CoreResource::StringList RM_CoreResource::SortList(const StringList& list)
{
    // The key: the name of the folder that holds the file.
    auto key = [](const UT_String& path) {
        // "/r/Templates/Sky/a.qvc" is cut to "/r/Templates/Sky" and then to "Sky". A path without
        // any "/" gets an empty key and sorts first.
        const std::size_t slash = path.rfind(u'/');
        const UT_String folder = slash == UT_String::npos ? UT_String() : path.substr(0, slash);
        const std::size_t parentSlash = folder.rfind(u'/');
        return parentSlash == UT_String::npos ? folder : folder.substr(parentSlash + 1);
    };
    // std::stable_sort needs random access, which std::list lacks, so the paths go through a
    // vector; this also works out each key just once. Catalogues of the same folder keep the order
    // in which they were appended.
    std::vector<std::pair<UT_String, UT_String>> keyed;
    keyed.reserve(list.size());
    for (const UT_String& path : list)
        keyed.emplace_back(key(path), path);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    StringList sorted;
    for (auto& entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

namespace {

class ProgramTemplateResources : public QV_TemplateResources
{
public:
    UT_String TemplatePath() const override { return RM_CoreResource::RM_TemplatePath(); }
    void CatalogFilesLists(CatalogLists& lists) const override { RM_CoreResource::RM_TemplateCatalogFilesLists(lists); }
};

} // namespace

void RM_InstallTemplateResources()
{
    // Static, because Install is given a bare address and the object has to outlive this call.
    static ProgramTemplateResources resources;
    QV_TemplateResources::Install(&resources);
}
