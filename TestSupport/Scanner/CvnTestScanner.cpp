/*
 * Feeds the scanner code from two sources under a test's control. One writes SANE configuration
 * files into a temporary folder and names it in the environment, which has to happen before SANE
 * first reads that variable. The other routes TWAIN-style calls to ScriptEntry, which logs each
 * message and answers from the installed script, while the script's page and strip counters
 * advance with the calls. A run goes from enabling the source, through queued messages raised on
 * the callback, to image info, strips and the end of each transfer.
 */
#include "TestSupport/Scanner/CvnTestScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QString ConfigDir()
{
    // One folder for the whole process: SANE keeps the first name it reads.
    static const QString dir = [] {
        // Static as well, so the folder is removed at process exit and not when the lambda
        // returns.
        static QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/cvn-sane-XXXXXX"));
        qputenv("SANE_CONFIG_DIR", temp.path().toLocal8Bit());
        return temp.path();
    }();
    return dir;
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

std::unique_ptr<CvnScannerScript> g_script;

const char* MessageName(TW_UINT16 dat, TW_UINT16 msg)
{
    switch (dat) {
    case DAT_PARENT:
        return msg == MSG_OPENDSM ? "OPENDSM" : "CLOSEDSM";
    case DAT_CALLBACK:
        return "CALLBACK";
    case DAT_STATUS:
        return "STATUS";
    case DAT_IDENTITY:
        switch (msg) {
        case MSG_GETFIRST:
            return "GETFIRST";
        case MSG_GETNEXT:
            return "GETNEXT";
        case MSG_GETDEFAULT:
            return "GETDEFAULT";
        case MSG_OPENDS:
            return "OPENDS";
        case MSG_CLOSEDS:
            return "CLOSEDS";
        default:
            return "IDENTITY?";
        }
    case DAT_USERINTERFACE:
        return msg == MSG_ENABLEDS ? "ENABLEDS" : "DISABLEDS";
    case DAT_SETUPMEMXFER:
        return "SETUPMEMXFER";
    case DAT_PENDINGXFERS:
        return msg == MSG_ENDXFER ? "ENDXFER" : "RESET";
    case DAT_IMAGEINFO:
        return "IMAGEINFO";
    case DAT_IMAGEMEMXFER:
        return "IMAGEMEMXFER";
    default:
        return "?";
    }
}

TW_UINT16 ScriptEntry(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    if (!g_script)
        return TWRC_FAILURE;
    CvnScannerScript& s = *g_script;
    // Logged before it is handled, so refused calls show up in the list too.
    s.calls.push_back(MessageName(dat, msg));
    switch (dat) {
    case DAT_PARENT:
        return TWRC_SUCCESS;
    case DAT_CALLBACK:
        s.callback = *static_cast<TW_CALLBACK*>(data);
        return TWRC_SUCCESS;
    case DAT_STATUS:
        *static_cast<TW_STATUS*>(data) =
            TW_STATUS{TW_UINT16(s.offline ? TWCC_CHECKDEVICEONLINE : s.refuseOpen ? TWCC_OPERATIONERROR : 0), 0};
        return TWRC_SUCCESS;
    case DAT_IDENTITY: {
        auto* id = static_cast<TW_IDENTITY*>(data);
        // The listing position outlives a script; MSG_GETFIRST sets it back to 0, so a listing has
        // to begin with it.
        static std::size_t next = 0;
        auto fill = [&](std::size_t i) {
            *id = TW_IDENTITY{};
            id->Id = s.firstId + TW_UINT32(i);
            PLSC_CopyCStringToPascal("Scripted", id->Manufacturer);
            PLSC_CopyCStringToPascal("Test source", id->ProductFamily);
            PLSC_CopyCStringToPascal(s.sources[i].c_str(), id->ProductName);
        };
        switch (msg) {
        case MSG_GETFIRST:
            next = 0;
            [[fallthrough]];
        case MSG_GETNEXT:
            if (next >= s.sources.size())
                return TWRC_ENDOFLIST;
            fill(next++);
            return TWRC_SUCCESS;
        case MSG_GETDEFAULT:
            if (s.sources.empty())
                return TWRC_FAILURE;
            fill(0);
            return TWRC_SUCCESS;
        case MSG_OPENDS:
            // Valid ids run from firstId up to, but not including, firstId plus the number of
            // sources: with firstId 1 and two sources, 1 and 2 open and 3 fails.
            if (s.refuseOpen || id->Id < s.firstId || id->Id >= s.firstId + s.sources.size())
                return TWRC_FAILURE;
            s.openId = id->Id;
            return TWRC_SUCCESS;
        case MSG_CLOSEDS:
            s.openId = 0;
            return TWRC_SUCCESS;
        default:
            return TWRC_FAILURE;
        }
    }
    case DAT_USERINTERFACE:
        if (msg == MSG_ENABLEDS) {
            // Zero timers fire from the event loop, after this call has returned, and the close
            // request is queued behind the scans. The lambdas look the script up when they fire.
            for (int i = 0; i < s.scansOnEnable; ++i)
                QTimer::singleShot(0, [] { g_script->Raise(MSG_XFERREADY); });
            if (s.closeAfterScans)
                QTimer::singleShot(0, [] { g_script->Raise(MSG_CLOSEDSREQ); });
        }
        return TWRC_SUCCESS;
    case DAT_SETUPMEMXFER:
        *static_cast<TW_SETUPMEMXFER*>(data) = TW_SETUPMEMXFER{s.preferred, s.preferred, s.preferred};
        return TWRC_SUCCESS;
    case DAT_IMAGEINFO:
        if (s.failImageInfo || s.page >= s.pages.size())
            return TWRC_FAILURE;
        *static_cast<TW_IMAGEINFO*>(data) = s.pages[s.page].info;
        // Asking for the image information rewinds to the page's first strip. MSG_ENDXFER moves
        // the page but leaves this counter, so each page's transfer has to start with this
        // request.
        s.strip = 0;
        return TWRC_SUCCESS;
    case DAT_IMAGEMEMXFER: {
        if (s.page >= s.pages.size() || s.strip >= s.pages[s.page].strips.size())
            return TWRC_FAILURE;
        auto* transfer = static_cast<TW_IMAGEMEMXFER*>(data);
        const CvnScannerStrip& strip = s.pages[s.page].strips[s.strip++];
        // The header assignment overwrites the whole structure, so the caller's buffer description
        // is kept aside and put back.
        const TW_MEMORY memory = transfer->Memory;
        *transfer = strip.header;
        transfer->Memory = memory;
        // Copies no more than the buffer holds; the header's counts stay as scripted even when
        // bytes are cut off.
        if (memory.TheMem)
            std::memcpy(memory.TheMem, strip.bytes.data(), std::min<std::size_t>(strip.bytes.size(), memory.Length));
        return strip.code;
    }
    case DAT_PENDINGXFERS: {
        // The end of a transfer moves to the next page; a reset ends the
        // run, and the next Scan goes on from there.
        auto* pending = static_cast<TW_PENDINGXFERS*>(data);
        if (msg == MSG_ENDXFER)
            ++s.page;
        // With two pages the first MSG_ENDXFER makes page 1 and reports more to come, the second
        // makes it 2 and reports 0.
        pending->Count = msg == MSG_ENDXFER && s.page < s.pages.size() ? TWON_DONTCARE16 : 0;
        return TWRC_SUCCESS;
    }
    default:
        return TWRC_FAILURE;
    }
}

} // namespace

