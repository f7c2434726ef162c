/*
 * Prepares the ground the dialog and window tests share. SetUp points the bundle at the source
 * tree's resources, registers the movie window's widget and installs a maker that gives movies a
 * SilentPlayer, then fetches the movie files; TearDown takes back the maker and the resource
 * folder, which are static settings that would otherwise reach into later tests.
 */
#pragma once

// Movie fixtures made once for the folder's tests, the form resources, and
// a sound output that plays nowhere and records how it was driven.

#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/SE_SoundDataIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/MovieFiles/MovieFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace MediaDialogsTests {

// The playing flag changes only through Play and Stop and the sample position stays at 0, so a
// test can see that a movie started or stopped its sound but cannot follow its progress.
class SilentPlayer final : public MMX_SoundPlayer
{
public:
    explicit SilentPlayer(SE_SoundDataIteratorInterface* stream)
        : MMX_SoundPlayer(stream)
    {}
    void Init_impl() override {}
    void Play_impl() override { playing = true; }
    void Stop_impl() override { playing = false; }
    bool IsPlaying_impl() const override { return playing; }
    unsigned long GetCurrentSample_impl() const override { return 0; }
    void StartFrameMode_impl() override {}
    void StopFrameMode_impl() override {}
    void DoFrameMode_impl(int, void*, unsigned long) override {}

    bool playing = false;
};

inline PL_FileSpec Spec(const QString& path)
{
    return PL_FileSpec(UT_String(path));
}

inline QTemporaryDir& Folder()
{
    // The static of an inline function is one object for the whole program, so the test sources
    // share this directory. It is removed when the program exits.
    static QTemporaryDir folder;
    return folder;
}

struct MediaDialogsTest : ::testing::Test
{
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        MMX_QuickTimeWnd::RegisterWidget();
        // The lambda holds this fixture's address and must not outlive the test, which is why
        // TearDown resets it. The stream is begun here because SilentPlayer's Init_impl does
        // nothing.
        MMX_Movie::SetSoundPlayerMaker([this](SE_SoundDataIteratorInterface* stream) -> MMX_SoundPlayer* {
            stream->Begin(MMX_SoundPlayer::kRate, 16, 2);
            ++players;
            return new SilentPlayer(stream);
        });
        testsrc = MovieFixtures::TestSource(Folder().path());
        still = MovieFixtures::Still(Folder().path());
        alpha = MovieFixtures::Alpha(Folder().path());
        tone = MovieFixtures::WithTone(Folder().path());
        // An empty path stands for a movie that could not be made. Skipping here keeps the test
        // body from running, while TearDown still runs.
        if (testsrc.isEmpty() || still.isEmpty() || alpha.isEmpty() || tone.isEmpty())
            GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    }
    void TearDown() override
    {
        MMX_Movie::SetSoundPlayerMaker(nullptr);
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Runs the event loop until the condition holds or the time is up.
    static bool Until(const std::function<bool()>& condition, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition is tested before the clock: one that already holds returns true without
        // processing events, and the last batch of events is still judged before giving up.
        while (!condition()) {
            if (clock.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    QString testsrc;
    QString still;
    QString alpha;
    QString tone;
    int players = 0;
};

} // namespace MediaDialogsTests
