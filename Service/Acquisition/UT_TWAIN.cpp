/*
 * Drives a scanner source through the manager's numbered states, with m_state deciding which step
 * is allowed next. enableDS opens what is still closed, switches the source on and runs the event
 * loop. The source's messages reach TWAIN_callback, which merely queues xferReady or closeRequest
 * for that loop. xferReady fetches pages strip by strip, lets CopyImageData place them in a bitmap
 * and gives finished ones to the listener; closeRequest brings the state down to 4, which lets
 * enableDS return. The callback finds its object through s_instance, so one session at a time
 * receives messages.
 */
#include "Service/Acquisition/UT_TWAIN.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "Service/Acquisition/Listener/UT_TWAINListener.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

UT_TWAIN* UT_TWAIN::s_instance = nullptr;

namespace {

UT_TWAIN::Maker g_twainMaker = nullptr;

QString TwainText(const unsigned char* field)
{
    char text[40] = {};
    UT_ConvertPascalToAscii(field, text, sizeof text);
    return QString::fromUtf8(text);
}

bool SameText(const unsigned char* a, const unsigned char* b)
{
    char x[40] = {};
    char y[40] = {};
    UT_ConvertPascalToAscii(a, x, sizeof x);
    UT_ConvertPascalToAscii(b, y, sizeof y);
    return std::strncmp(x, y, 32) == 0;
}

UT_String TwainTr(const char* text)
{
    return UT_String(QCoreApplication::translate("UT_TWAIN", text));
}

// The pixel layout a page is received into; None means the format is not handled and no bitmap is
// made.
enum class Layout { None, Gray8, Rgb24, Bit1 };

} // namespace

UT_TWAIN::UT_TWAIN()
{
    s_instance = this;
}

UT_TWAIN::UT_TWAIN(const char* manufacturer, const char* productFamily, const char* productName,
                   const char* versionInfo, TW_UINT16 major, TW_UINT16 minor)
{
    mAppIdentity.Id = 1;
    mAppIdentity.Version.MajorNum = major;
    mAppIdentity.Version.MinorNum = minor;
    mAppIdentity.Version.Language = TWLG_ENGLISH;
    mAppIdentity.Version.Country = TWCY_USA;
    // The identity's text fields are Pascal strings, hence the copies here and the conversion back
    // in TwainText and SameText.
    PLSC_CopyCStringToPascal(versionInfo, mAppIdentity.Version.Info);
    mAppIdentity.ProtocolMajor = 1;
    mAppIdentity.ProtocolMinor = 9;
    mAppIdentity.SupportedGroups = DG_CONTROL_AND_IMAGE;
    PLSC_CopyCStringToPascal(manufacturer, mAppIdentity.Manufacturer);
    PLSC_CopyCStringToPascal(productFamily, mAppIdentity.ProductFamily);
    PLSC_CopyCStringToPascal(productName, mAppIdentity.ProductName);
    s_instance = this;
}

UT_TWAIN::~UT_TWAIN()
{
    closeCurrentState();
    // A newer object's constructor may have put itself here in the meantime; that entry must stay.
    if (s_instance == this)
        s_instance = nullptr;
}

UT_TWAIN* UT_TWAIN::CreateInstance()
{
    if (s_instance)
        return s_instance;
    if (g_twainMaker) {
        // The made object has put itself into s_instance in its constructor, so the unique_ptr can
        // let go of it without losing it.
        g_twainMaker().release();
    } else {
        if (!PLSC_ManagerAvailable())
            return nullptr;
        new UT_TWAIN("Quorvane Animation inc.", "Celvane", "Celvane Linux", "3.5", 3, 5);
        // Also opens the manager, since registerCallback moves a session from state 2 to 3 first.
        s_instance->registerCallback(&UT_TWAIN::TWAIN_callback, s_instance);
    }
    // Lives as long as the application.
    if (s_instance && QCoreApplication::instance())
        s_instance->setParent(QCoreApplication::instance());
    return s_instance;
}