std::string CvnSaneConfigDir()
{
    return ConfigDir().toStdString();
}

void CvnUseSaneTestBackend(const std::map<std::string, std::string>& options)
{
    const QString dir = ConfigDir();
    WriteFile(dir + QStringLiteral("/dll.conf"), "test\n");
    // The backend's own defaults differ from its shipped configuration (1 dpi): the shipped values
    // unless the test says otherwise.
    std::map<std::string, std::string> all = {{"number_of_devices", "2"}, {"mode", "Gray"},
                                              {"depth", "8"},             {"resolution", "50.0"},
                                              {"test-picture", "\"Solid black\""}, {"br_x", "80.0"},
                                              {"br_y", "100.0"}};
    // The test's options replace defaults of the same key and add new ones, so each key gets one
    // line in test.conf.
    for (const auto& [key, value] : options)
        all[key] = value;
    QByteArray conf;
    for (const auto& [key, value] : all)
        conf += QByteArray::fromStdString(key + " " + value + "\n");
    WriteFile(dir + QStringLiteral("/test.conf"), conf);
}

void CvnUseNoSaneDevices()
{
    WriteFile(ConfigDir() + QStringLiteral("/dll.conf"), "\n");
}

// A previous script is destroyed here with its log and counters, so references to it end; the
// entry is set once the new script exists.
CvnScannerScript& CvnScannerScript::Install()
{
    g_script = std::make_unique<CvnScannerScript>();
    PLSC_UseEntryForTests(&ScriptEntry);
    return *g_script;
}

