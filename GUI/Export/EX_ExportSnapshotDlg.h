#pragma once

// EX_ExportSnapshotDlg: where the snapshot command asks for the picture's
// file and whether every frame of the visible scenes is wanted
// ("ExportSnapshot": "UserPath", "AllFrames"); Customize shows the graphics
// exporter's own settings. The JPEG command's variant is titled "Export as
// JPEG", keeps its choices under "ExportJpeg" and has no Customize: its
// pictures are JPEG files whatever the graphics exporter's settings say.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

class AS_SceneExportIterator;
class CAnimationSetObj;
class EX_SnapshotExporter;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

class EX_ExportSnapshotDlg : public UI_DialogController
{
    Q_OBJECT

public:
    EX_ExportSnapshotDlg(EX_SnapshotExporter* exporter, CAnimationSetObj* project, QWidget* parent, bool jpeg = false);
    ~EX_ExportSnapshotDlg() override;

    // The saved settings, always.
    int GetExporterSettings() const { return 1; }
    bool GetExportAllFrames() const;
    // The current exposure-sheet cell's frame of the current scene.
    void GetIterator(AS_SceneExportIterator& frames) const;
    void GetFileSpec(PL_FileSpec& file) const { file = m_outputFile; }
    void SetUserPath();

public slots:
    void OnBrowse();
    void filenameChanged();
    // The path the user typed in the field becomes the output file.
    void filenameTyped();
    void Accept() override;
    void OnCustomize();

private:
    CAnimationSetObj* m_project;
    EX_SnapshotExporter* m_exporter;
    PL_FileSpec m_outputFile;
    bool m_jpeg = false;
    UT_String m_section;
    QPushButton* m_customize = nullptr;
    QLineEdit* m_filename = nullptr;
    QCheckBox* m_allFrames = nullptr;
};