void UT_TWAIN::UseMakerForTests(Maker maker)
{
    // The destructor clears s_instance, so the next CreateInstance builds a new session with the
    // maker set here.
    delete s_instance;
    g_twainMaker = maker;
}

// Sends a request under the application's identity and logs its return code. A null destination
// addresses the manager itself, while &mDSIdentity addresses the open source.
TW_UINT16 UT_TWAIN::Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                         TW_MEMREF data, const char* trace)
{
    const TW_UINT16 code = PLSC_DSMEntry(&mAppIdentity, destination, group, dataType, message, data);
    qCDebug(cvnDiagnostics).nospace() << "---> " << trace << "... " << code;
    return code;
}

TW_UINT16 UT_TWAIN::OpenManager()
{
    const TW_UINT16 code = Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &mParent, "MSG_OPENDSM");
    // On failure the state stays at 2, so a later call can try to open the manager again.
    if (code == TWRC_SUCCESS)
        m_state = 3;
    return code;
}

// Returns -1 when the manager is not loaded or can't be opened, otherwise the manager's own return
// code, where 0 is success.
int UT_TWAIN::registerCallback(PLSC_EntryProc procedure, TW_MEMREF reference)
{
    if (m_state < 2)
        return -1;
    if (m_state == 2 && OpenManager() != TWRC_SUCCESS)
        return -1;
    TW_CALLBACK callback{procedure, reference, 0};
    return Call(nullptr, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback, "MSG_REGISTER_CALLBACK");
}

// Appends to `sources` without clearing it, and returns 0 once the manager reports the end of the
// list. With two sources the calls are MSG_GETFIRST, MSG_GETNEXT and a last MSG_GETNEXT that
// answers TWRC_ENDOFLIST. On a later failure the entries found so far remain in the vector, so a
// nonzero result can come with a partly filled list.
int UT_TWAIN::getDataSources(std::vector<TW_IDENTITY>& sources)
{
    if (m_state < 2)
        return -1;
    if (m_state == 2) {
        const TW_UINT16 code = OpenManager();
        if (code != TWRC_SUCCESS)
            return code;
    }
    TW_IDENTITY identity{};
    TW_UINT16 code = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &identity, "MSG_GETFIRST");
    if (code == TWRC_FAILURE) {
        qCDebug(cvnDiagnostics) << "Failed to get TWAIN data source info";
        return 1;
    }
    if (code == TWRC_ENDOFLIST)
        return 0;
    if (code != TWRC_SUCCESS)
        return code;
    qCDebug(cvnDiagnostics) << "Found TWAIN data source";
    sources.push_back(identity);
    for (;;) {
        // Starts from zero again, so no field of the previous source can carry over into this one.
        identity = TW_IDENTITY{};
        code = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &identity, "MSG_GETNEXT");
        if (code == TWRC_ENDOFLIST)
            return 0;
        if (code == TWRC_FAILURE) {
            qCDebug(cvnDiagnostics) << "Failed to get next TWAIN data source info";
            return 1;
        }
        if (code != TWRC_SUCCESS)
            return code;
        sources.push_back(identity);
    }
}

int UT_TWAIN::getDevicesList(QStringList& names)
{
    names.clear();
    std::vector<TW_IDENTITY> sources;
    // The names are filled in whatever the code is, so a listing that broke off still shows the
    // sources found before that.
    const int code = getDataSources(sources);
    for (const TW_IDENTITY& source : sources)
        names.append(TwainText(source.ProductName));
    return code;
}

void UT_TWAIN::setCurrentDevice(unsigned int index)
{
    std::vector<TW_IDENTITY> sources;
    // The list is read anew, so an index taken from getDevicesList fits only as long as the
    // sources and their order have not changed. If the listing fails at once, the vector is empty
    // and the current source stays.
    getDataSources(sources);
    if (index < sources.size())
        mDSIdentity = sources[index];
}

QString UT_TWAIN::getDSIdentityName() const
{
    return TwainText(mDSIdentity.ProductName);
}

