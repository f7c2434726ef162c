#pragma once

// The colour commands' shared parts and the ones the drawing tools make.
// Each belongs to one palette list and one scene and tells the list's
// observers what changed. CUI_RemoveCorrectionColorCommand changes nothing
// itself: the colour panel removes the correction when told (kind 4); its
// reverse puts the stored correction back in its place and in its
// original's table. CUI_UpdatePalettesCommand only tells the observers to
// refresh, as the update command of an undo group.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/UT_StreamCommand.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include <cstdint>

class CM_BaseColorObj;
class CM_PaletteList;

class CUI_BaseCommand
{
public:
    CUI_BaseCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene)
        : m_list(list)
        , m_palette(palette)
        , m_context(scene)
    {}

    CM_PaletteList* GetPaletteList() const { return m_list; }
    CM_ColorId_t const& GetPaletteId() const { return m_palette; }
    AS_DopeSheetId const& GetSceneId() const { return m_context.GetSceneId(); }

protected:
    // Tells the list's observers, none left out.
    void Notify(std::int32_t kind, CM_ColorId_t const& colour) const;

    CM_PaletteList* m_list;
    CM_ColorId_t m_palette;
    GUT_CommandContext m_context;
};

class CUI_ColorCommand : public CUI_BaseCommand
{
public:
    CUI_ColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_ColorId_t const& colour,
                     AS_DopeSheetId const& scene)
        : CUI_BaseCommand(list, palette, scene)
        , m_colour(colour)
    {}
    CM_ColorId_t const& GetColorId() const { return m_colour; }

protected:
    CM_ColorId_t m_colour;
};

// Puts a correction colour back at its index and into its original's table.
class CUI_AddCorrectionColorCommand : public UT_StreamCommand, public CUI_ColorCommand
{
public:
    // Streams the correction in and records its index in the palette.
    CUI_AddCorrectionColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_BaseColorObj* colour,
                                  AS_DopeSheetId const& scene, bool notify);
    ~CUI_AddCorrectionColorCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    std::int32_t m_index = -1;
    bool m_notify;
};

// The undo of adding a correction colour.
class CUI_RemoveCorrectionColorCommand : public UT_StreamCommand, public CUI_ColorCommand
{
public:
    CUI_RemoveCorrectionColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_ColorId_t const& colour,
                                     AS_DopeSheetId const& scene, bool notify);
    ~CUI_RemoveCorrectionColorCommand() override;

    // The reverse from the correction as it is now (null when it is gone),
    // then kind 4 for the observers, whatever the notify flag.
    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    bool m_notify;
};

class CUI_UpdatePalettesCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_UpdatePalettesCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene)
        : CUI_BaseCommand(list, palette, scene)
    {}
    ~CUI_UpdatePalettesCommand() override;

    // Kind 7 for the palette; the reverse is the same command.
    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }
};
