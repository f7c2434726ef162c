// The graphics exporter of the movie layer: the frames of the video source
// written as image files with Qt's writers, and the stored form of the
// settings atoms.

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Platform/Movies/PLMV_Stills.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QSpinBox>
#include <QSysInfo>

#include <algorithm>
#include <cstring>

namespace {

// The image exporter keeps its choices in the same atom, with the same layout, as the movie
// components do.
constexpr std::uint32_t kImageVide = PLMV_FourCC("vide");
constexpr std::uint32_t kImageSptl = PLMV_FourCC("sptl");
constexpr std::uint32_t kImageJpeg = PLMV_FourCC("jpeg");

// One runner for all exporters, empty until SetUserDialogRunner installs one.
PLMV_MovieExport::UserDialogRunner& ImageDialogRunner()
{
    static PLMV_MovieExport::UserDialogRunner runner;
    return runner;
}

void PutAtomU32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(std::uint8_t(value >> shift)));
}

// The caller must have checked that four bytes follow the position. The cast to an unsigned byte
// matters where char is signed: without it a byte such as 0x80 would be sign-extended and
// overwrite the bits already gathered.
std::uint32_t GetAtomU32(const std::string& in, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(in[at + i]);
    return value;
}

// Spatial quality runs from 0 (least) to 0x400 (lossless), Qt's JPEG
// quality from 0 to 100; both ways round, so that a quality read back is
// the quality stored.
int JpegQuality(std::uint32_t spatial)
{
    // Adding half the divisor rounds to the nearest: 0x300 gives (76800 + 512) / 1024 = 75.
    // Cutting to 0x400 first keeps the result within 100.
    return int((std::min<std::uint32_t>(spatial, 0x400) * 100 + 0x200) / 0x400);
}

std::uint32_t SpatialQuality(int jpegQuality)
{
    // Rounds as well, which is what makes the round trip exact: 1 gives (1024 + 50) / 100 = 10,
    // and JpegQuality turns 10 into (1000 + 512) / 1024 = 1 again.
    return (std::uint32_t(std::clamp(jpegQuality, 0, 100)) * 0x400 + 50) / 100;
}

// The JPEG quality a dialog starts from when the settings are not JPEG's:
// their quality means nothing to PNG. The high spatial quality (0x300).
constexpr int kFirstJpegQuality = 75;

// The sample's pixels as an image of its own (the source's buffer is
// reused for the next frame).
QImage ImageOf(const PLMV_ImageDescription& description, const void* data, bool alpha)
{
    const auto* pixels = static_cast<const std::uint8_t*>(data);
    // Three layouts are told apart: BGRA, three-byte RGB when the depth is 24 and the format is
    // not BGRA, and otherwise four bytes with alpha first. Testing BGRA first matters, since a
    // BGRA picture of depth 24 still takes four bytes a pixel.
    const bool bgra = description.pixelFormat == PLMV_FourCC("BGRA");
    const int bytesPerPixel = description.depth == 24 && !bgra ? 3 : 4;
    QImage image(description.width, description.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // QImage is null when it cannot hold the size; the caller reports that.
    if (image.isNull())
        return image;
    for (int y = 0; y < description.height; ++y) {
        // Steps by rowBytes and not by width times pixel size, since a row may end in padding.
        const std::uint8_t* row = pixels + std::size_t(y) * description.rowBytes;
        // Both formats chosen above keep one 32-bit QRgb per pixel, so the same cast serves
        // either.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < description.width; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * bytesPerPixel;
            if (bgra)
                line[x] = qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
            else if (bytesPerPixel == 3)
                line[x] = qRgb(p[0], p[1], p[2]);
            else
                line[x] = qRgba(p[1], p[2], p[3], alpha ? p[0] : 255);
        }
    }
    return image;
}

} // namespace

// Each atom becomes its parent, its child and its data length, four bytes each, followed by the
// data: 14 bytes of data take 26. There is no count or end mark; an empty container gives an empty
// string, which FromBytes accepts.
std::string PLMV_AtomContainer::ToBytes() const
{
    std::string out;
    for (const auto& [key, value] : m_atoms) {
        PutAtomU32(out, key.first);
        PutAtomU32(out, key.second);
        PutAtomU32(out, std::uint32_t(value.size()));
        out.append(reinterpret_cast<const char*>(value.data()), value.size());
    }
    return out;
}

// Reads into a container of its own and moves it to the result only when the whole string has
// parsed, so a failure leaves the caller's container untouched.
bool PLMV_AtomContainer::FromBytes(const std::string& bytes, PLMV_AtomContainer& out)
{
    PLMV_AtomContainer atoms;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The position never passes the end, so the subtraction cannot wrap. Fewer than 12 bytes
        // cannot hold an atom's three numbers.
        if (bytes.size() - at < 12)
            return false;
        const std::uint32_t parent = GetAtomU32(bytes, at), child = GetAtomU32(bytes, at + 4), size = GetAtomU32(bytes, at + 8);
        at += 12;
        // The length comes from the data, so it is compared with what is left; adding it to the
        // position first could overflow where size_t has 32 bits.
        if (size > bytes.size() - at)
            return false;
        atoms.Set(parent, child, bytes.data() + at, size);
        at += size;
    }
    out = std::move(atoms);
    return true;
}

