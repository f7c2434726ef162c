/*
 * Runs the start page: a new-project form, lists of recent files and tutorials, and buttons for
 * samples and the user guide. FinishCreate finds the page's widgets by object name and connects
 * them, so they must exist by then; InitializeContents fills the lists and drops any earlier
 * choice. A chosen file is put in m_selected before a signal announces it, and GetSelectedFile
 * hands it over once. For a new project the input is checked, CreateNewProject is emitted without
 * data, and the preset is remembered only after that.
 */
#include "GUI/ProjectDialogs/Wizard/NU_ProjectWizard.h"

#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/ProjectDialogs/FileLabel/NU_WebButtonWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_FileListWidget.h"
#include "GUI/ProjectDialogs/Wizard/NU_NewProjectWidgetInterface.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "GUI/Widgets/UI_FileIconProvider.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Nimbrel/IC.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One fixed context serves texts picked at run time too, such as the button tips and the
// configured browse entry; a text without a translation comes back unchanged.
QString WizardTr(const char* text)
{
    return QCoreApplication::translate("NU_ProjectWizard", text);
}

bool ShowURL(const QString& url, bool localFile)
{
    QUI_AppServices* app = QUI_AppServices::Get();
    return app && app->ShowURL(url, localFile);
}

// A file list in its frame, as wide as the frame allows.
NU_FileListWidget* MakeList(QFrame* frame)
{
    // The frame must have no layout yet, since Qt refuses a second one. The left margin stands for
    // both sides: a frame at most 300 wide with a margin of 9 gives the list 282. The max with 0
    // covers a frame narrower than its margins.
    auto* list = new NU_FileListWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    const int margin = layout->contentsMargins().left();
    list->setMaximumWidth(std::max(0, frame->maximumWidth() - 2 * margin));
    layout->addWidget(list, 0, Qt::AlignLeft);
    list->show();
    return list;
}

// The titles' looks. Given here, not as style sheets in the form: a widget's
// own sheet puts a style-sheet style over it for every polish, size and paint.
void StyleTitles(QWidget* page)
{
    const struct
    {
        const char* name;
        int pixels;
        bool white;
    } titles[] = {{"welcomeTitle", 22, true},
                  {"newProjectTitle", 16, false},
                  {"recentTitle", 16, false},
                  {"tutorialsTitle", 16, false}};
    for (const auto& title : titles) {
        // Direct children only, so a label of the same name inside a nested form keeps its own
        // look.
        auto* label = page->findChild<QLabel*>(QLatin1String(title.name), Qt::FindDirectChildrenOnly);
        if (!label)
            continue;
        // Changing a copy of the label's font keeps its family and alters only size and weight.
        QFont font = label->font();
        font.setPixelSize(title.pixels);
        font.setBold(true);
        label->setFont(font);
        if (title.white) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            label->setPalette(palette);
        }
    }
}

// Compares cache keys, not pixels: copies of one pixmap match, while the same picture held in
// separate data counts as another banner. The style is tested first because a plain colour has a
// null texture, whose key of 0 would equal that of a null banner.
bool HasBanner(const QPalette& palette, const QPixmap& banner)
{
    const QBrush& light = palette.brush(QPalette::Light);
    return light.style() == Qt::TexturePattern && light.texture().cacheKey() == banner.cacheKey();
}

// The application's palette with the banner as its Light brush, given to
// the pages through the application's palette for their class, so that
// every page shares one. The style keeps its pictures of buttons, boxes
// and frames by palette, and each setPalette makes a new one: a palette set
// on each page made every showing draw them all anew. Made again when the
// application's palette or the banner changes (a new application palette
// drops the class palettes).
void SharePagePalette(const QPixmap& banner)
{
    static qint64 madeFor = 0;
    const qint64 application = QGuiApplication::palette().cacheKey();
    // The palette key alone would miss a banner that has changed, so the class palette is looked
    // at as well. The class name here and in setPalette is plain text and has to follow any
    // renaming of the class.
    if (madeFor == application && HasBanner(QApplication::palette("NU_ProjectWizard"), banner))
        return;
    // Starting from the application's palette leaves every role but Light as the rest of the
    // program has it.
    QPalette page = QGuiApplication::palette();
    page.setBrush(QPalette::All, QPalette::Light, QBrush(banner));
    QApplication::setPalette(page, "NU_ProjectWizard");
    madeFor = application;
}

} // namespace