// Works from state 3, or from 2 after opening the manager. Any other state gives -1, also when a
// source is already open.
int UT_TWAIN::openDS()
{
    qCDebug(cvnDiagnostics) << "openDS m_state = " << m_state;
    if (m_state == 2) {
        if (OpenManager() != TWRC_SUCCESS)
            return -1;
    }
    if (m_state != 3)
        return -1;
    std::map<TW_UINT32, TW_IDENTITY> sources;
    TW_IDENTITY identity{};
    TW_UINT16 code = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &identity, "MSG_GETFIRST");
    // The counter bounds the listing at 1000 calls, MSG_GETFIRST included, in case the end is
    // never reported.
    for (int calls = 1; code == TWRC_SUCCESS && calls < 1000; ++calls) {
        sources[identity.Id] = identity;
        identity = TW_IDENTITY{};
        code = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &identity, "MSG_GETNEXT");
    }
    qCDebug(cvnDiagnostics) << "Num Sources = " << sources.size();
    TW_IDENTITY defaultSource{};
    Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &defaultSource, "MSG_GETDEFAULT");
    // An id that is still listed is used as it is. One that has gone is looked up by manufacturer,
    // family and product name: a source chosen with id 5 and now listed with id 7 is taken over
    // with its new identity. Without a match the old identity is tried anyway. Id 0 means nothing
    // was chosen, and the manager's default is taken.
    if (mDSIdentity.Id != 0 && !sources.count(mDSIdentity.Id) && !sources.empty()) {
        for (const auto& [id, source] : sources) {
            if (SameText(source.Manufacturer, mDSIdentity.Manufacturer) &&
                SameText(source.ProductFamily, mDSIdentity.ProductFamily) &&
                SameText(source.ProductName, mDSIdentity.ProductName)) {
                qCDebug(cvnDiagnostics) << "Matching identity found";
                mDSIdentity = source;
                break;
            }
        }
    } else if (mDSIdentity.Id == 0) {
        qCDebug(cvnDiagnostics) << "Set Default Id";
        mDSIdentity = defaultSource;
    }
    code = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &mDSIdentity, "MSG_OPENDS");
    if (code == TWRC_FAILURE) {
        // The status is asked for before any other request, because it describes the most recent
        // failure.
        TW_STATUS status{};
        Call(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status, "MSG_GET status");
        qCDebug(cvnDiagnostics) << "Error condition code: " << status.ConditionCode;
        UT_ErrorMessage(TwainTr("Can't establish connection. Your TWAIN device might not be ready.\n[E1229]"));
    } else if (code == TWRC_SUCCESS) {
        m_state = 4;
    }
    return code;
}

int UT_TWAIN::enableDS(UT_TWAINListener* listener)
{
    // A closed source is opened on the way. States 5 to 7 are refused below, so a second
    // acquisition can't begin from an event handled while this one is running.
    if (m_state < 4 && openDS() != 0)
        return -1;
    if (m_state != 4)
        return -1;
    mListener = listener;
    // Asks the source to show its own dialog, and to show it modally.
    TW_USERINTERFACE ui{1, 1, mParent};
    const TW_UINT16 code = Call(&mDSIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui, "MSG_ENABLEDS");
    if (code == TWRC_SUCCESS) {
        m_state = 5;
        if (mListener)
            mListener->Start();
        // The program's windows ignore input while the source's dialog is up.
        QWidget placeholder(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        placeholder.setObjectName(QStringLiteral("UT_TWAIN_modal"));
        // A modal window blocks the others only while it is shown, so this one is shown, but
        // transparent, one pixel in size and at negative coordinates.
        placeholder.setWindowModality(Qt::ApplicationModal);
        placeholder.setWindowOpacity(0.0);
        placeholder.setGeometry(-100, -100, 1, 1);
        placeholder.show();
        // Sleeps between events and runs the queued xferReady and closeRequest. After a transfer
        // the state is back at 5 and the dialog can start another scan; a successful disableDS is
        // what takes it to 4 and ends the loop.
        while (m_state > 4)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        placeholder.hide();
    }
    // The listener belongs to the caller and may be gone after this returns, so the pointer is not
    // kept.
    mListener = nullptr;
    return code;
}

// Only this one condition code counts as offline. The three closing steps ask here first and give
// up with -1 if it is set.
bool UT_TWAIN::DeviceOffline()
{
    TW_STATUS status{};
    Call(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status, "MSG_GET status");
    if (status.ConditionCode != TWCC_CHECKDEVICEONLINE)
        return false;
    qCDebug(cvnDiagnostics) << "The device went offline";
    return true;
}

// Goes from state 5 to 4. It refuses states 6 and 7, which is why xferReady sets 5 before calling
// it.
int UT_TWAIN::disableDS()
{
    if (m_state != 5 || DeviceOffline())
        return -1;
    TW_USERINTERFACE ui{0, 0, nullptr};
    const TW_UINT16 code = Call(&mDSIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui, "MSG_DISABLEDS");
    if (code == TWRC_SUCCESS)
        m_state = 4;
    return code;
}

int UT_TWAIN::closeDS()
{
    if (m_state != 4 || DeviceOffline())
        return -1;
    const TW_UINT16 code = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mDSIdentity, "MSG_CLOSEDS");
    if (code == TWRC_SUCCESS)
        m_state = 3;
    return code;
}

