#pragma once

#include "Service/Export/EX_ExporterBase.h"

#include <QObject>

// A video-sharing exporter whose upload goes on after the export dialog has
// closed; its owner deletes it. This build uploads nothing, so it never
// outlives its export with work left.
class EX_WebExporter : public QObject
{
    Q_OBJECT

public:
    explicit EX_WebExporter(QObject* parent = nullptr);
    ~EX_WebExporter() override;

    // Whether an upload still runs.
    bool IsUploading() const { return false; }
};
