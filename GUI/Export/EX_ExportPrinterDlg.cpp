/*
 * Runs the print dialog: it fills the controls from the stored preferences, keeps them consistent
 * while the user works, and on acceptance sets up a QPrinter and the exporter that will draw on
 * it. The constructor looks up the controls, connects them and ends with LoadPreferences. Accept
 * checks the output file, prepares either the page layout or the comics exporter, then calls
 * SavePreferences, which also copies the controls into the members GetIterator reads. GetExporter
 * and GetIterator therefore describe the user's choice once Accept has gone through. A form may
 * leave out controls, so nearly all access to them tests for null.
 */
#include "GUI/Export/EX_ExportPrinterDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_FileField.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Platform/Printing/PLPT_PrintSystem.h"
#include "Service/Export/EX_ComicsExporter.h"
#include "Service/Export/EX_PrinterExporter.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

// The section shared by the preferences this dialog loads and stores; changing it makes the dialog
// start from its defaults again.
const UT_String kExportPrefSection("ExportToPrinter");

// The context is fixed to the class name, so free functions and members find their translations in
// the same place.
QString PrintTr(const char* text)
{
    return QCoreApplication::translate("EX_ExportPrinterDlg", text);
}

// Null when there is no dialog, or when it has no child with both this name and this type. A
// renamed control in the form therefore goes quiet instead of failing to build.
template <class T>
T* PrintChild(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

PR_Preferences* PrintPreferences()
{
    return PR_Preferences::GetInstance();
}

int LoadPrintPref(const char* key, int fallback)
{
    return PrintPreferences()->LoadUserPref(kExportPrefSection, UT_String(key), fallback);
}

void StorePrintPref(const char* key, int value)
{
    PrintPreferences()->StoreUserPref(kExportPrefSection, UT_String(key), value);
}

// Null unless the working document's settings are for this very project; callers then use -1 for
// both playback frames, which becomes 0 after the shift to counting from 1.
const SPO_SettingsMgr* PrintPlayback(const CAnimationSetObj* project)
{
    QUI_AppServices* services = QUI_AppServices::Get();
    QUI_DocumentInterface* document = services ? services->GetWorkingDoc() : nullptr;
    SPO_SettingsMgr* settings = document ? document->GetSPOSettingMgr() : nullptr;
    return settings && settings->GetAnimationSet() == project ? settings : nullptr;
}

// Null for a missing group as well as for an unknown id, which lets the three helpers below work
// on forms that lack some buttons.
QAbstractButton* GroupButton(QButtonGroup* group, int id)
{
    return group ? group->button(id) : nullptr;
}

// Ticking a button from code does not emit idClicked, so the dependent controls are not refreshed
// by this. A caller that needs that runs the update method itself; the update methods in turn can
// call this without looping.
void CheckId(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = GroupButton(group, id))
        button->setChecked(true);
}

bool IsCheckedId(QButtonGroup* group, int id)
{
    QAbstractButton* button = GroupButton(group, id);
    return button && button->isChecked();
}

void EnableId(QButtonGroup* group, int id, bool on)
{
    if (QAbstractButton* button = GroupButton(group, id))
        button->setEnabled(on);
}

// Empty or non-numeric text gives 0, as does a missing field. For the range fields validateRange
// later turns that 0 into 1.
int EditNumber(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit ? edit->text().toInt(&ok, 10) : 0;
    return ok ? value : 0;
}

void EnableWidget(QWidget* widget, bool on)
{
    if (widget)
        widget->setEnabled(on);
}

// Gives the QPrinter enum from the page layout's own. Both count portrait as 0 and landscape as 1,
// which is why the number stored from here can be read back as a QPageLayout orientation.
QPrinter::Orientation OrientationOf(const QPrinter& printer)
{
    return printer.pageLayout().orientation() == QPageLayout::Landscape ? QPrinter::Landscape : QPrinter::Portrait;
}

// The button ids of the range group. They are also stored in the preferences, and must follow the
// order of the names given to the range group in the constructor.
enum PrintRangeKind
{
    kRangeAll = 0,
    kRangeFrames = 1,
    kRangeSelection = 2,
    kRangeFree = 3,
};

} // namespace

