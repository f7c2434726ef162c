#pragma once

// UT_TWAIN: the program's one scanner session, through the scanner-source
// manager's state model (2 manager loaded ... 7 transferring) and its memory
// transfer. It opens the manager and a source, shows the source's dialog
// while the program's own windows ignore input, receives each page strip by
// strip into a bitmap and hands every finished page to a listener.

#include "Platform/Scanner/PLSC_Twain.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class BM_UncompressedBitmap;
class UT_TWAINListener;

class UT_TWAIN : public QObject
{
    Q_OBJECT

public:
    UT_TWAIN(const char* manufacturer, const char* productFamily, const char* productName, const char* versionInfo,
             TW_UINT16 major, TW_UINT16 minor);
    ~UT_TWAIN() override;

    // The one session, made on first use; null where this build has no
    // scanner service at all.
    static UT_TWAIN* CreateInstance();
    // What CreateInstance makes; tests replace it, null restores the real
    // session. Either way the session made before goes.
    using Maker = std::unique_ptr<UT_TWAIN> (*)();
    static void UseMakerForTests(Maker maker);

    int registerCallback(PLSC_EntryProc procedure, TW_MEMREF reference);
    int getDataSources(std::vector<TW_IDENTITY>& sources);
    // The product names of the sources.
    virtual int getDevicesList(QStringList& names);
    // The current source's product name; empty when none is chosen.
    virtual QString getDSIdentityName() const;
    // Past the end of the sources, the current one stays.
    virtual void setCurrentDevice(unsigned int index);
    // 0 on success; otherwise the source has reported the problem.
    virtual int openDS();
    // Runs the acquisition, each page handed to the listener; returns when
    // the source's dialog is closed.
    virtual int enableDS(UT_TWAINListener* listener);
    int disableDS();
    int closeDS();
    int closeDSM();
    virtual int closeCurrentState();

    int state() const { return m_state; }
    const TW_IDENTITY& dsIdentity() const { return mDSIdentity; }

    static TW_UINT16 TWAIN_callback(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                    TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data);
    // Copies one strip into the bitmap, only what fits both the buffer of
    // `bufferSize` bytes and the bitmap.
    static void CopyImageData(const TW_IMAGEINFO& info, const TW_IMAGEMEMXFER& transfer,
                              BM_UncompressedBitmap& bitmap, const unsigned char* buffer, std::size_t bufferSize);

public slots:
    void xferReady();
    void closeRequest();

protected:
    // For stand-ins in tests: no manager is opened.
    UT_TWAIN();

private:
    TW_UINT16 Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message,
                   TW_MEMREF data, const char* trace);
    bool DeviceOffline();
    TW_UINT16 OpenManager();

    int m_state = 2;
    TW_MEMREF mParent = nullptr;
    TW_IDENTITY mAppIdentity{};
    TW_IDENTITY mDSIdentity{};
    UT_TWAINListener* mListener = nullptr;

    static UT_TWAIN* s_instance;
};
