#include "Service/Acquisition/IMA_Session.h"

#include "Service/Acquisition/IMA_Filters.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/IMA_PixelData_QImage.h"
#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// One reference for the length of a request.
struct FrameHold
{
    explicit FrameHold(IMA_PixelData* data)
        : frame(data)
    {
        frame->incRef();
    }
    ~FrameHold() { frame->decRef(); }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;
    IMA_PixelData* frame;
};

QImage ImageOf(IMA_PixelData* frame)
{
    auto* own = dynamic_cast<IMA_PixelData_QImage*>(frame);
    return own ? own->image() : QImage();
}

constexpr int kDrainDelayMs = 55;

} // namespace

IMA_SessionPendingCapture::IMA_SessionPendingCapture(IMA_Parameters* copy, IMA_PixelData* data)
    : record(copy)
    , frame(data)
{
    if (frame)
        frame->incRef();
}

IMA_SessionPendingCapture::~IMA_SessionPendingCapture()
{
    delete record;
    if (frame)
        frame->decRef();
}

IMA_Session::IMA_Session(IMA_DeviceDriver* driver, IMA_Device* device, IMA_SessionInterface* session,
                         QObject* parent)
    : QObject(parent)
    , m_driver(driver)
    , m_device(device)
    , m_session(session)
{}

IMA_Session::~IMA_Session()
{
    qDeleteAll(m_pending);
    m_pending.clear();
    delete m_session;
}

QVariant IMA_Session::sessionProperty(QString propertyName) const
{
    if (!m_session)
        return {};
    IMA_ParametersImpl in;
    IMA_ParametersImpl out;
    const QByteArray name = propertyName.toUtf8();
    in.setString("properties", name.constData(), 0);
    m_session->queryProperties(&in, &out);
    return out.value(propertyName);
}

bool IMA_Session::setSessionProperty(QString propertyName, QVariant newValue)
{
    if (!m_session)
        return false;
    IMA_ParametersImpl in;
    IMA_ParametersImpl out;
    const QByteArray name = propertyName.toUtf8();
    in.setString("properties", name.constData(), 0);
    in.setValue(propertyName, newValue);
    m_session->changeProperties(&in, &out);
    const QVariant answer = out.value(propertyName);
    bool number = false;
    const double value = answer.toDouble(&number);
    return !(answer.isValid() && number && value < 0);
}

QStringList IMA_Session::sessionPropertyList() const
{
    IMA_ParametersImpl out;
    if (!m_session || !m_session->queryPropertyList(&out))
        return {};
    QStringList names;
    const QVariant all = out.value("properties");
    if (all.type() == QVariant::List || all.type() == QVariant::StringList) {
        for (const QVariant& v : all.toList())
            names.append(v.toString());
    } else if (all.isValid()) {
        names.append(all.toString());
    }
    return names;
}

QStringList IMA_Session::sources() const
{
    const QVariant value = sessionProperty("sources");
    if (!value.isValid())
        return {};
    if (value.type() == QVariant::List || value.type() == QVariant::StringList) {
        QStringList list;
        for (const QVariant& v : value.toList())
            list.append(v.toString());
        return list;
    }
    return {value.toString()};
}

namespace {

QSize SizeOf(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    return QSize(map.value("pair_first").toInt(), map.value("pair_second").toInt());
}

} // namespace

QSize IMA_Session::imageSize() const
{
    return SizeOf(sessionProperty("size_px"));
}

QList<QSize> IMA_Session::imageSizes() const
{
    const QVariant value = sessionProperty("sizes_px");
    QList<QSize> sizes;
    if (value.type() == QVariant::List) {
        for (const QVariant& v : value.toList())
            if (v.canConvert<QVariantMap>() && v.type() == QVariant::Map)
                sizes.append(SizeOf(v));
    } else if (value.type() == QVariant::Map) {
        sizes.append(SizeOf(value));
    }
    return sizes;
}

std::vector<double> IMA_Session::resolutions() const
{
    const QVariant value = sessionProperty("resolutions");
    std::vector<double> list;
    bool ok = false;
    if (value.type() == QVariant::List || value.type() == QVariant::StringList) {
        for (const QVariant& v : value.toList()) {
            const double d = v.toDouble(&ok);
            if (ok)
                list.push_back(d);
        }
    } else if (value.isValid()) {
        const double d = value.toDouble(&ok);
        if (ok)
            list.push_back(d);
    }
    return list;
}

void IMA_Session::setImageSize(const QSize& size)
{
    QVariantMap pair;
    pair.insert("pair_first", size.width());
    pair.insert("pair_second", size.height());
    setSessionProperty("size_px", pair);
}

void IMA_Session::setSource(const QString& source)
{
    setSessionProperty("source", source);
}

void IMA_Session::setResolution(double resolution)
{
    setSessionProperty("resolution", resolution);
}

void IMA_Session::startPreviewing(double fps)
{
    if (!m_session)
        return;
    IMA_ParametersImpl in;
    IMA_ParametersImpl out;
    in.setDouble("frequence", fps, 0);
    auto* frame = new IMA_PixelData_QImage(m_session);
    FrameHold hold(frame);
    m_session->startPreviewing(&in, &out, frame);
}

void IMA_Session::stopPreviewing()
{
    if (m_session)
        m_session->stopPreviewing(nullptr, nullptr);
}

