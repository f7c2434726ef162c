/*
 * Drives the tint and texture dialogs from code and checks what they hand over and what they
 * display. The tint tests build a dialog over a one-colour palette, move its sliders and fields,
 * and read back the calls that a recording listener stored. The texture tests check the properties
 * dialog as constructed, or script the file dialog so that a browse gets a prepared answer. The
 * shared fixture must set the resource folder before a dialog is built.
 */
#include "GUI/ColorPanels/CUI_TexturePropertiesDlg.h"
#include "GUI/ColorPanels/CUI_TintOffsetDlg.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/UtilitiesSrv/PL_Bitmap.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives the dialogs the resources of the source tree and a palette of exactly one colour. Heard
// relies on that count of one to recognise a snapshot of the palette.
class ShippedForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        palette = std::make_unique<CM_Palette>(UT_String("P"), UT_String("Default"));
        auto* colour = new CM_Color(palette->GetCurrentStyleId(), UT_String("A"), CM_Color::eSolid, -1, false);
        colour->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
        palette->AddColor(colour);
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    std::unique_ptr<CM_Palette> palette;
};

// What the dialog handed over, call by call.
struct Heard : CUI_TintOffsetDlgInterface, CUI_TintBlendDlgInterface
{
    struct Call
    {
        CM_TintOffsetParam offset;
        CM_Rgba tint;
        int percent = -1;
        bool final = false;
        // True when the source is a palette other than original that holds one colour. While
        // original is null, the check comes down to a non-null source with one colour.
        bool copied = false;
    };
    std::vector<Call> calls;
    CM_Palette* original = nullptr;

    void OnTintOffset(CM_Palette* source, CM_TintOffsetParam& param, bool final) override
    {
        calls.push_back({param, CM_Rgba(), -1, final, source && source != original && source->GetColorCount() == 1});
    }
    void OnTintBlend(CM_Palette* source, CM_Rgba const& colour, int percent, bool final) override
    {
        calls.push_back({CM_TintOffsetParam(), colour, percent, final,
                         source && source != original && source->GetColorCount() == 1});
    }
};

using TintDialogTest = ShippedForms;

TEST_F(TintDialogTest, opening_sends_the_starting_tint_of_a_snapshot_and_cancel_sends_no_tint)
{
    Heard heard;
    heard.original = palette.get();
    {
        // Heard implements both listener interfaces, so the cast decides which one the dialog
        // talks to, and with it whether it sends offsets or blend percentages.
        CUI_TintOffsetDlg offset(nullptr, static_cast<CUI_TintOffsetDlgInterface*>(&heard), palette.get());
        ASSERT_NE(offset.GetDialog(), nullptr);
        ASSERT_FALSE(heard.calls.empty());
        // Taken by value: later calls make the vector grow, which could leave a reference into it
        // dangling.
        const Heard::Call first = heard.calls.back();
        EXPECT_TRUE(first.copied);
        EXPECT_FALSE(first.final);
        EXPECT_EQ(first.offset.m_alpha, 0);
        EXPECT_FLOAT_EQ(first.offset.m_blending, 1.0f);
        offset.Slider(CUI_TintOffsetDlg::eRed)->setValue(40);
        EXPECT_EQ(heard.calls.back().offset.m_rgb.m_red, 40);
        EXPECT_EQ(offset.Field(CUI_TintOffsetDlg::eRed)->text(), QString("40"));
        // Rejecting takes the preview back by a further non-final call with neutral values: red
        // goes from 40 to 0 and blending is 1.0.
        offset.Reject();
        const Heard::Call last = heard.calls.back();
        EXPECT_FALSE(last.final);
        EXPECT_EQ(last.offset.m_alpha, 0);
        EXPECT_EQ(last.offset.m_hsvMode, 0);
        EXPECT_EQ(last.offset.m_rgb.m_red, 0);
        EXPECT_FLOAT_EQ(last.offset.m_blending, 1.0f);
    }
    // Clearing the first dialog's calls makes the next emptiness check prove that the blend dialog
    // sent a call of its own.
    heard.calls.clear();
    CUI_TintOffsetDlg blend(nullptr, static_cast<CUI_TintBlendDlgInterface*>(&heard), palette.get());
    ASSERT_FALSE(heard.calls.empty());
    EXPECT_EQ(heard.calls.back().percent, 50);
    blend.Reject();
    EXPECT_EQ(heard.calls.back().percent, 0);
    EXPECT_EQ(heard.calls.back().tint, CM_Rgba(0, 0, 0, 0));
    EXPECT_FALSE(heard.calls.back().final);
}

