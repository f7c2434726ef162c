/*
 * Checks the shortcut table by registering real commands in it, changing their shortcuts and
 * reading them back through lookups, editor maps and the preference store. The fixture points the
 * store at a temporary folder, owns the commands and hands the table plain pointers to them.
 * Shortcuts travel by two routes: through a key sequence map that is filled, then loaded back, and
 * through SaveSettings and LoadSettings. The check of prohibited keys at the end needs no fixture,
 * since it calls a static function.
 */
#include "GUI/Widgets/UI_Accelerators.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Members are destroyed in reverse order, so the table goes before the commands it points to and
// the temporary folder goes last.
class AcceleratorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLPR_Store::SetFoldersForTesting(m_tmp.file("user").toStdString(), m_tmp.file("system").toStdString());
    }
    void TearDown() override { PLPR_Store::SetFoldersForTesting("", ""); }

    // The returned pointer stays valid while more commands are added, because a growing vector
    // moves the unique pointers and not the commands. It dangles once its entry is removed from
    // `actions`.
    GUT_Action* Make(const char* id, const char* shortcut, UI_Accelerators::Mode mode = UI_Accelerators::eGlobal,
                     const char* category = "File")
    {
        actions.push_back(std::make_unique<GUT_Action>(QString(id), QKeySequence(shortcut), nullptr, id));
        table.Add(id, mode, category, QString("Description of ") + id, actions.back().get());
        return actions.back().get();
    }

    CvnTestTemp m_tmp;
    std::vector<std::unique_ptr<GUT_Action>> actions;
    UI_Accelerators table;
};

} // namespace

TEST_F(AcceleratorsTest, actions_are_found_by_id_and_the_first_id_wins_a_shared_shortcut)
{
    GUT_Action* zoom = Make("zoomIn", "Ctrl+=");
    // "alphaZoom" is added after "zoomIn" but sorts before it, and the lookup below returns alpha:
    // the order of the ids decides, not the order of registration.
    GUT_Action* alpha = Make("alphaZoom", "Ctrl+=", UI_Accelerators::eDrawingMode, "View");
    Make("open", "Ctrl+O");
    EXPECT_EQ(table.GetAction("zoomIn"), zoom);
    EXPECT_EQ(table.GetAction("missing"), nullptr);
    ASSERT_NE(table.GetActionInfo(QKeySequence("Ctrl+=")), nullptr);
    EXPECT_EQ(table.GetActionInfo(QKeySequence("Ctrl+="))->action, alpha);
    EXPECT_EQ(table.GetActionInfo(QKeySequence("Ctrl+Shift+=")), nullptr);

    UI_Accelerators::Mode mode = UI_Accelerators::eOther;
    EXPECT_TRUE(table.GetActionMode("alphaZoom", mode));
    EXPECT_EQ(mode, UI_Accelerators::eDrawingMode);
    EXPECT_FALSE(table.GetActionMode("missing", mode));
    QString description;
    EXPECT_TRUE(table.GetActionDescription("open", description));
    EXPECT_EQ(description, QString("Description of open"));
    EXPECT_FALSE(table.GetActionDescription("missing", description));

    // The stale entry must vanish, so GetCategories replaces the content of the set. "View" stays
    // out because its one command belongs to the drawing mode.
    std::set<QString> categories{"stale"};
    table.GetCategories(UI_Accelerators::eGlobal, categories);
    EXPECT_EQ(categories, std::set<QString>{"File"});
    std::set<QString> ids;
    table.GetActionIds(UI_Accelerators::eGlobal, "File", ids);
    EXPECT_EQ(ids, (std::set<QString>{"open", "zoomIn"}));
    const auto simple = table.GetSimpleActionMap();
    ASSERT_EQ(simple.size(), 3u);
    EXPECT_EQ(simple.at("open"), table.GetAction("open")->GetQAction());
}

TEST_F(AcceleratorsTest, the_editor_maps_hold_current_and_default_shortcuts)
{
    GUT_Action* open = Make("open", "Ctrl+O");
    Make("save", "Ctrl+S", UI_Accelerators::eOther);
    open->setAccel(QKeySequence("Ctrl+Shift+O"));

    UI_Accelerators::KeySequenceMap current{{"stale", {QKeySequence("F1"), UI_Accelerators::eGlobal}}};
    table.GetKeySequenceMap(current);
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current.at("open").first, QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(current.at("save").second, UI_Accelerators::eOther);

    // LoadFromDefaults, unlike GetKeySequenceMap, keeps what the map already held: "extra" and the
    // two commands make 3 entries. It changes the map alone, so `open` keeps Ctrl+Shift+O until
    // LoadFromKeySequenceMap applies the map.
    UI_Accelerators::KeySequenceMap defaults{{"extra", {QKeySequence("F2"), UI_Accelerators::eGlobal}}};
    table.LoadFromDefaults(defaults);
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults.at("open").first, QKeySequence("Ctrl+O"));
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+Shift+O"));

    table.LoadFromKeySequenceMap(defaults);
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+O"));
}

