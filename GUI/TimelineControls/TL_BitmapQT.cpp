/*
 * Turns an icon number into a pixmap through a constant table, loading each picture when it is
 * first asked for and sharing it between bitmap objects. A TL_BitmapQT holds just its number; its
 * constructor, measures and GetPixmap go through Find, which checks the number and the
 * application, then fills the slot through the current loader. The loader and the pixmap table are
 * shared, unlocked state, so calls must not run at the same time on several threads. ClearCache
 * empties the table, and later calls fill it again.
 */
#include "GUI/TimelineControls/TL_BitmapQT.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <memory>

namespace {

enum class Kind { None, Image, Masked, Faded };

// Which fields count depends on the kind: mask is read for Masked and fade for Faded. A default
// entry has kind None and a null name, which marks a number without a picture.
struct Entry
{
    Kind kind = Kind::None;
    const char* name = nullptr;
    const char* mask = nullptr;
    int fade = 0;
};

// Numbers not assigned here keep the default entry: 1 stays None, so Find(1) gives null and its
// bitmap measures 0 x 0. A new icon needs its row here as well as its enum value, and an index
// below kPredefinedCount.
constexpr std::array<Entry, TL_BitmapImplementation::kPredefinedCount> MakeTable()
{
    std::array<Entry, TL_BitmapImplementation::kPredefinedCount> t{};
    t[0] = {Kind::Image, "icons/element/image_element.png"};
    t[2] = {Kind::Image, "icons/element/anim_image_element.png"};
    t[3] = {Kind::Image, "icons/element/peg_element.png"};
    t[4] = {Kind::Image, "icons/element/skeleton_element.png"};
    t[5] = {Kind::Image, "icons/element/bone_element.png"};
    t[6] = {Kind::Image, "icons/element/bone_group_element.png"};
    t[7] = {Kind::Image, "icons/element/skin_group_element.png"};
    t[8] = {Kind::Image, "icons/element/effect_group_element.png"};
    t[10] = {Kind::Image, "icons/element/camera_element.png"};
    t[12] = {Kind::Image, "icons/TimelineLib/eye.png"};
    t[14] = {Kind::Image, "icons/magnifier.png"};
    t[16] = {Kind::Faded, "icons/TimelineLib/separate_view.png", nullptr, 1};
    t[18] = {Kind::Image, "icons/TimelineLib/eye_right.png"};
    t[20] = {Kind::Image, "icons/element/sound_element.png"};
    t[22] = {Kind::Image, "icons/cell_annot.png"};
    t[26] = {Kind::Image, "icons/element/anim_vector_element.png"};
    t[27] = {Kind::Image, "icons/element/vector_note_element.png"};
    t[28] = {Kind::Image, "icons/element/media_element.png"};
    t[30] = {Kind::Masked, "timeline/radio_down.bmp", "timeline/radio_down_mask.bmp"};
    t[32] = {Kind::Masked, "timeline/radio_up.bmp", "timeline/radio_up_mask.bmp"};
    t[34] = {Kind::Faded, "icons/add.png", nullptr, 1};
    t[36] = {Kind::Faded, "icons/delete.png", nullptr, 1};
    t[38] = {Kind::Faded, "icons/TimelineLib/add_peg.png", nullptr, 1};
    t[40] = {Kind::Masked, "timeline/radio_semi_down.bmp", "timeline/radio_semi_down_mask.bmp"};
    t[42] = {Kind::Faded, "icons/context.png", nullptr, 1};
    t[44] = {Kind::Faded, "icons/TimelineLib/solo_off.png", nullptr, 1};
    t[46] = {Kind::Faded, "icons/TimelineLib/solo_on.png", nullptr, 1};
    t[48] = {Kind::Faded, "icons/scene.png", nullptr, 1};
    t[50] = {Kind::Faded, "icons/TimelineLib/solo_off.png", nullptr, 2};
    t[51] = {Kind::Faded, "icons/delete.png", nullptr, 2};
    t[53] = {Kind::Image, "icons/element/effect_element.png"};
    t[56] = {Kind::Masked, "timeline/addfx.bmp", "timeline/addfx_mask.bmp"};
    t[58] = {Kind::Faded, "icons/TimelineLib/add_peg_reparent.png", nullptr, 1};
    t[60] = {Kind::Faded, "icons/TimelineLib/add_drawing.png", nullptr, 1};
    return t;
}

constexpr auto kTable = MakeTable();

class ResourceLoader : public TL_BitmapQT::Loader
{
public:
    QImage LoadImage(const UT_String& name) override { return RM_RenderResource::RM_LoadImage(name, true); }
    QImage LoadFadedImage(const UT_String& name, int /*mode*/, unsigned buttonColor) override
    {
        return RM_RenderResource::RM_LoadFadeWhiteImage(name, RM_RenderResource::RM_Fade{}, buttonColor);
    }
    QBitmap LoadMask(const UT_String& name) override
    {
        return QBitmap(RM_CoreResource::RM_GetResourcePath(name, true).ToQString());
    }
};

ResourceLoader s_resourceLoader;
// Not owned: a loader set from outside must live until it is replaced, since any later first use
// of a number calls it.
TL_BitmapQT::Loader* s_loader = &s_resourceLoader;

struct Slot
{
    // Means that a load was tried, not that it worked; a failed one leaves a null pixmap here.
    bool loaded = false;
    QPixmap pixmap;
};

// Held by pointer so that the pixmaps can be destroyed while the application object still exists,
// rather than with the other statics after main.
std::unique_ptr<std::array<Slot, TL_BitmapImplementation::kPredefinedCount>> s_pixmapCache;

void ForgetPixmaps()
{
    s_pixmapCache.reset();
}

std::array<Slot, TL_BitmapImplementation::kPredefinedCount>& Cache()
{
    if (!s_pixmapCache) {
        s_pixmapCache = std::make_unique<std::array<Slot, TL_BitmapImplementation::kPredefinedCount>>();
        // Runs as the application object goes, before the platform that
        // backs the pixmaps.
        qAddPostRoutine(ForgetPixmaps);
    }
    return *s_pixmapCache;
}

// Loads the picture on first use, and again after the table was emptied
// (ClearCache), so that bitmaps kept across it still draw. Nothing without
// a GUI application object.
const QPixmap* Find(int number);

} // namespace

