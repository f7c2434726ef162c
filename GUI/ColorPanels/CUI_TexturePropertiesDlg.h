#pragma once

// CUI_TexturePropertiesDlg: one texture colour's name, tiling, deformation
// and, optionally, a new image file, with its size and a 64 x 64 preview.
// It changes nothing itself: the colour panel reads the results after an
// accept and makes the undoable edit.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

class PL_Bitmap;

class CUI_TexturePropertiesDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CUI_TexturePropertiesDlg(QWidget* parent, UT_String const& name, int width, int height, bool tile,
                             bool deformable, PL_Bitmap const& preview);

    UT_String const& GetColorName() const { return m_colorName; }
    // Empty unless a readable image was chosen.
    PL_FileSpec const& GetFile() const { return m_file; }
    bool IsTile() const { return m_tile; }
    bool IsDeformable() const { return m_deformable; }

public slots:
    void OnDirBrowse();
    void Accept() override;

private:
    void ShowSize(int width, int height);

    UT_String m_colorName;
    PL_FileSpec m_file;
    bool m_tile;
    bool m_deformable;
};