int UT_TWAIN::closeDSM()
{
    if (m_state != 3 || DeviceOffline())
        return -1;
    const TW_UINT16 code = Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &mParent, "MSG_CLOSEDSM");
    if (code == TWRC_SUCCESS)
        m_state = 2;
    return code;
}

// Each successful step lowers m_state, so the next test applies and one call can go from 5 down to
// 2. A step that fails leaves the state as it is and the later ones are skipped. The result is the
// code of the last step tried, or the state number itself if there was nothing to do, such as 2.
int UT_TWAIN::closeCurrentState()
{
    int code = m_state;
    if (m_state == 5)
        code = disableDS();
    if (m_state == 4)
        code = closeDS();
    if (m_state == 3)
        code = closeDSM();
    return code;
}

TW_UINT16 UT_TWAIN::TWAIN_callback(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 message, TW_MEMREF)
{
    // Below state 5 no source is enabled, so the message is acknowledged and dropped.
    if (!s_instance || s_instance->m_state <= 4)
        return TWRC_SUCCESS;
    if (message == MSG_XFERREADY) {
        qCDebug(cvnDiagnostics) << "---> MSG_XFERREADY received";
        // The work waits for the event loop, so the callback returns before new requests are made.
        // With the session as context, Qt drops the call if the session is deleted first.
        QTimer::singleShot(0, s_instance, &UT_TWAIN::xferReady);
    } else if (message == MSG_CLOSEDSREQ) {
        qCDebug(cvnDiagnostics) << "---> MSG_CLOSEDSREQ received";
        QTimer::singleShot(0, s_instance, &UT_TWAIN::closeRequest);
    }
    return TWRC_SUCCESS;
}

void UT_TWAIN::closeRequest()
{
    disableDS();
    if (mListener) {
        UT_TWAINListener* listener = mListener;
        // Cleared before End is called, so a second close request can't report the end twice.
        mListener = nullptr;
        listener->End();
    }
}

