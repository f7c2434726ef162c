/*
 * Drives the two paste-special dialog interfaces through small scripted classes. The calls go
 * through a reference to the interface, so the virtual overrides are what answer. The casts go
 * through UT_Dialog, the base both interfaces share, and show that the layer dialog can be told
 * apart from the point dialog at run time.
 */
#include "GUI/ScenePlanning/CPasteSpecialDlgIntr.h"
#include "GUI/ScenePlanning/TL_PasteSpecialDlgIntr.h"

#include <gtest/gtest.h>

namespace {

// A scripted layer paste-special dialog: it answers with the result it was
// given and hands back the options it was shown.
class ScriptedLayerPasteSpecial : public TL_PasteSpecialDlgIntr
{
public:
    explicit ScriptedLayerPasteSpecial(int result)
        : m_result(result)
    {}
    void SetDropMode(DD_DropMode const& mode) override { m_mode = mode; }
    int Exec() override { return m_result; }
    DD_DropMode GetDropMode() override { return m_mode; }

private:
    int m_result;
    DD_DropMode m_mode;
};

class ScriptedPointPasteSpecial : public CPasteSpecialDlgIntr
{
public:
    void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase*, bool lockedInTime) override
    {
        m_spec = spec;
        m_locked = lockedInTime;
    }
    int Exec() override { return 1; }

    SP_SplinePointPasteSpec* m_spec = nullptr;
    bool m_locked = false;
};

} // namespace

TEST(PasteSpecialDlgIntr, scripted_dialogs_stand_in_for_the_paste_special_dialogs_through_their_interfaces)
{
    ScriptedLayerPasteSpecial layer(1);
    TL_PasteSpecialDlgIntr& dialog = layer;
    dialog.SetDropMode(DD_DropMode::GetClipBoardDefault());
    EXPECT_EQ(dialog.Exec(), 1);
    EXPECT_EQ(dialog.GetDropMode().GetWriteMode(), 2) << "the options shown come back";
    UT_Dialog* asDialog = &layer;
    EXPECT_NE(dynamic_cast<TL_PasteSpecialDlgIntr*>(asDialog), nullptr) << "a command finds it by casting";

    ScriptedPointPasteSpecial point;
    CPasteSpecialDlgIntr& pointDialog = point;
    // Null is enough for both pointers: the fake stores the first, ignores the second and
    // dereferences neither.
    pointDialog.SetPars(nullptr, nullptr, true);
    EXPECT_TRUE(point.m_locked);
    EXPECT_EQ(pointDialog.Exec(), 1);
    // The point dialog does not derive from the layer interface, so the same cast that succeeded
    // above gives null here.
    EXPECT_EQ(dynamic_cast<TL_PasteSpecialDlgIntr*>(static_cast<UT_Dialog*>(&point)), nullptr);
}
