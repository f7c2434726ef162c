/*
 * Holds a particle effect as blocks on a timeline, keyed by their start frame, each with one
 * settings record and one script per particle type. A query turns an effect frame into a block and
 * a frame inside it through implForFrame, then works on the record of the block's current type.
 * For output, the script simulates into the record's particle cache, placementsOf turns the cached
 * particles into matrices, sprite numbers and opacities, and spritesForFrame finds the drawings.
 * Sprites are looked up only among particles already cached, so a frame has to be simulated first.
 * Edits that affect a simulation clear the block's caches, since cached frames come from the old
 * settings. Store and Load must keep the same field order and version tests.
 */
#include "Service/Effects/Particles/FX_WeatherEffect.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Effects/Particles/FX_ParticleScripts_p.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <new>

CVN_REGISTER_STORED_CLASS(FX_WeatherEffect, "FX_WeatherEffect", 505)

namespace {

// Stored forms: the category and twelve records per block came in 75 ('K'),
// the record's subtype in 73 ('I').
constexpr int kVersionCategoryAndTwelveRecords = 75;
// Records from before this version end right after their keys, four bytes shorter.
constexpr int kVersionSubType = 73;
// Size of a record without keys: 37 bytes of plain settings (4 + 4 + 12 + 8 + 4 + 1 + 4), 48 of
// base values, 4 for the key count and 4 for the subtype, 93 in all. A field added to StoreRecord
// has to be counted here too.
constexpr int kRecordBytes = 93;
// A key is its frame (4) and its animatable values: one int, four doubles and three floats, 4 + 32
// + 12 = 48, so 52 in all.
constexpr int kKeyBytes = 52;

// Counts the effects alive now, not all those ever made: the destructor takes its own off again.
int g_numWeatherCreated = 0;

// Label and icon of a particle type, for a row whose index is the type number.
struct TypeRow
{
    const char* name;
    const char* icon;
};
// The row order is the type number, which is also written to stores and indexes records and
// scripts. Reordering rows would rename the types of saved effects. The first six rows are the
// ones older stores have records for.
const TypeRow kTypes[FX_WeatherEffect::kTypeCount] = {
    {"Rain", "icons/effects/rain.png"},
    {"Snow", "icons/effects/snow.png"},
    {"Hail", "icons/effects/hail.png"},
    {"Fog", "icons/effects/fog.png"},
    {"Cloud", "icons/effects/clouds.png"},
    {"Volcano", "icons/effects/volcano.png"},
    {"Wall Destruction", "icons/effects/shatter.png"},
    {"Glitter Shower", "icons/effects/magic.png"},
    {"Blast", "icons/effects/explosions.png"},
    {"Water Splash", "icons/effects/splash.png"},
    {"Inferno", "icons/effects/fire.png"},
    {"Brilliant Supernova", "icons/effects/celestial.png"},
};

// A preset's label and its icon file name without folder; getPrecookedIconName puts the folder in
// front.
struct PresetName
{
    const char* name;
    const char* icon;
};
// Index 0 is the type's own icon (preset -1).
const char* const kTypeIcons[12] = {"Rain.png",          "Snow.png",          "Hail.png",       "Fog.png",
                                    "Clouds.png",        "Volcano.png",       "brickwall_big.png", "glitter_lots.png",
                                    "explosion_big.png", "watersplash_lots.png", "fire_huge.png", "supernova_huge.png"};
// The first six types keep their icons directly in the precooked folder, hence the empty entries;
// the others have a subfolder, with its trailing slash included.
const char* const kIconFolders[12] = {"", "", "", "", "", "", "shatter/", "magic/", "explosion/", "splash/", "fire/",
                                      "celestial/"};
// Indexed by type, then preset. Only Snow fills all nine columns; the other rows end in a null
// pair. FX_WeatherPresetCount must therefore stay at 8 or less for those rows, or a null pointer
// would be turned into a std::string.
const PresetName kPresetNames[12][9] = {
    {{"Mist", "Mist.png"},
     {"Tropical Storm", "TropicalStorm.png"},
     {"Straight", "Straight_Rain.png"},
     {"Bubble", "Bubble_Rain.png"},
     {"Droplets", "Droplets_Rain.png"},
     {"Gummy Bears", "GummyBears_Rain.png"},
     {"Rays", "rays.png"},
     {"Stars", "Stars.png"},
     {nullptr, nullptr}},
    {{"Snow Flurries", "SnowFlurries.png"},
     {"Snow Storm", "Snow-Storm.png"},
     {"Simple Snowflakes", "SimpleSnowflakes.png"},
     {"Shiny Snowflakes", "ShinnySnowflakes.png"},
     {"Sun Dust", "Sun-Dust.png"},
     {"Ashes", "Ashes.png"},
     {"Leaves", "leaves.png"},
     {"Cotton Candy", "CottonCandy.png"},
     {"Dandelion Puffs", "DandelionPuffs.png"}},
    {{"Light Hail", "LightHail.png"},
     {"Hail Storm", "Hail-Storm.png"},
     {"Crystallized Hail", "CrystallizedHail.png"},
     {"Baseball Hail", "Baseball_Hail.png"},
     {"Diamonds", "Diamonds.png"},
     {"Candy", "Candy.png"},
     {"Coins", "coins.png"},
     {"Gears", "Gears.png"},
     {nullptr, nullptr}},
    {{"Misty", "Misty.png"},
     {"Thick Fog", "ThickFog.png"},
     {"Curly Fog", "CurlyFog.png"},
     {"Smokey Fog", "SmokeFog.png"},
     {"Sumi-e Fog", "Sumi-eFog.png"},
     {"Balloons", "Balloons.png"},
     {"Fireflies", "LightBugs.png"},
     {"Bushes", "Bushes.png"},
     {nullptr, nullptr}},
    {{"Fluffy Clouds", "Fluffyclouds.png"},
     {"Storm Clouds", "StormClouds.png"},
     {"2D Puffy Clouds", "2D-puffy-clouds.png"},
     {"2D Stylized Clouds", "2DStylized-clouds.png"},
     {"Shape Clouds", "Shape-cloud.png"},
     {"Forest", "Forest.png"},
     {"2D Storm Clouds", "2DStormClouds.png"},
     {"Candy Clouds", "CandyClouds.png"},
     {nullptr, nullptr}},
    {{"Puff", "Puff.png"},
     {"Volcano Eruption", "VolcanoEruption.png"},
     {"Deformed Lava", "Deformed-lava.png"},
     {"Popcorn", "popcorn.png"},
     {"Petroleum", "petroleum.png"},
     {"Fountain", "Fountain.png"},
     {"Colour Candy", "ClourCandy.png"},
     {"Steam", "Steam.png"},
     {nullptr, nullptr}},
    {{"Wall Breach", "brickwall_medium.png"},
     {"Wall Breakthrough", "brickwall_small.png"},
     {"Bottle Explosion", "bottleexplosion_big.png"},
     {"Bottle Break", "bottleexplosion_medium.png"},
     {"Bottle Fragment", "bottleexplosion_small.png"},
     {"Shattered Glass", "shatterglass_thick.png"},
     {"Broken Glass", "shatterglass_medium.png"},
     {"Peak-a-glass", "shatterglass_skinny.png"},
     {nullptr, nullptr}},
    {{"Glitter Mist", "glitter_medium.png"},
     {"Glitter Fall", "glitter_little.png"},
     {"Ocean Bubbles", "bubbles_lots.png"},
     {"Sea Bubbles", "bubbles_medium.png"},
     {"Aquarium Bubbles", "bubbles_little.png"},
     {"Omni Star Storm", "omnistars_lots.png"},
     {"Omni Star Mist", "omnistars_medium.png"},
     {"Omni Star Spin", "omnistars_turning.png"},
     {nullptr, nullptr}},
    {{"Blowup", "explosion_medium.png"},
     {"Bang", "explosion_small.png"},
     {"Long Electrical Circuit", "electricalcircuit_lots.png"},
     {"Medium Electrical Circuit", "electricalcircuit_little.png"},
     {"Short Electrical Circuit", "electricalcircuit_some.png"},
     {"Dazzling Fireworks", "fireworks_lots.png"},
     {"Brilliant Fireworks", "fireworks_some.png"},
     {"Glittery Fireworks", "fireworks_little.png"},
     {nullptr, nullptr}},
    {{"Water Spray", "watersplash_some.png"},
     {"Water Squirt", "watersplash_squirt.png"},
     {"Goop Splatter", "guisplash_lots.png"},
     {"Goop Blob", "guisplash_some.png"},
     {"Goop Dab", "guisplash_squirt.png"},
     {"Mud Splatter", "modsplash_lots.png"},
     {"Mud Blob", "modsplash_some.png"},
     {"Mud Dab", "modsplash_squirt.png"},
     {nullptr, nullptr}},
    {{"Fire", "fire_ok.png"},
     {"Flame", "fire_small.png"},
     {"Smoke Screen", "smoke_lots.png"},
     {"Smoke Fog", "smoke_some.png"},
     {"Smoke Clouds", "smoke_little.png"},
     {"Blaze", "spark_big.png"},
     {"Ignite", "spark_medium.png"},
     {"Spark", "spark_small.png"},
     {nullptr, nullptr}},
    {{"Bright Supernova", "supernova_medium.png"},
     {"Glimmer Supernova", "supernova_glimpse.png"},
     {"Intense White Nova", "whitenova_huge.png"},
     {"Luminous White Nova", "whitenova_medium.png"},
     {"Light  White Nova", "whitenova_glimpse.png"},
     {"Meteor Storm", "meteorrain_huge.png"},
     {"Meteor Shower", "meteorrain_medium.png"},
     {"Meteor Mist", "meteorrain_glimpse.png"},
     {nullptr, nullptr}},
};

// Used for the base values and for each key alike, so a field added here changes the size of both
// and needs kRecordBytes, kKeyBytes and LoadAnimatable changed with it.
void StoreAnimatable(CPersistentStore& s, const FX_WeatherAnimatableData& a)
{
    s << a.intensity << a.particleScale << a.bouncyness << a.minSpeed << a.maxSpeed << a.windDirection.x
      << a.windDirection.y << a.windDirection.z;
}

void LoadAnimatable(CPersistentStore& s, FX_WeatherAnimatableData& a)
{
    s >> a.intensity >> a.particleScale >> a.bouncyness >> a.minSpeed >> a.maxSpeed >> a.windDirection.x >>
        a.windDirection.y >> a.windDirection.z;
}

// Writes in the order LoadRecord reads: settings, base values, key count, keys, subtype.
void StoreRecord(CPersistentStore& s, const WeatherData& r)
{
    s << r.startFrame << r.maxNumberOfParticles << r.regionSize.x << r.regionSize.y << r.regionSize.z
      << r.floorHeight << r.maxAge << r.fadeWithAge << r.background;
    StoreAnimatable(s, r.base);
    // The count goes first so that the reader can check the space the keys need before it loops.
    s << int(r.keyframes.size());
    for (const auto& [frame, key] : r.keyframes) {
        s << frame;
        StoreAnimatable(s, key);
    }
    // The subtype comes last, so the older layout is the same record with its tail left off.
    if (s.GetFileVersion() >= kVersionSubType)
        s << r.weatherSubType;
}

// Ends a load on values no store should hold. It throws, so callers need no return after it.
[[noreturn]] void Damaged(CPersistentStore& s)
{
    throw DB_Exception(DB_Messages::UnexpectedData(s.GetStreamName(), "E1025"));
}

void LoadRecord(CPersistentStore& s, WeatherData& r)
{
    const bool withSubType = s.GetFileVersion() >= kVersionSubType;
    // Covers the whole fixed part at once, including the key count and subtype read further down:
    // 93 bytes, or 89 without a subtype.
    s.CheckBytesLeft(kRecordBytes - (withSubType ? 0 : 4));
    s >> r.startFrame >> r.maxNumberOfParticles >> r.regionSize.x >> r.regionSize.y >> r.regionSize.z >>
        r.floorHeight >> r.maxAge >> r.fadeWithAge >> r.background;
    LoadAnimatable(s, r.base);
    int count = 0;
    s >> count;
    if (count < 0)
        Damaged(s);
    // Stops a damaged count before the loop starts making keys. The product is taken in 64 bits
    // because 100,000,000 keys of 52 bytes would already overflow an int.
    s.CheckBytesLeft(static_cast<unsigned long long>(count) * kKeyBytes);
    r.keyframes.clear();
    for (int k = 0; k < count; ++k) {
        int frame = 0;
        s >> frame;
        // A frame that appears twice keeps the values read last, as both go to the same map entry.
        LoadAnimatable(s, r.keyframes[frame]);
    }
    // Set even when the store has no subtype, so a value from before the load does not remain.
    r.weatherSubType = 0;
    if (withSubType)
        s >> r.weatherSubType;
}

} // namespace

