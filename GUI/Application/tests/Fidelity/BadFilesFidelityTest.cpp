// Files that are not what their names say, brought in as a user would: each
// is refused once, in plain words, naming the file with its path as Linux
// writes it, and nothing saved is lost.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"

#include <QCheckBox>
#include <QFile>
#include <QRandomGenerator>

namespace fidelity {
namespace {

// Both tests compare the state before and after a refused file and count the message boxes, so a
// refusal that is silent, repeated or leaves something behind fails.
class BadFilesFidelity : public FidelityStory
{
protected:
    QString Noise(const QString& name, int bytes = 4096)
    {
        const QString path = world.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator random(131);
        QByteArray noise(bytes, 0);
        for (char& c : noise)
            c = char(random.bounded(256));
        file.write(noise);
        return path;
    }
};

TEST_F(BadFilesFidelity, random_bytes_named_psd_are_refused_once_as_not_a_photoshop_file_with_a_slashed_path)
{
    const QString psd = Noise(QStringLiteral("noise.psd"));
    const std::string before = SceneTests::Digest(*set);
    ImportFiles({psd}, [](QDialog* dialog) {
        // The box is ticked only if the dialog has it, so the import asks for the layers of a file
        // that has none.
        if (auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers")))
            keep->setChecked(true);
    });
    ASSERT_EQ(boxes.shown.size(), 1u) << Shown();
    const std::string said = Shown();
    EXPECT_NE(said.find("The file " + psd.toStdString() + " is not a Photoshop file."), std::string::npos) << said;
    EXPECT_EQ(said.find("mode"), std::string::npos) << "not an unsupported mode: " << said;
    EXPECT_EQ(said.find("[E1215]"), std::string::npos) << "and said once: " << said;
    EXPECT_EQ(SceneTests::Digest(*set), before) << "nothing is left of it";
}

TEST_F(BadFilesFidelity, a_damaged_project_is_said_to_be_damaged_once_and_its_file_is_left_as_it_was)
{
    SaveCloseReopen();
    // Boxes shown while saving and reopening must not count towards the single one expected below.
    boxes.shown.clear();
    App()->CloseWorkingDoc(false);
    const QString scene = package + QStringLiteral("/Story.qvp");
    QFile file(scene);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cutting the file to half its length, say 1000 bytes to 500, keeps a genuine beginning and
    // loses the end.
    file.resize(whole.size() / 2);
    file.close();
    // Read back from disk after closing, so the later comparison is with what the failed opening
    // actually found.
    const QByteArray damaged = [&] {
        QFile again(scene);
        return again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray();
    }();
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    EXPECT_EQ(App()->GetWorkingDocument(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u) << Shown();
    EXPECT_NE(Shown().find("Story.qvp"), std::string::npos) << Shown();
    EXPECT_EQ(Shown().find("cannot open file"), std::string::npos) << Shown();
    QFile after(scene);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), damaged) << "the file is not touched";
    // No document is open at this point. A new one is made and set is pointed at its animation
    // set, because the old pointer belonged to the closed document.
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    set = App()->GetWorkingDocument()->GetAnimationSet();
}

} // namespace
} // namespace fidelity