namespace {

// The pointer leads into the shared table and holds only until ForgetPixmaps runs, so callers read
// or copy from it at once and don't keep it.
const QPixmap* Find(int number)
{
    // The range check must come before the table is indexed. The cast also refuses a plain
    // QCoreApplication, and a null instance, under which no pixmap may be made.
    if (number < 0 || number >= TL_BitmapImplementation::kPredefinedCount ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    const Entry& entry = kTable[std::size_t(number)];
    if (entry.kind == Kind::None)
        return nullptr;
    Slot& slot = Cache()[std::size_t(number)];
    if (slot.loaded)
        return &slot.pixmap;
    // Set before loading, so a missing picture is tried once and not on every measure or paint;
    // ClearCache allows another try.
    slot.loaded = true;
    switch (entry.kind) {
    case Kind::Image:
        slot.pixmap = QPixmap::fromImage(s_loader->LoadImage(UT_String(entry.name)));
        break;
    case Kind::Masked:
        slot.pixmap = QPixmap::fromImage(s_loader->LoadImage(UT_String(entry.name)));
        // A picture that failed to load has no size for a mask to match, so the mask is not even
        // loaded.
        if (!slot.pixmap.isNull())
            slot.pixmap.setMask(s_loader->LoadMask(UT_String(entry.mask)));
        break;
    case Kind::Faded: {
        // Drops the alpha byte: 0xFFF0F0F0 becomes 0xF0F0F0. The colour is read at load time, so a
        // later palette change shows only after ClearCache.
        const unsigned button = QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
        slot.pixmap = QPixmap::fromImage(s_loader->LoadFadedImage(UT_String(entry.name), entry.fade, button));
        break;
    }
    case Kind::None:
        break;
    }
    return &slot.pixmap;
}

} // namespace

TL_BitmapQT::TL_BitmapQT(Predefined number)
    : m_number(number)
{
    // Loads early, so the first paint need not wait. The result can be ignored: without a GUI
    // application nothing is stored, and a later call loads the picture.
    Find(number);
}

int TL_BitmapQT::GetWidth() const
{
    const QPixmap* pixmap = Find(m_number);
    return pixmap ? pixmap->width() : 0;
}

int TL_BitmapQT::GetHeight() const
{
    const QPixmap* pixmap = Find(m_number);
    return pixmap ? pixmap->height() : 0;
}

QPixmap TL_BitmapQT::GetPixmap() const
{
    // The copy shares its pixel data with the slot, so it is cheap and stays valid after the table
    // is emptied.
    const QPixmap* pixmap = Find(m_number);
    return pixmap ? *pixmap : QPixmap();
}

UT_String TL_BitmapQT::GetResourceName(int number)
{
    if (number < 0 || number >= kPredefinedCount || !kTable[std::size_t(number)].name)
        return UT_String();
    return UT_String(kTable[std::size_t(number)].name);
}

// Goes straight to the loader and past the table, so each call loads the mask again.
QBitmap TL_BitmapQT::LoadMask(const UT_String& resourceName)
{
    return s_loader->LoadMask(resourceName);
}

// Pictures already in the table stay as the former loader made them; call ClearCache too if they
// should come from the new one.
void TL_BitmapQT::SetLoader(Loader* loader)
{
    s_loader = loader ? loader : &s_resourceLoader;
}

void TL_BitmapQT::ClearCache()
{
    ForgetPixmaps();
}