EX_ExportPrinterDlg::EX_ExportPrinterDlg(CAnimationSetObj* project, const ExporterList& exporters, QWidget* parent)
    : UI_DialogController(nullptr, "Print Dialog")
    , m_project(project)
    , m_printerExporter(new EX_PrinterExporter)
    , m_exporters(exporters)
{
    LoadDialog("forms/ExportPrinterDlg.ui", parent);
    QDialog* dialog = GetDialog();
    // Without a loaded form nothing gets connected and no preferences are read.
    if (!dialog)
        return;
    // CustomizeWindowHint switches off the default title bar buttons, so the window keeps just the
    // title and system menu asked for here.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    m_printerList = PrintChild<QComboBox>(dialog, "printerList");
    m_pageProps = PrintChild<QPushButton>(dialog, "pageProps");
    m_printToFile = PrintChild<QCheckBox>(dialog, "printToFile");
    m_filename = PrintChild<QLineEdit>(dialog, "filename");
    m_browse = PrintChild<QPushButton>(dialog, "browse");
    m_asPdf = PrintChild<QCheckBox>(dialog, "asPdf");
    m_copies = PrintChild<QGroupBox>(dialog, "copies");
    m_numCopies = PrintChild<QSpinBox>(dialog, "numCopies");
    m_collate = PrintChild<QCheckBox>(dialog, "collate");
    m_collateImage = PrintChild<QLabel>(dialog, "_collateImage");
    m_rangeBox = PrintChild<QGroupBox>(dialog, "exportRange");
    m_from = PrintChild<QLineEdit>(dialog, "from");
    m_to = PrintChild<QLineEdit>(dialog, "to");
    m_individDrawingsOnly = PrintChild<QCheckBox>(dialog, "individDrawingsOnly");
    m_keyFramesOnly = PrintChild<QCheckBox>(dialog, "keyFramesOnly");
    m_typeBox = PrintChild<QGroupBox>(dialog, "exportType");
    m_layoutBox = PrintChild<QGroupBox>(dialog, "layout");
    m_multiDrawings = PrintChild<QRadioButton>(dialog, "multiDrawings");
    m_bookletButton = PrintChild<QRadioButton>(dialog, "booklet");
    m_rows = PrintChild<QSpinBox>(dialog, "layoutRowNum");
    m_columns = PrintChild<QSpinBox>(dialog, "layoutColNum");
    m_decoration = PrintChild<QGroupBox>(dialog, "decoration");
    m_sceneBorder = PrintChild<QCheckBox>(dialog, "isSceneBorder");

    // Filled before currentIndexChanged is connected below: the first name added to an empty combo
    // box changes its index, which would otherwise select a printer before the stored one is
    // looked up.
    if (m_printerList) {
        m_printerList->addItems(PLPT_PrintSystem::Get().PrinterNames());
        if (m_pageProps && m_printerList->count() == 0)
            m_pageProps->setEnabled(false);
    }
    // editingFinished comes from leaving the field or pressing Return, not from setText, so
    // SetUserPath can write the field without starting filenameTyped again.
    if (m_filename)
        connect(m_filename, &QLineEdit::editingFinished, this, &EX_ExportPrinterDlg::filenameTyped);
    // Builds an exclusive group whose ids are the positions in the name list. It is null when the
    // box is missing, and the id helpers accept that.
    const auto group = [dialog](QGroupBox* box, std::initializer_list<const char*> names) -> QButtonGroup* {
        if (!box)
            return nullptr;
        auto* buttons = new QButtonGroup(box);
        int id = 0;
        for (const char* name : names) {
            if (auto* button = PrintChild<QRadioButton>(dialog, name))
                buttons->addButton(button, id);
            // Counts missing buttons too, so ids do not shift between forms. Without a "selection"
            // button, "freeRange" still gets 3, the value the stored preference and the range enum
            // expect.
            ++id;
        }
        return buttons;
    };
    m_rangeGroup = group(m_rangeBox, {"all", "frameRange", "selection", "freeRange"});
    // These ids, 0 to 3, are what UpdateExportInterface and GetIterator compare the export type
    // with.
    m_typeGroup = group(m_typeBox, {"fullMovie", "spCurrentScene", "dmCurrentScene", "dmCurrentLevel"});
    // The order matters beyond this file's own tests: Accept casts the checked id straight to
    // EX_PrinterExporter::Layout.
    m_layoutGroup = group(m_layoutBox, {"singlePage", "multiDrawings", "flipbook", "booklet"});

    if (m_printerList)
        connect(m_printerList, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { ChangePrinter(m_printerList->itemText(index)); });
    if (m_printToFile)
        connect(m_printToFile, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::printToFileChanged);
    if (m_browse)
        connect(m_browse, &QPushButton::clicked, this, &EX_ExportPrinterDlg::OnBrowse);
    if (m_asPdf)
        connect(m_asPdf, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::asPdfChanged);
    if (m_pageProps)
        connect(m_pageProps, &QPushButton::clicked, this, &EX_ExportPrinterDlg::SetUpPrinter);
    if (m_numCopies)
        connect(m_numCopies, qOverload<int>(&QSpinBox::valueChanged), this, &EX_ExportPrinterDlg::SetNumCopies);
    if (m_collate)
        connect(m_collate, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::collateChanged);
    if (m_rangeGroup)
        connect(m_rangeGroup, &QButtonGroup::idClicked, this, &EX_ExportPrinterDlg::UpdateExportInterface);
    if (m_from)
        connect(m_from, &QLineEdit::editingFinished, this, &EX_ExportPrinterDlg::rangeFromChanged);
    if (m_to)
        connect(m_to, &QLineEdit::editingFinished, this, &EX_ExportPrinterDlg::rangeToChanged);
    if (m_individDrawingsOnly)
        connect(m_individDrawingsOnly, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::individDrawingsChanged);
    if (m_typeGroup)
        connect(m_typeGroup, &QButtonGroup::idClicked, this, &EX_ExportPrinterDlg::UpdateExportInterface);
    if (m_layoutGroup)
        connect(m_layoutGroup, &QButtonGroup::idClicked, this, &EX_ExportPrinterDlg::UpdateLayoutInterface);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    // Comes last because it uses the groups built above and ticks controls whose handlers have to
    // be connected by then.
    LoadPreferences();
}

EX_ExportPrinterDlg::~EX_ExportPrinterDlg() = default;

// The cast holds because the constructor puts an EX_PrinterExporter in this pointer, kept as the
// base type so that GetExporter can return it.
EX_PrinterExporter* EX_ExportPrinterDlg::PrinterExporter() const
{
    return static_cast<EX_PrinterExporter*>(m_printerExporter.get());
}

QPrinter* EX_ExportPrinterDlg::Printer() const
{
    return PrinterExporter()->GetPrinter();
}

// m_booklet is settled in Accept. For a booklet the result is empty if SetComicStripExporter found
// no exporter for the format.
UT_SharedPtr<EX_ExporterBase> EX_ExportPrinterDlg::GetExporter() const
{
    return m_booklet ? m_comicExporter : m_printerExporter;
}

