#include "Service/Media/MMX_BitmapSystemQT.h"

#include "Platform/Movies/PLMV_Stills.h"
#include "Service/Media/QT_Init.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_ErrorLog.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

QByteArray FormatOf(std::string extension)
{
    BM_System::Sg_LowerCase(extension);
    return QByteArray::fromStdString(extension);
}

void ReportTooBig(const UT_String& name)
{
    UT_String message(QCoreApplication::translate(
        "QObject", "Maximum file size limit reached.\n%S is too big and cannot be imported.\n[E1186]"));
    const std::size_t at = message.find(u"%S");
    if (at != UT_String::npos)
        message.replace(at, 2, name);
    CDatabaseManager::GetErrorLog()->AddErrorMessage(message);
}

} // namespace

void MMX_BitmapSystemQT::Install()
{
    static MMX_BitmapSystemQT instance;
    BM_System::m_impl = &instance;
}

bool MMX_BitmapSystemQT::Initialize()
{
    // A format the library writes itself answers without loading the
    // picture plug-ins that the full list asks.
    static const bool ready = QT_Init::GetQuickTimeVersion() >= 0x04100000
                              && (PLMV_Stills::CanWrite("bmp") || !PLMV_Stills::WritableFormats().isEmpty());
    return ready;
}

BM_Bitmap* MMX_BitmapSystemQT::LoadBitmapFromHandle(const char* bytes, std::size_t size, const std::string& format,
                                                    const UT_String& name, unsigned int depth, bool persistent)
{
    const QByteArray encoded = QByteArray::fromRawData(bytes, int(size));
    const QByteArray type = FormatOf(format);
    PLMV_ImageHeader header;
    unsigned effective = 0;
    bool tooBig = false;
    const auto accept = [&](const PLMV_ImageHeader& read) {
        const unsigned natural = read.bitsPerPixel == 32 ? 32 : 24;
        effective = depth == 0 ? natural : (depth == 24 ? 24 : 32);
        // From the header, in 64 bits: nothing this large is decoded.
        const std::uint64_t needed = std::uint64_t(read.width) * std::uint64_t(read.height) * (effective / 8);
        tooBig = needed >= std::uint64_t(UT_PreferenceAccess::MaximumSingleBitmapSize());
        return !tooBig;
    };
    if (type == "png") {
        // The common PNGs are decoded into the map's own rows; the others, and
        // any the direct reader fails on, go through Qt's reader below.
        std::unique_ptr<BM_UncompressedBitmap> direct;
        BM_Bitmap::BufferRef pin;
        bool noMemory = false;
        const PLMV_DirectDecode result =
            PLMV_Stills::DecodePngInto(encoded, header, [&](const PLMV_ImageHeader& read, PLMV_PixelTarget& target) {
                if (!accept(read))
                    return false;
                // Alpha dropped is alpha drawn over black: the general path.
                if (read.bitsPerPixel == 32 && effective == 24)
                    return true;
                try {
                    if (effective == 24) {
                        auto map = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(BM_OwnerPersData{true, persistent});
                        map->ReconstructForOverwrite(unsigned(read.width), unsigned(read.height));
                        direct = std::move(map);
                    } else {
                        auto map = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(BM_OwnerPersData{true, persistent});
                        map->ReconstructForOverwrite(unsigned(read.width), unsigned(read.height));
                        direct = std::move(map);
                    }
                } catch (const std::bad_alloc&) {
                    noMemory = true;
                    return false;
                }
                direct->GetPixelBuffer().GetRef(pin, true);
                target.base = direct->GetBaseAddr();
                target.rowBytes = direct->GetRowBytes();
                target.channels = effective == 24 ? 3 : 4;
                return target.base != nullptr;
            });
        if (result == PLMV_DirectDecode::Decoded)
            return direct.release();
        if (tooBig) {
            ReportTooBig(name);
            return nullptr;
        }
        if (result == PLMV_DirectDecode::Refused || noMemory)
            return nullptr;
    }
    const QImage image = PLMV_Stills::DecodeAccepted(encoded, type, header, accept);
    if (tooBig) {
        ReportTooBig(name);
        return nullptr;
    }
    if (image.isNull() || image.width() != header.width || image.height() != header.height)
        return nullptr;
    // A palette's format does not say whether its colours have alpha (a PNG
    // with clear entries): the decoded image does. Taken as opaque, its clear
    // parts would be drawn over black.
    if (depth == 0 && effective == 24 && image.hasAlphaChannel()) {
        PLMV_ImageHeader withAlpha = header;
        withAlpha.bitsPerPixel = 32;
        if (!accept(withAlpha)) {
            ReportTooBig(name);
            return nullptr;
        }
    }
    try {
        if (effective == 24) {
            // Without alpha the image is seen as drawn over black; an opaque
            // one already is.
            QImage opaque = image;
            if (image.hasAlphaChannel()) {
                opaque = QImage(image.size(), QImage::Format_RGB32);
                opaque.fill(Qt::black);
                QPainter(&opaque).drawImage(0, 0, image);
            }
            auto* map = new BM_PixelMap<BM_PixelRgb24>(BM_OwnerPersData{true, persistent});
            BM_Util::Convert(opaque, *map);
            return map;
        }
        auto* map = new BM_PixelMap<BM_PixelRgba32>(BM_OwnerPersData{true, persistent});
        BM_Util::Convert(image, *map);
        return map;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BM_Bitmap* MMX_BitmapSystemQT::Load(const PL_FileSpec& file, unsigned int depth, bool persistent)
{
    if (!Initialize())
        return nullptr;
    QFile input(file.GetFilePath().ToQString());
    if (!input.open(QIODevice::ReadOnly))
        return nullptr;
    // Nothing is read whole before it is known to be an image of a size the
    // limit allows: the header is probed on the file itself (our TGA reader
    // checks its own header against the bytes), and no encoded image is
    // twice the size of its pixels.
    // A small file is read at once and its header checked on the bytes:
    // probing it first would cost more than the read. A pipe cannot be read
    // twice: it is read up to the bound, then checked as bytes.
    constexpr qint64 kReadWithoutProbe = 1 << 20;
    const bool sequential = input.isSequential();
    const QByteArray type = FormatOf(UT_W2S(file.GetExtension()));
    if (type != "tga" && !sequential && input.size() > kReadWithoutProbe) {
        PLMV_ImageHeader header;
        if (!PLMV_Stills::ProbeHeader(input, type, header))
            return nullptr;
    }
    const qint64 bound = 2 * qint64(UT_PreferenceAccess::MaximumSingleBitmapSize()) + (1 << 20);
    if (!sequential && input.size() > bound) {
        ReportTooBig(file.GetName());
        return nullptr;
    }
    // read(n) sets aside all n bytes first; a file's own size is enough.
    const QByteArray bytes = sequential ? input.read(bound + 1) : input.readAll();
    if (bytes.size() > bound) {
        ReportTooBig(file.GetName());
        return nullptr;
    }
    return LoadBitmapFromHandle(bytes.constData(), std::size_t(bytes.size()), UT_W2S(file.GetExtension()),
                                file.GetName(), depth, persistent);
}

BM_Bitmap* MMX_BitmapSystemQT::Load(const BM_StoredBitmap& stored, unsigned int depth)
{
    if (!Initialize())
        return nullptr;
    return LoadBitmapFromHandle(stored.GetBuffer(), stored.GetBufferSize(), stored.GetExtension(),
                                UT_String(stored.GetExtension()), depth, false);
}

// Scanners deliver no picture handles here.
BM_Bitmap* MMX_BitmapSystemQT::LoadForTWAIN(void*)
{
    return nullptr;
}

bool MMX_BitmapSystemQT::Save(const PL_FileSpec& file, const BM_Bitmap& bitmap, const char* extension,
                              unsigned long type)
{
    // TGA (the bitmap cache's own files) goes out row by row, without a copy.
    if (Initialize() && FormatOf(extension ? extension : "") == "tga")
        return WriteTgaFile(file, bitmap, -1);
    BM_StoredBitmap stored(extension, type);
    // Files keep the best quality a lossy format has.
    if (!Store(bitmap, 100, stored))
        return false;
    return WriteWholeFile(file, stored.GetBuffer(), stored.GetBufferSize());
}

bool MMX_BitmapSystemQT::Store(const BM_Bitmap& bitmap, unsigned int quality, BM_StoredBitmap& stored)
{
    if (!Initialize())
        return false;
    const QByteArray format = FormatOf(stored.GetExtension());
    if (format == "tga")
        return BM_EncodeTGA(bitmap, stored);
    if (!PLMV_Stills::CanWrite(format))
        return false;
    QImage image;
    BM_Util::Convert(bitmap, image);
    QByteArray encoded;
    // The quality (0 to 100) counts for the lossy formats (JPEG).
    if (image.isNull() || !PLMV_Stills::Encode(image, format, encoded, int(std::min(quality, 100u))))
        return false;
    stored.Allocate(std::uint32_t(encoded.size()));
    return stored.GetBufferSize() == std::uint32_t(encoded.size())
           && stored.CopyBuffer(encoded.constData(), std::uint32_t(encoded.size()));
}

bool MMX_BitmapSystemQT::GetMimeTypeFromExtension(const std::string& extension, std::string& mimeType)
{
    const QString wanted = QString::fromLatin1(FormatOf(extension));
    if (wanted.isEmpty())
        return false;
    for (const PLMV_Importer& importer : PLMV_Stills::Importers())
        if (importer.extensions.join(QLatin1Char(',')).contains(wanted)) {
            mimeType = importer.mimeType.toStdString();
            return true;
        }
    return false;
}

bool MMX_BitmapSystemQT::GetExtensionAndFilterForImport(UT_String& extension, UT_String& filter)
{
    return GetExtensionAndFilterForImport(extension, filter, {});
}

bool MMX_BitmapSystemQT::GetExtensionAndFilterForImport(UT_String& extension, UT_String& filter,
                                                        const std::vector<std::pair<std::string, std::string>>& extra)
{
    return BuildImportFilter(Sg_FindGraphicsImporterFormat(), extra, extension, filter);
}

bool MMX_BitmapSystemQT::BuildImportFilter(const FormatTable& formats,
                                           const std::vector<std::pair<std::string, std::string>>& extra,
                                           UT_String& extension, UT_String& filter)
{
    extension = UT_String("bmp");
    if (formats.empty() && extra.empty())
        return false;
    // The old QuickDraw picture kind is never offered.
    const auto offered = [](const std::string& suffix) { return suffix != "pnt"; };
    QString text = QCoreApplication::translate("QObject", "Supported Image Formats") + QStringLiteral(" (");
    for (const auto& [description, suffixes] : formats)
        for (const std::string& suffix : suffixes)
            if (offered(suffix))
                text += QStringLiteral("*.") + QString::fromStdString(suffix) + QLatin1Char(' ');
    for (std::size_t i = 0; i < extra.size(); ++i)
        text += (i ? QStringLiteral(" *.") : QStringLiteral("*.")) + QString::fromStdString(extra[i].second);
    text += QStringLiteral(");;");
    for (const auto& [description, suffixes] : formats) {
        text += QString::fromStdString(description) + QStringLiteral(" (");
        for (auto it = suffixes.begin(); it != suffixes.end(); ++it)
            if (offered(*it))
                text += QStringLiteral("*.") + QString::fromStdString(*it)
                        + (std::next(it) != suffixes.end() ? QStringLiteral(" ") : QString());
        text += QStringLiteral(");;");
    }
    for (const auto& [description, suffix] : extra)
        text += QString::fromStdString(description) + QStringLiteral(" (*.") + QString::fromStdString(suffix)
                + QStringLiteral(");;");
    text += QCoreApplication::translate("QObject", "All Files") + QStringLiteral(" (*)");
    filter = UT_String(text);
    return true;
}

BM_System::FormatTable& MMX_BitmapSystemQT::Sg_FindGraphicsImporterFormat()
{
    static FormatTable table = [] {
        FormatTable formats;
        QStringList seen;
        for (const PLMV_Importer& importer : PLMV_Stills::Importers()) {
            const QString joined = importer.extensions.join(QLatin1Char(','));
            if (seen.contains(joined))
                continue;
            seen << joined;
            std::set<std::string> extensions;
            for (const QString& extension : importer.extensions)
                if (!extension.isEmpty())
                    extensions.insert(extension.toStdString());
            formats[importer.description.toStdString()] = std::move(extensions);
        }
        return formats;
    }();
    return table;
}

bool MMX_BitmapSystemQT::IsFormatSupported(const UT_String& extension)
{
    // The table is made once; a drop of many files asks for each, so every
    // importer's extensions are looked up in one set made beside it.
    static const std::unordered_set<std::string> all = [this] {
        std::unordered_set<std::string> extensions;
        for (const auto& [description, suffixes] : Sg_FindGraphicsImporterFormat())
            extensions.insert(suffixes.begin(), suffixes.end());
        return extensions;
    }();
    if (!Initialize())
        return false;
    std::string key = UT_W2S(extension);
    Sg_LowerCase(key);
    return all.count(key) != 0;
}

bool MMX_BitmapSystemQT::LoadForWDK(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, int width, int height,
                                    float scale)
{
    return BM_CompanionProjectReader::Installed().LoadForWDK(file, drawings, width, height, scale);
}

int MMX_BitmapSystemQT::GetBkgImagesForWDK(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images)
{
    return BM_CompanionProjectReader::Installed().GetBkgImagesForWDK(file, images);
}

bool MMX_BitmapSystemQT::LoadForHWPI(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings,
                                     std::vector<HWPI_DrawingInfo>& infos, int width, int height, float scale)
{
    return BM_CompanionProjectReader::Installed().LoadForHWPI(file, drawings, infos, width, height, scale);
}

int MMX_BitmapSystemQT::GetTextForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width,
                                       int height)
{
    return BM_CompanionProjectReader::Installed().GetTextForHWPI(file, texts, width, height);
}

int MMX_BitmapSystemQT::GetBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images,
                                            int width, int height)
{
    return BM_CompanionProjectReader::Installed().GetBkgImagesForHWPI(file, images, width, height);
}

int MMX_BitmapSystemQT::GetTextAndBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                                                   std::vector<HWPI_BkgImageInfo>& images, int width, int height)
{
    return BM_CompanionProjectReader::Installed().GetTextAndBkgImagesForHWPI(file, texts, images, width, height);
}