// Blocks.

FX_WeatherEffect::Impl::Impl()
{
    // Each type gets its own defaults up front, so changing a block's type later finds a ready
    // record.
    for (int t = 0; t < kTypeCount; ++t)
        records[t].initDefault(t);
    initScripts();
}

FX_WeatherEffect::Impl::~Impl()
{
    // Drops the scripts while the other members still exist, whatever order they are declared in,
    // because each script was given the address of length.
    for (auto& s : scripts)
        s.reset();
}

void FX_WeatherEffect::Impl::initScripts()
{
    // The scripts get a pointer to length, not its value, so later changes of the block length
    // reach them without a rebuild. This needs the block to stay at one address, which holds
    // because blocks live on the heap behind a unique_ptr.
    for (int t = 0; t < kTypeCount; ++t)
        scripts[t] = FX_MakeParticleScript(t, &length);
}

// Clears the records of all types, not only the current one, since any of them may hold frames
// simulated under an earlier length or type.
void FX_WeatherEffect::Impl::clearCaches()
{
    for (auto& r : records)
        r.clearCache();
}

// Follows the start frame that FX_WeatherEffect::Store has already written for this block.
void FX_WeatherEffect::Impl::store(CPersistentStore& s) const
{
    s << type << length;
    // An older store holds the six nature records only.
    const int count = s.GetFileVersion() >= kVersionCategoryAndTwelveRecords ? kTypeCount : 6;
    for (int t = 0; t < count; ++t)
        StoreRecord(s, records[t]);
}

