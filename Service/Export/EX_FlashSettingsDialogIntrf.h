#pragma once

#include "Service/UtilitiesSrv/UT_Dialog.h"

// What the SWF exporter asks of its settings dialog: the six options in and
// out, and a modal run answering 1 when accepted. The dialog itself is a
// form of the GUI layer; the export driver hands it over as a UT_Dialog.
class EX_FlashSettingsDialogIntrf : public UT_Dialog
{
public:
    ~EX_FlashSettingsDialogIntrf() override = default;

    virtual int Exec() = 0;
    virtual int Result() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;

    virtual void SetJpegQuality(int quality) = 0;
    virtual void SetProtectMovie(bool on) = 0;
    virtual void SetExportClip(bool on) = 0;
    virtual void SetExportPalette(bool on) = 0;
    virtual void SetKompress(bool on) = 0;
    virtual void SetIncludePreloader(bool on) = 0;
    virtual int GetJpegQuality() const = 0;
    virtual bool GetProtectMovie() const = 0;
    virtual bool GetExportClip() const = 0;
    virtual bool GetExportPalette() const = 0;
    virtual bool GetKompress() const = 0;
    virtual bool GetIncludePreloader() const = 0;
};
