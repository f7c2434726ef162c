#pragma once

// The lip-sync panel's state: its widgets, the mapping of each (scene,
// sound element, drawing element) and the thumbnail records.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AS_DopeSheetNotifProxy;
class AS_DrawingLevelObj;
class AS_SoundLevel;
class CDopeSheetObj;
class NU_FileLabelWidget;
class QAbstractButton;
class QComboBox;
class QLabel;
class QToolButton;
class QWidget;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;

class LS_LipSyncViewPrivate
{
public:
    enum eLipKey { eA = 0, eB, eC, eD, eE, eF, eG, eX, eKeyCount };
    static QString LipKeyStringLetter(int key);

    struct LipsyncPosUI
    {
        QLabel* reference = nullptr;
        QLabel* user = nullptr;
        QAbstractButton* previous = nullptr;
        QAbstractButton* next = nullptr;
        // The drawing last drawn into the thumbnail (all -1 for none) and
        // its stamp then.
        AS_DopeSheetId scene = -1;
        DopeSheetLevelId level = -1;
        DopeSheetDrawingId drawing = -1;
        std::uint64_t stamp = 0;
    };

    struct LipSyncDataKey
    {
        AS_DopeSheetId scene;
        DopeSheetLevelId sound;
        DopeSheetLevelId drawing;
        bool operator<(const LipSyncDataKey& o) const
        {
            if (scene != o.scene)
                return scene < o.scene;
            if (sound != o.sound)
                return sound < o.sound;
            return drawing < o.drawing;
        }
    };

    struct CellMapping
    {
        std::map<int, QString> names;
        bool needsLoading = true;
    };

    LS_LipSyncViewPrivate();
    ~LS_LipSyncViewPrivate();

    CDopeSheetObj* Scene() const;
    AS_SoundLevel* SoundLevel() const;
    AS_DrawingLevelObj* DrawingLevel() const;
    CellMapping& CurrentMapping();
    // The drawing names of the selected drawing element, in its order.
    std::vector<QString> DrawingNames() const;
    void UpdateAndValidateMapping();
    void UpdateUI();
    // Renders the key's drawing when it or its stamp changed.
    void UpdateThumbnail(int key, bool force);
    void ClearThumbnail(int key);
    void FillCombos();

    QComboBox* soundCombo = nullptr;
    QComboBox* drawingCombo = nullptr;
    QAbstractButton* importSound = nullptr;
    QAbstractButton* importTemplate = nullptr;
    QAbstractButton* apply = nullptr;
    QAbstractButton* editSound = nullptr;
    std::map<int, LipsyncPosUI> keys;
    NU_FileLabelWidget* advancedLabel = nullptr;
    QToolButton* advancedToggle = nullptr;
    QWidget* advancedFrame = nullptr;
    bool showAdvanced = true;
    QTimer thumbnailTimer;
    std::map<LipSyncDataKey, CellMapping> mappings;
    AS_DopeSheetId sceneId = -1;
    std::unique_ptr<SR_BitMapCanvasQImage> canvas;
    std::unique_ptr<SR_BitMapRenderer> renderer;
    // The proxy the panel follows: the open project's.
    AS_DopeSheetNotifProxy* observed = nullptr;
    bool contentQueued = false;
    // Thumbnails drawn so far.
    int renders = 0;
    // The panel: thumbnails are drawn only while it shows.
    QWidget* owner = nullptr;
};