// Fills an existing block. When the store holds six records, the other six keep what they had,
// which is their defaults in a newly made block.
void FX_WeatherEffect::Impl::load(CPersistentStore& s)
{
    s >> type >> length;
    // The type indexes the scripts and records.
    if (type < 0 || type >= kTypeCount)
        Damaged(s);
    const int count = s.GetFileVersion() >= kVersionCategoryAndTwelveRecords ? kTypeCount : 6;
    for (int t = 0; t < count; ++t)
        LoadRecord(s, records[t]);
    // Any frames cached before the load belong to the replaced settings.
    clearCaches();
}

// The effect.

FX_WeatherEffect::FX_WeatherEffect()
{
    // A new effect lasts 60 frames and has one block, starting at frame 0. createEffectForCategory
    // relies on that block being there.
    m_duration = 60;
    m_blocks[0] = std::make_unique<Impl>();
    ++g_numWeatherCreated;
}

FX_WeatherEffect::~FX_WeatherEffect()
{
    // The blocks go first, so this effect's scripts and caches are already gone when the last
    // effect calls clearEverything.
    m_blocks.clear();
    if (--g_numWeatherCreated == 0)
        clearEverything();
}

int FX_WeatherEffect::numWeatherCreated()
{
    return g_numWeatherCreated;
}

// The caller owns the returned effect. For the blockbuster category both the category and the
// first block's type change, as a new block does not start with a type of that group.
FX_WeatherEffect* FX_WeatherEffect::createEffectForCategory(int category)
{
    auto* effect = new FX_WeatherEffect();
    if (category == eBlockbuster) {
        effect->m_category = eBlockbuster;
        effect->m_blocks.begin()->second->type = eWallDestruction;
    }
    return effect;
}

const char* FX_WeatherEffect::getTypeName(int type)
{
    return type >= 0 && type < kTypeCount ? kTypes[type].name : "Unknown";
}

const char* FX_WeatherEffect::getIconBaseName(int type)
{
    return type >= 0 && type < kTypeCount ? kTypes[type].icon : "icons/effects/Unknown.png";
}

