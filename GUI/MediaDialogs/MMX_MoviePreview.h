#pragma once

// MMX_MoviePreview: a short movie held in memory, shown in a movie window
// with a play/stop button ("previewPlay") beneath; its sound plays with it.
// The movie components' settings dialogs show the export's preview movie
// through it once Install has run (at start-up).

#include <QByteArray>
#include <QWidget>

#include <memory>

class MMX_Movie;
class MMX_QuickTimeWnd;
class QToolButton;

class MMX_MoviePreview : public QWidget
{
    Q_OBJECT

public:
    // Null when the bytes hold no movie the player reads.
    static MMX_MoviePreview* Create(const QByteArray& movie, QWidget* parent);
    // The player of the movie-export dialogs' previews.
    static void Install();

    ~MMX_MoviePreview() override;

    MMX_Movie* Movie() const { return m_movie.get(); }
    MMX_QuickTimeWnd* MovieWindow() const { return m_window; }
    QToolButton* PlayButton() const { return m_play; }

private:
    MMX_MoviePreview(std::unique_ptr<MMX_Movie> movie, QWidget* parent);
    void SyncButton();

    std::unique_ptr<MMX_Movie> m_movie;
    MMX_QuickTimeWnd* m_window = nullptr;
    QToolButton* m_play = nullptr;
};
