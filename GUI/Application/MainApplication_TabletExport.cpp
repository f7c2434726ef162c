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
    const UT_String title(tr("Export to Tablet App"));
    // The tablet app takes the project as it is saved: changes since, or a
    // project never saved, are saved first when the user agrees.
    const bool modified = set->IsSomethingModified();
    if (modified || !document->GetProjectFolder().IsValid()) {
        const UT_String question(modified ? tr("The project has changes that are not saved. The tablet app gets the "
                                               "project as it is saved: save it now and export it?")
                                          : tr("The project has not been saved yet. The tablet app gets the project "
                                               "as it is saved: save it now and export it?"));
        if (UT_MessageBox(UT_MessageHandler::eWarning, title, question, UT_String(tr("Save and Export")),
                          UT_String(tr("Cancel")))
            != 1)
            return false;
        document->save();
        // A cancelled Save As leaves the project as it was; a failed save
        // has said why.
        if (m_workingDoc != document || set->IsSomethingModified() || !document->GetProjectFolder().IsValid())
            return false;
    }
    folder = document->GetProjectFolder().GetFilePath();
    const QString path = folder.ToQString();
    const QString pattern = QStringLiteral("*.") + ProjectExtension().ToQString();
    qCDebug(cvnDiagnostics).noquote() << "tempdir= " << ('"' + path + '"');
    if (QDir(path, pattern).entryList().isEmpty()) {
        UT_MessageBox(UT_MessageHandler::eError, title,
                      UT_String(tr("The project folder %1 holds no project file (%2): there is nothing to export.")
                                    .arg(QDir::toNativeSeparators(path), pattern)));
        return false;
    }
    // The converter is asked for before anything is written into the
    // project's folder.
    if (QUI_ConversionInterface::GetFileConverterPath().empty()) {
        UT_MessageBox(UT_MessageHandler::eError, title,
                      UT_String(tr("The project is saved, but it cannot be exported: the tablet app's copy is made "
                                   "by the %1, which is not installed. It was looked for in %2.")
                                    .arg(tr("File Converter"),
                                         QDir::toNativeSeparators(QUI_ConversionInterface::ConverterFolder().ToQString()))));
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
        UT_MessageBox(UT_MessageHandler::eInformation, UT_String(tr("Export to Tablet App")),
                      UT_String(tr("The File Converter has made the tablet app's copy of the project in %1.")
                                    .arg(QDir::toNativeSeparators(folder.ToQString()))));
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