const char* FX_WeatherEffect::getBackgroundName(int background)
{
    switch (background) {
    case eDarkSky:
        return "Dark Gradient Blue Sky";
    case eLightSky:
        return "Light Gradient Blue Sky";
    default:
        return "Transparent";
    }
}

// The literals are the keys for translation, so changing one also loses its translated text.
UT_String FX_WeatherEffect::GetStaticEffectName(int category)
{
    return UT_String(QCoreApplication::translate("QObject", category == eBlockbuster ? "Blockbuster" : "Nature"));
}

std::string FX_WeatherEffect::defaultSettingsName(int type, int index)
{
    if (index < 0 || index >= FX_WeatherPresetCount(type))
        return {};
    return kPresetNames[type][index].name;
}

// Index -1 asks for the type's own icon, 0 and up for a preset's. Type 10 with index 0 gives
// "icons/effects/precooked/fire/fire_ok.png"; type 1 with index -1 gives
// "icons/effects/precooked/Snow.png". Anything out of range gives an empty string.
std::string FX_WeatherEffect::getPrecookedIconName(int type, int index)
{
    if (type < 0 || type >= kTypeCount || index < -1 || index >= FX_WeatherPresetCount(type))
        return {};
    const std::string folder = std::string("icons/effects/precooked/") + kIconFolders[type];
    return folder + (index < 0 ? kTypeIcons[type] : kPresetNames[type][index].icon);
}

// The presets of a type fall into groups that share a value, and the tests run upwards so that the
// first match wins. For the glitter type, presets up to 4 take the first value, 5 and 6 the
// second, 7 and above the third. Preset -1 lands in the first group. Types not listed give -1.
int FX_WeatherEffect::getParamFor(int type, int preset)
{
    switch (type) {
    case eWallDestruction:
        return 0xFEFB;
    case eGlitterShower:
        return preset <= 4 ? 0x7BFF : preset <= 6 ? 0x1BFF : 0x3BFF;
    case eBlast:
        return preset <= 1 ? 0x1BFF : preset <= 4 ? 0x03DF : 0xFFFF;
    case eWaterSplash:
        return 0x03FF;
    case eInferno:
        return preset <= 1 ? 0x1BAF : preset <= 4 ? 0x7BFF : 0x03FF;
    case eSupernova:
        return preset <= 1 ? 0x0BBF : preset <= 4 ? 0x128F : 0x7BFF;
    default:
        return -1;
    }
}

std::vector<UT_String> FX_WeatherEffect::GetParamList() const
{
    return {UT_String(QCoreApplication::translate("QObject", "Sprite-Drawings"))};
}

// An older target version gets no category, and Impl::store and StoreRecord leave out their newer
// parts by the same version numbers.
void FX_WeatherEffect::Store(CPersistentStore& store) const
{
    if (store.GetFileVersion() >= kVersionCategoryAndTwelveRecords)
        store << m_category;
    store << int(m_blocks.size());
    for (const auto& [start, block] : m_blocks) {
        store << start;
        block->store(store);
    }
}

// Replaces all blocks. A store without a category leaves m_category as it was.
void FX_WeatherEffect::Load(CPersistentStore& store)
{
    const bool current = store.GetFileVersion() >= kVersionCategoryAndTwelveRecords;
    if (current)
        store >> m_category;
    m_blocks.clear();
    int count = 0;
    store >> count;
    // The smallest block: its start, type, length and records without keys.
    const int records = current ? kTypeCount : 6;
    // The smallest block takes 12 + 12 * 93 = 1128 bytes in the current form and 12 + 6 * 89 = 546
    // in the oldest one. Both version tests are needed, because the subtype came before the twelve
    // records.
    const int recordBytes = kRecordBytes - (store.GetFileVersion() >= kVersionSubType ? 0 : 4);
    const unsigned long long smallest = 12ull + static_cast<unsigned long long>(records) * recordBytes;
    if (count < 0)
        Damaged(store);
    // Checked before any block is made, so a count the rest of the store cannot hold ends here
    // instead of in a long run of allocations.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * smallest);
    for (int b = 0; b < count; ++b) {
        int start = 0;
        store >> start;
        auto& slot = m_blocks[start];
        // Two blocks with the same start share one entry, and the later one is loaded over the
        // earlier.
        if (!slot)
            slot = std::make_unique<Impl>();
        slot->load(store);
    }
}

// Finds the block covering an effect frame and rewrites frame to the frame inside the block
// (relative) or to the block's start. With blocks at 0 (length 10) and 30 (length 20), frame 35
// becomes 5 or 30, while frame 15 lies in a gap and gives null. On null, frame is unchanged. The
// block returned is not const, which lets const queries fill its caches.
FX_WeatherEffect::Impl* FX_WeatherEffect::implForFrame(int& frame, bool relative) const
{
    if (frame < 0 || frame >= m_duration)
        return nullptr;
    for (const auto& [start, block] : m_blocks) {
        // The map is sorted by start, so no later block can cover the frame. If two blocks
        // overlap, the one that starts first is found.
        if (start > frame)
            break;
        if (frame - start < block->length) {
            frame = relative ? frame - start : start;
            return block.get();
        }
    }
    return nullptr;
}

// Writes the block-relative frame through relative only when a block is found; callers that don't
// need it pass nothing.
WeatherData* FX_WeatherEffect::currentRecord(int frame, int* relative) const
{
    int f = frame;
    Impl* block = implForFrame(f, true);
    if (!block)
        return nullptr;
    if (relative)
        *relative = f;
    return &block->current();
}

