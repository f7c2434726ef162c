/*
 * Runs an export in two steps that share the protected members: PrepareExport stores file, frames
 * and format, and DoExport reports progress and then has WriteExport store the bytes from the
 * subclass's Encode. The camera size and frame rate are read from the stored frames' animation
 * set, or are 0 without one.
 */
#include "Service/Export/EX_ExporterBase.h"

#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QFile>
#include <algorithm>
#include <QSaveFile>

EX_ExporterBase::~EX_ExporterBase() = default;

bool EX_ExporterBase::PrepareExport(unsigned long format, const PL_FileSpec& file,
                                    const AS_SceneExportIterator& frames, VL_DrawingView*, Settings, UT_Dialog*, int,
                                    VideoType)
{
    // Decided anew on each call, so a failed preparation also disarms an earlier good one.
    m_prepared = file.IsValid() && frames.GetTotalNbOfFrames() > 0 && frames.GetAnimationSet();
    m_file = file;
    m_frames = frames;
    m_format = format;
    return m_prepared;
}

int EX_ExporterBase::CameraWidth() const
{
    return m_frames.GetAnimationSet() ? m_frames.GetAnimationSet()->GetCameraWidth() : 0;
}

int EX_ExporterBase::CameraHeight() const
{
    return m_frames.GetAnimationSet() ? m_frames.GetAnimationSet()->GetCameraHeight() : 0;
}

int EX_ExporterBase::FrameRate() const
{
    return m_frames.GetAnimationSet() ? m_frames.GetAnimationSet()->GetFrameRate() : 0;
}

bool EX_ExporterBase::DoExport(UT_Progress* progress, UT_String*, const int&, VideoType)
{
    if (!m_prepared)
        return false;
    // At least 1, so the progress still moves without a camera height. At 1080 the third frame
    // reports 3240.
    const unsigned height = unsigned(std::max(CameraHeight(), 1));
    for (int frame = 0; frame < GetFrameCount(); ++frame) {
        if (progress) {
            progress->SetPos(unsigned(frame + 1) * height);
            progress->PeekAndPump();
            // Cancelling is possible only in this loop, before WriteExport has opened anything.
            if (progress->Cancelled())
                return false;
        }
    }
    return WriteExport();
}

bool EX_ExporterBase::DoExport(UT_Progress*, UT_String*, const int&, VideoType, UT_String, UT_String)
{
    return false;
}

bool EX_ExporterBase::CanUseFileNameFor(unsigned long, const UT_String&)
{
    return true;
}

bool EX_ExporterBase::WriteExport()
{
    // Written whole or not at all: a cancelled or failed write leaves no file.
    QSaveFile out(m_file.GetFilePath().ToQString());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check here: QSaveFile remembers a write error, and commit then fails and
    // keeps the old file.
    out.write(Encode());
    return out.commit();
}
