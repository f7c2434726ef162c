#include "Service/LipSync/Compute/LipSyncAlgorithm.h"

#include "Service/LipSync/Recogniser/LipSincer.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundDataIterator.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace {

std::string gLastFailure;

// The codes of a clip's chunks, each placed from its own start: a full
// chunk yields a frame fewer than the 16 s it covers, so chunk k starts at
// trunc(k x 16 x fps) and a frame left between two chunks takes the code
// before it.
void PlaceChunk(std::vector<int>& all, const std::vector<int>& chunk, std::size_t index, float fps)
{
    const std::size_t start =
        std::size_t(double(index) * double(LipSyncAlgorithm::kChunkSamples) / 8000.0 * double(fps));
    if (!all.empty())
        while (all.size() < start)
            all.push_back(all.back());
    if (all.size() > start)
        all.resize(start);
    all.insert(all.end(), chunk.begin(), chunk.end());
}

} // namespace

int LipSyncAlgorithm::EstimateBuffers(const std::vector<AS_DopeSheetSoundCell*>& clips)
{
    int count = 1;
    for (const AS_DopeSheetSoundCell* c : clips) {
        if (!c || !c->GetSoundBuffer())
            continue;
        const SE_SoundBufferDesc d = c->GetSoundBuffer()->GetProperties();
        const float length = (d.m_stopTime - d.m_startTime) * float(unsigned(d.m_loopCount));
        const float x = length - 16.0f;
        count += 1;
        if (x > 0.0f)
            count += int(x / 16.0f);
    }
    return count;
}

const std::string& LipSyncAlgorithm::LastFailure()
{
    return gLastFailure;
}

void LipSyncAlgorithm::CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double fps,
                                          SE_SoundConverterProgressIntrf* progress)
{
    if (!clip)
        return;
    std::vector<AS_DopeSheetSoundCell*> clips{clip};
    CoreLipSyncCompute(clips, fps, progress);
}

void LipSyncAlgorithm::CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>& clips, double fps,
                                          SE_SoundConverterProgressIntrf* progress)
{
    if (clips.empty() || !progress)
        return;
    gLastFailure.clear();
    progress->SetBuffNumber(EstimateBuffers(clips));
    progress->Show();
    const float rate = float(fps);
    std::vector<short> samples(kChunkSamples);
    bool cancelled = false;
    {
        // Everything the recogniser allocates goes with the manager, on
        // every way out.
        LipsyncMemoryManager memory;
        struct Dispose
        {
            ~Dispose() { LipSincer::Dispose(); }
        } dispose;
        for (AS_DopeSheetSoundCell* clip : clips) {
            if (cancelled || !gLastFailure.empty())
                break;
            if (!clip)
                continue;
            clip->ClearLipSync(true);
            SE_SoundBufferIntrf* buffer = clip->GetSoundBuffer();
            SE_SoundBufferFactoryAbstract* factory = SE_SoundBufferFactoryAbstract::m_impl;
            std::unique_ptr<SE_SoundDataIteratorInterface> it(buffer && factory ? factory->GetIterator(buffer) : nullptr);
            if (!it) {
                clip->ClearLipSync(false);
                continue;
            }
            try {
                it->Begin(8000, 16, 1);
                it->Seek(0);
                std::vector<int> codes;
                std::vector<LipSincer::OneMouth_t> times;
                for (std::size_t chunk = 0;; ++chunk) {
                    unsigned long frames = kChunkSamples;
                    if (!it->FillNextBuffer(samples.data(), frames) || frames == 0)
                        break;
                    if (LipSincer::DecodeSound(samples.data(), 2 * frames, times, progress) != 0) {
                        cancelled = true;
                        break;
                    }
                    std::vector<int> chunkCodes;
                    LipSincer::TimeList2FrameList(times, rate, chunkCodes);
                    PlaceChunk(codes, chunkCodes, chunk, rate);
                }
                if (cancelled) {
                    // Emptied, and marked so that the sheet offers Recompute.
                    clip->ClearLipSync(false);
                    break;
                }
                const long start = clip->GetStartFrame();
                // The features stop 20 ms short of a chunk's end and the clip
                // holds a frame past its sound: those last frames keep the
                // last shape, so that every frame of the clip has one.
                const long frames = clip->GetStopFrame() - start;
                if (!codes.empty() && long(codes.size()) < frames && long(codes.size()) + 2 + long(fps / 10) >= frames)
                    codes.resize(std::size_t(frames), codes.back());
                for (std::size_t i = 0; i < codes.size(); ++i)
                    clip->SetLipSyncInfo(start + long(i), codes[i], false);
            } catch (const LipSyncRecogniserError& e) {
                // A recogniser failure ends the computation: clips done keep
                // their codes, this one is emptied.
                clip->ClearLipSync(false);
                gLastFailure = e.what();
            } catch (const std::exception&) {
                clip->ClearLipSync(false);
            }
        }
    }
    progress->Hide();
    if (!gLastFailure.empty())
        UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                      UT_String(QCoreApplication::translate("LipSyncAlgorithm", "Lip-sync could not be computed: %1")
                                    .arg(QString::fromStdString(gLastFailure))),
                      UT_String(), UT_String(), UT_String());
}

UT_SharedPtr<SE_SoundConverter> LS_SoundConverterFactory::Converter()
{
    return UT_SharedPtr<SE_SoundConverter>(new LipSyncAlgorithm);
}

void LS_SoundConverterFactory::Install()
{
    static LS_SoundConverterFactory factory;
    SE_SoundConverterFactory::_instance = &factory;
}
