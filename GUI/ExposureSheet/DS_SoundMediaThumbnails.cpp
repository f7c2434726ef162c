/*
 * Draws small pictures for sound and media cells, building each one from scratch and keeping
 * nothing between calls. Both functions start from a picture filled with the background colour, so
 * a null level still yields a picture of the usual size. The sound one then adds an axis for each
 * channel and a box for each peak pair. The media one replaces the filled picture only after the
 * lookup, the loading and the rendering have all succeeded.
 */
#include "GUI/ExposureSheet/DS_SoundMediaThumbnails.h"

#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {
// Takes red from the low byte, so 0x0000ff is pure red; the top byte is ignored and alpha stays
// 255.
QColor Opaque(std::uint32_t colour)
{
    return QColor(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff));
}
} // namespace

QPixmap DS_SoundThumbnailMgr::GetPixmap(const AS_SoundLevel* level, int frame, std::uint32_t background)
{
    QPixmap picture(kWidth, kHeight);
    picture.fill(Opaque(background));
    AS_SoundLevel::WavePairs pairs;
    bool stereo = false;
    // With no buffer at the frame, or a format that is not valid, stereo stays false and only the
    // first value of each pair is drawn.
    if (level) {
        // The model's flag tells a clipped peak; the channels come from the
        // format of the clip's sound at the frame.
        bool clipped = false;
        level->GetWaveFormAmplitude(frame, frame, pairs, clipped);
        SE_SoundData::SoundFormat format;
        if (const SE_SoundBufferIntrf* buffer = const_cast<AS_SoundLevel*>(level)->GetBufferAt(frame))
            stereo = buffer->GetSoundFormat(format) && format.valid && format.channels >= 2;
    }
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    const int n = int(pairs.size());
    // Spreads the pairs over the 50 rows: 8 pairs give a step of 6.25, so pair 4 starts at row 25
    // and each box covers 6 rows with its stroke. Above 50 pairs the step stays 1 and the loops
    // stop at the bottom edge.
    const double step = n > 0 ? std::max(1.0, double(kHeight) / double(n)) : 1.0;
    const int rows = int(step) - 1;
    auto box = [&](int axis, int row, int halfWidth) {
        // A stroked rectangle covers one pixel more than its size each way.
        painter.drawRect(QRect(axis - halfWidth, row, 2 * halfWidth, rows));
    };
    if (stereo) {
        const int left = kWidth / 4;
        const int right = 3 * (kWidth / 4);
        painter.drawLine(left, 0, left, kHeight - 1);
        painter.drawLine(right, 0, right, kHeight - 1);
        // A peak of 128 gives a half-width of 16, so the left box runs from column 0 to 32 around
        // its axis at 16.
        const double scale = kWidth * (1.0 / 512.0);
        for (int k = 0; k < n; ++k) {
            const int row = int(k * step);
            if (row >= kHeight)
                break;
            box(left, row, std::abs(int(pairs[std::size_t(k)].first * scale)));
            box(right, row, std::abs(int(pairs[std::size_t(k)].second * scale)));
        }
    } else {
        const int axis = kWidth / 2;
        painter.drawLine(axis, 0, axis, kHeight - 1);
        // Twice the stereo scale, as the single axis has the full width to itself: a peak of 128
        // reaches 32 columns each way.
        const double scale = kWidth * (1.0 / 256.0);
        for (int k = 0; k < n; ++k) {
            const int row = int(k * step);
            if (row >= kHeight)
                break;
            box(axis, row, std::abs(int(pairs[std::size_t(k)].first * scale)));
        }
    }
    return picture;
}

QPixmap DS_MediaThumbnailMgr::GetPixmap(const AS_MediaLinkLevelObj* level, int frame, std::uint32_t background)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Opaque(background));
    const AS_MediaSequence* sequence = level ? level->GetMediaSequenceUnderSeq(frame, 1) : nullptr;
    AS_MediaObj* media = sequence ? sequence->GetMediaObj() : nullptr;
    if (media && media->Load()) {
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
        VS_FrameRenderer frames;
        frames.Setup(true, kSize, kSize, &canvas, nullptr, &renderer, 32);
        // Renders through the media scene's default camera and puts its
        // current camera and the camera's size back.
        const int inMedia = sequence->GetFrameInMediaObj(frame);
        // The sign is tested before the cast, since -1 would become a huge unsigned frame number.
        if (inMedia >= 0 && VS_RenderUtil::RenderMedia(frames, media, unsigned(inMedia)) && canvas.GetImage())
            image = canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
    }
    return QPixmap::fromImage(image);
}
