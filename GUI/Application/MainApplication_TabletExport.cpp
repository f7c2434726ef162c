// Handing the open project to the companion tablet app through the
// external converter.

#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "Service/Persistence/QUI_ConversionInterface.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_UnzipMgr.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

namespace {

const char* const kTabletCacheKey = "ExportToIpad";

UT_String ProjectExtension()
{
    return UT_CoreConfig::GetString(UT_ConfigCore::eProjectExtension);
}

} // namespace

UT_String MainApplication::PrivateCacheFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Celvane");
    QDir().mkpath(folder);
    return UT_String(folder);
}

UT_String MainApplication::TabletOutputPath(const UT_String& path, UT_String& extension)
{
    // Only the file name's last extension goes; a folder named like the
    // target keeps its name, and a name without extension names no target.
    const QString text = path.ToQString();
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) {
        extension = UT_String();
        return path;
    }
    extension = UT_String(text.mid(dot + 1));
    return UT_String(text.left(dot));
}

bool MainApplication::FindTabletProjectFolder(UT_String& folder)
{
    CVNDocument* document = m_workingDoc;
    CAnimationSetObj* set = document ? document->GetAnimationSet() : nullptr;
    if (!set)
        return false;
    const bool modified = set->IsSomethingModified();
    if (modified) {
        folder = document->CloneWorkingDir();
        set->SetModified(true);
    } else {
        folder = document->GetWorkingFolder().GetFilePath();
    }
    const QString path = folder.ToQString();
    const QStringList entries = path.isEmpty()
                                    ? QStringList()
                                    : QDir(path, QStringLiteral("*.") + ProjectExtension().ToQString()).entryList();
    qCDebug(cvnDiagnostics).noquote() << "tempdir= " << ('"' + path + '"');
    if (entries.isEmpty()) {
        // The tablet app takes the project as it is saved: the changes
        // since, or a project never saved, are not in any file yet.
        UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(tr("Export to Tablet App")),
                      UT_String(modified ? tr("The project has changes that are not saved. Save it first (File > "
                                              "Save): the tablet app gets the project as it is saved.")
                                         : tr("The project has no saved project file to export. Save it first "
                                              "(File > Save).")));
        return false;
    }
    return true;
}

void MainApplication::OnIPADExport()
{
    try {
        UT_String folder;
        if (!FindTabletProjectFolder(folder))
            return;
        QUI_ConversionInterface::GetInstance()->ConvertProjectFromFile(PL_FileSpec(folder), ProjectExtension(),
                                                                       UT_String("iOS"), UT_String());
        UT_UnzipMgr::GetInstance()->ClearCacheEntry(UT_String(kTabletCacheKey));
    } catch (const std::exception&) {
        // The converter has shown its own message.
    }
}

void MainApplication::SaveToIPAD(UT_String path)
{
    try {
        if (path.empty())
            path = PrivateCacheFolder() + UT_String("/IpadSaveTest.hwpi");
        UT_String folder;
        if (!FindTabletProjectFolder(folder))
            return;
        UT_String extension;
        const UT_String output = TabletOutputPath(path, extension);
        if (!extension.empty())
            QUI_ConversionInterface::GetInstance()->ConvertProjectFromFile(PL_FileSpec(folder), ProjectExtension(),
                                                                           extension, output);
        UT_UnzipMgr::GetInstance()->ClearCacheEntry(UT_String(kTabletCacheKey));
    } catch (const std::exception&) {
        // The converter has shown its own message.
    }
}
