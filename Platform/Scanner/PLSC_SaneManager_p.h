/*
 * Holds the state of one scanning session and the calls that change it. Entry takes a TWAIN-style
 * request, and the Control and Image helpers take its data type and message without the group; the
 * source dialog calls back through Scan and CloseRequest. One object carries the manager, the open
 * source, the dialog and the page reader, so a request's meaning depends on the ones before it.
 */
#pragma once

// The SANE side of the scanner-source manager; private to Platform/Scanner.

#include "Platform/Scanner/PLSC_Twain.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class PLSC_SourceDialog;
class PLSC_PageReader;

PLSC_DialogScript PLSC_DialogScriptForTests();

class PLSC_SaneManager
{
public:
    static PLSC_SaneManager& Instance();

    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType,
                    TW_UINT16 message, TW_MEMREF data);

    // From the source dialog.
    void Scan();
    void CloseRequest();

private:
    PLSC_SaneManager();
    // Needs a body where PLSC_SourceDialog and PLSC_PageReader are complete types, since the
    // unique_ptr members delete them.
    ~PLSC_SaneManager();

    struct Source
    {
        TW_IDENTITY identity;
        std::string device;
    };

    TW_UINT16 Fail(TW_UINT16 condition);
    TW_UINT16 Control(TW_IDENTITY* destination, TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data);
    TW_UINT16 Image(TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data);
    TW_UINT16 OpenManager();
    TW_UINT16 CloseManager();
    void ListSources();
    TW_UINT16 OpenSource(TW_IDENTITY* identity);
    TW_UINT16 CloseSource();
    TW_UINT16 Enable(const TW_USERINTERFACE* ui);
    void Disable();
    TW_UINT16 EndTransfer(TW_PENDINGXFERS* pending, bool reset);
    TW_UINT16 ImageInfo(TW_IMAGEINFO* info);
    TW_UINT16 Strip(TW_IMAGEMEMXFER* transfer);
    void Raise(TW_UINT16 message);
    bool SourceIsFeeder() const;
    void StopReading();

    bool m_managerOpen = false;
    TW_UINT16 m_condition = TWCC_SUCCESS;
    // Value-initialised, so CallBackProc is null until a callback is stored.
    TW_CALLBACK m_callback{};
    std::vector<Source> m_sources;
    std::size_t m_next = 0;
    std::map<std::string, TW_UINT32> m_ids; // stable for the run
    TW_UINT32 m_nextId = 1;

    // A plain void* keeps the SANE headers out of this one.
    void* m_handle = nullptr; // SANE_Handle of the open source
    TW_IDENTITY m_open{};
    bool m_enabled = false;
    std::unique_ptr<PLSC_SourceDialog> m_dialog;
    // Declared after m_dialog, so it is destroyed first if both still exist.
    std::unique_ptr<PLSC_PageReader> m_reader;
    long long m_rowsDelivered = 0;
};