void UT_TWAIN::xferReady()
{
    // Only an enabled source transfers: a request left queued from an
    // earlier session must not start one.
    if (m_state != 5)
        return;
    m_state = 6;
    // One pass for each page. The state stays 6 as long as more pages are pending.
    while (m_state == 6) {
        TW_SETUPMEMXFER setup{};
        TW_IMAGEINFO info{};
        if (Call(&mDSIdentity, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup, "DAT_SETUPMEMXFER") != TWRC_SUCCESS ||
            Call(&mDSIdentity, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info, "DAT_IMAGEINFO") != TWRC_SUCCESS) {
            // disableDS accepts state 5 only.
            m_state = 5;
            disableDS();
            return;
        }
        qCDebug(cvnDiagnostics) << "image info: width" << info.ImageWidth << "length" << info.ImageLength << "samples"
                 << info.SamplesPerPixel << "bits per pixel" << info.BitsPerPixel << "bits per sample"
                 << info.BitsPerSample[0];

        const int spp = info.SamplesPerPixel;
        const int bpp = info.BitsPerPixel;
        const int bps = info.BitsPerSample[0];
        std::unique_ptr<BM_UncompressedBitmap> bitmap;
        // Reckons four bytes a pixel whatever the layout, in 64 bits: 30000 by 30000 pixels give
        // 3,600,000,000 bytes, which a 32-bit int can't hold.
        const long long bytes = (long long)info.ImageWidth * (long long)info.ImageLength * 4;
        if (info.ImageWidth <= 0 || info.ImageLength <= 0) {
            qCDebug(cvnDiagnostics) << "---> unhandled image format";
        } else if (bytes > UT_PreferenceAccess::MaximumSingleBitmapSize()) {
            UT_ErrorMessage(TwainTr("Not enough memory. Try to reduce image size or dpi.\n[E1228]"));
        } else {
            Layout layout = Layout::None;
            // The listener's wish comes before the source's format; CopyImageData then turns
            // colour into grey.
            if (mListener && mListener->Wants8bitGrayScale()) {
                qCDebug(cvnDiagnostics) << "---> choose 8 bits grayscale image";
                layout = Layout::Gray8;
            } else if (spp == 3 && ((bpp == 24 && bps == 8) || (bpp == 48 && bps == 16))) {
                qCDebug(cvnDiagnostics) << "---> choose 24 bits grayscale image";
                // Samples of 16 bits also go into the 24-bit layout; CopyImageData keeps their
                // high bytes.
                layout = Layout::Rgb24;
            } else if (spp == 1 && bpp == 1) {
                qCDebug(cvnDiagnostics) << "---> choose 1 bits image";
                layout = Layout::Bit1;
            } else if (spp == 1 && (bpp == 8 || bpp == 16)) {
                qCDebug(cvnDiagnostics) << "---> choose 8 bits grayscale image";
                layout = Layout::Gray8;
            } else {
                qCDebug(cvnDiagnostics) << "---> unhandled image format";
            }
            const unsigned w = unsigned(info.ImageWidth);
            const unsigned h = unsigned(info.ImageLength);
            // Memory can run out below the size limit too. The bitmap then stays null and the page
            // is treated as not completed.
            try {
                if (layout == Layout::Gray8)
                    bitmap = std::make_unique<BM_PixelMap<BM_PixelGray8>>(w, h, BM_OwnerPersData{true, true});
                else if (layout == Layout::Rgb24)
                    bitmap = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(w, h, BM_OwnerPersData{true, true});
                else if (layout == Layout::Bit1)
                    bitmap = std::make_unique<BM_PixelMap<BM_Pixel1>>(w, h, BM_OwnerPersData{true, true});
            } catch (const std::bad_alloc&) {
                UT_ErrorMessage(TwainTr("Not enough memory. Try to reduce image size or dpi.\n[E1228]"));
            }
        }

        // Stays a failure when there is no bitmap, so such a page never counts as completed.
        TW_UINT16 last = TWRC_FAILURE;
        if (bitmap) {
            m_state = 7;
            // The strip buffer has the size the source prefers and is used again for each strip of
            // the page.
            std::vector<unsigned char> buffer(setup.Preferred);
            for (;;) {
                TW_IMAGEMEMXFER transfer{};
                transfer.Compression = TWON_DONTCARE16;
                transfer.BytesPerRow = transfer.Columns = transfer.Rows = TWON_DONTCARE32;
                transfer.XOffset = transfer.YOffset = transfer.BytesWritten = TWON_DONTCARE32;
                transfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, setup.Preferred,
                                            buffer.empty() ? nullptr : buffer.data()};
                last = Call(&mDSIdentity, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &transfer, "DAT_IMAGEMEMXFER");
                // TWRC_XFERDONE comes with the page's last strip, so its data must be copied as
                // well.
                if (last == TWRC_SUCCESS || last == TWRC_XFERDONE)
                    CopyImageData(info, transfer, *bitmap, buffer.data(), buffer.size());
                if (last != TWRC_SUCCESS)
                    break;
            }
            m_state = 6;
        }

        TW_PENDINGXFERS pending{};
        // Sent after failed and skipped pages too: it closes the current transfer and reports how
        // many are pending.
        const TW_UINT16 ended =
            Call(&mDSIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending, "MSG_ENDXFER");
        const bool completed = bitmap && last == TWRC_XFERDONE;
        if (ended == TWRC_SUCCESS && completed) {
            bitmap->GetPixelBuffer().SetPersistent(false);
            // Without a listener the finished page is freed together with `bitmap`.
            if (mListener)
                mListener->AddImage(bitmap.release());
        }
        // A page that failed, was cancelled or had no bitmap drops the ones still pending as well.
        // The source stays enabled at state 5, so its dialog can be used again.
        if (!completed) {
            TW_PENDINGXFERS reset{};
            Call(&mDSIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &reset, "MSG_RESET");
            m_state = 5;
        } else if (pending.Count == 0) {
            // Three sheets in a feeder report 2, 1 and 0 pending pages; only the 0 ends the loop.
            qCDebug(cvnDiagnostics) << "---> no more transfer";
            m_state = 5;
        }
    }
    qCDebug(cvnDiagnostics) << "---> End of xfer";
}