// Keeps the printable area, the full sheet and the orientation in step with the printer, in pixels
// at its current resolution. Accept hands them to InitLayout, so this has to run again after
// anything that changes the printer, page or resolution.
void EX_ExportPrinterDlg::RecordPrinterRects()
{
    QPrinter* printer = Printer();
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect paper = printer->pageLayout().fullRectPixels(printer->resolution());
    // QRect::right() is the last pixel inside, not the edge after it. With left 10 and right 109
    // the width is 109 - 10 + 1 = 100.
    m_pageRect = QRectF(page.left(), page.top(), page.right() - page.left() + 1, page.bottom() - page.top() + 1);
    m_paperRect =
        QRectF(paper.left(), paper.top(), paper.right() - paper.left() + 1, paper.bottom() - paper.top() + 1);
    m_orientation = OrientationOf(*printer);
}

// Restores the controls and the printer from the preferences, with the current state as the
// fallback for most keys. Where a handler is called right after setting a control, that is because
// Qt reports a change only if the value differs; the direct call brings the dependent state in
// line even when it does not.
void EX_ExportPrinterDlg::LoadPreferences()
{
    QPrinter* printer = Printer();
    PLPT_PrintSystem& system = PLPT_PrintSystem::Get();
    m_savedOutputFormat = m_outputFormat;
    const QString current = system.PrinterName(*printer).isEmpty() ? system.DefaultPrinterName()
                                                                    : system.PrinterName(*printer);
    const QString name =
        PrintPreferences()->LoadUserPref(kExportPrefSection, UT_String("printerName"), UT_String(current)).ToQString();
    // A stored printer that is no longer listed leaves the current entry in place. Signals are
    // blocked so that ChangePrinter runs once, below, whether or not the index moved.
    if (m_printerList) {
        const int index = m_printerList->findText(name, Qt::MatchExactly);
        if (index >= 0) {
            const QSignalBlocker block(m_printerList);
            m_printerList->setCurrentIndex(index);
        }
        ChangePrinter(m_printerList->currentText());
    }
    printer->setOutputFormat(QPrinter::NativeFormat);
    if (m_collate) {
        m_collate->setChecked(LoadPrintPref("collateCopies", m_collate->isChecked() ? 1 : 0) != 0);
        collateChanged(m_collate->checkState());
    }
    if (m_numCopies) {
        const QSignalBlocker block(m_numCopies);
        m_numCopies->setValue(LoadPrintPref("numberOfCopies", m_numCopies->value()));
        // The value is read back from the spin box, since setValue limits a stored number to the
        // box's range; the printer then gets the number the user sees.
        SetNumCopies(m_numCopies->value());
    }
    printer->setColorMode(QPrinter::ColorMode(LoadPrintPref("colorMode", printer->colorMode())));
    printer->setDuplex(QPrinter::DuplexMode(LoadPrintPref("doubleSidePrinting", printer->duplex())));
    printer->setFromTo(LoadPrintPref("printerFromPage", printer->fromPage()), LoadPrintPref("printerToPage", printer->toPage()));
    printer->setPageOrientation(QPageLayout::Orientation(LoadPrintPref("orientation", OrientationOf(*printer))));
    printer->setPageOrder(QPrinter::PageOrder(LoadPrintPref("printerPageOrder", printer->pageOrder())));
    printer->setPaperSource(QPrinter::PaperSource(LoadPrintPref("printerPaperSource", printer->paperSource())));
    printer->setPrintRange(QPrinter::PrintRange(LoadPrintPref("printerPrintRange", printer->printRange())));
    printer->setResolution(LoadPrintPref("printerResolution", printer->resolution()));
    if (m_printToFile) {
        m_printToFile->setChecked(LoadPrintPref("printToFile", m_printToFile->isChecked() ? 1 : 0) != 0);
        printToFileChanged(m_printToFile->checkState());
    }
    // The path is prepared before asPdfChanged below, which puts the matching extension on it. The
    // fallback name "printOutput" has none at this point.
    if (m_printToFile || m_asPdf) {
        m_outputFile = PL_FileSpec(PrintPreferences()->LoadUserPref(kExportPrefSection, UT_String("UserPath"), UT_String()));
        if (!m_outputFile.IsValid()) {
            m_outputFile.IFileSpec(PL_FileSpec::DocumentsFolder);
            m_outputFile.Add(UT_String("printOutput"));
        }
        SetUserPath();
    }
    if (m_asPdf) {
        m_asPdf->setChecked(LoadPrintPref("asPdf", m_asPdf->isChecked() ? 1 : 0) != 0);
        asPdfChanged(m_asPdf->checkState());
    }
    // The orientation and resolution set above change the pixel rectangles recorded when the
    // printer was chosen, so they are taken again.
    RecordPrinterRects();
    if (m_typeGroup) {
        int type = LoadPrintPref("type", 0);
        // Type 0 gives way to type 1 when IsCurrDSaTemplate() holds; the other stored types stay
        // as they are.
        if (type == 0 && m_project && m_project->IsCurrDSaTemplate())
            type = 1;
        CheckId(m_typeGroup, type);
    }
    if (m_rangeGroup) {
        const int range = LoadPrintPref("range", kRangeAll);
        CheckId(m_rangeGroup, range);
        // The order counts: initRange sets the validators and the playback frames, the stored
        // frames may then replace them, and validateRange fits the result to this scene. A stored
        // end of 60 becomes 40 in a scene of 40 frames.
        initRange();
        // The frames typed for an earlier print come back only with the
        // frame-range choice; otherwise the fields show this scene's.
        if (range == kRangeFrames) {
            m_rangeFrom = LoadPrintPref("start", m_rangeFrom);
            m_rangeTo = LoadPrintPref("end", m_rangeTo);
        }
        validateRange();
        // Goes into the member rather than the check box, because the box is ticked only for type
        // 3. UpdateExportInterface shows the value from the member.
        m_individualDrawings =
            LoadPrintPref("individDrawingsOnly", m_individDrawingsOnly && m_individDrawingsOnly->isChecked() ? 1 : 0) != 0;
        if (m_keyFramesOnly)
            m_keyFramesOnly->setChecked(LoadPrintPref("keyFramesOnly", m_keyFramesOnly->isChecked() ? 1 : 0) != 0);
    }
    if (m_typeGroup)
        UpdateExportInterface();
    if (m_layoutGroup) {
        const int layout = LoadPrintPref("layout", 0);
        // SavePreferences stores -1 when no layout was checked. No button has that id, so the
        // first one is ticked and the group does not start without a choice.
        if (GroupButton(m_layoutGroup, layout))
            CheckId(m_layoutGroup, layout);
        else if (!m_layoutGroup->buttons().isEmpty())
            m_layoutGroup->buttons().first()->setChecked(true);
        // Read back from the group, as the button that ended up ticked may not be the stored one.
        m_layout = m_layoutGroup->checkedId();
        if (m_multiDrawings) {
            if (m_rows)
                m_rows->setValue(LoadPrintPref("layoutRowNum", m_rows->value()));
            if (m_columns)
                m_columns->setValue(LoadPrintPref("layoutColNum", m_columns->value()));
        }
        UpdateLayoutInterface();
    }
    if (m_decoration && m_sceneBorder)
        m_sceneBorder->setChecked(LoadPrintPref("isSceneBorder", m_sceneBorder->isChecked() ? 1 : 0) != 0);
    if (QDialog* dialog = GetDialog())
        dialog->adjustSize();
}

