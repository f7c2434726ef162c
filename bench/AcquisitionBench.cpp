// Image acquisition measured beside its peers on the same data.

#include "Platform/Desktop/KAPP_Application.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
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
#include <thread>
#include <QProcessEnvironment>
#include <QPushButton>

namespace {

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
    IMA_ParametersImpl other;
    for (auto _ : state) {
        unsigned long long size = 0;
        const void* block = record.save(size);
        other.load(block, size);
        benchmark::DoNotOptimize(other.values().size());
    }
}

void BM_QDataStreamMap(benchmark::State& state)
{
    const QVariantMap map = Record200().values();
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            out << QVariant(map);
        }
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QVariant read;
        in >> read;
        const QVariantMap back = read.toMap();
        benchmark::DoNotOptimize(back.size());
    }
}

const char* const kDpi = "600";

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
        if (!twain || twain->openDS() != 0) {
            state.SkipWithError("no SANE test device");
            break;
        }
        twain->enableDS(&accumulator);
        twain->closeCurrentState();
        if (accumulator.Bitmaps().size() != 1) {
            state.SkipWithError("no page");
            break;
        }
    }
    PLSC_UseDialogScriptForTests(nullptr);
}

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
    QSemaphore handled;
    int seen = 0;
    QObject::connect(&session, qOverload<IMA_PixelData*>(&IMA_Session::previewed), [&](IMA_PixelData*) {
        ++seen;
        handled.release();
    });
    auto* frame = new IMA_PixelData_QImage(object);
    frame->incRef();
    frame->setSize(64, 36);
    IMA_ParametersImpl result;
    result.setInteger("type", 1, 0);
    for (auto _ : state) {
        seen = 0;
        std::atomic<bool> done{false};
        std::thread driver([&] {
            for (int i = 0; i < kFrames; ++i) {
                manager.socket()->sessionCapture(object, &result, frame, false);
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

// The peer: the same pointer carried by a queued invokeMethod.
void BM_QueuedInvokeFrames(benchmark::State& state)
{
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
                IMA_Parameters* copy = result.clone(false);
                frame->incRef();
                QMetaObject::invokeMethod(
                    &receiver,
                    [&, copy] {
                        ++seen;
                        delete copy;
                        frame->decRef();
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_RecordSaveLoad_200", BM_RecordSaveLoad)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_QDataStreamMap_200", BM_QDataStreamMap)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SocketPreviewFrames_10000", BM_SocketPreviewFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QueuedInvokeFrames_10000", BM_QueuedInvokeFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScanThroughTwain_600dpi", BM_ScanThroughTwain)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScanImage_600dpi", BM_ScanImageRaw)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               {{"BM_RecordSaveLoad_200", "BM_QDataStreamMap_200"},
                                {"BM_SocketPreviewFrames_10000", "BM_QueuedInvokeFrames_10000"},
                                {"BM_ScanThroughTwain_600dpi", "BM_ScanImage_600dpi"}});
}