// Chooses one operation from the bitmap's format and the source's samples, clips its byte counts
// to both sides, and then applies it row by row. The strip's YOffset says where its first row
// goes.
void UT_TWAIN::CopyImageData(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer,
                             BM_UncompressedBitmap& bitmap, const unsigned char* buffer, std::size_t bufferSize)
{
    if (!buffer || info.ImageWidth <= 0)
        return;
    const int spp = info.SamplesPerPixel;
    const int bpp = info.BitsPerPixel;
    const int bps = info.BitsPerSample[0];
    const std::uint16_t format = bitmap.GetPixelFormat();
    const bool gray = format == BM_PixelGray8::kPixelFormat;
    const bool rgb = format == BM_PixelRgb24::kPixelFormat;
    const bool bit1 = format == BM_Pixel1::kPixelFormat;
    if (!gray && !rgb && !bit1)
        return;
    const std::size_t width = std::min<std::size_t>(std::size_t(info.ImageWidth), bitmap.GetWidth());
    const std::size_t rowBytes = bitmap.GetRowBytes();
    // A source's counts are not trusted: what it wrote, within the buffer.
    const std::size_t limit = std::min<std::size_t>(bufferSize, transfer.BytesWritten);

    // Source bytes one row needs, and destination bytes it writes; 0: nothing.
    std::size_t needs = 0;
    std::size_t writes = 0;
    // Copy takes bytes as they are, the HighByte kinds keep the upper half of 16-bit samples, Bits
    // spreads packed pixels to 0 or 255, and the Max kinds take the brightest channel as grey.
    enum class Op { None, Copy, HighByte, Bits, Max24, Max48, HighBytes48 } op = Op::None;
    if (gray) {
        if (spp == 1 && bpp == 16) {
            op = Op::HighByte, needs = 2 * width, writes = width;
        } else if (spp == 1 && bpp == 8) {
            op = Op::Copy, needs = width, writes = width;
        } else if (spp == 1 && bpp == 1) {
            op = Op::Bits, needs = (width + 7) / 8, writes = width;
        } else if (spp == 3 && bpp == 24 && bps == 8) {
            op = Op::Max24, needs = 3 * width, writes = width;
        } else if (spp == 3 && bpp == 48 && bps == 16) {
            op = Op::Max48, needs = 6 * width, writes = width;
        }
    } else {
        if (spp == 1 && (bpp == 1 || bpp == 8)) {
            // The whole source row is copied here, because pixels of 1 bit stay packed; the
            // clipping below keeps it within the bitmap's row.
            op = Op::Copy, needs = std::size_t(transfer.BytesPerRow), writes = needs;
        } else if (spp == 1 && bpp == 16) {
            op = Op::HighByte, needs = 2 * width, writes = width;
        } else if (rgb && spp == 3 && bpp == 24 && bps == 8) {
            op = Op::Copy, needs = 3 * width, writes = needs;
        } else if (rgb && spp == 3 && bpp == 48 && bps == 16) {
            op = Op::HighBytes48, needs = 6 * width, writes = 3 * width;
        }
    }
    if (op == Op::None)
        return;
    // Keeps a copied row from running into the next one in the buffer.
    if (op == Op::Copy)
        writes = std::min<std::size_t>(writes, transfer.BytesPerRow);
    writes = std::min(writes, rowBytes);
    // The source bytes are derived again from the clipped output. Under Max24, 100 output bytes
    // need 300 source bytes; cut to 80, they need 240. Under Bits, 10 pixels need (10 + 7) / 8 = 2
    // bytes.
    switch (op) {
    case Op::Copy:
        needs = writes;
        break;
    case Op::HighByte:
    case Op::HighBytes48:
        needs = 2 * writes;
        break;
    case Op::Bits:
        needs = (writes + 7) / 8;
        break;
    case Op::Max24:
        needs = 3 * writes;
        break;
    case Op::Max48:
        needs = 6 * writes;
        break;
    case Op::None:
        break;
    }

    BM_Bitmap::BufferRef pinned;
    // Held until the function returns, as long as the row pointers are in use.
    bitmap.GetPixelBuffer().GetRef(pinned, true);
    for (std::size_t r = 0; r < transfer.Rows; ++r) {
        const std::size_t offset = r * std::size_t(transfer.BytesPerRow);
        // Testing the offset first keeps the unsigned subtraction from wrapping. With a limit of
        // 1000 and rows of 300 bytes, rows 0 to 2 are copied; row 3 starts at 900, has 100 bytes
        // left and ends the loop.
        if (offset > limit || needs > limit - offset)
            break;
        // Rows at or past the bottom are skipped, and so are all after them.
        const std::size_t y = std::size_t(transfer.YOffset) + r;
        if (y >= bitmap.GetHeight())
            break;
        const unsigned char* src = buffer + offset;
        unsigned char* dst = bitmap.GetRow(unsigned(y));
        switch (op) {
        case Op::Copy:
            std::memcpy(dst, src, writes);
            break;
        case Op::HighByte:
            // The odd byte is the high one in little-endian samples: 0x1234 lies as 34 12 and
            // gives 0x12.
            for (std::size_t i = 0; i < writes; ++i)
                dst[i] = src[2 * i + 1];
            break;
        case Op::HighBytes48:
            // `writes` counts samples here, three to a pixel.
            for (std::size_t i = 0; i < writes; ++i)
                dst[i] = src[2 * i + 1];
            break;
        case Op::Bits:
            // The highest bit is the leftmost pixel: pixel 10 is bit 0x80 >> 2 = 0x20 of byte 1.
            for (std::size_t i = 0; i < writes; ++i)
                dst[i] = (src[i / 8] & (0x80 >> (i % 8))) ? 255 : 0;
            break;
        case Op::Max24:
            for (std::size_t i = 0; i < writes; ++i)
                dst[i] = std::max({src[3 * i], src[3 * i + 1], src[3 * i + 2]});
            break;
        case Op::Max48:
            for (std::size_t i = 0; i < writes; ++i) {
                // Copied out because the row may not be aligned for 16-bit reads. The channels are
                // compared at full depth before the shift: the largest of 0x12FF, 0x1301 and
                // 0x0100 is 0x1301, which gives 0x13.
                std::uint16_t s[3];
                std::memcpy(s, src + 6 * i, sizeof s);
                dst[i] = static_cast<unsigned char>(std::max({s[0], s[1], s[2]}) >> 8);
            }
            break;
        case Op::None:
            break;
        }
    }
}