// Does more than store: m_rangeKind, m_rangeFrom, m_rangeTo, m_layout and m_exportType take their
// final values from the controls here, and GetIterator depends on them. It must run before the
// frames are asked for.
void EX_ExportPrinterDlg::SavePreferences()
{
    QPrinter* printer = Printer();
    if (m_printToFile)
        StorePrintPref("printToFile", m_printToFile->isChecked() ? 1 : 0);
    if (m_asPdf)
        StorePrintPref("asPdf", m_asPdf->isChecked() ? 1 : 0);
    PrintPreferences()->StoreUserPref(kExportPrefSection, UT_String("UserPath"), m_outputFile.GetFilePath());
    // A form without copy controls stores one copy, not collated.
    const bool copyControls = m_copies || m_numCopies;
    StorePrintPref("collateCopies", copyControls && m_collate && m_collate->isChecked() ? 1 : 0);
    StorePrintPref("numberOfCopies", copyControls && m_numCopies ? m_numCopies->value() : 1);
    // The frames are read from the fields again instead of relying on the last editingFinished, so
    // text still being edited counts. Forms without a range group store zeros.
    if (m_rangeGroup) {
        m_rangeKind = m_rangeGroup->checkedId();
        m_rangeFrom = EditNumber(m_from);
        m_rangeTo = EditNumber(m_to);
        StorePrintPref("range", m_rangeKind);
        StorePrintPref("start", m_rangeFrom);
        StorePrintPref("end", m_rangeTo);
        StorePrintPref("keyFramesOnly", m_keyFramesOnly && m_keyFramesOnly->isChecked() ? 1 : 0);
    } else {
        StorePrintPref("range", 0);
        StorePrintPref("start", 0);
        StorePrintPref("end", 0);
        StorePrintPref("keyFramesOnly", 0);
    }
    if (!m_individDrawingsOnly)
        m_individualDrawings = false;
    // Stores the member and not the tick, which is off for types other than 3; the user's
    // preference for drawings thus survives a print of another type.
    StorePrintPref("individDrawingsOnly", m_individualDrawings ? 1 : 0);
    m_savedLayout = m_layoutGroup ? m_layoutGroup->checkedId() : -1;
    m_layout = m_savedLayout;
    StorePrintPref("layout", m_savedLayout);
    StorePrintPref("layoutRowNum", m_multiDrawings && m_rows ? m_rows->value() : 0);
    StorePrintPref("layoutColNum", m_multiDrawings && m_columns ? m_columns->value() : 0);
    // checkedId() is -1 when no button is checked, and max turns that into type 0.
    m_exportType = m_typeGroup ? std::max(m_typeGroup->checkedId(), 0) : 0;
    StorePrintPref("type", m_exportType);
    StorePrintPref("isSceneBorder", m_sceneBorder && m_sceneBorder->isChecked() ? 1 : 0);
    PrintPreferences()->StoreUserPref(kExportPrefSection, UT_String("printerName"),
                                 UT_String(PLPT_PrintSystem::Get().PrinterName(*printer)));
    StorePrintPref("colorMode", printer->colorMode());
    StorePrintPref("doubleSidePrinting", printer->duplex());
    StorePrintPref("orientation", OrientationOf(*printer));
    StorePrintPref("printerPageOrder", printer->pageOrder());
    StorePrintPref("printerPageSize", printer->pageLayout().pageSize().id());
    StorePrintPref("printerPaperSource", printer->paperSource());
    StorePrintPref("printerPrintRange", printer->printRange());
    StorePrintPref("printerResolution", printer->resolution());
    StorePrintPref("printerFromPage", printer->fromPage());
    StorePrintPref("printerToPage", printer->toPage());
}

// The page and paper rectangles belong to the printer selected, so they are recorded again
// straight after the switch.
void EX_ExportPrinterDlg::ChangePrinter(const QString& name)
{
    PLPT_PrintSystem::Get().SelectPrinter(*Printer(), name);
    RecordPrinterRects();
}

