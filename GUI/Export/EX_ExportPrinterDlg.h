#pragma once

// EX_ExportPrinterDlg: the print dialog. The user chooses a printer or a
// PDF or PostScript file, the copies, what to print (whole movie, current
// scene in either view, current level), which frames and the layout (one
// frame a page, a grid, a flipbook sheet, a booklet), with an optional
// outline around each frame. Everything is remembered in "ExportToPrinter".

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Export/EX_ExporterBase.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <QPrinter>
#include <QRectF>

#include <vector>

class AS_SceneExportIterator;
class CAnimationSetObj;
class EX_PrinterExporter;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

class EX_ExportPrinterDlg : public UI_DialogController
{
    Q_OBJECT

public:
    using ExporterList = std::vector<UT_SharedPtr<EX_ExporterBase>>;

    EX_ExportPrinterDlg(CAnimationSetObj* project, const ExporterList& exporters, QWidget* parent);
    ~EX_ExportPrinterDlg() override;

    void GetIterator(AS_SceneExportIterator& frames) const;
    UT_SharedPtr<EX_ExporterBase> GetExporter() const;
    bool IsBookletExport() const { return m_booklet; }
    unsigned long GetComicStripExportFormatInfo() const { return m_comicFormat; }
    PL_FileSpec GetFileSpec() const { return m_outputFile; }
    bool SetComicStripExporter(unsigned long format);

    void LoadPreferences();
    void SavePreferences();
    void initRange();
    void validateRange();
    void SetUserPath();
    // Ticks or clears "PDF" after the name's own kind; true when it changed.
    bool FollowFileKind();

    // What the dialog holds, for the print command and tests.
    EX_PrinterExporter* PrinterExporter() const;
    QPrinter* Printer() const;
    int RangeFrom() const { return m_rangeFrom; }
    int RangeTo() const { return m_rangeTo; }
    int Layout() const { return m_layout; }
    int ExportType() const { return m_exportType; }
    int RangeKind() const { return m_rangeKind; }
    QPrinter::Orientation Orientation() const { return m_orientation; }

public slots:
    void Accept() override;
    void ChangePrinter(const QString& name);
    void SetNumCopies(int numCopies);
    void printToFileChanged(int state);
    void asPdfChanged(int state);
    void SetUpPrinter();
    void UpdateExportInterface();
    void UpdateLayoutInterface();
    void rangeFromChanged();
    void rangeToChanged();
    void filenameChanged();
    // The path the user typed in the field becomes the output file.
    void filenameTyped();
    void OnBrowse();
    void collateChanged(int state);
    void individDrawingsChanged(int state);

private:
    void RecordPrinterRects();
    // Page set-up needs a printer.
    bool HasPrinters() const;
    int SceneFrameCount() const;
    void WriteRange();

    CAnimationSetObj* m_project;
    UT_SharedPtr<EX_ExporterBase> m_printerExporter;
    UT_SharedPtr<EX_ExporterBase> m_comicExporter;
    unsigned long m_comicFormat = 0;
    bool m_booklet = false;
    int m_layout = 0;
    int m_rangeFrom = 0;
    int m_rangeTo = 0;
    int m_exportType = 0;
    int m_rangeKind = 0;
    bool m_selectionUnusable = true;
    int m_savedLayout = -1;
    bool m_individualDrawings = false;
    PL_FileSpec m_outputFile;
    int m_outputFormat = 0;
    int m_savedOutputFormat = 0;
    QRectF m_pageRect;
    QRectF m_paperRect;
    QPrinter::Orientation m_orientation = QPrinter::Portrait;
    ExporterList m_exporters;

    QComboBox* m_printerList = nullptr;
    QPushButton* m_pageProps = nullptr;
    QCheckBox* m_printToFile = nullptr;
    QLineEdit* m_filename = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_asPdf = nullptr;
    QGroupBox* m_copies = nullptr;
    QSpinBox* m_numCopies = nullptr;
    QCheckBox* m_collate = nullptr;
    QLabel* m_collateImage = nullptr;
    QGroupBox* m_rangeBox = nullptr;
    QButtonGroup* m_rangeGroup = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QCheckBox* m_individDrawingsOnly = nullptr;
    QCheckBox* m_keyFramesOnly = nullptr;
    QGroupBox* m_typeBox = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QGroupBox* m_layoutBox = nullptr;
    QButtonGroup* m_layoutGroup = nullptr;
    QRadioButton* m_multiDrawings = nullptr;
    QRadioButton* m_bookletButton = nullptr;
    QSpinBox* m_rows = nullptr;
    QSpinBox* m_columns = nullptr;
    QGroupBox* m_decoration = nullptr;
    QCheckBox* m_sceneBorder = nullptr;
};
