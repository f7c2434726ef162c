#include "GUI/Export/EX_WebExporter.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

EX_WebExporter::EX_WebExporter(QObject* parent)
    : QObject(parent)
{}

EX_WebExporter::~EX_WebExporter() = default;

EX_WebExporter* EX_WebExporter::Create(Service service, const PL_FileSpec&, double)
{
    // The services' uploads are not built yet: the movie stays written and
    // the user hears that it went nowhere.
    const char* text = service == eVideoSharing ? "Uploading to YouTube is not available yet."
                                                : "Uploading to Facebook is not available yet.";
    UT_InfoMessage(UT_String(QCoreApplication::translate("EX_WebExporter", text)));
    return nullptr;
}
