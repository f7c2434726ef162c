/*
 * Tests the combo box that lists text items followed by command rows, and the text drawing that
 * shortens what does not fit. The combo tests share a fixture whose two actions report to one
 * receiver, so a run of either command is counted in one place. The drawing test paints into an
 * image and looks for ink in ranges of columns.
 */
#include "GUI/Windows/GUT_ActionComboBox.h"

#include "GUI/ProjectDialogs/FileLabel/NU_FileLabelWidget.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace {

class PaletteCommands : public QObject
{
    Q_OBJECT
public:
    int runs = 0;
    bool enabled = true;
public slots:
    void OnNewPalette() { ++runs; }
    void OnUpdateNewPalette(GUT_CmdUI* ui) { ui->SetEnabled(enabled); }
};

// Member order matters: Make takes the address of receiver, so receiver comes before the actions,
// and the combo, declared after the actions, is destroyed before them.
struct Box
{
    PaletteCommands receiver;
    std::unique_ptr<GUT_Action> add = Make("&New Palette...");
    std::unique_ptr<GUT_Action> remove = Make("&Delete Palette");
    GUT_ActionComboBox combo{nullptr};
    GUT_ActionComboBoxListView* view = qobject_cast<GUT_ActionComboBoxListView*>(combo.view());

    std::unique_ptr<GUT_Action> Make(const char* text)
    {
        auto action = std::make_unique<GUT_Action>(QString(text), QKeySequence(), nullptr, "palette");
        // The leading 1 is what Qt's SLOT macro puts before a slot's name. Only the run slot is
        // named here, yet the enabling test below also counts on OnUpdateNewPalette being reached.
        action->Connect(GUT_ActionTarget(&receiver), "1OnNewPalette()");
        return action;
    }
    GUT_ActionComboBoxItem* Row(int i)
    {
        return qobject_cast<GUT_ActionComboBoxItem*>(view->itemWidget(view->item(i)));
    }
};

} // namespace

TEST(GUT_ActionComboBox, text_items_come_first_then_a_separator_and_the_commands)
{
    Box box;
    ASSERT_NE(box.view, nullptr);
    box.combo.SetItemsList({"  Default  ", "Skin"});
    // With no commands there is no separator either, hence two rows.
    box.combo.SetActionsList({});
    EXPECT_EQ(box.view->count(), 2);
    EXPECT_EQ(box.view->item(0)->text(), QString("Default"));

    box.combo.SetActionsList({box.add.get(), box.remove.get()});
    // Added after the commands, the item still lands among the texts: rows 0 to 2 are texts, 3 the
    // separator, 4 and 5 the commands. itemCount covers just the three texts.
    box.combo.addNormalItem("Night");
    EXPECT_EQ(box.combo.itemCount(), 3);
    ASSERT_EQ(box.view->count(), 6);
    EXPECT_EQ(box.view->item(2)->text(), QString("Night"));
    EXPECT_EQ(box.Row(3)->GetKind(), GUT_ActionComboBoxItem::eSeparator);
    EXPECT_EQ(box.view->item(3)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(box.view->item(3)->sizeHint(), QSize(100, 8));
    ASSERT_EQ(box.Row(4)->GetKind(), GUT_ActionComboBoxItem::eAction);
    EXPECT_EQ(box.Row(4)->GetLabel()->GetTitle(), QString("New Palette..."));
    EXPECT_EQ(box.Row(5)->GetLabel()->GetTitle(), QString("Delete Palette"));
    EXPECT_TRUE(box.combo.lineEdit()->isReadOnly());

    // Setting the items anew also drops the separator and commands; had they stayed, the count
    // would be 4.
    box.combo.SetItemsList({"Only"});
    EXPECT_EQ(box.view->count(), 1);
}

TEST(GUT_ActionComboBox, a_command_row_runs_its_command_only_while_enabled)
{
    Box box;
    box.combo.SetItemsList({"Default"});
    box.combo.SetActionsList({box.add.get()});
    box.combo.show();
    box.combo.showPopup();
    // Row 0 is the text and row 1 the separator, so the command is row 2.
    GUT_ActionComboBoxItem* row = box.Row(2);
    ASSERT_NE(row, nullptr);
    int closes = 0;
    QObject::connect(box.view, &GUT_ActionComboBoxListView::actionActivated, [&] { ++closes; });
    emit row->GetLabel()->Clicked(1);
    EXPECT_EQ(box.receiver.runs, 1);
    EXPECT_EQ(closes, 1);

    // The rows refresh each time the list opens.
    box.combo.hidePopup();
    box.receiver.enabled = false;
    box.combo.showPopup();
    ASSERT_FALSE(box.add->isEnabled());
    EXPECT_FALSE(row->isEnabled());
    // Emitting the signal directly bypasses Qt's blocking of mouse input to disabled widgets, so
    // this checks that the click handling itself heeds the disabled state.
    emit row->GetLabel()->Clicked(1);
    EXPECT_EQ(box.receiver.runs, 1);
    EXPECT_EQ(closes, 1);
    // Each row widget fills its row.
    EXPECT_EQ(row->geometry(), box.view->visualItemRect(box.view->item(2)));
    box.combo.hidePopup();
}

TEST(GUT_DrawText, a_text_that_does_not_fit_shows_an_ellipsis_at_the_right)
{
    QImage image(200, 60, QImage::Format_ARGB32);
    // True when a pixel in columns fromX up to but not including toX is not white.
    const auto inked = [&](int fromX, int toX) {
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    const QString text = "Scene";
    {
        // The inner block ends the painter before the pixels are read.
        image.fill(Qt::white);
        QPainter painter(&image);
        GUT_DrawText::DrawCenteredTextWithElipsis(painter, QRect(0, 0, 200, 60), text);
    }
    // Centred in 200 columns, the short word leaves the left quarter blank and puts its ink around
    // column 100.
    EXPECT_FALSE(inked(0, 50));
    EXPECT_TRUE(inked(60, 140));
    {
        // Three lines in a rectangle two lines high.
        image.fill(Qt::white);
        QPainter painter(&image);
        const int line = painter.fontMetrics().height();
        GUT_DrawText::DrawCenteredTextWithElipsis(painter, QRect(0, 0, 200, 2 * line), "Scene\nOne\nTwo");
    }
    // The text now starts at the left edge and the ellipsis sits at the right edge, with a blank
    // middle showing that nothing is centred any more.
    EXPECT_TRUE(inked(0, 30));
    EXPECT_FALSE(inked(80, 120));
    EXPECT_TRUE(inked(180, 200));
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        GUT_DrawText::DrawCenteredTextWithElipsis(painter, QRect(0, 0, 200, 60), QString());
    }
    // An empty text leaves the image blank, without even an ellipsis.
    EXPECT_FALSE(inked(0, 200));
}

#include "GUT_ActionComboBoxTest.moc"