// Collating means something only with several copies: the box is enabled from 2 upwards and keeps
// its tick while disabled.
void EX_ExportPrinterDlg::SetNumCopies(int numCopies)
{
    Printer()->setCopyCount(numCopies);
    EnableWidget(m_collate, numCopies > 1);
}

void EX_ExportPrinterDlg::printToFileChanged(int state)
{
    const bool checked = state == Qt::Checked;
    EnableWidget(m_filename, checked);
    EnableWidget(m_browse, checked);
    EnableWidget(m_asPdf, checked);
    // Disabling this box is also a signal to Accept, which uses one uncollated copy when it finds
    // the box disabled.
    EnableWidget(m_copies, !checked);
}

// Sets the output kind, 1 when ticked and 2 when not, then lets filenameChanged rename the file to
// suit. Unticking turns the path from pdf to ps if the form has a print-to-file box.
void EX_ExportPrinterDlg::asPdfChanged(int state)
{
    if (state == Qt::Checked) {
        m_savedOutputFormat = m_outputFormat;
        m_outputFormat = 1;
    } else {
        m_outputFormat = 2;
    }
    filenameChanged();
}

// Brings the extension in line with the output kind and shows the result. Without a print-to-file
// box the extension is pdf whatever the kind.
void EX_ExportPrinterDlg::filenameChanged()
{
    m_outputFile.SetExtension(UT_String(m_outputFormat != 1 && m_printToFile ? "ps" : "pdf"));
    SetUserPath();
}

void EX_ExportPrinterDlg::SetUserPath()
{
    if (m_filename)
        m_filename->setText(EX_FileField::Text(m_outputFile));
}

// Takes over a path typed by the user. Unchanged text returns early, so leaving the field
// untouched does not parse the path or alter its extension. Accept calls this too, for text not
// yet reported by editingFinished.
void EX_ExportPrinterDlg::filenameTyped()
{
    if (!m_filename || m_filename->text() == EX_FileField::Text(m_outputFile))
        return;
    m_outputFile = EX_FileField::Parse(m_filename->text(), m_outputFile);
    // If FollowFileKind changed the tick, asPdfChanged has already run and set both the extension
    // and the field; otherwise filenameChanged does it here.
    if (!m_outputFile.IsValid())
        SetUserPath();
    else if (!FollowFileKind())
        filenameChanged();
}

// True means the PDF tick was changed, and with it, through asPdfChanged, the extension and the
// field. False covers another suffix, a missing check box and a tick that already agrees.
bool EX_ExportPrinterDlg::FollowFileKind()
{
    // A name ending in ".pdf" or ".ps" says which file the user wants: the
    // kind follows it instead of renaming the file to the kind ticked.
    const QString suffix = QFileInfo(m_outputFile.GetFilePath().ToQString()).suffix();
    const bool pdf = suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    if (!m_asPdf || !m_printToFile || (!pdf && suffix.compare(QLatin1String("ps"), Qt::CaseInsensitive) != 0))
        return false;
    // With PDF ticked and "shot.PS" typed, pdf is false and the tick is true, so it is cleared and
    // the output kind becomes 2.
    if (m_asPdf->isChecked() == pdf)
        return false;
    m_asPdf->setChecked(pdf);
    return true;
}

void EX_ExportPrinterDlg::OnBrowse()
{
    const UT_String chosen = EX_Export::AskSaveFileName(m_outputFile, UT_String(PrintTr("Save As")));
    // An empty answer leaves the earlier path as it was.
    if (chosen.empty())
        return;
    m_outputFile = PL_FileSpec(chosen);
    // When the tick stays as it is, the chosen path is shown unchanged; unlike for a typed path,
    // no extension is put on it.
    if (!FollowFileKind())
        SetUserPath();
}

void EX_ExportPrinterDlg::SetUpPrinter()
{
    QPrinter* printer = Printer();
    qCDebug(cvnDiagnostics) << "before page setup dlg: page Width: " << m_pageRect.width()
                            << ", page height: " << m_pageRect.height() << "; paper Width: " << m_paperRect.width()
                            << ", paper height: " << m_paperRect.height();
    // Page setup runs with the native format, and the former one is put back whether the user
    // accepts or cancels. The rectangles are taken before that, and only for an accepted page.
    const QPrinter::OutputFormat format = printer->outputFormat();
    printer->setOutputFormat(QPrinter::NativeFormat);
    if (PLPT_PageSetup::Run(*printer, GetDialog())) {
        RecordPrinterRects();
        qCDebug(cvnDiagnostics) << "after page setup dlg: page Width: " << m_pageRect.width()
                                << ", page height: " << m_pageRect.height() << "; paper Width: " << m_paperRect.width()
                                << ", paper height: " << m_paperRect.height();
    }
    printer->setOutputFormat(format);
}

// Reads the box instead of the state passed in, so it can be called directly while loading and
// treats a missing box as not collated.
void EX_ExportPrinterDlg::collateChanged(int)
{
    const bool on = m_collate && m_collate->isChecked();
    Printer()->setCollateCopies(on);
    if (m_collateImage)
        m_collateImage->setPixmap(
            QPixmap(RM_CoreResource::RM_GetResourcePath(UT_String(on ? "icons/collate_on.png" : "icons/collate_off.png"),
                                                        true)
                        .ToQString()));
}

// 0 without a scene, otherwise at least 1: a last frame of 23 gives 24, and a negative one gives
// 1.
int EX_ExportPrinterDlg::SceneFrameCount() const
{
    const CDopeSheetObj* scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    // The last visible frame, counted from 0, plus one.
    return scene ? std::max(scene->GetNumberOfVisibleFrames(), 0) + 1 : 0;
}

