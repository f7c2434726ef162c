/*
 * Loads forms through the widget factory and the dialog controller and checks the classes, texts,
 * commands and closing behaviour that result. The fixture builds a small resource tree and fills
 * process-wide settings, which its destructor resets, so the forms must be loaded while the
 * fixture lives. Modal dialogs are driven by an answer queued before Exec, since Exec does not
 * return until the dialog is closed.
 */
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElement.h"
#include "GUI/Widgets/QUComboBox.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "GUI/Windows/Commands/GUT_SpinBox.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnModal.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Target of the Play command. Connect is given OnPlay alone, while updates counts the calls of
// OnUpdatePlay during idle passes, which tells how often the command was hooked.
class PlayReceiver : public QObject
{
    Q_OBJECT
public:
    int updates = 0;
public slots:
    void OnPlay() {}
    void OnUpdatePlay(GUT_CmdUI* ui)
    {
        ++updates;
        ui->SetEnabled(true);
    }
};

// The application's side, as the forms see it.
struct FakeApplication : GUT_AppServices
{
    UI_Accelerators accelerators;
    // Inside this const method the member is const too, so the cast is needed to return the
    // mutable pointer the interface asks for.
    UI_Accelerators* GetAccelerators() const override { return const_cast<UI_Accelerators*>(&accelerators); }
};

class FormsTest : public WidgetsTest
{
protected:
    FormsTest()
    {
        // QFile::copy does not create folders, so both must exist before the files are placed in
        // them.
        QDir().mkpath(file("Resources/forms"));
        QDir().mkpath(file("Resources/en.lproj"));
        for (const char* form : {"FactoryForm.ui", "AcceptingForm.ui", "Broken.ui"})
            QFile::copy(QStringLiteral(CVN_TEST_DATA_DIR "/") + form, file(QStringLiteral("Resources/forms/") + form));
        // The table holds one key on purpose: the form's other help key then shows what happens to
        // a key without a translation.
        writeText("Resources/en.lproj/UI_HelpStrings.strings", "\"KnownHelpKey\" = \"Type the name\";\n");
        PLT_Bundle::SetResourceFolder(file("Resources").toStdU16String());
        PLT_Bundle::SetPreferredLanguages({"en"});
        GUT_GUIConfig::_stringConfigs[GUT_ConfigGUI::eHelpStringsTable] = UT_String("UI_HelpStrings");
        KLV_BuilderFactory::registerBuilders();

        play = std::make_unique<GUT_Action>(QStringLiteral("Play"), QKeySequence(), nullptr, "Play");
        play->Connect(GUT_ActionTarget(&receiver), "1OnPlay()");
        close = std::make_unique<GUT_Action>(QStringLiteral("Close"), QKeySequence("Ctrl+W"), nullptr, "close");
        app.accelerators.Add("Play", UI_Accelerators::eGlobal, "Playback", "Play", play.get());
        // The Ctrl+W of this accelerator is the key a loaded dialog's close shortcut is later
        // expected to carry.
        app.accelerators.Add("CloseActiveWindow", UI_Accelerators::eGlobal, "Window", "Close", close.get());
        // Play is the one id made known here, so a form button with another id meets the unknown
        // case.
        KLV_BuilderFactory::setActions({{QStringLiteral("Play"), play->GetQAction()}});
        GUT_AppServices::Install(&app);
    }
    ~FormsTest() override
    {
        // The installed pointer refers to the member app, so it is withdrawn before the members
        // are destroyed.
        GUT_AppServices::Install(nullptr);
        GUT_GUIConfig::Reset();
        PLT_Bundle::SetResourceFolder(u"");
        PLT_Bundle::SetPreferredLanguages({});
    }
    // The form gets no parent, so the returned pointer is its sole owner; a form that cannot be
    // read comes back as null.
    std::unique_ptr<QWidget> Load(const char* form)
    {
        QFile device(file(QStringLiteral("Resources/forms/") + form));
        UI_WidgetFactory factory;
        return std::unique_ptr<QWidget>(factory.load(&device, nullptr));
    }