NU_ProjectWizard::NU_ProjectWizard(QWidget* parent)
    : NU_ProjectWizardInterface(parent)
{
    // A pixmap brush: an image one would be converted at every paint.
    const QPixmap banner = RM_RenderResource::RM_LoadPixmap(UT_String("cvn_projectwizard.png"));
    // Light becomes the role that paints the page's background, which is why the banner is put
    // into that brush.
    setBackgroundRole(QPalette::Light);
    // A picture that could not be loaded stays out of the shared palette and goes on to the page's
    // own palette below.
    if (!banner.isNull()) {
        SharePagePalette(banner);
        // Resolved again: this page was made before the class palette.
        setPalette(QPalette());
        if (HasBanner(palette(), banner))
            return;
    }
    // A parent that sets the Light role of its own hides the shared one.
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Light, QBrush(banner));
    setPalette(palette);
}

// A form that has a parent is left to Qt, which deletes it together with its frame.
NU_ProjectWizard::~NU_ProjectWizard()
{
    // Made without a frame to go in, the form is no child of the page.
    if (m_projectWidget && !m_projectWidget->parent())
        delete m_projectWidget;
}

void NU_ProjectWizard::RegisterWidget()
{
    // The creator only makes and names the page. It has no children at this point, so FinishCreate
    // is left for the time when the form has been filled.
    UI_WidgetFactory::RegisterCreator(QStringLiteral("NU_ProjectWizard"), [](QWidget* parent, const QString& name) {
        auto* wizard = new NU_ProjectWizard(parent);
        wizard->setObjectName(name);
        return wizard;
    });
    // Registered in the same step because FinishCreate loads a form file that names one of these
    // classes.
    NU_NewProjectWidgetInterface::RegisterWidgets();
}

// Meant to run once per page: a second call would load another form and connect the slots twice,
// so that one click would act two times.
void NU_ProjectWizard::FinishCreate()
{
    StyleTitles(this);
    // Without its frame the form is still made, but not shown.
    auto* frame = findChild<QFrame*>(QStringLiteral("m_NewProjectFrame"));
    // Load gives null when the form file cannot be used; the page then goes on without a form, and
    // later uses of m_projectWidget test for that.
    m_projectWidget = NU_NewProjectWidgetInterface::Load(frame);
    if (m_projectWidget) {
        // Asks for the form's own create button and no cancel button.
        m_projectWidget->FinishCreate(true, false);
        if (frame) {
            auto* layout = new QVBoxLayout(frame);
            layout->addWidget(m_projectWidget, 0, Qt::AlignHCenter | Qt::AlignVCenter);
            layout->setContentsMargins(0, 0, 0, 0);
            m_projectWidget->show();
        }
    }

    // The tutorial list is made only when the recent frame exists too, so a page without that
    // frame has neither list.
    if (auto* recentFrame = findChild<QFrame*>(QStringLiteral("m_RecentFileFrame"))) {
        m_recentList = MakeList(recentFrame);
        if (auto* tutorialFrame = findChild<QFrame*>(QStringLiteral("m_TutorialFileFrame")))
            m_tutorialList = MakeList(tutorialFrame);
    }

    m_dontShowAgain = findChild<QCheckBox*>(QStringLiteral("m_dontShowAgain"));
    m_cloudButton = findChild<QToolButton*>(QStringLiteral("m_btnActivateICloudOnStartup"));
    if (m_cloudButton) {
        const QUI_AppServices* app = QUI_AppServices::Get();
        m_cloudButton->setCheckable(true);
        // Without application services the button shows as off.
        m_cloudButton->setChecked(app && app->IsCloudOnStartup());
    }
    BuildWebButtons();
    // Set before it is connected: opening the page writes no preference.
    if (m_dontShowAgain)
        m_dontShowAgain->setChecked(PR_Preferences::GetInstance()->PreferredStartup() != 0);

    if (m_cloudButton)
        connect(m_cloudButton, &QToolButton::clicked, this, &NU_ProjectWizard::OnActivateICloudOnStartupClicked);
    // The button and the Enter key share one slot, so both pass the same checks before a project
    // is made.
    if (m_projectWidget) {
        connect(m_projectWidget, &NU_NewProjectWidgetInterface::CreateClicked, this,
                &NU_ProjectWizard::OnBtnCreateClicked);
        connect(m_projectWidget, &NU_NewProjectWidgetInterface::KeyEnterPress, this,
                &NU_ProjectWizard::OnBtnCreateClicked);
    }
    if (m_recentList)
        connect(m_recentList, &NU_FileListWidget::FileSelected, this, &NU_ProjectWizard::OnRecentFileSelected);
    // stateChanged also fires when code sets the box, unlike the clicked signals used for the
    // buttons; that is why the order against setChecked matters here.
    if (m_dontShowAgain)
        connect(m_dontShowAgain, &QCheckBox::stateChanged, this, &NU_ProjectWizard::OnDontShowChkBoxClicked);
    if (m_tutorialList)
        connect(m_tutorialList, &NU_FileListWidget::FileSelected, this, &NU_ProjectWizard::OnTutorialFileSelected);
    if (auto* create = findChild<QToolButton*>(QStringLiteral("createNewProject_KlvButton")))
        connect(create, &QToolButton::clicked, this, &NU_ProjectWizard::OnBtnCreateClicked);
    if (auto* sample = findChild<QToolButton*>(QStringLiteral("sampleProject")))
        connect(sample, &QToolButton::clicked, this, &NU_ProjectWizard::OnOpenProjectClicked);
    if (auto* sample2 = findChild<QToolButton*>(QStringLiteral("sampleProject2")))
        connect(sample2, &QToolButton::clicked, this, &NU_ProjectWizard::OnOpenSampleProject2);
}