// The index counts from 0 and the number in the name from 1: "/a/shot.mov" as PNG with index 4 of
// 12 gives "/a/shot0005.png", while a single image is "/a/shot.png".
std::string PLMV_MovieExport::ImageFileName(const std::string& path, std::uint32_t codecType, int index, int count,
                                            bool quick)
{
    const QFileInfo info(QFile::decodeName(path.c_str()));
    QString extension = codecType == kImageJpeg ? QStringLiteral(".jpg")
                        : quick                 ? QStringLiteral(".tga")
                                                : QStringLiteral(".png");
    // A name that already says the kind keeps its own spelling ("JPEG").
    const QString suffix = info.suffix().toLower();
    // Quick images get ".tga" whatever the given name ends in.
    if (!quick && (codecType == kImageJpeg ? suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
                                           : suffix == QLatin1String("png")))
        extension = QLatin1Char('.') + info.suffix();
    // Only the last suffix is dropped, so "take.2.mov" keeps "take.2".
    QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    if (info.suffix().isEmpty())
        base = info.filePath();
    if (count > 1) {
        // At least four digits, and more when the count needs them, so that the names sort in
        // frame order: 12000 images run from 00001 to 12000.
        const int digits = std::max(4, int(QString::number(count).size()));
        base += QStringLiteral("%1").arg(index + 1, digits, 10, QLatin1Char('0'));
    }
    return QFile::encodeName(base + extension).toStdString();
}

// Asks the source for one frame at a time and writes it before asking for the next. Returns 0 when
// at least one image was written; an error code from the source is passed on unchanged.
int PLMV_MovieExport::ExportImages(const std::string& path, const Source& video)
{
    m_written.clear();
    PLMV_TimeRecord duration;
    int result = video.property(video.ref, video.trackID, PLMV_FourCC("dura"), &duration);
    if (result != 0)
        return result;
    // A frame lasts 100 time units and the duration is taken as the start of the last one: 0 means
    // one frame, 900 means ten, and a negative value means none.
    const std::int64_t frames = duration.value < 0 ? 0 : duration.value / 100 + 1;
    // The upper limit also keeps the requested time below in 32 bits: the last possible frame asks
    // for 99,999,900.
    if (frames <= 0 || frames > 1000000) {
        m_report = "The movie has no frame to write.";
        return kInvalidMovie;
    }
    const std::uint32_t codecType = m_settings.U32(kImageVide, kImageSptl, 0, PLMV_FourCC("png "));
    const int depth = m_settings.U16(kImageVide, kImageSptl, 8, 0);
    const bool jpeg = codecType == kImageJpeg;
    // JPEG cannot hold alpha. For PNG, depth 0, shown as "Automatic", keeps it just as 32 does.
    const bool alpha = !jpeg && (depth == 32 || depth == 0);
    const int quality = JpegQuality(m_settings.U32(kImageVide, kImageSptl, 10, 0x300));

    // A failure leaves no image of this export; the opener's files are its
    // owner's to remove.
    auto fail = [this](int code) {
        // The list holds the names asked for, which need not be the paths an opener returned.
        if (!m_imageOpener)
            for (const std::string& file : m_written)
                QFile::remove(QFile::decodeName(file.c_str()));
        m_written.clear();
        return code;
    };
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        PLMV_GetDataParams params;
        params.requestedTime = std::int32_t(frame * 100);
        params.sourceTimeScale = video.timeScale;
        ++m_videoRequests;
        result = video.data(video.ref, &params);
        // A source that ends early is no failure: the images written so far stay and count as the
        // result.
        if (result == kEndOfData)
            break;
        if (result != 0)
            return fail(result);
        const auto* description = static_cast<const PLMV_ImageDescription*>(params.desc);
        if (!description || !params.dataPtr || description->width <= 0 || description->height <= 0) {
            m_report = "The video source gave no picture.";
            return fail(kParamErr);
        }
        // TGA stands in for PNG alone; JPEG is written as such whatever the setting says.
        const bool quick = !jpeg && m_quickImages;
        const QImage image = ImageOf(*description, params.dataPtr, alpha);
        if (image.isNull()) {
            m_report = "The picture is too large.";
            return fail(-108);
        }
        const std::string name = ImageFileName(path, codecType, int(frame), int(frames), quick);
        // The opener maps the wanted name to the path really written, and an empty answer means it
        // has none. Reports and the list of written files keep the wanted name.
        const std::string at = m_imageOpener ? m_imageOpener(name) : name;
        if (at.empty()) {
            m_report = "The image " + name + " cannot be written.";
            return fail(kWriteErr);
        }
        // The format is named outright, so the opener's path may end in anything.
        QImageWriter writer(QFile::decodeName(at.c_str()), jpeg ? "jpg" : "png");
        if (jpeg)
            writer.setQuality(quality);
        if (quick ? !PLMV_Stills::WriteQuickTga(image, QFile::decodeName(at.c_str()))
                  : !writer.write(jpeg ? image.convertToFormat(QImage::Format_RGB32) : image)) {
            // This image is not in the list yet, so the clean-up in fail would miss what a broken
            // write left behind.
            if (!m_imageOpener)
                QFile::remove(QFile::decodeName(name.c_str()));
            m_report = "The image " + name + " cannot be written: " + writer.errorString().toStdString();
            return fail(kWriteErr);
        }
        m_written.push_back(name);
    }
    // At least one frame was due, so this is reached only when the source ended at the first
    // request.
    if (m_written.empty()) {
        m_report = "The video source gave no frame.";
        return kInvalidMovie;
    }
    return 0;
}

