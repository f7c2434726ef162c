/*
 * Shows a movie held in memory in a small window with one button that plays and stops it. Create
 * opens the movie first and builds the widget only if that works, and Install registers Create
 * with the movie export. The widget owns the movie while the window merely borrows it. The button
 * follows the window's real state through SyncButton, which runs after each toggle and on a timer.
 */
#include "GUI/MediaDialogs/MMX_MoviePreview.h"

#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "Platform/Movies/PLMV_MovieExport.h"

#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The preview's size in the dialog; the movie is letterboxed into it.
constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 180;

} // namespace

MMX_MoviePreview* MMX_MoviePreview::Create(const QByteArray& movie, QWidget* parent)
{
    std::unique_ptr<MMX_Movie> opened = MMX_Movie::OpenMemory(movie);
    if (!opened)
        return nullptr;
    return new MMX_MoviePreview(std::move(opened), parent);
}

// Until this has run, the export has no player from here. A null result of Create is passed on to
// it.
void MMX_MoviePreview::Install()
{
    PLMV_MovieExport::SetPreviewPlayerMaker(
        [](const QByteArray& movie, QWidget* parent) -> QWidget* { return Create(movie, parent); });
}

MMX_MoviePreview::MMX_MoviePreview(std::unique_ptr<MMX_Movie> movie, QWidget* parent)
    : QWidget(parent)
    , m_movie(std::move(movie))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_window = new MMX_QuickTimeWnd(this);
    m_window->setObjectName(QStringLiteral("previewMovie"));
    m_window->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_window->SetMovie(m_movie.get());
    layout->addWidget(m_window, 0, Qt::AlignHCenter);
    m_play = new QToolButton(this);
    m_play->setObjectName(QStringLiteral("previewPlay"));
    m_play->setCheckable(true);
    m_play->setText(tr("Play"));
    m_play->setToolTip(tr("Play the preview"));
    layout->addWidget(m_play, 0, Qt::AlignHCenter);
    // Asking the window first means that a toggle matching its state starts or stops nothing. The
    // closing SyncButton pops the button back up if playing did not start.
    connect(m_play, &QToolButton::toggled, this, [this](bool on) {
        if (on && !m_window->MovieIsPlaying())
            m_window->Play();
        else if (!on && m_window->MovieIsPlaying())
            m_window->Stop();
        SyncButton();
    });
    // The button pops back up when the second is over.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &MMX_MoviePreview::SyncButton);
    // Polls ten times a second, so the button follows the end of the movie with a delay of about
    // 100 ms.
    watch->start(100);
}

MMX_MoviePreview::~MMX_MoviePreview()
{
    // The window borrows the movie: it lets go first.
    m_window->Stop();
    // Members are destroyed before QWidget deletes its children, so without this the window would
    // outlive the movie it points to.
    m_window->SetMovie(nullptr);
}

void MMX_MoviePreview::SyncButton()
{
    const bool playing = m_window->MovieIsPlaying();
    if (m_play->isChecked() != playing) {
        // Otherwise setChecked would fire toggled and run the play/stop handler again from inside
        // the update.
        const QSignalBlocker quiet(m_play);
        m_play->setChecked(playing);
    }
    m_play->setText(playing ? tr("Stop") : tr("Play"));
}