    // The order of these members counts: app goes first with the accelerators that were given the
    // actions, then the actions, and last the receiver they are connected to.
    PlayReceiver receiver;
    std::unique_ptr<GUT_Action> play, close;
    FakeApplication app;
};

// A dialog of the program, recording its handlers.
class TestDialog : public UI_DialogController
{
public:
    explicit TestDialog(const char* form)
        : UI_DialogController(nullptr, "Test Dialog")
    {
        // The form is loaded first because the button bar is looked up in it by name. Both calls
        // also run for missing and broken forms, and must cope with having no dialog.
        LoadDialog(form, nullptr, true);
        InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    }
    void Accept() override
    {
        ++accepts;
        // Counts down the calls to swallow. With refuse at 1 the first call sees 1 and returns,
        // the second sees 0 and goes on to the base, which closes the dialog.
        if (refuse-- > 0)
            return;
        UI_DialogController::Accept();
    }
    void Reject() override
    {
        ++rejects;
        UI_DialogController::Reject();
    }
    int accepts = 0, rejects = 0, refuse = 0;
};

} // namespace

TEST_F(FormsTest, the_factory_makes_the_programs_own_classes_and_qt3_names_as_their_successors)
{
    std::unique_ptr<QWidget> form = Load("FactoryForm.ui");
    ASSERT_NE(form, nullptr);
    // Looked up as the plain Qt class and cast afterwards, so a factory that made an ordinary
    // QLineEdit fails at the cast and not at the search.
    auto* name = form->findChild<QLineEdit*>("nameField");
    ASSERT_NE(name, nullptr);
    EXPECT_NE(qobject_cast<GUT_LineEdit*>(name), nullptr);
    EXPECT_NE(qobject_cast<GUT_SpinBox*>(form->findChild<QSpinBox*>("count")), nullptr);
    auto spins = form->findChildren<GUT_SpinBox*>();
    EXPECT_EQ(spins.size(), 2);
    auto* choice = form->findChild<QUComboBox*>("choice");
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->lineEdit()->isReadOnly());
    EXPECT_NE(form->findChild<QListWidget*>("oldList"), nullptr);
    EXPECT_NE(form->findChild<QGroupBox*>("oldGroup"), nullptr);
    // QButtonGroup is no widget in current Qt, so the old button group becomes a group box with a
    // QButtonGroup object as its child.
    auto* buttons = form->findChild<QGroupBox*>("oldButtons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_NE(buttons->findChild<QButtonGroup*>(), nullptr);
    EXPECT_NE(form->findChild<QFrame*>("oldFrame"), nullptr);
    EXPECT_NE(form->findChild<QTextEdit*>("oldText"), nullptr);
    EXPECT_NE(form->findChild<QStackedWidget*>("oldStack"), nullptr);
    EXPECT_NE(form->findChild<UI_OKCancelButtons*>("m_OKCancelButtons"), nullptr);
    EXPECT_NE(form->findChild<QWidget*>("swatch")->inherits("UI_ColorLabel"), false);
    // Asking by class name needs no header of the class.
    EXPECT_TRUE(form->findChild<QWidget*>("dragList")->inherits("UI_DragListBox"));
    EXPECT_TRUE(form->findChild<QWidget*>("hotKey")->inherits("UI_HotKeyButton"));

    // Help texts are localised; keys the table lacks stay as they are.
    EXPECT_EQ(name->toolTip(), QString("Type the name"));
    EXPECT_EQ(name->whatsThis(), QString("UnknownHelpKey"));
}

TEST_F(FormsTest, each_command_of_the_forms_buttons_is_hooked_once_and_unknown_ids_are_skipped)
{
    std::unique_ptr<QWidget> form = Load("FactoryForm.ui");
    ASSERT_NE(form, nullptr);
    GUT_IdleTimeValidator::GetInstance()->OnValidate();
    // One pass must ask for the state once; a command hooked twice would give 2. After the form is
    // gone a further pass leaves the count at 1.
    EXPECT_EQ(receiver.updates, 1);
    form.reset();
    GUT_IdleTimeValidator::GetInstance()->OnValidate();
    EXPECT_EQ(receiver.updates, 1) << "the command lets go of the form's button";
}

