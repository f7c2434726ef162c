// The built-in sprites of particle effects, their palettes and the unit
// converter: process-wide, loaded on first use, freed with the last effect.

#include "Service/Effects/Particles/FX_WeatherEffect.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"

#include <QCoreApplication>
#include <QThread>

#include <cassert>
#include <exception>
#include <list>
#include <map>
#include <utility>

namespace {

using SpriteKey = std::pair<int, int>;
// Holds the loaded drawings by (type, preset). The vectors keep plain pointers, so dropping a
// vector frees no drawing: clearEverything deletes the drawings first. A null slot means not
// loaded yet, while an empty vector means the search ran and found nothing.
std::map<SpriteKey, std::unique_ptr<std::vector<GR_VectorDrawingObj*>>> g_spriteCollections;
CM_PaletteList* g_spritePaletteList = nullptr;

// The maps and the palette list have no lock, so the functions that touch them check the thread
// here. With no application object there is no GUI thread to compare with, and the check passes.
void AssertGuiThread()
{
    assert(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

// The sprite folders' files by resource folder and sub-folder, listed on
// first use and kept with the collections (clearEverything forgets both):
// a collection's files are found with one listing a folder, not one look
// a file and its missing successor in every language.
std::map<std::pair<std::u16string, std::string>, PLT_Bundle::FolderIndex> g_spriteFolders;

// The path of a resource ("Sprites/rain/rain-1.qvd"), empty when missing.
UT_String ResourcePath(const std::string& name)
{
    // Splits at the last slash: "Sprites/rain/rain-1.qvd" gives folder "Sprites/rain" and file
    // "rain-1.qvd". A name without a slash is looked up with an empty folder.
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    // The resource folder is part of the key, so an index listed under one resource folder does
    // not answer once ResourceFolder() returns another.
    auto listed = g_spriteFolders.find({PLT_Bundle::ResourceFolder(), folder});
    if (listed == g_spriteFolders.end())
        listed = g_spriteFolders
                     .try_emplace({PLT_Bundle::ResourceFolder(), folder}, UT_String::FromUTF8(folder))
                     .first;
    return UT_String(listed->second.Find(file));
}

// Rows are types 0 to 5 and columns are preset + 1, with column 0 for a negative preset. Row 1
// alone fills the tenth column; the null in the other rows makes spritePrefix fall back.
const char* const kNaturePrefixes[6][10] = {
    {"Sprites/rain/rain-", "Sprites/rain/rain-", "Sprites/rain/rain-", "Sprites/v7.1/Rainstraight-",
     "Sprites/v7.1/Rainbubble-", "Sprites/v7.1/Raindroplets-", "Sprites/v7.1/gummybears-", "Sprites/v7.1/rays-",
     "Sprites/v7.1/stars-", nullptr},
    {"Sprites/snow/snow-", "Sprites/snow/snow-", "Sprites/snow/snow-", "Sprites/v7.1/snowflakes1-",
     "Sprites/v7.1/snowflakes2-", "Sprites/v7.1/sunrays-", "Sprites/v7.1/ashes-", "Sprites/v7.1/leaves-",
     "Sprites/v7.1/cottoncandy-", "Sprites/v7.1/DandelionPuff-"},
    {"Sprites/hail/hail-", "Sprites/hail/hail-", "Sprites/hail/hail-", "Sprites/v7.1/Crystallized_hail-",
     "Sprites/v7.1/Baseball_Hail-", "Sprites/v7.1/diamonds-", "Sprites/v7.1/candy-", "Sprites/v7.1/coins-",
     "Sprites/v7.1/gears-", nullptr},
    {"Sprites/fog/fog-", "Sprites/fog/fog-", "Sprites/fog/fog-", "Sprites/v7.1/fog1-", "Sprites/v7.1/smokefog-",
     "Sprites/v7.1/Sumi-eFog-", "Sprites/v7.1/balloons-", "Sprites/v7.1/LightBugs-", "Sprites/v7.1/bushes-", nullptr},
    {"Sprites/cloud/cloud-", "Sprites/cloud/cloud-", "Sprites/cloud/cloud-", "Sprites/v7.1/2D_Puffy_Clouds-",
     "Sprites/v7.1/2D_Stylized_Clouds-", "Sprites/v7.1/Shape_Clouds-", "Sprites/v7.1/Forest-",
     "Sprites/v7.1/2D_Storm_Clouds-", "Sprites/v7.1/Candy_Clouds-", nullptr},
    {"Sprites/fountain/fountain-", "Sprites/fountain/fountain-", "Sprites/fountain/fountain-",
     "Sprites/v7.1/Lava-Deformed-", "Sprites/v7.1/popcorn-", "Sprites/v7.1/petroleum-", "Sprites/v7.1/Fountain-",
     "Sprites/v7.1/Colour_Candy-", "Sprites/v7.1/Steam-", nullptr},
};

// Blockbuster prefixes by index group (0-2, 3-5, 6-8), three names each.
const char* const kBlockbusterPrefixes[6][9] = {
    {"brick-", "brickm-", "bricks-", "bottle-", "bottlem-", "bottles-", "glass-", "glassm-", "glasss-"},
    {"glitter-", "glitter-", "glitter-", "bubbles-", "bubbles-", "bubbles-", "omniStars-", "omniStars-",
     "dizzyStars-"},
    {"smoke-", "smoke-", "smoke-", "electric-", "electric-", "electric-", "firework-", "firework-", "firework-"},
    {"waterlarge-", "watermedium-", "watersmall-", "goolarge-", "goomedium-", "goosmall-", "mudlarge-", "mudmedium-",
     "mudsmall-"},
    {"fire-", "fire-", "fire-", "smoke-", "smoke-", "smoke-", "spark-", "spark-", "spark-"},
    {"supernovaFire-", "supernovaFire-", "supernovaFire-", "supernovaLight-", "supernovaLight-", "supernovaLight-",
     "meteor-", "meteor-", "meteor-"},
};

// Base names without folder or extension: getSpritePaletteList turns "magic" into
// "Sprites/magic.qvcp" and passes over a name whose file is missing.
const char* const kSpritePalettes[] = {"sprites",   "sprites2",   "bottle",         "brickwall",
                                       "glass",     "magic",      "celestial",      "explosion",
                                       "electric",  "splash",     "smoke",          "supernovaFire",
                                       "supernovaFire1", "fire",  "firework",       "supernovaLight"};

} // namespace

// Gives the path up to the number; getSpriteCollection appends "1.qvd", "2.qvd" and so on. Type 7
// with preset 7 has index 8, hence row 1, column 8 and "Sprites/v8.0/dizzyStars-".
std::string FX_WeatherEffect::spritePrefix(int type, int preset)
{
    // A negative preset takes column 0 and preset 0 takes column 1, so presets are shifted by one
    // against the tables.
    const int index = preset < 0 ? 0 : preset + 1;
    const std::string fallback = "Sprites/rain/rain-";
    if (type == kBackgroundCollection)
        return "Sprites/background/background-";
    if (type >= 0 && type <= 5) {
        // The bound must be tested before the table is read. Type 0 with preset 8 passes it with
        // index 9, meets the null and gets the rain sprites.
        if (index >= 10 || !kNaturePrefixes[type][index])
            return fallback;
        return kNaturePrefixes[type][index];
    }
    if (type >= 6 && type <= 11) {
        if (index >= 9)
            return fallback;
        return std::string("Sprites/v8.0/") + kBlockbusterPrefixes[type - 6][index];
    }
    return fallback;
}

std::vector<GR_VectorDrawingObj*>& FX_WeatherEffect::getSpriteCollection(int type, int preset)
{
    AssertGuiThread();
    // Creates a null slot for a new key. The reference stays good during the load because a
    // std::map does not move its elements.
    auto& slot = g_spriteCollections[SpriteKey(type, preset)];
    if (slot)
        return *slot;
    // The slot is filled before the search, so a collection without files is remembered as empty
    // and later calls do not look again.
    slot = std::make_unique<std::vector<GR_VectorDrawingObj*>>();
    const std::string prefix = spritePrefix(type, preset);
    // Files count from 1 without gaps: the first missing number ends the collection. A file that
    // fails to load is passed over instead, so the drawings after it move down and element i need
    // not be file i + 1.
    for (int n = 1; n <= 99; ++n) {
        const UT_String path = ResourcePath(prefix + std::to_string(n) + ".qvd");
        if (path.empty())
            break;
        auto drawing = std::make_unique<GR_VectorDrawingObj>();
        // The flag is a static shared with other loads, so the value found here is put back after
        // the file, also when the load threw a std::exception.
        const bool kept = CPersistentStore::_doNotLoadProjectBitmap;
        CPersistentStore::_doNotLoadProjectBitmap = true;
        try {
            DB_FileIO().LoadTaggedFile(PL_FileSpec(path), drawing.get(), DB_FileIO::eVectorDrawing, nullptr);
            // Ownership passes to the collection after a complete load; if the load throws, the
            // unique_ptr deletes the half-read drawing.
            slot->push_back(drawing.release());
        } catch (const std::exception&) {
            // A damaged sprite is skipped.
        }
        CPersistentStore::_doNotLoadProjectBitmap = kept;
    }
    return *slot;
}

CM_PaletteList* FX_WeatherEffect::getSpritePaletteList()
{
    AssertGuiThread();
    if (g_spritePaletteList)
        return g_spritePaletteList;
    // Set before the palette files are read, so that bitmaps are looked for in the sprite textures
    // folder, and emptied again after the loop.
    CPersistentStore::_bitmapLocationOverride = UT_String(PLT_Bundle::ResourceFolder()) + "/Sprites/Textures";
    // The list is stored before reading, so it exists even when no palette file loads, and later
    // calls return it as it is.
    g_spritePaletteList = new CM_PaletteList(true);
    for (const char* name : kSpritePalettes) {
        const UT_String path = ResourcePath(std::string("Sprites/") + name + ".qvcp");
        if (path.empty())
            continue;
        try {
            CM_PaletteFileReader reader{PL_FileSpec(path), g_spritePaletteList};
            std::list<CM_Palette*> palettes;
            reader.GetPaletteList(palettes, true);
            // A palette the list turns down still belongs to this loop and is deleted here; an
            // accepted one is left to the list.
            for (CM_Palette* palette : palettes)
                if (!g_spritePaletteList->Insert(palette, 0))
                    delete palette;
        } catch (const std::exception&) {
            // A damaged palette file is skipped.
        }
    }
    CPersistentStore::_bitmapLocationOverride.clear();
    return g_spritePaletteList;
}

// Collections, drawings and the palette list handed out earlier are gone after this call, so
// callers must not keep references or pointers across it. The next request loads them again.
void FX_WeatherEffect::clearEverything()
{
    AssertGuiThread();
    for (auto& [key, collection] : g_spriteCollections) {
        if (!collection)
            continue;
        for (GR_VectorDrawingObj* drawing : *collection)
            delete drawing;
        // The key stays with a null slot, which getSpriteCollection treats as not loaded.
        collection.reset();
    }
    delete g_spritePaletteList;
    g_spritePaletteList = nullptr;
    g_spriteFolders.clear();
}

// Built on the first call and kept until the process ends; clearEverything leaves it alone.
const UT_Coordinate& FX_WeatherEffect::converter()
{
    static const UT_Coordinate units;
    return units;
}

// World units in one horizontal, vertical and depth field, in that order, so index a serves axis a
// in ParticleInfo::drawn. Worked out once, on the first call.
const double* FX_WeatherEffect::converterFactors()
{
    static const double factors[3] = {
        [] {
            // SetValue changes the coordinate, so each factor is taken from its own copy of the
            // shared converter.
            UT_Coordinate c(converter());
            c.SetValue(1.0, UT_Coordinate::eHorizontalFields);
            return c.GetValue(UT_Coordinate::eWorldUnits);
        }(),
        [] {
            UT_Coordinate c(converter());
            c.SetValue(1.0, UT_Coordinate::eVerticalFields);
            return c.GetValue(UT_Coordinate::eWorldUnits);
        }(),
        [] {
            UT_Coordinate c(converter());
            c.SetValue(1.0, UT_Coordinate::eDepthFields);
            return c.GetValue(UT_Coordinate::eWorldUnits);
        }(),
    };
    return factors;
}

// The output is emptied first, so without a context, with a group number out of range or with no
// current group the caller gets an empty list and not the previous frame's particles.
void WeatherData::fetchData(std::vector<ParticleInfo>& out) const
{
    out.clear();
    if (!context)
        return;
    if (group < 0 || group >= context->GroupCount())
        return;
    // Selects the record's group in the context, a change that outlasts this const method, since
    // the context is reached through a pointer.
    context->CurrentGroup(group);
    const PAPI::ParticleGroup* g = context->CurrentGroupPtr();
    if (!g)
        return;
    // Each field written once where it stays: no zeroing pass first, no
    // record built aside and copied.
    out.reserve(g->size());
    for (const PAPI::Particle_t& p : g->particles()) {
        ParticleInfo& info = out.emplace_back();
        info.pos[0] = p.pos.x;
        info.pos[1] = p.pos.y;
        info.pos[2] = p.pos.z;
        info.vel[0] = p.vel.x;
        info.vel[1] = p.vel.y;
        info.vel[2] = p.vel.z;
        info.up[0] = p.up.x;
        info.up[1] = p.up.y;
        info.up[2] = p.up.z;
        info.age = p.age;
        info.data = p.data;
    }
}

DrawnParticle ParticleInfo::drawn() const
{
    const double* k = FX_WeatherEffect::converterFactors();
    DrawnParticle d;
    for (int a = 0; a < 3; ++a) {
        // Widened to double before the multiplication, so the product is not rounded to float.
        d.position[a] = double(pos[a]) * k[a];
        d.velocity[a] = double(vel[a]) * k[a];
        // The up vector is widened but not scaled by the axis factors, unlike position and
        // velocity.
        d.up[a] = up[a];
    }
    d.age = age;
    d.data = data;
    return d;
}