void EX_ExportPrinterDlg::WriteRange()
{
    for (auto [edit, value] : {std::pair{m_from, m_rangeFrom}, std::pair{m_to, m_rangeTo}})
        if (edit) {
            // The text comes from the members, so anything listening to the field need not hear of
            // it as a change.
            const QSignalBlocker block(edit);
            edit->setText(QString::asprintf("%i", value));
        }
}

// Sets the limits of the two fields from the scene, then shows the playback range in them. The
// members are not fitted to the scene here; LoadPreferences calls validateRange for that.
void EX_ExportPrinterDlg::initRange()
{
    m_rangeFrom = 1;
    m_rangeTo = SceneFrameCount();
    // The upper limit is at least 1, so that a project without a current scene still gets a valid
    // interval, 1 to 1.
    for (QLineEdit* edit : {m_from, m_to})
        if (edit)
            edit->setValidator(new QIntValidator(m_rangeFrom, std::max(m_rangeTo, 1), this));
    const SPO_SettingsMgr* settings = PrintPlayback(m_project);
    // Without playback settings both ends become -1 + 1 = 0, and validateRange raises them to 1.
    m_rangeFrom = (settings ? settings->GetPlaybackStartFrame() : -1) + 1;
    m_rangeTo = (settings ? settings->GetPlaybackEndFrame() : -1) + 1;
    WriteRange();
}

// Forces 1 <= from <= to, with to no greater than the frame count unless that is 0, and rewrites
// the fields. In a scene of 40 frames, 50 to 60 becomes 40 to 40.
void EX_ExportPrinterDlg::validateRange()
{
    m_rangeTo = std::min(m_rangeTo, SceneFrameCount());
    m_rangeFrom = std::max(m_rangeFrom, 1);
    // Has to follow the limit by frame count: with no scene that limit gives 0, and this brings
    // the end back to 1.
    m_rangeTo = std::max(m_rangeTo, 1);
    // A reversed range is settled by moving the start, whichever field was edited: 30 to 10
    // becomes 10 to 10.
    if (m_rangeTo < m_rangeFrom)
        m_rangeFrom = m_rangeTo;
    WriteRange();
}

void EX_ExportPrinterDlg::rangeFromChanged()
{
    m_rangeFrom = EditNumber(m_from);
    validateRange();
}

void EX_ExportPrinterDlg::rangeToChanged()
{
    m_rangeTo = EditNumber(m_to);
    validateRange();
}

// Remembers the tick apart from the box. It also runs when code changes the box, which
// UpdateExportInterface has to allow for.
void EX_ExportPrinterDlg::individDrawingsChanged(int)
{
    m_individualDrawings = m_individDrawingsOnly && m_individDrawingsOnly->isChecked();
}

// Decides which range choices fit the export type, and moves the tick away from one that does not.
// It runs on clicks in the type and range groups and once while loading; a repeated call is
// harmless because ticking from code sends no click.
void EX_ExportPrinterDlg::UpdateExportInterface()
{
    const int type = m_typeGroup ? m_typeGroup->checkedId() : 0;
    if (type == 1) {
        const SPO_SettingsMgr* settings = PrintPlayback(m_project);
        const bool free = settings && settings->IsPlaybackFreeRange();
        // For this type the flag speaks of the free playback range. A ticked selection first moves
        // to the free range, and the test after the branches moves it on to all frames if that
        // range is not free.
        m_selectionUnusable = !free;
        EnableId(m_rangeGroup, kRangeSelection, false);
        EnableId(m_rangeGroup, kRangeFree, free);
        if (IsCheckedId(m_rangeGroup, kRangeSelection))
            CheckId(m_rangeGroup, kRangeFree);
    } else if (type == 2 || type == 3) {
        const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // A selection of one cell counts as none, so the selection choice opens from two cells up.
        m_selectionUnusable = cells.IsEmptySelection() || cells.IsOneCellSelection();
        EnableId(m_rangeGroup, kRangeSelection, !m_selectionUnusable);
        EnableId(m_rangeGroup, kRangeFree, false);
    } else {
        // Type 0, and also no checked type, covers all frames; the other range choices are
        // disabled, the frame range by the common line below.
        CheckId(m_rangeGroup, kRangeAll);
        EnableId(m_rangeGroup, kRangeFree, false);
        EnableId(m_rangeGroup, kRangeSelection, false);
    }
    if (m_selectionUnusable && (IsCheckedId(m_rangeGroup, kRangeSelection) || IsCheckedId(m_rangeGroup, kRangeFree)))
        CheckId(m_rangeGroup, kRangeAll);
    EnableId(m_rangeGroup, kRangeFrames, type != 0);
    // Taken after the ticks have settled, so the two fields open only if the frame range is still
    // the choice.
    const bool range = IsCheckedId(m_rangeGroup, kRangeFrames);
    EnableWidget(m_from, range);
    EnableWidget(m_to, range);
    if (m_individDrawingsOnly) {
        const bool level = type == 3;
        const bool remembered = m_individualDrawings;
        m_individDrawingsOnly->setEnabled(level);
        m_individDrawingsOnly->setChecked(level && remembered);
        // setChecked above can run individDrawingsChanged, which overwrites the member. Say it was
        // true and the type is 1: the box is cleared, the handler sets false, and this restores
        // true, ready for a return to type 3.
        m_individualDrawings = remembered;
    }
}

bool EX_ExportPrinterDlg::HasPrinters() const
{
    return m_printerList && m_printerList->count() > 0;
}