void CvnScannerScript::Remove()
{
    PLSC_UseEntryForTests(nullptr);
    g_script.reset();
}

CvnScannerScript& CvnScannerScript::Current()
{
    return *g_script;
}

// Does nothing until the program has registered a callback through DAT_CALLBACK.
void CvnScannerScript::Raise(TW_UINT16 message)
{
    if (callback.CallBackProc)
        callback.CallBackProc(nullptr, nullptr, DG_CONTROL, 0, message, callback.RefCon);
}

// Three samples of 8 bits give 24 bits per pixel; samples must fit the fixed BitsPerSample array.
TW_IMAGEINFO CvnImageInfo(int width, int length, int samples, int bitsPerSample)
{
    TW_IMAGEINFO info{};
    info.ImageWidth = width;
    info.ImageLength = length;
    info.SamplesPerPixel = TW_INT16(samples);
    for (int i = 0; i < samples; ++i)
        info.BitsPerSample[i] = TW_INT16(bitsPerSample);
    info.BitsPerPixel = TW_INT16(samples * bitsPerSample);
    return info;
}

CvnScannerPage CvnScriptedPage(const TW_IMAGEINFO& info, const std::vector<unsigned char>& bytes,
                               std::size_t bytesPerRow, std::size_t rowsPerStrip)
{
    CvnScannerPage page;
    page.info = info;
    // An incomplete last row is dropped, and a row size of 0 gives a page without strips.
    // rowsPerStrip is the loop's step and must be at least 1: 10 rows by 4 make strips of 4, 4 and
    // 2 rows at offsets 0, 4 and 8.
    const std::size_t rows = bytesPerRow ? bytes.size() / bytesPerRow : 0;
    for (std::size_t y = 0; y < rows; y += rowsPerStrip) {
        const std::size_t n = std::min(rowsPerStrip, rows - y);
        CvnScannerStrip strip;
        strip.header.BytesPerRow = TW_UINT32(bytesPerRow);
        strip.header.Columns = TW_UINT32(info.ImageWidth);
        strip.header.Rows = TW_UINT32(n);
        strip.header.YOffset = TW_UINT32(y);
        strip.header.BytesWritten = TW_UINT32(n * bytesPerRow);
        strip.bytes.assign(bytes.begin() + std::ptrdiff_t(y * bytesPerRow),
                           bytes.begin() + std::ptrdiff_t((y + n) * bytesPerRow));
        strip.code = y + n >= rows ? TWRC_XFERDONE : TWRC_SUCCESS;
        page.strips.push_back(strip);
    }
    return page;
}