void NU_ProjectWizard::BuildWebButtons()
{
    if (!UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eWizardWebButtons, true))
        return;
    // Removing the earlier pair lets the function run again without stacking buttons; their
    // connections go with them.
    delete m_sampleButton;
    delete m_guideButton;
    struct Button
    {
        const char* normal;
        const char* hover;
        const char* tip;
        QPoint at;
    };
    // The positions are fixed pixels on the page. With the width of 242 set below, the guide
    // covers x from 35 up to 277 and the sample starts at 289, which leaves a gap of 12.
    const Button sample{"icons/elearning_off_icon.png", "icons/elearning_on_icon.png", "Sample Project", {289, 534}};
    const Button guide{"icons/forum_off_icon.png", "icons/forum_on_icon.png", "Getting Started Guide", {35, 534}};
    auto make = [this](const Button& b) {
        auto* button = new NU_WebButtonWidget(this);
        // Placed before Initialize shows it: a button shown unplaced is
        // first sized to its picture.
        button->setGeometry(QRect(b.at, QSize(242, 125)));
        // No address: the tooltip is no web address, and the page's own
        // slot does the work of a click.
        const char* hover = b.hover;
        // The hover picture is loaded when the function is called. It captures a copy of the
        // pointer to the literal, which lives as long as the program; a reference to `b` would
        // dangle once BuildWebButtons returns.
        button->Initialize(
            RM_RenderResource::RM_LoadPixmap(UT_String(b.normal)),
            [hover] { return RM_RenderResource::RM_LoadPixmap(UT_String(hover)); }, UT_String(WizardTr(b.tip)),
            UT_String());
        button->SetCaption(WizardTr(b.tip));
        return button;
    };
    m_sampleButton = make(sample);
    m_guideButton = make(guide);
    connect(m_sampleButton, &QAbstractButton::clicked, this, &NU_ProjectWizard::OnOpenProjectClicked);
    connect(m_guideButton, &QAbstractButton::clicked, this, &NU_ProjectWizard::OnBtnUserGuide);
    m_sampleButton->raise();
    m_sampleButton->show();
    m_guideButton->show();
}

// The entries are copied because the NU_Tutorials object that holds them ends with this call.
// `folder` is set even when there are no tutorials.
void NU_ProjectWizard::GetTutorialFileList(std::list<NU_Tutorial>& out, PL_FileSpec& folder) const
{
    out.clear();
    folder = PL_FileSpec(RM_CoreResource::RM_TutorialPath());
    const NU_Tutorials tutorials(RM_CoreResource::RM_GetResourcePath(UT_String("cvn_tutorials.xml"), true));
    for (int i = 0; i < tutorials.count(); ++i)
        out.push_back(*tutorials.tutorial(i));
}

