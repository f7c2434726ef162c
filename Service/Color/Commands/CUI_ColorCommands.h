#pragma once

// The undoable edits of palettes, their styles, colours and favourite
// colours. Each Execute applies a stored state and returns the command that
// reverses it, built before anything changes; callers change the model
// first and register the command that puts the old state back, under a
// label of their own. All but the favourite command belong to one palette
// list and one scene and tell the list's observers what changed.
// CUI_RemoveColorCommand and CUI_RemoveCorrectionColorCommand change nothing
// themselves: the colour panel removes the colour when told (kinds 3, 4).
// CUI_UpdatePalettesCommand only tells the observers to refresh, as the
// update command of an undo group.

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/UT_StreamCommand.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>

#include <cstdint>

class CM_BaseColorObj;
class CM_FavoriteColorBase;
class CM_Palette;
class CU_ColorListBoxIntrf;
struct CM_StylizedColor;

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
    void Notify(std::int32_t kind, CM_ColorId_t const& colour, int position = -1) const;
    // Null when the list or the palette is gone.
    CM_Palette* Palette() const;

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

// Puts a colour back at the index it had.
class CUI_AddColorCommand : public UT_StreamCommand, public CUI_ColorCommand
{
public:
    CUI_AddColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_BaseColorObj* colour,
                        AS_DopeSheetId const& scene, bool notify);
    ~CUI_AddColorCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    std::int32_t m_index = -1;
    bool m_notify;
};

// The undo of adding a colour: the colour panel removes it on kind 3.
class CUI_RemoveColorCommand : public UT_StreamCommand, public CUI_ColorCommand
{
public:
    CUI_RemoveColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_ColorId_t const& colour,
                           AS_DopeSheetId const& scene, bool notify);
    ~CUI_RemoveColorCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    bool m_notify;
};

// Gives a colour back the saved version: every style of a texture, the
// scene's style of a solid or gradient colour.
class CUI_EditColorCommand : public UT_StreamCommand, public CUI_ColorCommand
{
public:
    CUI_EditColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_StylizedColor const& colour,
                         AS_DopeSheetId const& scene);
    ~CUI_EditColorCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    CM_StyleId m_style;
};

// Gives a palette's colours back the current style's values of a saved
// copy (textures are left alone).
class CUI_TintPaletteCommand : public UT_StreamCommand, public CUI_BaseCommand
{
public:
    CUI_TintPaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, CM_Palette* state,
                           AS_DopeSheetId const& scene);
    ~CUI_TintPaletteCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }
};

// Puts a deleted palette back at its index with the scenes' styles.
class CUI_AddPaletteCommand : public UT_StreamCommand, public CUI_BaseCommand
{
public:
    CUI_AddPaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene);
    ~CUI_AddPaletteCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

protected:
    // Into the list at the recorded index, with the saved scene styles.
    bool Restore();

    std::int32_t m_index = -1;
    CM_PaletteList::SceneStyles m_sceneStyles;
};

// Replaces a palette by its saved copy with all its styles.
class CUI_ClonePaletteCommand : public CUI_AddPaletteCommand
{
public:
    CUI_ClonePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene);
    ~CUI_ClonePaletteCommand() override;

    UT_Command* Execute() override;
};

// Moves a colour back where a colour-list drag took it from. The rows are
// the command's own palette's; rows outside it change nothing.
class CUI_DragColorCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_DragColorCommand(CM_PaletteList* list, CM_ColorId_t const& palette, int sourceRow, int dropRow,
                         AS_DopeSheetId const& scene, CU_ColorListBoxIntrf* rows);
    ~CUI_DragColorCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    std::int32_t m_source;
    std::int32_t m_drop;
    CU_ColorListBoxIntrf* m_rows;
};

// Removes a palette, or only its current style.
class CUI_RemovePaletteCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_RemovePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, bool styleOnly,
                             AS_DopeSheetId const& scene);
    ~CUI_RemovePaletteCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    std::int32_t m_index = -1;
    bool m_styleOnly;
};

// Makes the recorded style current, for the scene too.
class CUI_TypeChangePaletteCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_TypeChangePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene);
    ~CUI_TypeChangePaletteCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    std::int32_t m_style = 0;
};

class CUI_RenamePaletteCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_RenamePaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene);
    ~CUI_RenamePaletteCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    UT_String m_name;
};

// Gives the recorded style its recorded name and makes it current.
class CUI_RenameFlavourCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_RenameFlavourCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene);
    ~CUI_RenameFlavourCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }

private:
    UT_String m_name;
    std::int32_t m_style = 0;
};

// Appends a palette file's palettes under names no palette has. The reverse
// removes them all; none when nothing was inserted. A damaged file raises
// the store's DB_Exception before anything changes.
class CUI_ImportPaletteCommand : public UT_Command, public CUI_BaseCommand
{
public:
    CUI_ImportPaletteCommand(CM_PaletteList* list, CM_ColorId_t const& palette, AS_DopeSheetId const& scene,
                             PL_FileSpec const& file);
    ~CUI_ImportPaletteCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override { m_context.Restore(); }
    // The command that removes the inserted palettes; null for none.
    UT_Command* GetReverseCommand(std::list<CM_ColorId_t> const& inserted) const;

private:
    PL_FileSpec m_file;
};

// Gives a favourite its recorded colour and place and clicks it.
class CUI_EditFavoriteColorCommand : public UT_Command
{
public:
    CUI_EditFavoriteColorCommand(CM_FavoriteColorBase* slot, CM_Rgba const& colour, UT_Point const& position);
    ~CUI_EditFavoriteColorCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override {}

private:
    CM_FavoriteColorBase* m_slot;
    CM_Rgba m_colour;
    UT_Point m_position;
};