// Enables the file and grid controls that suit the layout. It does not change any tick, so leaving
// the booklet layout brings back the file choice made before.
void EX_ExportPrinterDlg::UpdateLayoutInterface()
{
    if (m_bookletButton) {
        if (m_bookletButton->isChecked()) {
            // A booklet is not printed to a file here: Accept skips its file branch for this
            // layout even if the box is still ticked.
            EnableWidget(m_printToFile, false);
            EnableWidget(m_filename, false);
            EnableWidget(m_browse, false);
            EnableWidget(m_asPdf, false);
            EnableWidget(m_pageProps, HasPrinters());
        } else {
            // The path is the file's: it means nothing while the print goes
            // to a printer.
            const bool toFile = m_printToFile && m_printToFile->isChecked();
            EnableWidget(m_printToFile, true);
            // On a form without the print-to-file box the path stays editable, since there the PDF
            // box alone decides whether a file is written.
            EnableWidget(m_filename, toFile || !m_printToFile);
            EnableWidget(m_browse, toFile || !m_printToFile);
            EnableWidget(m_pageProps, HasPrinters());
            EnableWidget(m_asPdf, toFile);
        }
    }
    if (m_multiDrawings) {
        EnableWidget(m_rows, m_multiDrawings->isChecked());
        EnableWidget(m_columns, m_multiDrawings->isChecked());
    }
}

// Checks the choice, configures the printer and exporter, and stores the preferences. Returning
// before the base Accept leaves the dialog unaccepted, so the user can correct the file name and
// try again.
void EX_ExportPrinterDlg::Accept()
{
    InsureFocusLoss();
    QPrinter* printer = Printer();
    // An empty name turns off printing to a file. It also clears a name left by an earlier attempt
    // that ended at the replace question below.
    printer->setOutputFileName(QString());
    m_layout = m_layoutGroup ? m_layoutGroup->checkedId() : 0;
    // Without a print-to-file box, a ticked PDF box means a file.
    const bool toFile = m_printToFile ? m_printToFile->isChecked() : (m_asPdf && m_asPdf->isChecked());
    const bool booklet = m_layout == EX_PrinterExporter::eBooklet;
    if (toFile && !booklet) {
        // Full page applies if the setting is absent or true; only a stored false leaves the
        // printer's mode as it was.
        if (!UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::ePrintFullPage)
            || UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::ePrintFullPage, true))
            printer->setFullPage(true);
        filenameTyped();
        const QString path = m_outputFile.GetFilePath().ToQString();
        const QFileInfo file(path);
        // An empty path or an existing folder is left to the warning below. For the rest, a false
        // result ends the attempt without a further message from here.
        if (!path.isEmpty() && !file.isDir() && !EX_FileField::EnsureFolder(m_outputFile))
            return;
        // Looked at after EnsureFolder, so the test sees the disk as that call left it.
        const QFileInfo folder(QDir::cleanPath(file.absolutePath()));
        if (path.isEmpty() || file.isDir() || !folder.exists() || !folder.isDir()) {
            UT_WarningMessage(UT_String(PrintTr("Invalid File Name parameter.\n[E1100]")));
            return;
        }
        // Checked before the replace question, so nobody is asked about replacing a file that
        // could not be produced anyway.
        if (file.suffix().compare(QLatin1String("ps"), Qt::CaseInsensitive) == 0
            && !PLPT_PrintFile::PostScriptAvailable()) {
            UT_WarningMessage(UT_String(PrintTr("PostScript files cannot be written: they need Ghostscript, which is "
                                                "not installed. Tick \"PDF\" to print to a PDF file instead.")));
            return;
        }
        printer->setOutputFileName(path);
        if (m_outputFile.TestAccess(false) == 0) {
            const UT_String question =
                UT_FormatMessage(UT_String(PrintTr("%1$S already exists.  Do you want to replace it?")),
                                 UT_String(file.fileName()));
            // 1 is the first button, Yes. Every other answer, including closing the question,
            // returns to the dialog.
            if (UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(PrintTr("Save As")), question,
                              UT_String(PrintTr("Yes")), UT_String(PrintTr("No")))
                != 1)
                return;
            // Nothing is removed here: the print replaces the file only once
            // it is whole. A file that cannot be replaced is said now.
            if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable()) {
                UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(PrintTr("Save As")),
                              UT_FormatMessage(UT_String(PrintTr("Cannot replace %1$S. The file is read-only or "
                                                                 "opened in another application.\n[E1101]")),
                                               UT_String(file.fileName())),
                              UT_String("Ok"));
                return;
            }
        }
    }
    // Rows and columns are 0 on forms without the multi-drawing layout; otherwise they are passed
    // on even when another layout is chosen.
    const int rows = m_layoutGroup && m_multiDrawings && m_rows ? m_rows->value() : 0;
    const int columns = m_layoutGroup && m_multiDrawings && m_columns ? m_columns->value() : 0;
    const auto decoration = m_sceneBorder && m_sceneBorder->isChecked() ? EX_PrinterExporter::eFrameOutline
                                                                        : EX_PrinterExporter::eNoDecoration;
    // Overrides the colour mode loaded from the preferences or set in the page setup.
    if (toFile)
        printer->setColorMode(QPrinter::Color);
    int copies = 1;
    bool collate = false;
    // Printing to a file disables the copies box, which leaves one copy and no collating. On a
    // form without that box the number field's own state decides.
    const bool copiesUsable = m_copies ? m_copies->isEnabled() : (m_numCopies && m_numCopies->isEnabled());
    if (copiesUsable && m_numCopies) {
        copies = m_numCopies->value();
        collate = m_collate && m_collate->isChecked();
    }
    // Orientation and format go together: preference 0 gives landscape with format 1029, anything
    // else portrait with 1031. m_orientation must be set before the call, as SetComicStripExporter
    // applies it to the printer.
    if (booklet) {
        m_booklet = true;
        unsigned long format = 1031;
        if (UT_PreferenceAccess::PreferredPageOrientation() == 0) {
            m_orientation = QPrinter::Landscape;
            format = 1029;
        } else {
            m_orientation = QPrinter::Portrait;
        }
        m_comicFormat = format;
        SetComicStripExporter(format);
    } else {
        m_booklet = false;
        // Uses the rectangles last recorded from the printer, so a new step here that changes the
        // page would have to record them first.
        PrinterExporter()->InitLayout(EX_PrinterExporter::Layout(m_layout), rows, columns, decoration, toFile,
                                      m_paperRect, m_pageRect, m_orientation);
    }
    PrinterExporter()->SetCopies(copies, collate);
    // Goes before the base Accept so that the members behind GetIterator are final by the time the
    // dialog counts as accepted.
    SavePreferences();
    UI_DialogController::Accept();
}