QImage IMA_Session::preview(bool sendSignal, bool async)
{
    if (!m_session)
        return {};
    IMA_ParametersImpl in;
    IMA_ParametersImpl out;
    in.setInteger("async", async ? 1 : 0, 0);
    auto* frame = new IMA_PixelData_QImage(m_session);
    FrameHold hold(frame);
    m_session->preview(&in, &out, frame);
    if (out.getInteger("async", 0) != 0)
        return {};
    const QImage result = frame->image();
    if (sendSignal) {
        emit previewed(static_cast<IMA_PixelData*>(frame));
        emit previewed(result);
    }
    return result;
}

void IMA_Session::close()
{
    if (!m_session)
        return;
    IMA_ParametersImpl out;
    m_session->close(&out);
}

QImage IMA_Session::capture(bool sendSignal, bool async, bool i_bUseNoiseReduction)
{
    m_cancelled = false;
    emit captureBegin();
    QImage result;
    for (int attempt = 1; m_session; ++attempt) {
        IMA_ParametersImpl in;
        IMA_ParametersImpl out;
        auto* frame = new IMA_PixelData_QImage(m_session);
        FrameHold hold(frame);
        if (attempt > 1)
            emit captureStatus(0.01);
        in.setInteger("async", async ? 1 : 0, 0);
        if (!i_bUseNoiseReduction) {
            m_session->capture(&in, &out, frame);
        } else {
            bool stopped = false;
            std::vector<QImage> kept;
            for (int i = 0; i < 5; ++i) {
                m_session->capture(&in, &out, frame);
                if (out.getInteger("async", 0) != 0)
                    break;
                if (m_cancelled) {
                    stopped = true;
                    break;
                }
                const QImage image = frame->image();
                if (result.isNull() && !image.isNull())
                    result = image.copy();
                QImage blurred;
                IMA_Filters::fastBlur(image, blurred, 3.0);
                if (!image.isNull())
                    kept.push_back(blurred.convertToFormat(QImage::Format_ARGB32));
            }
            // The average of the frames kept: fewer than five are not darker.
            if (!stopped && !result.isNull() && !kept.empty()) {
                result = result.convertToFormat(QImage::Format_ARGB32);
                const double count = double(kept.size());
                for (int x = 0; x < result.width(); ++x) {
                    for (int y = 0; y < result.height(); ++y) {
                        double r = 0, g = 0, b = 0;
                        for (const QImage& k : kept) {
                            if (x >= k.width() || y >= k.height())
                                continue;
                            const QRgb p = k.pixel(x, y);
                            r += qRed(p), g += qGreen(p), b += qBlue(p);
                        }
                        result.setPixel(x, y, qRgba(int(r / count) & 0xFF, int(g / count) & 0xFF,
                                                    int(b / count) & 0xFF, qAlpha(result.pixel(x, y))));
                    }
                }
            }
        }
        if (out.getInteger("async", 0) != 0)
            return result; // the delivery ends the capture
        if (m_cancelled)
            break;
        if (!i_bUseNoiseReduction)
            result = frame->image();
        if (result.isNull() && attempt > 1)
            break;
        if (sendSignal) {
            emit captured(static_cast<IMA_PixelData*>(frame));
            emit captured(result);
        }
        if (out.getInteger("feeder_call_for_more", 0) == 0)
            break;
    }
    if (m_cancelled)
        emit captureCancelled();
    emit captureEnd();
    return result;
}

bool IMA_Session::cancelCapture()
{
    m_cancelled = true;
    return m_session && m_session->cancelCapture(nullptr, nullptr);
}

void IMA_Session::showPropertiesDialog(QWidget* parent)
{
    if (!m_session || !hasPropertiesDialog())
        return;
    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    m_session->showProperties(owner ? reinterpret_cast<void*>(owner->winId()) : nullptr);
}

void IMA_Session::EmitCaptured(IMA_PixelData* frame, const QImage& image)
{
    emit captured(frame);
    if (dynamic_cast<IMA_PixelData_QImage*>(frame))
        emit captured(image);
}

void IMA_Session::sessionCapture(const IMA_Parameters* record, IMA_PixelData* frame, bool fromQueue)
{
    const unsigned long long type = record ? record->getUInteger("type", 0) : 0;
    if (type != 0) {
        if (type == 1 && frame) {
            emit previewed(frame);
            if (dynamic_cast<IMA_PixelData_QImage*>(frame))
                emit previewed(ImageOf(frame));
        }
        return;
    }
    if (m_delivering || (!fromQueue && !m_pending.isEmpty())) {
        m_pending.append(new IMA_SessionPendingCapture(record ? record->clone(false) : nullptr, frame));
        return;
    }
    m_delivering = true;
    if (!m_cancelled && frame)
        EmitCaptured(frame, ImageOf(frame));
    if (!record || record->getInteger("feeder_will_send_more", 0) == 0) {
        if (m_cancelled)
            emit captureCancelled();
        emit captureEnd();
    }
    m_delivering = false;
    if (!fromQueue && !m_pending.isEmpty())
        QTimer::singleShot(kDrainDelayMs, this, &IMA_Session::sessionCaptureDelayed);
}

void IMA_Session::sessionCaptureDelayed()
{
    while (!m_pending.isEmpty()) {
        IMA_SessionPendingCapture* oldest = m_pending.first();
        sessionCapture(oldest->record, oldest->frame, true);
        m_pending.removeOne(oldest);
        delete oldest;
    }
}
