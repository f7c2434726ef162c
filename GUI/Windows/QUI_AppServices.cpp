/*
 * Holds the installed services object and gives the default answers about sheets and outside
 * drops. Install hands the same pointer to GUT_AppServices, so the two lookups stay in step, null
 * included.
 */
#include "GUI/Windows/QUI_AppServices.h"

#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Desktop/PLD_Sheets.h"

#include <QApplication>

namespace {
QUI_AppServices* g_services = nullptr;
}

bool QUI_AppServices::DoesWidgetHaveSheets(const QWidget* widget) const
{
    return PLD_Sheets::HasSheet(widget);
}

bool QUI_AppServices::GetPreventExternalDrop() const
{
    return QApplication::activeModalWidget() != nullptr || GUT_FileDialog::g_inFileDialog;
}

void QUI_AppServices::Install(QUI_AppServices* services)
{
    g_services = services;
    GUT_AppServices::Install(services);
}

QUI_AppServices* QUI_AppServices::Get()
{
    return g_services;
}