// Looks for a comics exporter that offers the format and, if there is one, sets up the printer for
// it. With no match it returns false, leaves m_comicExporter empty and does not touch the printer.
bool EX_ExportPrinterDlg::SetComicStripExporter(unsigned long format)
{
    m_comicExporter = UT_SharedPtr<EX_ExporterBase>();
    for (const UT_SharedPtr<EX_ExporterBase>& exporter : m_exporters) {
        if (!dynamic_cast<EX_ComicPageExporter*>(exporter.get()))
            continue;
        std::vector<EX_ExporterBase::FormatInfo> formats;
        exporter->GetFormatsInfo(formats);
        for (const EX_ExporterBase::FormatInfo& info : formats)
            if (info.formatId == format) {
                // The search goes on after a match, so if several exporters offer the format the
                // last one in the list is used.
                m_comicExporter = exporter;
                m_comicFormat = format;
            }
    }
    if (!m_comicExporter)
        return false;
    QPrinter* printer = Printer();
    // The letter format is just a starting value; the preferred page format replaces it on the
    // next line.
    UT_PageFormat page(UT_PageFormat::eLetter, UT_PageFormat::eOrientation(0));
    page.setFormat(UT_PageFormat::eFormat(UT_PreferenceAccess::PreferredPageFormat()));
    printer->setPageOrientation(QPageLayout::Orientation(m_orientation));
    printer->setPageSize(QPageSize(page.getQTformat()));
    printer->setFullPage(true);
    printer->setCopyCount(1);
    // The comics exporter receives the same QPrinter that m_printerExporter provides, not one of
    // its own. The cast holds because the search accepted only exporters that passed the
    // dynamic_cast.
    static_cast<EX_ComicPageExporter*>(m_comicExporter.get())->SetExportPrinter(printer);
    return true;
}

// Sets up the frames from the members written by SavePreferences, while the two filters are read
// from their boxes. The filters are bits and can be combined.
void EX_ExportPrinterDlg::GetIterator(AS_SceneExportIterator& frames) const
{
    int type = 0;
    if (m_keyFramesOnly && m_keyFramesOnly->isChecked())
        type |= AS_SceneExportIterator::eKeyFrames;
    if (m_individDrawingsOnly && m_individDrawingsOnly->isChecked())
        type |= AS_SceneExportIterator::eDrawingChanges;
    const auto data = AS_SceneExportIterator::DataType(type);
    // A form without range choices prints one frame, the current one: frame 11 counted from 0
    // becomes 12 to 12, and a negative frame becomes 1 to 1. The exception is type 0 with the
    // setting present and false, which takes the whole project. The filters play no part in either
    // case.
    if (!m_rangeGroup) {
        if (UT_Config<GUT_ConfigGUI>::HasBool(GUT_ConfigGUI::eBool82) && m_exportType == 0
            && !UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eBool82, true)) {
            frames.InitIterator(m_project, AS_SceneExportIterator::eAllFrames);
            return;
        }
        const int f = std::max(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 0);
        frames.InitIterator(m_project, true, AS_SceneExportIterator::eAllFrames, f + 1, f + 1);
        return;
    }
    const SPO_SettingsMgr* settings = PrintPlayback(m_project);
    switch (m_exportType) {
    case 0:
        frames.InitIterator(m_project, data);
        return;
    case 1:
        // All frames pass as -1, -1 and typed frames as they are, since they already count from 1.
        // Otherwise playback frames 9 to 19 are passed as 10 to 20, or 0, 0 without settings.
        if (m_rangeKind == kRangeAll)
            frames.InitIterator(m_project, true, data, -1, -1);
        else if (m_rangeKind == kRangeFrames)
            frames.InitIterator(m_project, true, data, m_rangeFrom, m_rangeTo);
        else
            frames.InitIterator(m_project, true, data, (settings ? settings->GetPlaybackStartFrame() : -1) + 1,
                                (settings ? settings->GetPlaybackEndFrame() : -1) + 1);
        return;
    case 2:
    case 3: {
        const bool level = m_exportType == 3;
        // A range of 5 to 12 gives 5, 12; all frames give -1, -1; the selection gives 0, -1, the
        // same pair the base dialog interface uses for it.
        const int from = m_rangeKind == kRangeAll ? -1 : m_rangeKind == kRangeFrames ? m_rangeFrom : 0;
        const int to = m_rangeKind == kRangeAll ? -1 : m_rangeKind == kRangeFrames ? m_rangeTo : -1;
        // The place of the bool picks the overload: after the filter for type 3, before it for
        // type 2. Swapping the arguments would ask for the other kind of iteration.
        if (level)
            frames.InitIterator(m_project, data, true, from, to);
        else
            frames.InitIterator(m_project, false, data, from, to);
        return;
    }
    default:
        // An unexpected type is treated like type 0, so the iterator is still initialised.
        frames.InitIterator(m_project, data);
    }
}
