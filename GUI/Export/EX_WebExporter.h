#pragma once

// EX_WebExporter: the upload of an exported movie to a web video service,
// which goes on after the export dialog has closed; the application owns
// it and deletes it at the next export or at exit.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QObject>

class EX_WebExporter : public QObject
{
    Q_OBJECT

public:
    enum Service
    {
        eVideoSharing,
        eSocialVideo,
    };

    explicit EX_WebExporter(QObject* parent = nullptr);
    ~EX_WebExporter() override;

    // The upload of `movie` (`seconds` long) to the service, started; null
    // when none could start (the user has been told why).
    static EX_WebExporter* Create(Service service, const PL_FileSpec& movie, double seconds);

    // Whether an upload still runs.
    virtual bool IsUploading() const { return false; }
};
