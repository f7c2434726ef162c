#include "Service/Export/EX_FlashExporter.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <algorithm>

EX_FlashExporter::EX_FlashExporter() = default;
EX_FlashExporter::~EX_FlashExporter() = default;

bool EX_FlashExporter::CompressionWanted()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    return preferences && preferences->LoadUserPref(UT_String("Export"), UT_String("FlashCompression"), 0) != 0;
}

std::unique_ptr<flaMovie> EX_FlashExporter::BuildMovie() const
{
    auto movie = std::make_unique<flaMovie>();
    movie->SetFrameSize(std::clamp(CameraWidth(), 1, 8192), std::clamp(CameraHeight(), 1, 8192));
    movie->SetFrameRate(FrameRate());

    // Scene after scene, each frame on its scene's background.
    const int total = GetFrameCount();
    AS_SceneExportIterator scenes(m_frames);
    AS_CellIterator it;
    VS_RGBA background(255, 255, 255, 255);
    while (movie->GetFrameCount() < total && scenes.GetNextIterator(it)) {
        if (it.IsEmptySelection() || !it.GetDopeSheet())
            continue;
        background = it.GetDopeSheet()->GetBackgroundColor();
        const int count = std::min(int(scenes.GetExportRange(it).size()), total - movie->GetFrameCount());
        for (int i = 0; i < count; ++i) {
            movie->CreateFrames(1);
            movie->GetFrame(movie->GetFrameCount() - 1)->SetBackGroundColor(background.r, background.g, background.b,
                                                                           background.a);
        }
    }
    // Frames the scenes did not account for keep the last background.
    while (movie->GetFrameCount() < total) {
        movie->CreateFrames(1);
        movie->GetFrame(movie->GetFrameCount() - 1)->SetBackGroundColor(background.r, background.g, background.b,
                                                                       background.a);
    }
    for (int i = 1; i < movie->GetFrameCount(); ++i)
        movie->ForceBackgroundColour(i);
    return movie;
}

QByteArray EX_FlashExporter::Encode() const
{
    const std::unique_ptr<flaMovie> movie = BuildMovie();
    int width = 0;
    int height = 0;
    movie->GetFrameSize(width, height);
    flaDump writer(width);
    movie->DumpMovie(writer);
    bool compress = CompressionWanted();
    const std::vector<unsigned char> image = writer.FileImage(compress);
    return QByteArray(reinterpret_cast<const char*>(image.data()), int(image.size()));
}

bool EX_FlashExporter::WriteExport()
{
    const std::unique_ptr<flaMovie> movie = BuildMovie();
    int width = 0;
    int height = 0;
    movie->GetFrameSize(width, height);
    flaDump writer(width);
    bool compress = CompressionWanted();
    return movie->DumpMovieToFile(m_file, writer, compress);
}
