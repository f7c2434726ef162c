/*
 * Holds one frame as a heap-allocated QImage behind a recursive mutex, with a reference count that
 * deletes the buffer. The format is settled at construction, setSize then allocates pixels for it
 * or setObject hands in a finished image, and pixels gives access by row. A new buffer starts with
 * a count of zero, so its first user calls incRef before any decRef.
 */
#include "Service/Acquisition/IMA_PixelData_QImage.h"

#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <QMutexLocker>

#include <atomic>

namespace {

std::atomic<int> g_liveBuffers{0};

} // namespace

// The session's order decides, not a preference here. The list ends at a zero entry; without a
// session or a list there is no format.
unsigned long long IMA_PixelData_QImage::AgreedFormat(IMA_SessionInterface* session)
{
    const unsigned long long* formats = session ? session->supportedPixelFormats() : nullptr;
    for (; formats && *formats; ++formats)
        if (*formats == kIMA_FormatARGB32 || *formats == kIMA_FormatRGB32 || *formats == kIMA_FormatImageObject)
            return *formats;
    return kIMA_FormatNone;
}

IMA_PixelData_QImage::IMA_PixelData_QImage(IMA_SessionInterface* session)
    : IMA_PixelData_QImage(AgreedFormat(session))
{}

// The other constructor delegates to this one, so each buffer is counted once.
IMA_PixelData_QImage::IMA_PixelData_QImage(unsigned long long format)
    : m_format(format)
{
    ++g_liveBuffers;
}

IMA_PixelData_QImage::~IMA_PixelData_QImage()
{
    delete m_image;
    --g_liveBuffers;
}

int IMA_PixelData_QImage::LiveCount()
{
    return g_liveBuffers;
}

void IMA_PixelData_QImage::incRef()
{
    QMutexLocker locker(&m_lock);
    ++m_refCount;
}

void IMA_PixelData_QImage::decRef()
{
    bool last = false;
    {
        QMutexLocker locker(&m_lock);
        // Decided under the lock, acted on after it: the mutex is a member and must be released
        // before the object goes.
        last = --m_refCount == 0;
    }
    if (last)
        delete this;
}

IMA_PixelData* IMA_PixelData_QImage::createCompatible() const
{
    return new IMA_PixelData_QImage(m_format);
}

// Copies the pixels deeply, so later writes to either buffer don't reach the other.
IMA_PixelData* IMA_PixelData_QImage::clone() const
{
    auto* copy = new IMA_PixelData_QImage(m_format);
    QMutexLocker locker(&m_lock);
    if (m_image)
        copy->m_image = new QImage(m_image->copy());
    return copy;
}

void IMA_PixelData_QImage::lock()
{
    m_lock.lock();
}

void IMA_PixelData_QImage::unlock()
{
    m_lock.unlock();
}

// Takes no lock itself, so callers hold lock() while they use the rows; setSize or setObject could
// delete the image meanwhile. With a height of 480, rows 0 to 479 are valid.
void* IMA_PixelData_QImage::pixels(unsigned int row)
{
    if (!m_image || m_image->isNull() || row >= unsigned(m_image->height()))
        return nullptr;
    return m_image->scanLine(int(row));
}

unsigned long long IMA_PixelData_QImage::width() const
{
    return m_image ? unsigned(m_image->width()) : 0;
}

unsigned long long IMA_PixelData_QImage::height() const
{
    return m_image ? unsigned(m_image->height()) : 0;
}

unsigned long long IMA_PixelData_QImage::bytesPerPixel() const
{
    return m_image ? unsigned(m_image->depth() / 8) : 0;
}

unsigned long long IMA_PixelData_QImage::bytesPerLine() const
{
    return m_image ? unsigned(m_image->bytesPerLine()) : 0;
}

// Only the two RGB formats allocate here; with others m_image stays null. It doesn't lock, and
// setSize calls it with the mutex held.
bool IMA_PixelData_QImage::createImage(unsigned long long format, unsigned long long width, unsigned long long height)
{
    delete m_image;
    m_image = nullptr;
    if (format == kIMA_FormatRGB32)
        m_image = new QImage(int(width), int(height), QImage::Format_RGB32);
    else if (format == kIMA_FormatARGB32)
        m_image = new QImage(int(width), int(height), QImage::Format_ARGB32);
    m_format = format;
    return true;
}

void IMA_PixelData_QImage::setSize(unsigned long long width, unsigned long long height)
{
    QMutexLocker locker(&m_lock);
    // A zero side would make a null QImage, so 0 x 480 becomes 1 x 480.
    width = width ? width : 1;
    height = height ? height : 1;
    // QImage sizes are ints; a driver asking for more gets no pixels.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        createImage(m_format, 0, 0);
        return;
    }
    // An unchanged size keeps the image and its contents.
    if (!m_image || unsigned(m_image->width()) != width || unsigned(m_image->height()) != height)
        createImage(m_format, width, height);
}

// Takes ownership: the object must be a QImage made with new, or null.
void IMA_PixelData_QImage::setObject(void* object)
{
    QMutexLocker locker(&m_lock);
    delete m_image;
    m_image = static_cast<QImage*>(object);
}

QImage IMA_PixelData_QImage::image() const
{
    QMutexLocker locker(&m_lock);
    return m_image ? *m_image : QImage();
}
