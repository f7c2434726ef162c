#include "GUI/Windows/GUT_FileDialog.h"

#include "Service/UtilitiesSrv/PL_FileUtil.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
GUT_FileDialog::SaveAsScript& Script()
{
    static GUT_FileDialog::SaveAsScript script;
    return script;
}
} // namespace

void GUT_FileDialog::SetSaveAsScript(SaveAsScript script)
{
    Script() = std::move(script);
}

PL_FileSpec GUT_FileDialog::GetSaveAsFileName(const PL_FileSpec& startFolder, const UT_String& proposedName,
                                              const UT_String& filter, const UT_String&, QWidget* parent, const char*,
                                              const UT_String& caption)
{
    if (Script())
        return Script()(startFolder, proposedName, caption);
    QString start = startFolder.GetFilePath().ToQString();
    if (!proposedName.empty())
        start += "/" + proposedName.ToQString();
    for (;;) {
        const QString chosen = QFileDialog::getSaveFileName(parent, caption.ToQString(), start, filter.ToQString());
        if (chosen.isEmpty())
            return PL_FileSpec();
        const UT_String name(QFileInfo(chosen).fileName());
        if (ValidateFileName(name))
            return PL_FileSpec(UT_String(chosen));
        UT_MessageBox(UT_MessageHandler::eError, caption,
                      UT_FormatMessage(UT_String(QCoreApplication::translate(
                                           "GUT_FileDialog", "%1$S\n\rThe above filename is invalid.\n[E1104]")),
                                       name));
        start = chosen;
    }
}