bool FX_WeatherEffect::IsKeyFrame(int frame) const
{
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    // The first frame of a block always counts as a key: its values are the record's base, not an
    // entry in keyframes.
    return block && (rel == 0 || block->current().keyframes.count(rel));
}

// Lists (start, length) pairs in timeline order. Blocks starting at or after the effect's end are
// left out; the length of a block that runs past the end is given uncut.
std::vector<std::pair<int, int>> FX_WeatherEffect::getSequence() const
{
    std::vector<std::pair<int, int>> out;
    for (const auto& [start, block] : m_blocks) {
        if (start >= m_duration)
            break;
        out.emplace_back(start, block->length);
    }
    return out;
}

int FX_WeatherEffect::getSequenceLength() const
{
    return int(getSequence().size());
}

// The index counts only the blocks getSequence lists. On failure piece is left as it was.
bool FX_WeatherEffect::getSequenceComponent(int index, std::pair<int, int>& piece) const
{
    const auto sequence = getSequence();
    if (index < 0 || index >= int(sequence.size()))
        return false;
    piece = sequence[std::size_t(index)];
    return true;
}

void FX_WeatherEffect::AddKeyFrame(int frame)
{
    if (canAddKeyFrame(frame))
        addKeyframe(frame);
}

void FX_WeatherEffect::RemoveKeyFrame(int frame)
{
    if (canDeleteKeyFrame(frame))
        deleteKeyFrame(frame);
}

bool FX_WeatherEffect::canAddBlockAtFrame(int frame) const
{
    return frame >= 0 && frame < m_duration && !m_blocks.count(frame);
}

void FX_WeatherEffect::addBlockAtFrame(int frame)
{
    if (!canAddBlockAtFrame(frame))
        return;
    auto block = std::make_unique<Impl>();
    block->length = 1;
    if (m_category == eBlockbuster)
        block->type = eWallDestruction;
    // An equal start was ruled out above, so this is the next block after the frame. With blocks
    // at 0 and 40, a block added at 25 gets length 15; after the last block it gets 60, and
    // implForFrame cuts off whatever passes the effect's end.
    auto next = m_blocks.upper_bound(frame);
    block->length = next == m_blocks.end() ? 60 : next->first - frame;
    m_blocks[frame] = std::move(block);
}

void FX_WeatherEffect::deleteBlockAtFrame(int frame)
{
    int start = frame;
    // Turns any frame of the block into its start, which is the key to erase.
    if (implForFrame(start, false))
        m_blocks.erase(start);
}

bool FX_WeatherEffect::hasBlockAtFrame(int frame) const
{
    return implForFrame(frame, true) != nullptr;
}

int FX_WeatherEffect::blockLengthForFrame(int frame) const
{
    Impl* block = implForFrame(frame, true);
    return block ? block->length : 0;
}

// Length 0 is accepted, and the block then covers no frame. The scripts see the new length through
// their pointer, but frames already simulated do not, hence the clearing.
void FX_WeatherEffect::setBlockLength(int frame, int length)
{
    if (length < 0)
        return;
    if (Impl* block = implForFrame(frame, true)) {
        block->length = length;
        block->clearCaches();
    }
}

void FX_WeatherEffect::setWeatherType(int frame, int type)
{
    // A type outside the table would index past the scripts.
    if (type < 0 || type >= kTypeCount)
        return;
    if (Impl* block = implForFrame(frame, true)) {
        // Only the choice of record changes. The settings of the former type stay in theirs and
        // come back when that type is chosen again.
        block->type = type;
        block->clearCaches();
    }
}

int FX_WeatherEffect::weatherType(int frame) const
{
    Impl* block = implForFrame(frame, true);
    return block ? block->type : -1;
}

// Frame 0 of a block is refused, as its values live in the base; so is a frame that already has a
// key.
bool FX_WeatherEffect::canAddKeyFrame(int frame) const
{
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    return block && rel != 0 && !block->current().keyframes.count(rel);
}

bool FX_WeatherEffect::canDeleteKeyFrame(int frame) const
{
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    return block && rel != 0 && block->current().keyframes.count(rel);
}

bool FX_WeatherEffect::addKeyframe(int frame)
{
    if (!canAddKeyFrame(frame))
        return false;
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    FX_WeatherAnimatableData values;
    // Sampled before the key exists, so the new key holds the value the animation already had at
    // this frame. Inserting first would make the new, unset key take part in the result.
    block->current().getAnimatedValue(values, rel);
    block->current().keyframes[rel] = values;
    block->clearCaches();
    return true;
}

bool FX_WeatherEffect::deleteKeyFrame(int frame)
{
    if (!canDeleteKeyFrame(frame))
        return false;
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    block->current().keyframes.erase(rel);
    block->clearCaches();
    return true;
}

// Gives the settings as they apply at this frame. Without a block, type becomes -1 and data is not
// touched.
bool FX_WeatherEffect::dataForFrame(int frame, int& type, FX_WeatherEffectData& data) const
{
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    if (!block) {
        type = -1;
        return false;
    }
    type = block->type;
    const WeatherData& r = block->current();
    // Copies only the plain settings part of the record, not its simulation state.
    data = static_cast<const FX_WeatherEffectData&>(r);
    // Inside the block the copied base is replaced by the value interpolated for this frame; on
    // the first frame the base is already right.
    if (rel != 0)
        r.getAnimatedValue(data.base, rel);
    return true;
}

