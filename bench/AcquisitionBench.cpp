// Image acquisition measured beside its peers on the same data.

#include "Platform/Desktop/KAPP_Application.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_Filters.h"
#include "Service/Acquisition/IMA_DeviceManagerSocket.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/IMA_PixelData_QImage.h"
#include "Service/Acquisition/IMA_Session.h"
#include "Service/Acquisition/UT_BitmapAccumulator.h"
#include "Service/Acquisition/UT_TWAIN.h"
#include "TestSupport/Scanner/CvnTestScanner.h"
#include "bench/BenchRatios.h"

#include <QBuffer>
#include <QDataStream>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QProcess>
#include <QSemaphore>

#include <atomic>
#include <random>
#include <thread>
#include <QProcessEnvironment>
#include <QPushButton>

#if CVN_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Fills a record with 50 entries of each of four kinds, chosen by i % 4: key_0 is the integer 0,
// key_1 the double 0.5, key_2 a string and key_3 the pair 640, 480. The contents are fixed, so
// both record benchmarks work on equal data.
IMA_ParametersImpl Record200()
{
    IMA_ParametersImpl record;
    for (int i = 0; i < 200; ++i) {
        const QByteArray key = "key_" + QByteArray::number(i);
        switch (i % 4) {
        case 0:
            record.setInteger(key.constData(), i, 0);
            break;
        case 1:
            record.setDouble(key.constData(), i * 0.5, 0);
            break;
        case 2:
            record.setString(key.constData(), "a value of some length", 0);
            break;
        default:
            record.setUIntegerPair(key.constData(), {640, 480}, 0);
        }
    }
    return record;
}

void BM_RecordSaveLoad(benchmark::State& state)
{
    const IMA_ParametersImpl record = Record200();
    // Kept across iterations, so from the second one on load meets a record that was loaded
    // before.
    IMA_ParametersImpl other;
    for (auto _ : state) {
        unsigned long long size = 0;
        // The save reports the block's length through size, and load needs both.
        const void* block = record.save(size);
        other.load(block, size);
        benchmark::DoNotOptimize(other.values().size());
    }
}

void BM_QDataStreamMap(benchmark::State& state)
{
    // The map is taken once, outside the loop, so that turning the record into a map isn't part of
    // the measured time.
    const QVariantMap map = Record200().values();
    for (auto _ : state) {
        QByteArray bytes;
        {
            // The inner scope ends the writing stream before the bytes are read back.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            out << QVariant(map);
        }
        QDataStream in(bytes);
        // Reader and writer must name the same stream version, or the bytes could be read by other
        // rules than they were written by.
        in.setVersion(QDataStream::Qt_5_15);
        QVariant read;
        in >> read;
        const QVariantMap back = read.toMap();
        benchmark::DoNotOptimize(back.size());
    }
}

// Kept as text because scanimage takes it as an argument; the dialog script turns it into the
// number 600. Both scans thus share one resolution.
const char* const kDpi = "600";

// Plays the user's part in the scan dialog. The settings must be in place before the scan button
// is clicked, and the close button comes last. The children are looked up by object name, so those
// names have to exist in the dialog.
void ScanOnce(QDialog* dialog)
{
    dialog->findChild<QComboBox*>("mode")->setCurrentText("Color");
    dialog->findChild<QComboBox*>("depth")->setCurrentText("8");
    dialog->findChild<QDoubleSpinBox*>("resolution")->setValue(QString(kDpi).toDouble());
    dialog->findChild<QPushButton*>("scan")->click();
    dialog->findChild<QPushButton*>("close")->click();
}

void BM_ScanThroughTwain(benchmark::State& state)
{
    CvnUseSaneTestBackend();
    PLSC_UseDialogScriptForTests(&ScanOnce);
    for (auto _ : state) {
        UT_BitmapAccumulator accumulator;
        UT_TWAIN* twain = UT_TWAIN::CreateInstance();
        // SkipWithError only marks the run as failed and doesn't leave the loop, so each use is
        // followed by a break.
        if (!twain || twain->openDS() != 0) {
            state.SkipWithError("no SANE test device");
            break;
        }
        twain->enableDS(&accumulator);
        twain->closeCurrentState();
        // Without this check a scan that delivered nothing would be reported as a very fast one.
        if (accumulator.Bitmaps().size() != 1) {
            state.SkipWithError("no page");
            break;
        }
    }
    // The breaks above lead here as well, so the script is taken out after a failed run too.
    PLSC_UseDialogScriptForTests(nullptr);
}

