#pragma once

// SE_MoviePreview: plays a movie file's pictures at the movie's rate,
// scaled to fit, without its sound: the recorder times a voice to it.

#include "Platform/Movies/PLMV_VideoReader.h"

#include <QImage>
#include <QWidget>

class QTimer;

class SE_MoviePreview : public QWidget
{
    Q_OBJECT

public:
    explicit SE_MoviePreview(QWidget* parent = nullptr);
    ~SE_MoviePreview() override;

    // False when the file holds no picture to show; the preview stays blank.
    bool Load(const QString& path);
    bool IsLoaded() const { return m_reader.IsOpen(); }
    // From the current picture on; nothing without a movie.
    void Play();
    void Stop();
    // Back to the first picture, which is shown.
    void Rewind();
    bool IsPlaying() const;
    // Pictures shown since the last rewind.
    int FramesShown() const { return m_shown; }
    const QImage& CurrentImage() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void NextPicture();

    PLMV_VideoReader m_reader;
    QTimer* m_timer = nullptr;
    QString m_path;
    QImage m_image;
    int m_shown = 0;
};