// The settings go to the record of the given type, which also becomes the block's type.
void FX_WeatherEffect::setDataForFrame(int frame, int type, const FX_WeatherEffectData& d)
{
    if (type < 0 || type >= kTypeCount)
        return;
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    if (!block)
        return;
    WeatherData& r = block->records[type];
    if (rel == 0) {
        static_cast<FX_WeatherEffectData&>(r) = d;
    } else {
        // Past the first frame, the settings that do not animate are still written for the whole
        // block. The animatable values go only into a key that exists at this frame; without one,
        // d.base is dropped and the record's base stays as it is.
        r.startFrame = d.startFrame;
        r.maxNumberOfParticles = d.maxNumberOfParticles;
        r.regionSize = d.regionSize;
        r.floorHeight = d.floorHeight;
        r.maxAge = d.maxAge;
        r.fadeWithAge = d.fadeWithAge;
        r.background = d.background;
        r.weatherSubType = d.weatherSubType;
        if (auto key = r.keyframes.find(rel); key != r.keyframes.end())
            key->second = d.base;
    }
    block->type = type;
    block->clearCaches();
}

std::vector<FX_AnimatedWeatherEffectData> FX_WeatherEffect::dataContainerForFrame(int frame) const
{
    std::vector<FX_AnimatedWeatherEffectData> out;
    if (Impl* block = implForFrame(frame, true))
        for (const auto& r : block->records)
            out.push_back(r.settings());
    return out;
}

void FX_WeatherEffect::setDataContainerForFrame(int frame, const std::vector<FX_AnimatedWeatherEffectData>& data)
{
    Impl* block = implForFrame(frame, true);
    if (!block)
        return;
    // A shorter list leaves the remaining records alone, and entries beyond the type count are
    // ignored.
    for (std::size_t i = 0; i < std::min<std::size_t>(kTypeCount, data.size()); ++i)
        block->records[i].assignSettings(data[i]);
    block->clearCaches();
}

void FX_WeatherEffect::resetDefaultValueForFrame(int frame)
{
    if (Impl* block = implForFrame(frame, true)) {
        // Only the current type goes back to its defaults; the other eleven records keep their
        // settings.
        block->current().initDefault(block->type);
        block->clearCaches();
    }
}

void FX_WeatherEffect::setPrecookedValueforFrame(int frame, int preset)
{
    Impl* block = implForFrame(frame, true);
    if (!block)
        return;
    // A negative preset changes no settings, though the caches are still cleared.
    if (preset >= 0)
        block->current().applyPreset(block->type, preset);
    block->clearCaches();
}

// For settings that hold for the whole block, so the frame serves only to find it. The last
// argument is the answer when no block covers the frame.
#define CVN_WEATHER_BASE_GETTER(Type, name, field, none)                                                               \
    Type FX_WeatherEffect::name(int frame) const                                                                       \
    {                                                                                                                  \
        const WeatherData* r = currentRecord(frame);                                                                   \
        return r ? r->field : none;                                                                                    \
    }
// Most fall back to zero here, but maxAge gives -1 and fadeWithAge gives true.
CVN_WEATHER_BASE_GETTER(int, startFrame, startFrame, 0)
CVN_WEATHER_BASE_GETTER(int, maxNumberOfParticles, maxNumberOfParticles, 0)
CVN_WEATHER_BASE_GETTER(VS_Vector, regionSize, regionSize, VS_Vector())
CVN_WEATHER_BASE_GETTER(double, floorHeight, floorHeight, 0.0)
CVN_WEATHER_BASE_GETTER(int, maxAge, maxAge, -1)
CVN_WEATHER_BASE_GETTER(bool, fadeWithAge, fadeWithAge, true)
CVN_WEATHER_BASE_GETTER(int, background, background, 0)
CVN_WEATHER_BASE_GETTER(int, weatherSubType, weatherSubType, 0)
#undef CVN_WEATHER_BASE_GETTER

#define CVN_WEATHER_ANIMATED_GETTER(Type, name, none)                                                                  \
    Type FX_WeatherEffect::name(int frame) const                                                                       \
    {                                                                                                                  \
        int rel = 0;                                                                                                   \
        const WeatherData* r = currentRecord(frame, &rel);                                                             \
        if (!r)                                                                                                        \
            return none;                                                                                               \
        FX_WeatherAnimatableData a;                                                                                    \
        r->getAnimatedValue(a, rel);                                                                                   \
        return a.name;                                                                                                 \
    }
CVN_WEATHER_ANIMATED_GETTER(int, intensity, 0)
CVN_WEATHER_ANIMATED_GETTER(double, particleScale, 0.0)
CVN_WEATHER_ANIMATED_GETTER(double, bouncyness, 0.0)
CVN_WEATHER_ANIMATED_GETTER(double, minSpeed, 0.0)
CVN_WEATHER_ANIMATED_GETTER(double, maxSpeed, 0.0)
CVN_WEATHER_ANIMATED_GETTER(VS_Vector, windDirection, VS_Vector())
#undef CVN_WEATHER_ANIMATED_GETTER

// Per-frame output.

bool FX_WeatherEffect::simulate(Impl& block, int start, int rel, CDopeSheetObj* scene, AS_DrawingLevelObj* level,
                                int levelStart) const
{
    WeatherData& r = block.current();
    try {
        // The script counts frames from the block's start, while the sprite frame is a position on
        // the level, so the block's start is added to levelStart.
        block.script().simulateUpTo(scene, r, rel, level, levelStart + start);
        return true;
    } catch (const PAPI::PError_t& e) {
        qDebug("particle effect: frame %d has no particles: %s", rel, e.what());
    } catch (const std::bad_alloc&) {
        qDebug("particle effect: frame %d has no particles: out of memory", rel);
    }
    // What was simulated cannot be trusted; the frame shows nothing.
    r.clearCache();
    // Leaves an empty entry, so the failed frame reads as simulated with no particles. It has to
    // come after the clearing, which would remove it.
    r.particleCache[rel];
    return false;
}

