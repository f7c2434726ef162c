// Movie bytes read by the movie layer's reader from memory, as the movie
// import and the players read them: the container, the picture stream's
// claimed size against the largest bitmap allowed, then up to 200 pictures
// decoded in order, one seek, and the picture at the end.

#include "Platform/Movies/PLMV_VideoReader.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>

namespace {
constexpr int kMaxFrames = 200;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PLMV_VideoReader reader;
    reader.SetMaxPictureBytes(UT_PreferenceAccess::kDefaultMaximumSingleBitmapSize);
    if (!reader.OpenMemory(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    if (reader.Width() <= 0 || reader.Height() <= 0)
        CvnFuzz::Fail("a movie without a picture size was opened");
    double last = -1;
    for (int i = 0; i < kMaxFrames; ++i) {
        double at = 0;
        const QImage picture = reader.ReadFrame(&at);
        if (picture.isNull())
            break;
        if (qint64(picture.sizeInBytes()) > UT_PreferenceAccess::kDefaultMaximumSingleBitmapSize)
            CvnFuzz::Fail("a picture above the size limit was decoded");
        if (at < 0)
            CvnFuzz::Fail("a picture before the movie's start");
        last = at;
    }
    reader.PictureAt(last > 0 ? last / 2 : 0.0);
    reader.ReadFrame();
    reader.PictureAt(reader.Duration());
    return 0;
}
