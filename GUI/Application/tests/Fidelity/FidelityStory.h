#pragma once

// The fixture of the fidelity stories: a new project in the shown main
// window, files chosen in the file dialogs by script, File > Import Files...
// with its options answered, and the project saved, closed and opened again
// through the File menu's own paths.

#include "GUI/Application/tests/Fidelity/FidelityWorld.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fidelity {

class FidelityStory : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!Have(QStringLiteral("convert")) || !Have(QStringLiteral("identify")))
            GTEST_SKIP() << "ImageMagick is needed (tools/setup.sh deps installs it)";
        QMainWindow* main = App()->GetMainWindow();
        main->resize(1200, 900);
        main->show();
        QCoreApplication::processEvents();
        set->GetUndoRedoManager()->ClearAll();
    }
    void TearDown() override
    {
        GUT_FileDialog::SetDialogScript(nullptr);
        ShellProjectTest::TearDown();
    }

    // The asymmetric picture's red square must sit in the top half, left of
    // and above the blue bar: a flipped, mirrored or turned picture cannot
    // pass.
    static void ExpectUpright(const QImage& frame, const char* what)
    {
        const QRect red = BoxOf(frame, qRgb(255, 0, 0));
        const QRect blue = BoxOf(frame, qRgb(0, 0, 255));
        ASSERT_FALSE(red.isEmpty()) << what << ": no red square";
        ASSERT_FALSE(blue.isEmpty()) << what << ": no blue bar";
        EXPECT_LT(red.center().y(), frame.height() / 2) << what << ": the red square is at the top";
        EXPECT_LT(red.center().x(), blue.center().x()) << what << ": the red square is left of the bar";
        EXPECT_LT(red.center().y(), blue.center().y()) << what << ": the red square is above the bar";
    }

    CDopeSheetObj* Scene() const { return set->GetCurrentDopeSheet(); }
    AS_SPCompositionOrder* Order() const { return Scene()->GetSPCompositionOrder(); }

    // The next file dialogs answer with the files.
    static void Choose(const std::vector<QString>& paths)
    {
        GUT_FileDialog::SetDialogScript([paths](const GUT_FileDialog::DialogRequest&) {
            std::vector<UT_String> chosen;
            for (const QString& path : paths)
                chosen.emplace_back(path);
            return chosen;
        });
    }
    // Runs `run`, answering each modal dialog that comes with `answer`
    // (accept when none is given); how many came.
    static int AnsweringModals(const std::function<void()>& run, const std::function<void(QDialog*)>& answer = nullptr)
    {
        int answered = 0;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A progress window is not a question.
            if (!dialog || !dialog->isVisible() || dialog->inherits("GUT_ProgressWnd")
                || dialog->property("fidelityAnswered").toBool())
                return;
            dialog->setProperty("fidelityAnswered", true);
            ++answered;
            if (answer)
                answer(dialog);
            if (dialog->isVisible())
                dialog->accept();
        });
        poll.start();
        run();
        return answered;
    }
    // File > Import Files... with the files, its options as `options` sets
    // them (accepted as they come when not given).
    int ImportFiles(const std::vector<QString>& paths, const std::function<void(QDialog*)>& options = nullptr)
    {
        Choose(paths);
        EXPECT_TRUE(Enabled("fileImport"));
        return AnsweringModals([this] { Trigger("fileImport"); }, options);
    }
    // File > Save (as the project's first name), File > Close, then the
    // project opened again as File > Open opens it.
    void SaveCloseReopen(const QString& name = QStringLiteral("Story"))
    {
        if (saveTo.isEmpty()) {
            saveTo = temp.file(name);
            package = saveTo + ".qvpd";
        }
        {
            ShellSaveAs saveAs(saveTo);
            Trigger("fileSave");
        }
        ASSERT_TRUE(QFileInfo(package).isDir()) << "the project is saved";
        App()->CloseWorkingDoc(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        App()->fileOpen(PL_FileSpec(UT_String(package)), false);
        ASSERT_NE(App()->GetWorkingDocument(), nullptr) << "the project opens again";
        set = App()->GetWorkingDocument()->GetAnimationSet();
        QCoreApplication::processEvents();
    }

    // The level of the current scene with the name.
    AS_DrawingLevelObj* Level(const std::string& name) const { return SceneTests::DrawingLevelNamed(*Scene(), name); }
    // The bitmap of the level's cell at the frame, as a picture; null when the
    // cell holds none.
    static QImage CellPicture(AS_DrawingLevelObj* level, unsigned frame)
    {
        AS_DopeSheetDrawingObj* cell = level ? level->GetDrawing(frame) : nullptr;
        auto* drawing = cell ? dynamic_cast<GR_BitmapDrawingObj*>(cell->GetDrawingObj()) : nullptr;
        BM_QVXBitmap* bitmap = drawing ? drawing->GetBitmap() : nullptr;
        QImage picture;
        if (bitmap && bitmap->GetBitmap())
            BM_Util::Convert(*bitmap->GetBitmap(), picture);
        return picture;
    }
    // The scene's frame as the software renderer draws it for exports.
    QImage SoftwareFrame(int frame, unsigned width = 0, unsigned height = 0) const
    {
        return VS_FrameRenderer::RenderSceneFrame(Scene(), frame, width ? width : unsigned(set->GetCameraWidth()),
                                                  height ? height : unsigned(set->GetCameraHeight()));
    }
    // The boxes shown so far, one a line.
    std::string Shown() const
    {
        std::string text;
        for (const ShellBoxes::Box& box : boxes.shown)
            text += box.text.utf8() + "\n";
        return text;
    }

    CvnTestTemp temp;
    CvnTestTemp world;
    QString saveTo;
    QString package;
    ShellBoxes boxes;
};

} // namespace fidelity