// Simulates the frame and marks it as the record's open frame, so that getParticleInfoForFrame can
// then be called for each particle without simulating again.
std::vector<ParticleInfo>& FX_WeatherEffect::checkFrame(Impl& block, int start, int rel, CDopeSheetObj* scene,
                                                       AS_DrawingLevelObj* level, int levelStart) const
{
    simulate(block, start, rel, scene, level, levelStart);
    WeatherData& r = block.current();
    std::vector<ParticleInfo>& particles = r.particleCache[rel];
    // The address is compared as well as the frame number, since the entry may have been dropped
    // and made anew. A mismatch also forgets the placements tied to the old entry.
    if (r.openFrame != rel || r.openParticles != &particles) {
        r.forgetOpenFrame();
        r.openFrame = rel;
        r.openParticles = &particles;
    }
    return particles;
}

int FX_WeatherEffect::getNumParticlesForFrame(CDopeSheetObj* scene, int frame, AS_DrawingLevelObj* level,
                                              int levelStart) const
{
    int start = frame;
    Impl* block = implForFrame(start, false);
    if (!block)
        return 0;
    return int(checkFrame(*block, start, frame - start, scene, level, levelStart).size());
}

// Returns a reference into the record's cache, or to a shared empty object when no block covers
// the frame.
const ParticlePlacements& FX_WeatherEffect::getPlacementsForFrame(CDopeSheetObj* scene, int frame,
                                                                  AS_DrawingLevelObj* level, int levelStart) const
{
    static const ParticlePlacements none;
    int start = frame;
    Impl* block = implForFrame(start, false);
    if (!block)
        return none;
    const int rel = frame - start;
    checkFrame(*block, start, rel, scene, level, levelStart);
    WeatherData& r = block->current();
    if (r.openFrame == rel && r.openPlacements)
        return *r.openPlacements;
    const ParticlePlacements& placed = placementsOf(*block, rel);
    // Making them may have dropped frames under the budget.
    if (r.openFrame == rel)
        r.openPlacements = &placed;
    return placed;
}

const ParticlePlacements& FX_WeatherEffect::placementsOf(Impl& block, int rel) const
{
    static const ParticlePlacements none;
    WeatherData& r = block.current();
    // Looked up without inserting, so that a frame never simulated does not come to look like an
    // empty one.
    const auto cached = r.particleCache.find(rel);
    if (cached == r.particleCache.end())
        return none;
    const std::vector<ParticleInfo>& particles = cached->second;
    ParticlePlacements& placed = r.placementCache[rel];
    // Reused as long as the counts agree. An empty result is made again each time, which costs
    // little with no particles to place.
    if (placed.size() == particles.size() && !placed.empty())
        return placed;
    placed.reset(particles.size());
    // With a life of one frame half of it is 0: particles keep their opacity.
    const int half = r.maxAge / 2;
    const bool fade = r.maxAge >= 1 && r.fadeWithAge && half > 0;
    FX_WeatherAnimatableData a;
    r.getAnimatedValue(a, rel);
    ParticleScript& script = block.script();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        double& opacity = placed.opacities[i];
        if (fade && particles[i].age > float(half))
            opacity = 1.0 - double(int(particles[i].age) - half) / double(half);
        placed.shown[i] = script.getParticleInfo(r, particles, int(i), placed.placements[i], placed.sprites[i],
                                                 a.particleScale, opacity, rel);
    }
    // Done last, as this may drop cached frames to stay within the budget; callers therefore test
    // openFrame again afterwards.
    r.notePlacedFrame(rel);
    return placed;
}

// Meant for a loop over the particles after getNumParticlesForFrame: the first call places all of
// them and later calls only read. A hidden particle gives false with its opacity set but placement
// and spriteIndex untouched.
bool FX_WeatherEffect::getParticleInfoForFrame(CDopeSheetObj* scene, int frame, const VS_Matrix&, int i,
                                               VS_Matrix& placement, int& spriteIndex, double& opacity,
                                               AS_DrawingLevelObj* level, int levelStart) const
{
    int start = frame;
    Impl* block = implForFrame(start, false);
    if (!block)
        return false;
    const int rel = frame - start;
    WeatherData& r = block->current();
    const ParticlePlacements* placed = nullptr;
    if (r.openFrame == rel && r.openParticles) {
        if (!r.openPlacements) {
            placed = &placementsOf(*block, rel);
            // Making them may have dropped frames under the budget.
            if (r.openFrame == rel)
                r.openPlacements = placed;
        } else {
            placed = r.openPlacements;
        }
    } else {
        // The frame was not opened, so it is simulated here. It is not marked as open, and a later
        // call comes through this branch again.
        simulate(*block, start, rel, scene, level, levelStart);
        placed = &placementsOf(*block, rel);
    }
    // Set before the range test, so an index out of range still leaves a defined opacity.
    opacity = 1.0;
    if (i < 0 || std::size_t(i) >= placed->size())
        return false;
    const std::size_t k = std::size_t(i);
    opacity = placed->opacities[k];
    if (!placed->shown[k])
        return false;
    placement = placed->placements[k];
    spriteIndex = placed->sprites[k];
    return true;
}

