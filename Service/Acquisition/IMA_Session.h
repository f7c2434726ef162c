#pragma once

// IMA_Session: the program's side of one open capture session, a Qt object
// over the driver's session object. Whether the driver answers at once or
// later from its own thread, the results leave as the same signals, in
// order, one capture at a time.

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <vector>

class IMA_Device;
class IMA_DeviceDriver;
class IMA_Parameters;
class IMA_PixelData;
class IMA_SessionInterface;
class QWidget;

// A capture result waiting for its turn: its own record copy and one frame reference.
struct IMA_SessionPendingCapture
{
    IMA_SessionPendingCapture(IMA_Parameters* record, IMA_PixelData* frame);
    ~IMA_SessionPendingCapture();
    IMA_SessionPendingCapture(const IMA_SessionPendingCapture&) = delete;
    IMA_SessionPendingCapture& operator=(const IMA_SessionPendingCapture&) = delete;

    IMA_Parameters* record;
    IMA_PixelData* frame;
};

class IMA_Session : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int maxWidthPixel READ maxWidthPixel)
    Q_PROPERTY(int maxHeightPixel READ maxHeightPixel)
    Q_PROPERTY(int maxDepth READ maxDepth)
    Q_PROPERTY(double resolution READ resolution WRITE setResolution)
    Q_PROPERTY(QString resolutionScale READ resolutionScale)
    Q_PROPERTY(double defaultPreviewResolution READ defaultPreviewResolution)
    Q_PROPERTY(double defaultCaptureResolution READ defaultCaptureResolution)
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(QStringList sources READ sources)
    Q_PROPERTY(double maxFps READ maxFps)
    Q_PROPERTY(bool hasPropertiesDialog READ hasPropertiesDialog)
    Q_PROPERTY(QSize imageSize READ imageSize WRITE setImageSize)
    Q_PROPERTY(bool sourceIsFeeder READ sourceIsFeeder)
    Q_PROPERTY(bool previewTriggerUI READ previewTriggerUI)
    Q_PROPERTY(bool captureTriggerUI READ captureTriggerUI)

public:
    IMA_Session(IMA_DeviceDriver* driver, IMA_Device* device, IMA_SessionInterface* session, QObject* parent);
    ~IMA_Session() override;

    int maxWidthPixel() const { return sessionProperty("max_width_px").toInt(); }
    int maxHeightPixel() const { return sessionProperty("max_height_px").toInt(); }
    int maxDepth() const { return sessionProperty("max_depth").toInt(); }
    double resolution() const { return sessionProperty("resolution").toDouble(); }
    QString resolutionScale() const { return sessionProperty("resolution_scale").toString(); }
    double defaultPreviewResolution() const { return sessionProperty("default_preview_resolution").toDouble(); }
    double defaultCaptureResolution() const { return sessionProperty("default_capture_resolution").toDouble(); }
    QString source() const { return sessionProperty("source").toString(); }
    QStringList sources() const;
    double maxFps() const { return sessionProperty("max_fps").toDouble(); }
    bool hasPropertiesDialog() const { return sessionProperty("has_properties_dialog").toBool(); }
    QSize imageSize() const;
    bool sourceIsFeeder() const { return sessionProperty("source_is_feeder").toBool(); }
    bool previewTriggerUI() const { return sessionProperty("preview_trigger_ui").toBool(); }
    bool captureTriggerUI() const { return sessionProperty("capture_trigger_ui").toBool(); }
    QList<QSize> imageSizes() const;
    std::vector<double> resolutions() const;

    void setImageSize(const QSize& size);
    void setSource(const QString& source);
    void setResolution(double resolution);
    bool isCaptureCancelled() const { return m_cancelled; }
    // Whether a capture result is being emitted or waits.
    bool isDeliveringOrPending() const { return m_delivering || !m_pending.isEmpty(); }

    // A result from the socket, on the GUI thread.
    void sessionCapture(const IMA_Parameters* record, IMA_PixelData* frame, bool fromQueue);

signals:
    void previewed(IMA_PixelData* frame);
    void previewed(QImage image);
    void previewStatus(double completion);
    void captureBegin();
    void captured(IMA_PixelData* frame);
    void captured(QImage image);
    void captureStatus(double completion);
    void captureCancelled();
    void captureEnd();
    void errorMessage(QString text, QString detail);
    void warningMessage(QString text, QString detail);
    void debugMessage(QString text, QString detail);

public slots:
    QVariant sessionProperty(QString propertyName) const;
    bool setSessionProperty(QString propertyName, QVariant newValue);
    QStringList sessionPropertyList() const;
    void startPreviewing(double fps = 8);
    void stopPreviewing();
    QImage preview(bool sendSignal = true, bool async = false);
    void close();
    QImage capture(bool sendSignal = true, bool async = false, bool i_bUseNoiseReduction = false);
    bool cancelCapture();
    void showPropertiesDialog(QWidget* parent = nullptr);
    IMA_DeviceDriver* driver() const { return m_driver; }
    IMA_Device* device() const { return m_device; }
    IMA_SessionInterface* interfacePtr() const { return m_session; }

protected slots:
    void sessionCaptureDelayed();

private:
    void EmitCaptured(IMA_PixelData* frame, const QImage& image);

    IMA_DeviceDriver* m_driver;
    IMA_Device* m_device;
    IMA_SessionInterface* m_session;
    bool m_cancelled = false;
    bool m_delivering = false;
    QList<IMA_SessionPendingCapture*> m_pending;
};
