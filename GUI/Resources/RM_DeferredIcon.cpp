/*
 * Gives QIcon an engine that holds a function instead of pictures, runs it when the icon is first
 * needed and forwards to the icon it returned. Make packs the maker and the optional probe into a
 * Made, which the engine owns. Drawing, measuring and adding pictures all pass through Made::Get;
 * the question whether the icon is empty goes through Made::IsNull, which can answer from the
 * probe without running the maker.
 */
#include "GUI/Resources/RM_DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

// The maker, then what it made. A copy of the engine (made when an icon
// shared by two holders is changed) copies both, so the copies stay apart.
struct Made
{
    std::function<QIcon()> maker;
    // Answers whether the icon will be empty without making it; null when
    // only making it tells.
    std::function<bool()> nullProbe;
    bool made = false;
    QIcon icon;

    bool IsNull()
    {
        // Once the icon is made it answers for itself, as Get has dropped the probe. Until then
        // the probe is asked again each time, so its answer can change.
        if (made || !nullProbe)
            return Get().isNull();
        return nullProbe();
    }

    QIcon& Get()
    {
        if (!made) {
            // Set before the maker runs, so a nested request gets the still empty icon instead of
            // running the maker again. Afterwards both functions are dropped, which frees what
            // they captured. The maker must not be empty, since calling an empty std::function
            // throws.
            made = true;
            icon = maker();
            maker = nullptr;
            nullProbe = nullptr;
        }
        return icon;
    }
};

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(Made made)
        : m_made(std::move(made))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_made.Get().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_made.Get().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_made.Get().actualSize(size, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        // The icon is made first, so the added picture joins the maker's pictures; added earlier,
        // it would be lost when Get assigns the icon.
        m_made.Get().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        m_made.Get().addFile(fileName, size, mode, state);
    }
    // A clone taken before first use carries the maker along and runs it for itself.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("RM_DeferredIcon"); }
    void virtual_hook(int id, void* data) override
    {
        switch (id) {
        case QIconEngine::AvailableSizesHook: {
            auto& sizes = *reinterpret_cast<QIconEngine::AvailableSizesArgument*>(data);
            sizes.sizes = m_made.Get().availableSizes(sizes.mode, sizes.state);
            break;
        }
        case QIconEngine::IconNameHook: *reinterpret_cast<QString*>(data) = m_made.Get().name(); break;
        case QIconEngine::IsNullHook: *reinterpret_cast<bool*>(data) = m_made.IsNull(); break;
        default: QIconEngine::virtual_hook(id, data); break;
        }
    }

private:
    Made m_made;
};

} // namespace

QIcon RM_DeferredIcon::Make(std::function<QIcon()> maker, std::function<bool()> nullProbe)
{
    Made made;
    made.maker = std::move(maker);
    made.nullProbe = std::move(nullProbe);
    // QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(std::move(made)));
}