void NU_ProjectWizard::InitializeContents(const CVN_RecentFileList& recent)
{
    // A choice left from an earlier showing must not be handed out by GetSelectedFile now.
    m_selected.reset();
    std::list<NU_Tutorial> entries;
    for (unsigned long i = 0; i < recent.GetSize(); ++i) {
        const PL_FileSpec file = recent.GetFileSpec(i);
        entries.emplace_back(file.GetName(false), file.GetFilePath(), file.GetName(true), UT_String(),
                             UI_FileIconProvider::LineIcon(file.GetFilePath().ToQString(), false), recent.IsOnCloud(i));
    }
    // The special folder is only the fallback; with recent files present, browsing starts from the
    // first one's location.
    PL_FileSpec browseFolder;
    browseFolder.IFileSpec(PL_FileSpec::SpecialFolderType(3));
    if (recent.GetSize() > 0)
        browseFolder = recent.GetFileSpec(0);
    std::list<NU_Tutorial> tutorials;
    PL_FileSpec tutorialFolder;
    GetTutorialFileList(tutorials, tutorialFolder);
    // All entries go to the list, and this number says how many to show at first: a setting of 8
    // with 3 recent files gives 3, and a setting of 0 gives 0.
    const int shown =
        std::min(UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::eRecentProjectsShown, 0), int(recent.GetSize()));
    if (m_projectWidget)
        m_projectWidget->InitializeContents();
    // The bytes made by toUtf8 live until the end of the whole call, so the pointer WizardTr
    // receives stays valid while it is read.
    if (m_recentList)
        m_recentList->InitializeContents(
            entries,
            UT_String(WizardTr(UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eBrowseEntry).ToQString().toUtf8())),
            browseFolder, shown);
    if (m_tutorialList)
        m_tutorialList->InitializeContents(tutorials, UT_String(), PL_FileSpec(), int(tutorials.size()));
    if (m_cloudButton) {
        // The shared folders are asked for each time: the user may have set them meanwhile.
        const std::vector<std::string> shared = IC::ContainerFolders();
        // The order matters: front() on an empty vector is undefined, so empty() has to be asked
        // first.
        const bool usable = IC::isICloudSupported() && !shared.empty() && !shared.front().empty();
        m_cloudButton->setEnabled(usable);
        m_cloudButton->setToolTip(
            usable ? WizardTr("New projects are saved in %1, where the tablet app finds them, and File > Open "
                              "shows the project dashboard.")
                         .arg(QString::fromStdString(shared.front()))
                   : WizardTr("No shared folder can be used: CVN_CLOUD_DESKTOP_FOLDER or CVN_CLOUD_MOBILE_FOLDER "
                              "is set empty, or a folder cannot be made."));
    }
}

void NU_ProjectWizard::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    if (m_projectWidget) {
        m_projectWidget->GetNewProjectParams(name, frameRate, width, height);
        return;
    }
    // Zeros lie outside the ranges OnBtnCreateClicked accepts, so they cannot pass for a real
    // project.
    name = UT_String();
    frameRate = width = height = 0;
}

// Hands a choice over once: a second call returns false, and `out` stays untouched, until
// something is chosen again.
bool NU_ProjectWizard::GetSelectedFile(NU_Tutorial& out)
{
    if (!m_selected)
        return false;
    out = *m_selected;
    m_selected.reset();
    return true;
}

void NU_ProjectWizard::OnBtnCreateClicked()
{
    if (!m_projectWidget)
        return;
    // The form's own reason is shown first, as it can tell the user what to change; the range test
    // further down only stops without a word.
    const QString problem = m_projectWidget->InputProblem();
    if (!problem.isEmpty()) {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(WizardTr("New Project")), UT_String(problem));
        return;
    }
    UT_String name;
    int frameRate = 0, width = 0, height = 0;
    m_projectWidget->GetNewProjectParams(name, frameRate, width, height);
    // Last guard for any form: 1 to 100 for the frame rate, 1 to 2048 for each side. The values
    // are read only for this test; the signal carries none, and a listener asks
    // GetNewProjectParams itself.
    if (name.empty() || frameRate < 1 || frameRate > 100 || width < 1 || width > 2048 || height < 1 || height > 2048)
        return;
    // The application may take the page down while it makes the project.
    const QPointer<NU_ProjectWizard> alive(this);
    emit CreateNewProject();
    // `alive` has to be tested first, because m_projectWidget is a member and reading it after the
    // page is deleted would touch freed memory.
    if (alive && m_projectWidget)
        m_projectWidget->SavePresetSettings();
}