TEST_F(TintDialogTest, a_typed_blending_reaches_the_listener_as_the_percentage_and_accept_is_the_one_final_call)
{
    Heard heard;
    CUI_TintOffsetDlg blend(nullptr, static_cast<CUI_TintBlendDlgInterface*>(&heard), palette.get());
    // setText() emits textChanged but not textEdited, so the field has to follow the former for 53
    // to reach the slider and the listener.
    blend.Field(CUI_TintOffsetDlg::eBlending)->setText("53");
    EXPECT_EQ(blend.Slider(CUI_TintOffsetDlg::eBlending)->value(), 53);
    EXPECT_EQ(heard.calls.back().percent, 53);
    blend.Field(CUI_TintOffsetDlg::eRed)->setText("not a number");
    EXPECT_EQ(blend.Slider(CUI_TintOffsetDlg::eRed)->value(), 0);
    blend.Slider(CUI_TintOffsetDlg::eRed)->setValue(200);
    EXPECT_EQ(heard.calls.back().tint.Red(), 200);
    int finals = 0;
    for (const auto& call : heard.calls)
        finals += call.final;
    EXPECT_EQ(finals, 0);
    // Accepting sends the current state again, still at 53 percent but now marked final, and
    // Result() gives 1, the value of QDialog::Accepted.
    blend.Accept();
    EXPECT_TRUE(heard.calls.back().final);
    EXPECT_EQ(heard.calls.back().percent, 53);
    EXPECT_EQ(blend.Result(), 1);
}

TEST_F(TintDialogTest, switching_between_rgb_and_hsv_resets_alpha_and_blending_and_keeps_both_pages)
{
    Heard heard;
    CUI_TintOffsetDlg offset(nullptr, static_cast<CUI_TintOffsetDlgInterface*>(&heard), palette.get());
    offset.Slider(CUI_TintOffsetDlg::eRed)->setValue(40);
    offset.Slider(CUI_TintOffsetDlg::eHue)->setValue(-90);
    offset.Slider(CUI_TintOffsetDlg::eAlpha)->setValue(30);
    offset.Slider(CUI_TintOffsetDlg::eBlending)->setValue(20);
    auto* hsv = offset.GetDialog()->findChild<QAbstractButton*>("hsvRadioButton");
    ASSERT_NE(hsv, nullptr);
    // The switch puts alpha back from 30 to 0 and blending from 20 to 100, while red 40 and hue
    // -90, both set beforehand, stay on their own pages.
    hsv->click();
    EXPECT_FALSE(offset.IsRGB());
    EXPECT_EQ(offset.Slider(CUI_TintOffsetDlg::eAlpha)->value(), 0);
    EXPECT_EQ(offset.Slider(CUI_TintOffsetDlg::eBlending)->value(), 100);
    EXPECT_EQ(offset.Slider(CUI_TintOffsetDlg::eRed)->value(), 40);
    EXPECT_EQ(heard.calls.back().offset.m_hsvMode, 1);
    EXPECT_FLOAT_EQ(heard.calls.back().offset.m_hsv.m_hue, -90.0f);
    offset.GetDialog()->findChild<QAbstractButton*>("rgbRadioButton")->click();
    EXPECT_EQ(heard.calls.back().offset.m_rgb.m_red, 40);
}

using TextureDialogTest = ShippedForms;

