#pragma once

// AA_AdvancedMotionDlg: the motion-template dialog ("Advanced Motion"). It
// shows the preview picture of the foreground drawing and keeps what the
// templates are to be applied to: the drawing's box, its level and the
// background levels. The templates themselves are not offered yet.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <QDialog>
#include <QPixmap>

#include <functional>

class AA_AdvancedMotionDlg : public QDialog
{
    Q_OBJECT

public:
    AA_AdvancedMotionDlg(QWidget* parent, const QPixmap& picture, const GR_Box2d& box, const DopeSheetLevelId& level,
                         const AS_COVisIdxCol& backgrounds);

    // Runs in place of the modal loop when set (tests).
    using Runner = std::function<int(AA_AdvancedMotionDlg&)>;
    static void SetRunner(Runner runner);
    int Exec();

    const QPixmap& Picture() const { return m_picture; }
    const GR_Box2d& Box() const { return m_box; }
    DopeSheetLevelId Level() const { return m_level; }
    const AS_COVisIdxCol& Backgrounds() const { return m_backgrounds; }

private:
    QPixmap m_picture;
    GR_Box2d m_box;
    DopeSheetLevelId m_level;
    AS_COVisIdxCol m_backgrounds;
};
