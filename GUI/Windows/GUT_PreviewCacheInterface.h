#pragma once

// GUT_PreviewCacheInterface: the application-wide cache of rendered frame
// previews as the effect preview window sees it. The exposure sheet owns
// the cache and installs it at start-up; without one nothing is cached and
// nothing can be rendered.

#include "Service/Persistence/AS_DopeSheetId.h"

class QPixmap;
class UT_Progress;

class GUT_PreviewCacheInterface
{
public:
    // Quarter, half and full camera size.
    enum eQuality { eQuarter = 0, eHalf = 1, eFull = 2 };

    virtual ~GUT_PreviewCacheInterface() = default;

    virtual void clearCache() = 0;
    // The fill level in percent of the cache's memory budget.
    virtual double usedAt() const = 0;
    virtual bool isPreviewAvailable(const AS_DopeSheetId& scene, int frame, eQuality quality) const = 0;
    // The cached preview, or a null pixmap.
    virtual QPixmap getPreview(const AS_DopeSheetId& scene, int frame, eQuality quality) const = 0;
    // Renders the frames from `from` to `to` into the cache, reporting
    // through `progress` and stopping between frames once it is cancelled.
    virtual void generatePreview(const AS_DopeSheetId& scene, int from, int to, eQuality quality,
                                 UT_Progress* progress) = 0;

    // Not owned; null uninstalls.
    static void Install(GUT_PreviewCacheInterface* cache);
    static GUT_PreviewCacheInterface* Get();
};
