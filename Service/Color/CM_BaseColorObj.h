#pragma once

#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

// Base of every palette colour object: its name, id and deformable flag.
// Palettes own them; drawings name them only by id.
class CM_BaseColorObj : public CPersistentObjBase
{
public:
    // What GetKindOfColor answers: a solid or gradient colour (CM_Color) or
    // a texture (CM_Texture).
    enum Kind { eColor = 0, eTexture = 1 };

    // Empty name, id -1, deformable.
    CM_BaseColorObj();
    // The id is kept when keepId is true; otherwise a new unique id is made.
    CM_BaseColorObj(UT_String const& name, long long id, bool keepId);
    ~CM_BaseColorObj() override;

    // Name, id (8 bytes), deformable (1 byte).
    void Store(CPersistentStore& store) const override;
    // The deformable flag from version 65 on; older files give true.
    void Load(CPersistentStore& store) override;

    virtual int GetKindOfColor() const = 0;
    // Whether the colour has no transparency in that style.
    virtual bool IsOpaque(CM_StyleId const& style) const = 0;
    // Whether a gradient or texture follows the deformation of the shape it
    // fills. Textures pass it on to their canvas objects.
    virtual void SetDeformable(bool deformable) { m_deformable = deformable; }
    // True for a colour that corrects another one.
    virtual bool IsCorrection() const { return false; }

    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }
    CM_ColorId_t const& GetColorId() const { return m_id; }
    void SetColorId(CM_ColorId_t const& id) { m_id = id; }
    bool IsDeformable() const { return m_deformable; }

protected:
    CM_BaseColorObj(CM_BaseColorObj const&) = default;
    CM_BaseColorObj& operator=(CM_BaseColorObj const&) = default;

private:
    UT_String m_name;
    CM_ColorId_t m_id;
    bool m_deformable = true;
};
