/*
 * Hands the parent to QObject, whose destructor then deletes this object.
 */
#include "Service/Export/EX_WebExporter.h"

EX_WebExporter::EX_WebExporter(QObject* parent)
    : QObject(parent)
{}

EX_WebExporter::~EX_WebExporter() = default;
