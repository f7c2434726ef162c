#pragma once

// UT_ImportOptionDlg: what an importer asks of the import-options dialog
// without knowing its class. The kinds of files offered (1 movie, 2
// Illustrator, 4 Photoshop, 8 image) choose the options shown; the checked
// bits use the same layout.

class UT_ImportOptionDlg
{
public:
    enum Kind : int { eMovie = 1, eIllustrator = 2, ePsd = 4, eImage = 8 };

    // Runs the dialog; false when the user cancelled.
    virtual bool ExecOverriden() = 0;
    virtual void SetEnabled(int kinds) = 0;
    virtual int GetEnabled() const { return m_enabled; }
    virtual int GetChecked() const { return m_checked; }
    // 0 to 100; 100 unless the alpha override is on.
    virtual float GetAlphaScale() const = 0;
    virtual bool GetIllustratorLayerPreserve() const = 0;
    virtual bool GetPsdLayerPreserve() const = 0;
    // Handed to the file-insertion command as its image flag: true when
    // images are offered and not scaled to the project resolution.
    virtual bool GetIfImageScaled() const = 0;
    virtual double GetImageScaleFactor() const { return 1.0; }

protected:
    ~UT_ImportOptionDlg() = default;

    int m_enabled = 0;
    int m_checked = eImage;
};
