#include "GUI/ExposureSheet/DS_PreviewManager.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace {
DS_PreviewManager::FrameRenderer& Renderer()
{
    static DS_PreviewManager::FrameRenderer renderer;
    return renderer;
}

int Divisor(GUT_PreviewCacheInterface::eQuality quality)
{
    return quality == GUT_PreviewCacheInterface::eQuarter ? 4 : quality == GUT_PreviewCacheInterface::eHalf ? 2 : 1;
}
} // namespace

class DS_PreviewManagerPrivate
{
public:
    // Ordered by scene, then frame, then quality.
    struct CacheItemKey
    {
        AS_DopeSheetId scene = 0;
        int frame = 0;
        int quality = 0;
        bool operator<(const CacheItemKey& o) const
        {
            return std::tie(scene, frame, quality) < std::tie(o.scene, o.frame, o.quality);
        }
    };
    // The picture and when it was last used: a stamp that grows with every
    // use rather than the clock, so two uses within one millisecond keep
    // their order; what it costs is kept with it.
    struct CacheItem
    {
        QPixmap picture;
        std::uint64_t lastUsed = 0;
        std::int64_t cost = 0;
    };

    void Store(const CacheItemKey& key, const QPixmap& preview);
    void DropOldest();

    mutable std::mutex mutex;
    std::map<CacheItemKey, CacheItem> items;
    std::uint64_t clock = 0;
    std::int64_t capacity = DS_PreviewManager::kDefaultCapacity;
    std::int64_t used = 0;
};

// The oldest use goes first; the use stamp never repeats, so there are no
// ties to break.
void DS_PreviewManagerPrivate::DropOldest()
{
    auto oldest = std::min_element(items.begin(), items.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    used -= oldest->second.cost;
    items.erase(oldest);
}

// A picture larger than the whole capacity stays while it is the only one.
void DS_PreviewManagerPrivate::Store(const CacheItemKey& key, const QPixmap& preview)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = items.find(key); it != items.end()) {
        used -= it->second.cost;
        items.erase(it);
    }
    const std::int64_t cost = DS_PreviewManager::Cost(preview);
    items[key] = CacheItem{preview, ++clock, cost};
    used += cost;
    while (used > capacity && items.size() >= 2)
        DropOldest();
}

DS_PreviewManager::DS_PreviewManager()
    : d(std::make_unique<DS_PreviewManagerPrivate>())
{}

DS_PreviewManager::~DS_PreviewManager() = default;

DS_PreviewManager* DS_PreviewManager::instance()
{
    static DS_PreviewManager manager;
    return &manager;
}

std::int64_t DS_PreviewManager::GetCapacity() const
{
    return d->capacity;
}

std::int64_t DS_PreviewManager::GetUsed() const
{
    return d->used;
}

void DS_PreviewManager::SetFrameRenderer(FrameRenderer renderer)
{
    Renderer() = std::move(renderer);
}

bool DS_PreviewManager::HasFrameRenderer()
{
    return bool(Renderer());
}

void DS_PreviewManager::SetCapacity(std::int64_t units)
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    d->capacity = std::max<std::int64_t>(units, 0);
    while (d->used > d->capacity && d->items.size() >= 2)
        d->DropOldest();
}

std::int64_t DS_PreviewManager::Cost(const QPixmap& picture)
{
    const std::int64_t bits = std::int64_t(picture.width()) * picture.height() * picture.depth();
    return bits <= 24575 ? 2 : bits / 8192;
}

void DS_PreviewManager::clearCache()
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    d->items.clear();
    d->used = 0;
}

double DS_PreviewManager::usedAt() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->capacity > 0 ? double(d->used) / double(d->capacity) * 100.0 : 0.0;
}

bool DS_PreviewManager::isPreviewAvailable(const AS_DopeSheetId& scene, int frame, eQuality quality) const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->items.count({scene, frame, int(quality)}) != 0;
}

QPixmap DS_PreviewManager::getPreview(const AS_DopeSheetId& scene, int frame, eQuality quality) const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    const auto it = d->items.find({scene, frame, int(quality)});
    if (it == d->items.end())
        return QPixmap();
    it->second.lastUsed = ++d->clock;
    return it->second.picture;
}

void DS_PreviewManager::generatePreview(const AS_DopeSheetId& scene, int from, int to, eQuality quality,
                                        UT_Progress* progress)
{
    if (to < from)
        to = from;
    from = std::max(from, 0);
    const CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    const FrameRenderer& render = Renderer();
    if (!set || !render || to < from)
        return;
    const QSize size(set->GetCameraWidth() / Divisor(quality), set->GetCameraHeight() / Divisor(quality));
    if (size.isEmpty())
        return;
    // One request never renders more than the capacity holds, so it cannot
    // evict its own first frames.
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    const std::int64_t expected = pixels > 767 ? pixels / 256 : 2;
    const std::int64_t last = std::min<std::int64_t>(to, std::int64_t(from) + d->capacity / expected - 1);
    const std::int64_t count = last - from + 1;
    for (std::int64_t i = 0; i < count; ++i) {
        const int frame = static_cast<int>(from + i);
        if (progress) {
            if (progress->Cancelled())
                return;
            progress->SetMsg(
                UT_String(QCoreApplication::translate("DS_PreviewManager", "Rendering frame %1").arg(frame + 1)));
            // Not under the mutex: a paint pumped here may ask for a preview.
            progress->PeekAndPump();
        }
        const QImage image = render(scene, frame, size);
        if (progress && progress->Cancelled())
            return; // the frame the cancel interrupted is not kept
        if (!image.isNull())
            d->Store({scene, frame, int(quality)}, QPixmap::fromImage(image));
        if (progress) {
            const std::int64_t span = std::int64_t(progress->GetUpper()) - progress->GetLower();
            progress->SetPos(static_cast<unsigned>(progress->GetLower() + span * (i + 1) / count));
        }
    }
}