void PLMV_MovieExport::SetUserDialogRunner(UserDialogRunner runner)
{
    ImageDialogRunner() = std::move(runner);
}

// An installed runner replaces the movie dialog as well as the image one, and its answer is
// returned as it is. The dialog built here changes the settings only after OK.
bool PLMV_MovieExport::DoUserDialog()
{
    if (ImageDialogRunner())
        return ImageDialogRunner()(m_settings);
    if (m_subtype != kGraphicsSubtype)
        return DoMovieDialog();
    // The graphics exporter's choices: the image type, the colours and the
    // JPEG quality.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("imageSequenceSettings"));
    dialog.setWindowTitle(QObject::tr("Export Image Sequence Settings"));
    auto* layout = new QFormLayout(&dialog);
    auto* type = new QComboBox(&dialog);
    type->setObjectName(QStringLiteral("imageType"));
    // The selection below goes by position, so PNG must stay first and JPEG second; the same holds
    // for the order of the colours.
    type->addItem(QStringLiteral("PNG"), PLMV_FourCC("png "));
    type->addItem(QStringLiteral("JPEG"), kImageJpeg);
    auto* colours = new QComboBox(&dialog);
    colours->setObjectName(QStringLiteral("depth"));
    colours->addItem(QObject::tr("Automatic"), 0);
    colours->addItem(QObject::tr("Millions of Colors"), 24);
    colours->addItem(QObject::tr("Millions of Colors+"), 32);
    auto* quality = new QSpinBox(&dialog);
    quality->setObjectName(QStringLiteral("quality"));
    quality->setRange(0, 100);
    // What the number means, beside it.
    auto* qualityNote = new QLabel(QObject::tr("JPEG only: 0 is the smallest file, 100 the best picture"), &dialog);
    qualityNote->setObjectName(QStringLiteral("qualityRange"));
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(quality);
    qualityRow->addWidget(qualityNote, 1);
    const std::uint32_t codec = m_settings.U32(kImageVide, kImageSptl, 0, PLMV_FourCC("png "));
    type->setCurrentIndex(codec == kImageJpeg ? 1 : 0);
    const int depth = m_settings.U16(kImageVide, kImageSptl, 8, 0);
    // Any depth other than 24 and 32 is shown as "Automatic", and OK then stores 0.
    colours->setCurrentIndex(depth == 24 ? 1 : depth == 32 ? 2 : 0);
    quality->setValue(codec == kImageJpeg ? JpegQuality(m_settings.U32(kImageVide, kImageSptl, 10, 0x300))
                                          : kFirstJpegQuality);
    // PNG is lossless: the quality counts for JPEG alone.
    const auto followType = [type, quality] { quality->setEnabled(type->currentData().toUInt() == kImageJpeg); };
    // The type was set before the signal is connected, so the first state has to be applied by
    // hand.
    followType();
    QObject::connect(type, qOverload<int>(&QComboBox::currentIndexChanged), &dialog, followType);
    layout->addRow(QObject::tr("Format:"), type);
    layout->addRow(QObject::tr("Colors:"), colours);
    layout->addRow(QObject::tr("Quality:"), qualityRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Built afresh, with nothing taken from the old atom, so bytes 4 to 7 become 0.
    std::uint8_t spatial[14] = {};
    const std::uint32_t chosen = type->currentData().toUInt();
    const std::uint16_t chosenDepth = std::uint16_t(colours->currentData().toInt());
    // Stored for PNG too, where the export makes no use of it.
    const std::uint32_t spatialQuality = SpatialQuality(quality->value());
    // Lays down two numbers at once, high byte first: the codec at 0 to 3 and the quality at 10 to
    // 13. The depth goes between them.
    for (int i = 0; i < 4; ++i) {
        spatial[i] = std::uint8_t(chosen >> (24 - 8 * i));
        spatial[10 + i] = std::uint8_t(spatialQuality >> (24 - 8 * i));
    }
    spatial[8] = std::uint8_t(chosenDepth >> 8);
    spatial[9] = std::uint8_t(chosenDepth);
    m_settings.Set(kImageVide, kImageSptl, spatial, sizeof spatial);
    return true;
}
