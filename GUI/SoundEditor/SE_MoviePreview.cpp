/*
 * Pulls pictures from the video reader one at a time and paints the newest one centred on black.
 * Load opens the file and goes through Rewind to NextPicture, the same step the timer calls while
 * playing, so m_image and m_shown advance together there. Painting uses m_image alone and does not
 * touch the reader.
 */
#include "GUI/SoundEditor/SE_MoviePreview.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

SE_MoviePreview::SE_MoviePreview(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SE_MoviePreview::NextPicture);
    setMinimumSize(160, 120);
}

SE_MoviePreview::~SE_MoviePreview() = default;

bool SE_MoviePreview::Load(const QString& path)
{
    Stop();
    m_image = QImage();
    m_shown = 0;
    m_path = path;
    const bool loaded = !path.isEmpty() && m_reader.Open(path);
    if (loaded)
        Rewind();
    update();
    return loaded;
}

void SE_MoviePreview::Play()
{
    if (!m_reader.IsOpen())
        return;
    const double rate = m_reader.FrameRate() > 0 ? m_reader.FrameRate() : 24.0;
    // The timer takes whole milliseconds: 24 pictures a second give 41.67, rounded to 42. The
    // floor of 1 keeps a very high rate from becoming a zero interval.
    m_timer->start(std::max(1, int(std::lround(1000.0 / rate))));
}

void SE_MoviePreview::Stop()
{
    m_timer->stop();
}

bool SE_MoviePreview::IsPlaying() const
{
    return m_timer->isActive();
}

void SE_MoviePreview::Rewind()
{
    if (!m_reader.IsOpen())
        return;
    // Cleared before the first picture is read, so the count stands at 1 after a successful
    // rewind.
    m_shown = 0;
    // A file that cannot seek is read again from its start.
    if (!m_reader.Rewind() && !m_reader.Open(m_path))
        return;
    NextPicture();
}

void SE_MoviePreview::NextPicture()
{
    QImage next = m_reader.ReadFrame();
    if (next.isNull()) {
        // The last picture stays up once the movie has ended.
        m_timer->stop();
        return;
    }
    m_image = std::move(next);
    ++m_shown;
    update();
}

QSize SE_MoviePreview::sizeHint() const
{
    if (m_reader.IsOpen())
        return QSize(m_reader.Width(), m_reader.Height()).scaled(480, 360, Qt::KeepAspectRatio);
    return QSize(320, 240);
}

void SE_MoviePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    // A 1600x900 picture in a 400x400 widget becomes 400x225 and starts at y 87.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