// Background 0 means none, and then no output is written.
bool FX_WeatherEffect::getBackgroundInfoForFrame(int frame, const VS_Matrix&, VS_Matrix& placement, int& background,
                                                 double& opacity) const
{
    const WeatherData* r = currentRecord(frame);
    if (!r || r->background == 0)
        return false;
    opacity = 1.0;
    placement.IdentityMatrix();
    background = r->background;
    return true;
}

void FX_WeatherEffect::getBoxForFrame(int frame, VS_Vector& low, VS_Vector& high) const
{
    int rel = frame;
    Impl* block = implForFrame(rel, true);
    if (!block)
        return;
    block->script().getBox(block->current(), low, high);
    // The script answers in engine units, so each axis is scaled by its own factor. Without a
    // block, low and high keep the caller's values.
    const double* k = converterFactors();
    low = VS_Vector(float(low.x * k[0]), float(low.y * k[1]), float(low.z * k[2]));
    high = VS_Vector(float(high.x * k[0]), float(high.y * k[1]), float(high.z * k[2]));
}

// Gathers what the sprite lookups of one frame share, so that many particles need only one search.
// The result points into the block and its caches and is good only while those stay unchanged.
FX_WeatherEffect::FrameSprites FX_WeatherEffect::spritesForFrame(AS_DrawingLevelObj* level, int frame,
                                                                 int levelStart) const
{
    FrameSprites out;
    int start = frame;
    Impl* block = implForFrame(start, false);
    if (!block)
        return out;
    const int rel = frame - start;
    WeatherData& r = block->current();
    out.block = block;
    out.record = &r;
    out.level = level;
    out.levelStart = levelStart;
    out.blockStart = start;
    if (level) {
        const long first = long(levelStart) + start;
        // The run starts at levelStart plus the block's start and ends at the first missing
        // drawing: with levelStart 10 and start 5, drawings at 15, 16 and 17 and none at 18 give a
        // count of 3. The test for 0 keeps a negative position from being cast to a huge unsigned
        // one.
        const long end = std::max<long>(long(level->GetCells().size()), first + block->length);
        while (first + out.count < end && first + out.count >= 0 && level->GetDrawing(unsigned(first + out.count)))
            ++out.count;
    } else {
        out.palettes = getSpritePaletteList();
        // Without a level, the sprites come from the collection for the block's type and subtype,
        // and only then are palettes set here.
        out.collection = &getSpriteCollection(block->type, r.weatherSubType);
        out.count = int(out.collection->size());
    }
    // Looked up, not made: an empty entry would pass for a simulated frame.
    out.particles = r.openFrame == rel ? r.openParticles : nullptr;
    if (!out.particles) {
        const auto cached = r.particleCache.find(rel);
        if (cached != r.particleCache.end())
            out.particles = &cached->second;
    }
    return out;
}

GR_DrawingObj* FX_WeatherEffect::FrameSprites::spriteOf(int particle) const
{
    // The count test matters because scripts by default pick sprite data % count, which must not
    // divide by 0.
    if (!block || !particles || count == 0 || particle < 0 || std::size_t(particle) >= particles->size())
        return nullptr;
    return block->script().getSpriteDrawing(*record, *particles, count, particle, level, collection, levelStart,
                                            blockStart);
}

// Batch form of spriteOf. With no block, particles or sprites, every slot of out is set to null;
// otherwise the indices in which go to the script as they are, so they must lie within the
// particles.
void FX_WeatherEffect::FrameSprites::spritesOf(std::int32_t const* which, std::size_t n, GR_DrawingObj** out) const
{
    if (!block || !particles || count == 0) {
        std::fill(out, out + n, nullptr);
        return;
    }
    block->script().getSpriteDrawings(*record, *particles, count, which, n, out, level, collection, levelStart,
                                      blockStart);
}

GR_DrawingObj* FX_WeatherEffect::getSpriteForParticleAtFrame(CGraphicOps&, AS_DrawingLevelObj* level, int particle,
                                                             int frame, CM_PaletteList*& palettes,
                                                             int levelStart) const
{
    const FrameSprites sprites = spritesForFrame(level, frame, levelStart);
    palettes = sprites.palettes;
    return sprites.spriteOf(particle);
}

GR_DrawingObj* FX_WeatherEffect::getSpriteForBackgroundAtFrame(CGraphicOps&, int background, int frame,
                                                               CM_PaletteList*& palettes) const
{
    if (background <= 0 || frame < 0 || frame >= m_duration)
        return nullptr;
    if (!currentRecord(frame))
        return nullptr;
    palettes = getSpritePaletteList();
    // palettes is already set by now, even if there turn out to be no backgrounds and null is
    // returned.
    std::vector<GR_VectorDrawingObj*>& skies = getSpriteCollection(kBackgroundCollection, 0);
    if (!palettes || skies.empty())
        return nullptr;
    // Backgrounds count from 1 and wrap around: with three in the collection, number 4 gives the
    // first again.
    return skies[std::size_t((background - 1) % int(skies.size()))];
}

namespace {
// Adapts createEffectForCategory to the plain function the factory takes, returning the effect as
// its base type.
FX_Base* MakeParticleEffect(int category)
{
    return FX_WeatherEffect::createEffectForCategory(category);
}
} // namespace

// Until this has run, the factory has not been given this maker for particle effects.
void FX_InstallParticleEffects()
{
    FX_Factory::GetInstance()->SetParticleMaker(&MakeParticleEffect);
}