TEST_F(AcceleratorsTest, shortcuts_survive_a_preference_round_trip_an_empty_one_included)
{
    GUT_Action* open = Make("open", "Ctrl+O");
    GUT_Action* save = Make("save", "Ctrl+S");
    GUT_Action* close = Make("close", "Ctrl+W");
    // A cleared shortcut has to be stored as an empty value. If it were left out, loading could
    // not tell it from a command with nothing stored, which keeps its shortcut.
    open->setAccel(QKeySequence());
    save->setAccel(QKeySequence("Ctrl+Alt+S"));
    table.SaveSettings();
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Shortcut"), UT_String("save"), UT_String()),
              UT_String("Ctrl+Alt+S"));

    // Moves the three commands away from what was saved, so that the checks below pass only if
    // LoadSettings really sets them.
    open->setAccel(QKeySequence("Ctrl+O"));
    save->setAccel(QKeySequence("Ctrl+S"));
    close->setAccel(QKeySequence("F4"));
    table.LoadSettings();
    EXPECT_TRUE(open->accel().isEmpty());
    EXPECT_EQ(save->accel(), QKeySequence("Ctrl+Alt+S"));
    EXPECT_EQ(close->accel(), QKeySequence("Ctrl+W"));
}

TEST_F(AcceleratorsTest, with_nothing_stored_the_definition_file_shortcut_stays)
{
    GUT_Action* open = Make("open", "Ctrl+O");
    table.LoadSettings();
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+O"));
}

// The menu bar that owns the commands may go before the table (the program's
// quit stores the shortcuts after its windows went): a gone command is
// skipped everywhere, its stored shortcut kept.
TEST_F(AcceleratorsTest, a_command_deleted_while_in_the_table_is_skipped)
{
    Make("open", "Ctrl+O");
    Make("save", "Ctrl+Alt+S");
    table.SaveSettings();
    // Deletes "save", the last command made, while the table still has an entry for it.
    actions.pop_back();
    EXPECT_EQ(table.GetAction("save"), nullptr);
    EXPECT_EQ(table.GetActionInfo(QKeySequence("Ctrl+Alt+S")), nullptr);
    EXPECT_EQ(table.GetSimpleActionMap().count("save"), 0u);
    UI_Accelerators::KeySequenceMap map;
    table.GetKeySequenceMap(map);
    // The gone command keeps its map entry, with an empty shortcut. Loading this map and saving
    // again must not write that empty value over the stored Ctrl+Alt+S.
    EXPECT_TRUE(map.at("save").first.isEmpty());
    table.LoadFromKeySequenceMap(map);
    table.LoadSettings();
    table.SaveSettings();
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(UT_String("Shortcut"), UT_String("save"), UT_String()),
              UT_String("Ctrl+Alt+S"));
    EXPECT_EQ(table.GetAction("open")->accel(), QKeySequence("Ctrl+O"));
}

TEST(UI_Accelerators, prohibited_keys)
{
    // The whole sequence is compared: Ctrl+Q is prohibited, but not with Shift added, and not as
    // the first chord of "Ctrl+Q, Up", although both of those chords are prohibited on their own.
    const struct
    {
        QKeySequence shortcut;
        bool prohibited;
    } rows[] = {
        {QKeySequence(Qt::Key_Up), true},    {QKeySequence(Qt::Key_Down), true},
        {QKeySequence(Qt::Key_Left), true},  {QKeySequence(Qt::Key_Right), true},
        {QKeySequence("Shift+Up"), false},   {QKeySequence("Ctrl+Q"), true},
        {QKeySequence("Ctrl+,"), true},      {QKeySequence("Ctrl+Shift+Q"), false},
        {QKeySequence("Ctrl+Q, Up"), false}, {QKeySequence(), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UI_Accelerators::IsProhibited(row.shortcut), row.prohibited) << row.shortcut.toString().toStdString();
}