void NU_ProjectWizard::OpenSample(const UT_String& resource)
{
    m_selected.reset();
    const UT_String path = RM_CoreResource::RM_GetResourcePath(resource, true);
    m_selected = std::make_unique<NU_Tutorial>(UT_String(WizardTr("Sample project")), path, UT_String(), UT_String(),
                                               QPixmap(), false);
    // An invalid entry is dropped and nothing is announced, so a listener is not sent to fetch a
    // sample that cannot be used.
    if (!m_selected->isValid()) {
        m_selected.reset();
        return;
    }
    emit ProjectFileSelected();
}

void NU_ProjectWizard::OnOpenProjectClicked()
{
    OpenSample(UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eSampleProject));
}

void NU_ProjectWizard::OnOpenSampleProject2()
{
    OpenSample(UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eSampleProject2));
}

// Fetches the list's choice and then calls the signal passed in. A signal is an ordinary member
// function, so a pointer to it works; it is called last because directly connected slots may ask
// GetSelectedFile during the call.
void NU_ProjectWizard::TakeFrom(NU_FileListWidget* list, void (NU_ProjectWizardInterface::*announce)())
{
    m_selected = std::make_unique<NU_Tutorial>();
    if (!list || !list->GetSelectedFile(*m_selected)) {
        m_selected.reset();
        return;
    }
    emit(this->*announce)();
}

void NU_ProjectWizard::OnRecentFileSelected()
{
    TakeFrom(m_recentList, &NU_ProjectWizardInterface::ProjectFileSelected);
}

// Uses the same store as a recent file but another signal, which lets the host treat a tutorial
// differently from a project.
void NU_ProjectWizard::OnTutorialFileSelected()
{
    TakeFrom(m_tutorialList, &NU_ProjectWizardInterface::TutorialSelected);
}

// User name, port and a trailing slash are cut from the address before it is opened; false marks
// it as no local file.
void NU_ProjectWizard::OnHtmlAnchorClicked(const QUrl& url)
{
    ShowURL(url.toString(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::StripTrailingSlash), false);
}

// FinishCreate ticks the box for any value but 0, so both 4 and 0 come back as they were set. A
// partly checked state changes nothing.
void NU_ProjectWizard::OnDontShowChkBoxClicked(int state)
{
    if (state == Qt::Checked)
        PR_Preferences::GetInstance()->SetPreferredStartup(4);
    else if (state == Qt::Unchecked)
        PR_Preferences::GetInstance()->SetPreferredStartup(0);
}

// The page stores nothing itself; FinishCreate reads the state back from the application services.
void NU_ProjectWizard::OnActivateICloudOnStartupClicked(bool checked)
{
    emit ActivateIcloudOnStartup(checked);
}

void NU_ProjectWizard::OnBtnUserGuide()
{
    const UT_String path =
        RM_CoreResource::RM_GetResourcePath(UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eUserGuide), true);
    if (!path.empty())
        ShowURL(path.ToQString(), true);
}

void NU_ProjectWizard::showEvent(QShowEvent* event)
{
    NU_ProjectWizardInterface::showEvent(event);
    // Queued, so the check starts from the event loop after this handler has returned, and Qt
    // drops it if the page is deleted first. The method is found by its name as text, so it must
    // stay invokable and a renaming has to reach this string.
    if (PR_Preferences::GetInstance()->checkUpdateAutomatically)
        QMetaObject::invokeMethod(this, "checkForUpdates", Qt::QueuedConnection);
}

void NU_ProjectWizard::checkForUpdates()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const QDateTime last = QDateTime::fromString(preferences->lastAutoUpdateCheck.ToQString(), Qt::ISODate);
    const QDateTime now = QDateTime::currentDateTime();
    // A check on the 1st at 10:00 blocks further ones until the 8th at 10:00. A stored text that
    // is empty or no ISO date gives an invalid time, and the check goes ahead.
    if (last.isValid() && now < last.addDays(7))
        return;
    // No result is looked at: the time is stored afterwards whatever the check found, and it is
    // the time taken before the check began.
    UP_CheckUpdates::CheckForUpdates(this, true, true);
    // Remembered, so that the next start within the week asks nothing.
    preferences->lastAutoUpdateCheck = UT_String(now.toString(Qt::ISODate));
}
