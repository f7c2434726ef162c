#include "GUI/ExposureSheet/DS_PreviewManager.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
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

DS_PreviewManager* DS_PreviewManager::instance()
{
    static DS_PreviewManager manager;
    return &manager;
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
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_capacity = std::max<std::int64_t>(units, 0);
    while (m_used > m_capacity && m_entries.size() >= 2)
        DropOldest();
}

std::int64_t DS_PreviewManager::Cost(const QPixmap& picture)
{
    const std::int64_t bits = std::int64_t(picture.width()) * picture.height() * picture.depth();
    return bits <= 24575 ? 2 : bits / 8192;
}

void DS_PreviewManager::clearCache()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_used = 0;
}

double DS_PreviewManager::usedAt() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_capacity > 0 ? double(m_used) / double(m_capacity) * 100.0 : 0.0;
}

bool DS_PreviewManager::isPreviewAvailable(const AS_DopeSheetId& scene, int frame, eQuality quality) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.count(Key(scene, frame, quality)) != 0;
}

QPixmap DS_PreviewManager::getPreview(const AS_DopeSheetId& scene, int frame, eQuality quality) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(Key(scene, frame, quality));
    if (it == m_entries.end())
        return QPixmap();
    it->second.lastUse = ++m_clock;
    return it->second.preview;
}

// The oldest use goes first; the use counter never repeats, so there are
// no ties to break.
void DS_PreviewManager::DropOldest()
{
    auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    m_used -= oldest->second.cost;
    m_entries.erase(oldest);
}

// A picture larger than the whole capacity stays while it is the only one.
void DS_PreviewManager::Store(const Key& key, const QPixmap& preview)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        m_used -= it->second.cost;
        m_entries.erase(it);
    }
    const std::int64_t cost = Cost(preview);
    m_entries[key] = Entry{preview, ++m_clock, cost};
    m_used += cost;
    while (m_used > m_capacity && m_entries.size() >= 2)
        DropOldest();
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
    const std::int64_t last = std::min<std::int64_t>(to, std::int64_t(from) + m_capacity / expected - 1);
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
            Store(Key(scene, frame, quality), QPixmap::fromImage(image));
        if (progress) {
            const std::int64_t span = std::int64_t(progress->GetUpper()) - progress->GetLower();
            progress->SetPos(static_cast<unsigned>(progress->GetLower() + span * (i + 1) / count));
        }
    }
}
