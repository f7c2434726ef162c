#pragma once

// DS_PreviewManager: the application-wide cache of rendered frame previews,
// by scene, frame and quality (a quarter, half or full camera size). It
// renders on request, no more frames per request than its capacity holds,
// and makes room by dropping the previews used longest ago. Sizes count in
// units of 1 KiB. The frames are drawn by the frame renderer that the
// compositing layer installs; without one nothing is rendered.

#include "GUI/Windows/GUT_PreviewCacheInterface.h"

#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>

class DS_PreviewManagerPrivate;
class QImage;
class QSize;

class DS_PreviewManager : public GUT_PreviewCacheInterface
{
public:
    // Draws one frame of a scene at the given size; a null image when it cannot.
    using FrameRenderer = std::function<QImage(const AS_DopeSheetId& scene, int frame, const QSize& size)>;

    static DS_PreviewManager* instance();

    void clearCache() override;
    double usedAt() const override;
    bool isPreviewAvailable(const AS_DopeSheetId& scene, int frame, eQuality quality) const override;
    QPixmap getPreview(const AS_DopeSheetId& scene, int frame, eQuality quality) const override;
    // The frames come at the open project's camera size divided by the
    // quality's divisor; frames before 0 are skipped.
    void generatePreview(const AS_DopeSheetId& scene, int from, int to, eQuality quality,
                         UT_Progress* progress) override;

    static void SetFrameRenderer(FrameRenderer renderer);
    static bool HasFrameRenderer();
    // 204800 units (200 MiB) unless set otherwise.
    static constexpr std::int64_t kDefaultCapacity = 204800;
    void SetCapacity(std::int64_t units);
    std::int64_t GetCapacity() const;
    std::int64_t GetUsed() const;
    // What a picture costs in units: 2 up to 24575 bits, else bits / 8192.
    static std::int64_t Cost(const QPixmap& picture);

private:
    DS_PreviewManager();
    ~DS_PreviewManager() override;

    // The cache itself: its items by key, its use stamps and its size.
    std::unique_ptr<DS_PreviewManagerPrivate> d;
};