TEST_F(FormsTest, a_missing_or_broken_form_loads_nothing)
{
    EXPECT_EQ(Load("Broken.ui"), nullptr);
    for (const char* form : {"forms/Missing.ui", "forms/Broken.ui"}) {
        SCOPED_TRACE(form);
        TestDialog dialog(form);
        EXPECT_EQ(dialog.GetDialog(), nullptr);
        // Without a dialog these calls have nothing to act on and must simply return; Exec then
        // answers 0, the same as a rejected dialog.
        dialog.Show();
        dialog.Hide();
        EXPECT_FALSE(dialog.IsVisible());
        EXPECT_EQ(dialog.Exec(), 0);
        EXPECT_EQ(dialog.InstallOKCancelButtons(UT_String("m_OKCancelButtons")), nullptr);
    }
}

TEST_F(FormsTest, escape_reaches_the_derived_reject_and_the_forms_own_accept_the_derived_accept)
{
    TestDialog escaped("forms/AcceptingForm.ui");
    ASSERT_NE(escaped.GetDialog(), nullptr);
    // The flags are compared as a whole, so an additional hint, such as one for a close button,
    // would fail too.
    EXPECT_EQ(escaped.GetDialog()->windowFlags(),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    // Queued before Exec, which blocks in its own event loop until the dialog is answered.
    CvnAnswerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(escaped.Exec(), 0);
    EXPECT_EQ(escaped.rejects, 1);

    TestDialog accepted("forms/AcceptingForm.ui");
    // This button belongs to the form itself and not to the installed bar, yet it must reach the
    // derived Accept exactly once.
    CvnAnswerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>("formOwnOk")->click(); });
    EXPECT_EQ(accepted.Exec(), 1);
    EXPECT_EQ(accepted.accepts, 1);
    EXPECT_EQ(accepted.Result(), 1);
}

TEST_F(FormsTest, an_accept_that_skips_the_base_keeps_the_dialog_open)
{
    TestDialog dialog("forms/AcceptingForm.ui");
    dialog.refuse = 1;
    // Runs inside Exec: the first click is refused and leaves the dialog open, the second is let
    // through and ends Exec with 1, making two accepts.
    CvnAnswerNextModal([&](QWidget* modal) {
        UI_OKCancelButtons* bar = modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons");
        bar->getOKButton()->click();
        EXPECT_TRUE(modal->isVisible());
        bar->getOKButton()->click();
    });
    EXPECT_EQ(dialog.Exec(), 1);
    EXPECT_EQ(dialog.accepts, 2);
}

TEST_F(FormsTest, a_replaced_dialog_goes_later_and_the_close_shortcut_closes_the_dialog)
{
    TestDialog dialog("forms/AcceptingForm.ui");
    // A QPointer turns null when its object is deleted, which lets the test tell a deferred
    // deletion from an immediate one.
    QPointer<QDialog> first = dialog.GetDialog();
    ASSERT_TRUE(first);
    auto* shortcut = first->findChild<QShortcut*>();
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->key(), QKeySequence("Ctrl+W"));
    dialog.Show();
    // The signal is emitted by hand because a real key press would depend on which window is
    // active.
    emit shortcut->activated();
    EXPECT_FALSE(first->isVisible());

    auto* second = new QDialog;
    dialog.SetDialog(second);
    EXPECT_TRUE(first) << "not deleted at once";
    // No event loop is running, so the pending deletion has to be delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(dialog.GetDialog(), second);
}

TEST_F(FormsTest, focus_loss_is_forced_only_in_the_controllers_own_dialog)
{
    TestDialog dialog("forms/AcceptingForm.ui");
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    other.show();
    // QApplication::focusWidget answers for the active window, so the other window is activated
    // before its field takes the focus.
    QApplication::setActiveWindow(&other);
    elsewhere->setFocus();
    dialog.InsureFocusLoss();
    EXPECT_EQ(QApplication::focusWidget(), elsewhere);
    // A null widget must be accepted; reaching the end of the test is the check.
    UI_DialogController::LoadToolTips(nullptr);
}

#include "UI_FormsTest.moc"