TEST_F(TextureDialogTest, the_size_fields_are_crosswise_by_name_and_labelled_by_what_they_show)
{
    CUI_TexturePropertiesDlg dialog(nullptr, UT_String("Wood"), 200, 100, true, false, PL_Bitmap());
    QDialog* form = dialog.GetDialog();
    ASSERT_NE(form, nullptr);
    // The constructor's first size, 200, lands in the field named height and the second, 100, in
    // width. The form labels them Width: and Height:, so the user reads them correctly; renaming
    // the fields without the labels and the code would break that.
    auto* height = form->findChild<QLineEdit*>("height");
    auto* width = form->findChild<QLineEdit*>("width");
    ASSERT_TRUE(height && width);
    EXPECT_EQ(height->text(), QString("200"));
    EXPECT_EQ(width->text(), QString("100"));
    EXPECT_FALSE(height->isEnabled());
    auto* layout = form->findChild<QFormLayout*>("fields");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(layout->labelForField(height))->text(), QString("Width:"));
    EXPECT_EQ(qobject_cast<QLabel*>(layout->labelForField(width))->text(), QString("Height:"));

    // An empty name is taken as typed.
    form->findChild<QLineEdit*>("name")->clear();
    dialog.Accept();
    EXPECT_EQ(dialog.GetColorName(), UT_String());
    EXPECT_TRUE(dialog.IsTile());
    EXPECT_FALSE(dialog.IsDeformable());
    EXPECT_FALSE(dialog.GetFile().IsValid());
}

// Browsing: the next file dialog answers `files`.
class TextureBrowseTest : public ShippedForms
{
protected:
    void Answer(std::vector<QString> files)
    {
        // The files are captured by value because the script runs later, from OnDirBrowse(), when
        // this call has returned. An empty list stands for a cancelled dialog.
        GUT_FileDialog::SetDialogScript([files](const GUT_FileDialog::DialogRequest& request) {
            EXPECT_FALSE(request.multiple);
            std::vector<UT_String> out;
            for (const QString& file : files)
                out.push_back(UT_String(file));
            return out;
        });
    }
    void SetUp() override
    {
        // The base goes first: it sets the resource folder that the dialog's form needs.
        ShippedForms::SetUp();
        texture = std::make_unique<CUI_TexturePropertiesDlg>(nullptr, UT_String("Wood"), 8, 8, true, true, PL_Bitmap());
        ASSERT_NE(texture->GetDialog(), nullptr);
    }
    void TearDown() override
    {
        // Runs SetUp() backwards, so the dialog goes while its resources are still in place. The
        // script is static state and is cleared so that it answers no later test.
        texture.reset();
        GUT_FileDialog::SetDialogScript(nullptr);
        ShippedForms::TearDown();
    }
    QString Text(const char* name) const { return texture->GetDialog()->findChild<QLineEdit*>(name)->text(); }

    FakeBitmapSystem bitmaps;
    CvnTestTemp temp;
    std::unique_ptr<CUI_TexturePropertiesDlg> texture;
};

TEST_F(TextureBrowseTest, a_chosen_picture_shows_its_size_crosswise_and_an_opaque_preview)
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    // The right half stays blue at alpha 128 and the left half is painted opaque red. PNG keeps
    // the alpha through saving and loading.
    picture.fill(qRgba(0, 0, 255, 128));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgba(250, 20, 10, 255));
    const QString path = temp.file("bark.png");
    ASSERT_TRUE(picture.save(path));
    Answer({path});
    texture->OnDirBrowse();
    EXPECT_EQ(texture->GetFile().GetFilePath().ToQString(), path);
    EXPECT_EQ(Text("height"), QString("200"));
    EXPECT_EQ(Text("width"), QString("100"));
    const QImage preview = texture->GetDialog()->findChild<QLabel*>("preview")->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(preview.size(), QSize(64, 64));
    // Steps of 7 run from 0 to 63, so the 100 sampled points include the outer edges.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7)
            ASSERT_EQ(qAlpha(preview.pixel(x, y)), 255) << x << "," << y;
    // This pixel lies in the blue half. Blue at alpha 128 drawn over black would come out near
    // 128, so a value above 240 rules that out.
    EXPECT_GT(QColor(preview.pixel(60, 30)).blue(), 240) << "a see-through part shows its colour";

    // A cancelled browse keeps the picture; an unreadable one clears the file
    // and leaves what the dialog shows.
    Answer({});
    texture->OnDirBrowse();
    EXPECT_EQ(texture->GetFile().GetFilePath().ToQString(), path);
    QFile broken(temp.file("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    Answer({broken.fileName()});
    texture->OnDirBrowse();
    EXPECT_FALSE(texture->GetFile().IsValid());
    EXPECT_EQ(Text("height"), QString("200"));
}

} // namespace
