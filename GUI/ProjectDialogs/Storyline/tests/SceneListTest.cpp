/*
 * Drives the scene list dialog against a real project: clicks, drags and handler calls go in, and
 * the rows, the scenes, the undo stack and the sceneChanged signal are checked. Open must come
 * first in a test, since it builds the project and then a dialog whose child widgets are made by
 * hand instead of being loaded from a form. Scenes changed directly through Scene(i) are followed
 * by RefreshContent, while changes made through the dialog must reach the rows unaided. The modal
 * properties dialog is answered by a callback that is armed before the dialog opens and arms
 * itself again for a repeat showing.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneListDlg.h"
#include "GUI/ProjectDialogs/Storyline/tests/StorylineFixture.h"
#include "GUI/Widgets/UI_CheckRowDelegate.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_DragListBox.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Members of this class are destroyed before those of the base, so the dialog goes while the
// project it shows still exists.
class SceneListTest : public StorylineTest
{
protected:
    void Open(const std::vector<std::string>& names)
    {
        // Twelve frames for each name; the tests here look at names, order and visibility, not at
        // length.
        Make(std::vector<int>(names.size(), 12), names);
        list = std::make_unique<SQ_SceneListDlg>(nullptr, nullptr);
        auto* column = new QVBoxLayout(list.get());
        // The object name goes in with the constructor here, while the buttons get theirs through
        // setObjectName. All of them are in place before FinishCreateAsSubview runs, and the tests
        // then reach them through GetList, GetAddButton and GetEraseButton.
        auto* rows = new UI_DragListBox(list.get(), "m_sceneList");
        column->addWidget(rows);
        for (const char* name : {"m_addButton", "m_eraseButton", "m_contextButton"}) {
            auto* button = new QToolButton(list.get());
            button->setObjectName(name);
            column->addWidget(button);
        }
        list->FinishCreateAsSubview();
        list->SetAnimationSet(project.get());
        // A definite size and a shown window give the rows real rectangles, which the mouse clicks
        // and the painted marker are measured by.
        list->resize(200, 300);
        list->show();
    }
    UI_DragListBox& Rows() const { return *list->GetList(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Rows().count(); ++i)
            names.push_back(Rows().item(i)->text().toStdString());
        return names;
    }
    // Gives the centre of a row's check box in viewport coordinates, ready for QTest::mouseClick.
    // CheckBoxRect counts from the row's own corner, so the row's top left is added; the marker
    // matters because the box stands to the right of it.
    QPoint CheckBoxOf(int row) const
    {
        const QRect rect = Rows().visualItemRect(Rows().item(row));
        return rect.topLeft() + UI_CheckRowDelegate::CheckBoxRect(list->GetMarker(), rect.height()).center();
    }
    // The properties dialog answered with that name (and colour), then
    // cancelled when it comes up again. A poll left from an earlier run
    // finds its run over and does nothing.
    struct Answers
    {
        // A pair is the name to type and the colour to set; an invalid QColor leaves the dialog's
        // colour as it was.
        std::vector<std::pair<QString, QColor>> answers;
        // The name field as found at each showing, before the answer is typed over it, so it shows
        // what the dialog was opened with.
        std::vector<std::string> typed;
        std::size_t next = 0;
        bool over = false;
        // Kept inside the run so that the callback can pass itself on for the next showing.
        std::function<void(QWidget*)> answer;
    };
    // Runs OnProperties to its end and returns the names the dialog came up with. Two answers that
    // are both refused give three entries: the scene's name, then the two refused texts, the last
    // showing being cancelled.
    std::vector<std::string> Properties(const std::vector<std::pair<QString, QColor>>& answers)
    {
        // Kept for the process: a poll may outlive the test.
        static std::vector<std::unique_ptr<Answers>> runs;
        runs.push_back(std::make_unique<Answers>());
        // The pointer stays good when runs grows: the vector moves its unique_ptrs, not the
        // Answers they own.
        Answers* run = runs.back().get();
        run->answers = answers;
        run->answer = [run](QWidget* modal) {
            if (run->over)
                return;
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* edit = modal->findChild<QLineEdit*>("m_nameEdit");
            run->typed.push_back(edit->text().toStdString());
            // The answers are used up but the dialog is back, so the last one was refused.
            // Cancelling ends OnProperties, which would otherwise wait in its modal loop.
            if (run->next == run->answers.size()) {
                dialog->reject();
                return;
            }
            edit->setText(run->answers[run->next].first);
            if (run->answers[run->next].second.isValid())
                modal->findChild<UI_ColorLabel*>("m_backgroundColorPixmap")->SetColor(run->answers[run->next].second);
            ++run->next;
            // Armed before accept, so that a dialog brought back by a refused name finds its
            // answer waiting.
            CvnAnswerNextModalOf("QDialog", run->answer);
            dialog->accept();
        };
        CvnAnswerNextModalOf("QDialog", run->answer);
        list->OnProperties();
        // After an accepted name no further dialog comes, and the callback armed last is still
        // pending; this makes it return at once if a later dialog sets it off.
        run->over = true;
        return run->typed;
    }
    std::unique_ptr<SQ_SceneListDlg> list;
};

} // namespace

TEST_F(SceneListTest, rows_follow_the_scenes_hidden_ones_included_and_the_current_one_carries_the_marker)
{
    Open({"Scene-1", "Scene-2", "Scene-3"});
    // Set on the scene itself, without the dialog and its undo step, hence the refresh that
    // follows.
    Scene(1)->SetVisible(false);
    list->RefreshContent();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scene-1", "Scene-2", "Scene-3"}));
    EXPECT_TRUE(Rows().item(0)->data(UI_CheckRowDelegate::eMarkedRole).toBool());
    EXPECT_FALSE(Rows().item(1)->data(UI_CheckRowDelegate::eCheckedRole).toBool());

    // The row's size and its check box under the application's style.
    QApplication::setStyle(new UI_QuorvaneStyle);
    // The icon's size enters the row height, the row width and the place of the check box, so a
    // missing icon ends the test here.
    const QPixmap& marker = list->GetMarker();
    ASSERT_FALSE(marker.isNull()) << "icons/SequenceUI/current.png";
    const QSize box = UI_QuorvaneStyle::CheckBoxSizeHint();
    // The tallest of four things decides: the text line plus 2, the check box, the marker and the
    // application's global strut.
    const int height = std::max({Rows().fontMetrics().lineSpacing() + 2, box.height(), marker.height(),
                                 QApplication::globalStrut().height()});
    EXPECT_EQ(Rows().visualItemRect(Rows().item(0)).height(), height);
    // The 12 is 6 pixels before the check box and 6 after it. With a marker 10 wide and a box 14
    // wide, the box would begin at 16 and the text at 36.
    EXPECT_EQ(UI_CheckRowDelegate::RowWidth(Rows(), marker, "Scene-1"),
              marker.width() + box.width() + 12 + Rows().fontMetrics().horizontalAdvance("Scene-1"));
    EXPECT_EQ(UI_CheckRowDelegate::CheckBoxRect(marker, height),
              QRect(marker.width() + 6, (height - box.height()) / 2, box.width(), box.height()));

    // The marker is painted at x 3 on the current row only.
    const QImage shot = Rows().viewport()->grab().toImage();
    const QRect first = Rows().visualItemRect(Rows().item(0));
    const QRect second = Rows().visualItemRect(Rows().item(1));
    // Counts pixels with red above 120 and green below 90 in the marker's columns. White or grey
    // never counts, because there red and green are equal.
    const auto reddish = [&](const QRect& row) {
        int count = 0;
        for (int x = 3; x < 3 + marker.width(); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y) {
                const QColor c = shot.pixelColor(x * shot.width() / Rows().viewport()->width(), y);
                count += c.red() > 120 && c.green() < 90;
            }
        return count;
    };
    EXPECT_GT(reddish(first), 10);
    EXPECT_EQ(reddish(second), 0);
}

TEST_F(SceneListTest, adding_takes_the_first_free_name_and_is_one_undo_step)
{
    Open({"Scene-2", "Scene-4"});
    list->GetAddButton()->click();
    // Scene-1 is free as well, so the name is not the lowest free number: 3 is one more than the
    // two scenes present. The new scene goes to the end of the list.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scene-2", "Scene-4", "Scene-3"}));
    EXPECT_EQ(UndoLabel(), "Add Scene");
    ASSERT_TRUE(Undo().Undo());
    // No RefreshContent here or after Redo: the rows have to follow the undo manager by
    // themselves.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scene-2", "Scene-4"}));
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scene-2", "Scene-4", "Scene-3"}));
    EXPECT_TRUE(list->GetEraseButton()->isEnabled());
}

TEST_F(SceneListTest, the_last_visible_scene_is_neither_deleted_nor_hidden)
{
    Open({"Scene-1", "Scene-2"});
    Scene(1)->SetVisible(false);
    list->RefreshContent();
    Rows().setCurrentRow(0);
    // Taken before the refused attempts and compared after them, since a refusal must not leave an
    // empty step on the undo stack.
    const std::size_t steps = Undo().GetUndoCount();
    // With Scene-2 hidden, Scene-1 is the only visible scene, so the delete is refused although
    // two scenes exist.
    list->GetEraseButton()->click();
    EXPECT_EQ(project->GetDopeSheetCount(), 2u);
    GUT_CmdUI state;
    // Enabled beforehand, so that the false read below can only come from the handler.
    state.SetEnabled(true);
    list->OnUpdateDeleteScene(&state);
    EXPECT_FALSE(state.IsEnabled());
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(0));
    EXPECT_TRUE(Scene(0)->IsVisible());
    EXPECT_EQ(Undo().GetUndoCount(), steps);

    // The hidden one shows again, then the first hides, each its own step.
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(1));
    EXPECT_TRUE(Scene(1)->IsVisible());
    EXPECT_EQ(UndoLabel(), "Show Scene");
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxOf(0));
    EXPECT_FALSE(Scene(0)->IsVisible());
    EXPECT_EQ(UndoLabel(), "Hide Scene");
    EXPECT_EQ(Rows().currentRow(), 1) << "the next visible scene is selected";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Scene(0)->IsVisible());
    EXPECT_TRUE(Rows().item(0)->data(UI_CheckRowDelegate::eCheckedRole).toBool());

    // Deleting with two visible scenes works and selects the next valid row.
    Rows().setCurrentRow(0);
    // Undoing the hide made both scenes visible again, which is what allows this delete.
    list->OnDeleteScene();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scene-2"}));
    EXPECT_EQ(UndoLabel(), "Delete Scene");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scene-1", "Scene-2"}));
}

TEST_F(SceneListTest, a_click_on_a_name_selects_a_visible_scene_and_says_so)
{
    Open({"Scene-1", "Scene-2", "Scene-3"});
    Scene(2)->SetVisible(false);
    list->RefreshContent();
    std::vector<CDopeSheetObj*> changed;
    // Connected after the refresh, so only changes caused by the clicks and the notification below
    // are collected.
    QObject::connect(list.get(), &SQ_SceneListDlg::sceneChanged, [&](CDopeSheetObj* s) { changed.push_back(s); });
    const QRect second = Rows().visualItemRect(Rows().item(1));
    // Five pixels in from the right edge is well clear of the check box, so the click counts as
    // one on the name and not as a toggle.
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(second.right() - 5, second.center().y()));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], Scene(1));
    const QRect third = Rows().visualItemRect(Rows().item(2));
    QTest::mouseClick(Rows().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(third.right() - 5, third.center().y()));
    EXPECT_EQ(changed.size(), 1u) << "a hidden scene's name does nothing";

    // A current-scene notification reselects without a signal.
    project->SetCurrentDopeSheet(Scene(0));
    // A scene change coming from elsewhere is played through: the project's current scene, the
    // global cell iterator, then the notification. The row goes from 1 to 0 while the signal count
    // stays at 1, so a listener that switches scenes on sceneChanged is not called again by the
    // resulting notification.
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(Scene(0), nullptr);
    project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                       *Scene(0));
    EXPECT_EQ(Rows().currentRow(), 0);
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(SceneListTest, dragging_a_row_reorders_the_scenes_and_selects_where_it_landed)
{
    Open({"A", "B", "C", "D", "E"});
    // The second number is a gap counted in the list before the move. Upwards it is also the final
    // row: D from 3 goes in before B and lands on 1.
    list->OnSceneListItemMoved(3, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "D", "B", "C", "E"}));
    EXPECT_EQ(Rows().currentRow(), 1);
    EXPECT_EQ(UndoLabel(), "Reorder Scene");
    // Downwards the final row is one less, because taking the row out shifts the rest up: D leaves
    // row 1 for the gap before E at 4 and lands on 3.
    list->OnSceneListItemMoved(1, 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(Rows().currentRow(), 3);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "D", "B", "C", "E"}));
}

TEST_F(SceneListTest, the_properties_dialog_checks_the_name_and_records_only_a_change)
{
    Open({"Scene-1", "Scene-2"});
    Rows().setCurrentRow(0);
    // Collects the warnings raised while the answers below are refused; they are read from its
    // shown list.
    RecordingMessageHandler messages;
    const std::size_t steps = Undo().GetUndoCount();

    EXPECT_EQ(Properties({{"Scene-1", QColor()}}), (std::vector<std::string>{"Scene-1"}));
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "own name, same colour";

    // A colon, then another scene's name: a warning each, the dialog again
    // with the typed text, then cancelled.
    EXPECT_EQ(Properties({{"Sc:ene", QColor()}, {"Scene-2", QColor()}}),
              (std::vector<std::string>{"Scene-1", "Sc:ene", "Scene-2"}));
    // One warning for each refused text, in the order typed: the colon first, then the name that
    // the other scene already has.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[0].text.ToQString().endsWith("[E1133]"));
    EXPECT_TRUE(messages.shown[1].text.ToQString().endsWith("[E1134]"));
    EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_EQ(Undo().GetUndoCount(), steps);

    Properties({{"Scene-1", QColor(10, 20, 30)}});
    EXPECT_EQ(UndoLabel(), "Change Scene Properties");
    const VS_RGBA colour = Scene(0)->GetBackgroundColor();
    EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b}), (std::vector<int>{10, 20, 30}));
    // The invalid colour leaves the one set above alone, so this step is a change of name only.
    Properties({{"Opening", QColor()}});
    EXPECT_EQ(Scene(0)->GetName().ToQString(), "Opening");
    EXPECT_EQ(Names()[0], "Opening");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names()[0], "Scene-1");
}
