#pragma once

// PLSC_Twain: the scanner-source manager in the shape of TWAIN's memory
// transfer, served here by SANE: sources are SANE devices, the source's own
// dialog shows the device's options, and pages arrive strip by strip. Only
// the operations, structures and codes the program uses are declared.
// Everything runs on the GUI thread; the reading of a page runs on the
// layer's own thread behind DAT_IMAGEMEMXFER.

#include <cstdint>

using TW_UINT16 = std::uint16_t;
using TW_INT16 = std::int16_t;
using TW_UINT32 = std::uint32_t;
using TW_INT32 = std::int32_t;
using TW_BOOL = std::uint16_t;
using TW_MEMREF = void*;
// A length byte, then at most 32 characters and a terminating zero.
using TW_STR32 = unsigned char[34];

struct TW_VERSION
{
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
};

struct TW_IDENTITY
{
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
};

struct TW_FIX32
{
    TW_INT16 Whole;
    TW_UINT16 Frac;
};

struct TW_IMAGEINFO
{
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};

struct TW_MEMORY
{
    TW_UINT32 Flags;
    TW_UINT32 Length;
    TW_MEMREF TheMem;
};

struct TW_IMAGEMEMXFER
{
    TW_UINT16 Compression;
    TW_UINT32 BytesPerRow;
    TW_UINT32 Columns;
    TW_UINT32 Rows;
    TW_UINT32 XOffset;
    TW_UINT32 YOffset;
    TW_UINT32 BytesWritten;
    TW_MEMORY Memory;
};

struct TW_SETUPMEMXFER
{
    TW_UINT32 MinBufSize;
    TW_UINT32 MaxBufSize;
    TW_UINT32 Preferred;
};

struct TW_USERINTERFACE
{
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    TW_MEMREF hParent;
};

struct TW_PENDINGXFERS
{
    TW_UINT16 Count; // 0xFFFF: a feeder may hold more
    TW_UINT32 EOJ;
};

struct TW_STATUS
{
    TW_UINT16 ConditionCode;
    TW_UINT16 Reserved;
};

using PLSC_EntryProc = TW_UINT16 (*)(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                     TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data);

struct TW_CALLBACK
{
    PLSC_EntryProc CallBackProc;
    TW_MEMREF RefCon;
    TW_INT16 Message;
};

enum : TW_UINT32 { DG_CONTROL = 0x0001, DG_IMAGE = 0x0002 };

enum : TW_UINT16 {
    DAT_IDENTITY = 0x0003,
    DAT_PARENT = 0x0004,
    DAT_PENDINGXFERS = 0x0005,
    DAT_SETUPMEMXFER = 0x0006,
    DAT_STATUS = 0x0008,
    DAT_USERINTERFACE = 0x0009,
    DAT_CALLBACK = 0x0010,
    DAT_IMAGEINFO = 0x0101,
    DAT_IMAGEMEMXFER = 0x0103,
};

enum : TW_UINT16 {
    MSG_GET = 0x0001,
    MSG_GETDEFAULT = 0x0003,
    MSG_GETFIRST = 0x0004,
    MSG_GETNEXT = 0x0005,
    MSG_RESET = 0x0007,
    MSG_XFERREADY = 0x0101,
    MSG_CLOSEDSREQ = 0x0102,
    MSG_OPENDSM = 0x0301,
    MSG_CLOSEDSM = 0x0302,
    MSG_OPENDS = 0x0401,
    MSG_CLOSEDS = 0x0402,
    MSG_DISABLEDS = 0x0501,
    MSG_ENABLEDS = 0x0502,
    MSG_ENDXFER = 0x0701,
    MSG_REGISTER_CALLBACK = 0x0902,
};

enum : TW_UINT16 {
    TWRC_SUCCESS = 0,
    TWRC_FAILURE = 1,
    TWRC_CANCEL = 3,
    TWRC_XFERDONE = 6,
    TWRC_ENDOFLIST = 7,
};

enum : TW_UINT16 {
    TWCC_SUCCESS = 0,
    TWCC_BUMMER = 1,
    TWCC_LOWMEMORY = 2,
    TWCC_NODS = 3,
    TWCC_MAXCONNECTIONS = 4,
    TWCC_OPERATIONERROR = 5,
    TWCC_BADPROTOCOL = 9,
    TWCC_SEQERROR = 11,
    TWCC_CHECKDEVICEONLINE = 23,
};

enum : TW_UINT32 { TWMF_APPOWNS = 0x0001, TWMF_POINTER = 0x0008 };
constexpr TW_UINT32 TWON_DONTCARE32 = 0xFFFFFFFFu;
constexpr TW_UINT16 TWON_DONTCARE16 = 0xFFFFu;
enum : TW_UINT16 { TWLG_ENGLISH = 13, TWCY_USA = 1 };
enum : TW_UINT32 { DG_CONTROL_AND_IMAGE = DG_CONTROL | DG_IMAGE };

// The manager's entry: the scripted one tests installed, else SANE's.
TW_UINT16 PLSC_DSMEntry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType,
                        TW_UINT16 message, TW_MEMREF data);
// Installs a scripted manager in place of SANE; null restores SANE.
void PLSC_UseEntryForTests(PLSC_EntryProc entry);
// Whether this build reads scanners through SANE.
bool PLSC_HasSane();
// Whether there is a manager to talk to: SANE, or a scripted one.
bool PLSC_ManagerAvailable();

// The length-prefixed text fields: at most 32 characters are kept.
void PLSC_CopyCStringToPascal(const char* text, unsigned char* field);

// Scripts the source dialog for tests: called with the dialog each time it
// appears (null restores the user). The dialog's parts have object names:
// "mode", "depth", "resolution", "source", "tl-x", "tl-y", "br-x", "br-y",
// "scan" and "close".
class QDialog;
using PLSC_DialogScript = void (*)(QDialog* dialog);
void PLSC_UseDialogScriptForTests(PLSC_DialogScript script);