// The peer scan runs the command-line program, so starting a process is part of each measured
// iteration.
void BM_ScanImageRaw(benchmark::State& state)
{
    CvnUseSaneTestBackend();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SANE_CONFIG_DIR", QString::fromStdString(CvnSaneConfigDir()));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start("scanimage", {"-d", "test:0", "--mode", "Color", "--depth", "8", "--resolution", kDpi,
                                    "--format=pnm"});
        process.waitForFinished(120000);
        // At three bytes a pixel the limit is about 333,000 pixels. A program that didn't start or
        // gave only an error leaves the output short, and so ends up here.
        if (process.readAllStandardOutput().size() < 1000000) {
            state.SkipWithError("scanimage gave no page");
            break;
        }
    }
}

// A session object that only offers the program's frame format.
struct QuietSession : IMA_SessionInterface
{
    bool queryPropertyList(IMA_Parameters*) const override { return false; }
    bool queryProperties(IMA_Parameters const*, IMA_Parameters*) const override { return false; }
    void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
    unsigned long long const* supportedPixelFormats() const override
    {
        // Static, because the caller gets a bare pointer that must stay valid after the return.
        static const unsigned long long formats[] = {kIMA_FormatRGB32, 0};
        return formats;
    }
    void preview(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    void capture(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    bool cancelCapture(IMA_Parameters const*, IMA_Parameters*) override { return false; }
    void startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override {}
    void close(IMA_Parameters*) override {}
    void showProperties(void*) override {}
    eMediaStatus mediaStarded() override { return eMediaUnknown; }
    void setMediaStarted(eMediaStatus) override {}
};

// Frames per iteration in both frame benchmarks. The reported time is for the whole batch: 20 ms
// would mean 2 microseconds a frame.
constexpr int kFrames = 10000;

// A driver thread posts each preview frame once the last one was handled,
// so that none is dropped; the GUI thread handles them in its event loop.
void BM_SocketPreviewFrames(benchmark::State& state)
{
    KAPP_Application::setupMainThread();
    IMA_DeviceManager manager(true);
    auto* object = new QuietSession;
    IMA_Session session(nullptr, nullptr, object, nullptr);
    QMetaObject::invokeMethod(&manager, "sessionCreated", Q_ARG(IMA_Session*, &session));
    // Starts at zero, so the driver's first acquire waits until the first frame was handled.
    QSemaphore handled;
    int seen = 0;
    QObject::connect(&session, qOverload<IMA_PixelData*>(&IMA_Session::previewed), [&](IMA_PixelData*) {
        ++seen;
        handled.release();
    });
    auto* frame = new IMA_PixelData_QImage(object);
    // Holds one reference for the whole benchmark, given back after the loop, so the frame
    // outlives each single delivery.
    frame->incRef();
    frame->setSize(64, 36);
    IMA_ParametersImpl result;
    result.setInteger("type", 1, 0);
    for (auto _ : state) {
        seen = 0;
        // Written by the driver thread and read by this one, hence atomic.
        std::atomic<bool> done{false};
        std::thread driver([&] {
            for (int i = 0; i < kFrames; ++i) {
                manager.socket()->sessionCapture(object, &result, frame, false);
                // Waiting here keeps at most one frame on its way at a time.
                handled.acquire();
            }
            done = true;
        });
        // Processing without waiting returns when no event is left, so the flag is looked at
        // again. A call that waits for events could sleep on after the last frame, since setting
        // the flag posts none.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The thread uses locals of this iteration by reference, so it must end before they go.
        driver.join();
        QCoreApplication::processEvents();
    }
    frame->decRef();
}

// The peer: the same pointer carried by a queued invokeMethod.
void BM_QueuedInvokeFrames(benchmark::State& state)
{
    // Lives in this thread, so the calls queued to it run in the event loop below, not in the
    // driver.
    QObject receiver;
    QSemaphore handled;
    int seen = 0;
    IMA_ParametersImpl result;
    result.setInteger("type", 1, 0);
    auto* frame = new IMA_PixelData_QImage(nullptr);
    frame->incRef();
    for (auto _ : state) {
        seen = 0;
        std::atomic<bool> done{false};
        std::thread driver([&] {
            for (int i = 0; i < kFrames; ++i) {
                // Each call carries its own copy of the result and deletes it when handled, so the
                // copy's pointer is captured by value.
                IMA_Parameters* copy = result.clone(false);
                // One reference for each queued call, dropped by the handler, on top of the one
                // held for the whole benchmark.
                frame->incRef();
                QMetaObject::invokeMethod(
                    &receiver,
                    [&, copy] {
                        ++seen;
                        delete copy;
                        frame->decRef();
                        // Released last, so the driver goes on only after the copy and the
                        // reference were given up.
                        handled.release();
                    },
                    Qt::QueuedConnection);
                handled.acquire();
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        driver.join();
        QCoreApplication::processEvents();
    }
    frame->decRef();
}


// A 640 x 360 preview frame: a green screen with a noisy red figure.
const QImage& PreviewFrame()
{
    // Built at first use and then shared by the keying benchmarks. The generator has a fixed seed,
    // so the noise doesn't change from run to run.
    static const QImage frame = [] {
        QImage image(640, 360, QImage::Format_ARGB32);
        std::mt19937 noise(7);
        std::uniform_int_distribution<int> jitter(-12, 12);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // An ellipse around the centre: the factor 4 on the vertical part halves its
                // height. On row 180 it covers x from 171 to 469, and in column 320 y from 106 to
                // 254.
                const bool figure = (x - 320) * (x - 320) + (y - 180) * (y - 180) * 4 < 150 * 150;
                const int r = figure ? 200 : 30, g = figure ? 40 : 220, b = figure ? 50 : 40;
                image.setPixel(x, y, qRgb(std::clamp(r + jitter(noise), 0, 255), std::clamp(g + jitter(noise), 0, 255),
                                          std::clamp(b + jitter(noise), 0, 255)));
            }
        return image;
    }();
    return frame;
}

// The base colour of the green screen. With its noise the background stays within 12 of it in each
// channel, while the figure's base colour is 170 away in red and 180 in green.
const QColor kKey(30, 220, 40);

void KeyFrame(benchmark::State& state, IMA_Filters::t_ColorSpace method, IMA_Filters::t_EffectFilter effect)
{
    QImage out;
    for (auto _ : state) {
        // The 20 and 60 are the numbers the OpenCV peer builds its ranges from; change them in
        // both places or the two no longer do comparable work.
        IMA_Filters::filterKeying(method, kKey, 20, 60, effect, 1.0, true, true, PreviewFrame(), out, QImage(), false,
                                  nullptr);
        benchmark::DoNotOptimize(out.constBits());
    }
}

#if CVN_WITH_OPENCV
// The same job in OpenCV: the distance from the key (absdiff) cut to the
// range (inRange), then the same effect on the mask.
void OpenCvKeyFrame(benchmark::State& state, IMA_Filters::t_ColorSpace method, IMA_Filters::t_EffectFilter effect)
{
    // One thread, as the preview runs its filters.
    cv::setNumThreads(1);
    const QImage& frame = PreviewFrame();
    // Wraps the image's memory without copying, with the image's own line length as the step. On a
    // little-endian machine Format_ARGB32 lies in memory as blue, green, red, alpha, which is the
    // order the conversions below expect. The matrix is only read, so casting const away does no
    // harm to the shared frame.
    const cv::Mat bgra(frame.height(), frame.width(), CV_8UC4, const_cast<uchar*>(frame.constBits()),
                       std::size_t(frame.bytesPerLine()));
    // Declared outside the loop, so OpenCV can reuse their buffers while size and type stay the
    // same, and allocation isn't paid on each frame.
    cv::Mat bgr, yuv, grey, diff, mask, filtered;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    for (auto _ : state) {
        switch (method) {
        case IMA_Filters::eChromaYUV:
            cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
            cv::cvtColor(bgr, yuv, cv::COLOR_BGR2YUV);
            // The distance is taken from 128, the neutral value of 8-bit chroma. Luma passes at
            // any value, so the mask is set where U and V both lie within 20 of neutral: 148
            // passes, 149 doesn't.
            cv::absdiff(yuv, cv::Scalar(0, 128, 128), diff);
            cv::inRange(diff, cv::Scalar(0, 0, 0), cv::Scalar(255, 20, 20), mask);
            break;
        case IMA_Filters::eLumaYUV:
            cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
            // The distance from white is 255 minus the grey value, so the range 20 to 60 lets grey
            // values from 195 to 235 through.
            cv::absdiff(grey, cv::Scalar(255), diff);
            cv::inRange(diff, cv::Scalar(20), cv::Scalar(60), mask);
            break;
        default:
            // The key goes in as blue, green, red to fit the channel order. A background pixel
            // differs by at most 12 in each channel and passes the limit of 60; a figure pixel
            // differs by well over 100 in red and doesn't.
            cv::absdiff(bgra, cv::Scalar(kKey.blue(), kKey.green(), kKey.red(), 255), diff);
            cv::inRange(diff, cv::Scalar(0, 0, 0, 0), cv::Scalar(60, 60, 60, 255), mask);
        }
        switch (effect) {
        case IMA_Filters::eGaussian:
            // With sigma 0 OpenCV derives the blur's width from the kernel size.
            cv::GaussianBlur(mask, filtered, cv::Size(5, 5), 0);
            break;
        case IMA_Filters::eMean:
            cv::blur(mask, filtered, cv::Size(3, 3));
            break;
        case IMA_Filters::eErode:
            cv::erode(mask, filtered, kernel);
            break;
        case IMA_Filters::eDilate:
            cv::dilate(mask, filtered, kernel);
            break;
        default:
            // Assigning a matrix shares its data, so the cases without an effect pay for no copy.
            filtered = mask;
        }
        benchmark::DoNotOptimize(filtered.data);
    }
}
#endif

struct FilterCase
{
    const char* name;
    IMA_Filters::t_ColorSpace method;
    IMA_Filters::t_EffectFilter effect;
};

// The first three rows compare the keying methods without an effect. The other four keep ChromaRGB
// and change the effect, so their time beyond the ChromaRGB row is what the effect costs.
constexpr FilterCase kFilterCases[] = {
    {"ChromaYUV", IMA_Filters::eChromaYUV, IMA_Filters::eNoEffect},
    {"ChromaRGB", IMA_Filters::eChromaRGB, IMA_Filters::eNoEffect},
    {"Luma", IMA_Filters::eLumaYUV, IMA_Filters::eNoEffect},
    {"Gaussian", IMA_Filters::eChromaRGB, IMA_Filters::eGaussian},
    {"Mean", IMA_Filters::eChromaRGB, IMA_Filters::eMean},
    {"Erode", IMA_Filters::eChromaRGB, IMA_Filters::eErode},
    {"Dilate", IMA_Filters::eChromaRGB, IMA_Filters::eDilate},
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_RecordSaveLoad_200", BM_RecordSaveLoad)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_QDataStreamMap_200", BM_QDataStreamMap)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SocketPreviewFrames_10000", BM_SocketPreviewFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QueuedInvokeFrames_10000", BM_QueuedInvokeFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScanThroughTwain_600dpi", BM_ScanThroughTwain)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScanImage_600dpi", BM_ScanImageRaw)->Unit(benchmark::kMillisecond);
    // Pairs of a benchmark and its peer by registered name, so a name changed above has to be
    // changed here too.
    std::vector<std::pair<std::string, std::string>> ratios = {
        {"BM_RecordSaveLoad_200", "BM_QDataStreamMap_200"},
        {"BM_SocketPreviewFrames_10000", "BM_QueuedInvokeFrames_10000"},
        {"BM_ScanThroughTwain_600dpi", "BM_ScanImage_600dpi"}};
    for (const FilterCase& c : kFilterCases) {
        const std::string mine = std::string("BM_Keying_") + c.name + "_640x360";
        // The case is captured by value, because registering only stores the function and it runs
        // later, after this loop.
        benchmark::RegisterBenchmark(mine.c_str(), [c](benchmark::State& state) { KeyFrame(state, c.method, c.effect); })
            ->Unit(benchmark::kMicrosecond);
#if CVN_WITH_OPENCV
        const std::string peer = std::string("BM_OpenCv_") + c.name + "_640x360";
        benchmark::RegisterBenchmark(peer.c_str(),
                                     [c](benchmark::State& state) { OpenCvKeyFrame(state, c.method, c.effect); })
            ->Unit(benchmark::kMicrosecond);
        // Added only when the peer exists, so a build without OpenCV still runs the keying
        // benchmarks but names no pair for them. The first pair is BM_Keying_ChromaYUV_640x360
        // with BM_OpenCv_ChromaYUV_640x360.
        ratios.emplace_back(mine, peer);
#endif
    }
    return BenchMainWithRatios(argc, argv, ratios);
}
