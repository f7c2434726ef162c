/*
 * Holds texture images, ties each to a canvas object, and reads and writes them with the project.
 * A texture colour keeps a version per style; a version is a tiling flag plus a counted pointer to
 * shared data, which owns the bitmap and the canvas id. Tiling and deformability live in the
 * versions and colours and are passed on to the canvas register, which may be absent. Storing puts
 * the pixels either into a file of the project's texture folder or inline in the stream, and
 * loading follows the flag written with them.
 */
#include "Service/Color/CM_Texture.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Color/CM_ColorVersion_p.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_FileProblems.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ColorSpace.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

#include <utility>

CVN_REGISTER_STORED_CLASS(CM_ShareTextureData, "CM_ShareTextureData", CM_ShareTextureData::kTypeId)
CVN_REGISTER_STORED_CLASS(CM_Texture, "CM_Texture", CM_Texture::kTypeId)

template class CM_ColorVersion<CM_TextureData>;

namespace {

constexpr unsigned kPlaceholderSide = 32;
// The display bitmap that GetDisplayBmp16x16 asks for has this side, 32 pixels and not 16.
constexpr int kSmallDisplaySide = 32;
constexpr int kLargeDisplaySide = 64;
// Part of the project's layout on disk: Store and Load both build their paths from it, so another
// name would no longer find files already saved.
char const* const kTexturesFolder = "Textures";

// The folder of the open project; empty when there is none.
PL_FileSpec ProjectRoot()
{
    return BM_QVXBitmap::GetProjectFolder();
}

VS_CanvasObjRegisterIntrf* Register()
{
    // Null while no register is installed, so callers test it before use.
    return VS_CanvasObjRegisterIntrf::_instance;
}

} // namespace

// ---- shared texture data

CM_ShareTextureData::CM_ShareTextureData()
    : m_bitmap(std::make_unique<BM_QVXBitmap>())
    , m_canvasObjId(VS_CanvasObjIdFriend::GetUniqueId())
{}

CM_ShareTextureData::CM_ShareTextureData(PL_FileSpec const& file)
    : CM_ShareTextureData()
{
    BM_Bitmap* bitmap = BM_System::GetInstance()->Load(file, 0, false);
    // A file that yields no bitmap gets the placeholder, so the texture still has something to
    // draw.
    m_bitmap->Assign(bitmap ? bitmap : CreatePlaceholder());
    RegisterCanvasObj();
}

CM_ShareTextureData::CM_ShareTextureData(BM_Bitmap* bitmap)
    : m_bitmap(std::make_unique<BM_QVXBitmap>(bitmap))
    , m_canvasObjId(VS_CanvasObjIdFriend::GetUniqueId())
{
    RegisterCanvasObj();
}

// Refers to a canvas object that belongs to someone else: nothing is registered here, and the
// cleared ownership flag makes the destructor leave that object alone.
CM_ShareTextureData::CM_ShareTextureData(VS_CanvasObjId const& id)
    : m_bitmap(std::make_unique<BM_QVXBitmap>())
    , m_canvasObjId(id)
    , m_ownsCanvasObj(false)
{}

CM_ShareTextureData::~CM_ShareTextureData()
{
    // The destructor body runs before the members are destroyed, so the canvas objects go while
    // the bitmap they were registered with still exists.
    if (m_ownsCanvasObj && Register())
        Register()->DestroyAllCanvasObj(m_canvasObjId);
}

// Runs once the bitmap is in place: from the file and bitmap constructors and at the end of Load.
// The default constructor does not register, since it has no picture yet.
void CM_ShareTextureData::RegisterCanvasObj()
{
    if (Register())
        Register()->AddTextureCanvasObj(m_canvasObjId, m_bitmap.get());
}

BM_QVXBitmap* CM_ShareTextureData::GetBitmap()
{
    return m_bitmap.get();
}

void CM_ShareTextureData::SetTile(bool tile)
{
    if (Register())
        Register()->SetTile(m_canvasObjId, tile);
}

BM_PixelMap<BM_PixelRgba32>* CM_ShareTextureData::CreatePlaceholder()
{
    auto* map = new BM_PixelMap<BM_PixelRgba32>(kPlaceholderSide, kPlaceholderSide, BM_OwnerPersData{true, false});
    BM_Bitmap::BufferRef reference;
    map->GetPixelBuffer().GetRef(reference, true);
    const unsigned half = kPlaceholderSide / 2;
    for (unsigned y = 0; y < kPlaceholderSide; ++y)
        for (unsigned x = 0; x < kPlaceholderSide; ++x) {
            // Red where x and y lie in the same half, which gives a two by two check: (0, 0) and
            // (20, 20) are red, (20, 0) and (0, 20) fully transparent white.
            const bool red = (x < half) == (y < half);
            *map->GetPixelAt(x, y) = red ? BM_PixelRgba32{255, 0, 0, 255} : BM_PixelRgba32{255, 255, 255, 0};
        }
    return map;
}

UT_String CM_ShareTextureData::TextureFileName(UT_String const& storedName)
{
    // The name comes from the project file: only a name inside the
    // "Textures" folder is ever looked up.
    UT_String name = storedName;
    // Both separators must count whatever platform wrote the name, so backslashes are turned
    // first: "..\art\wood.png" becomes "../art/wood.png", and the cut after the last slash leaves
    // "wood.png".
    for (char16_t& unit : name)
        if (unit == u'\\')
            unit = u'/';
    const std::size_t slash = name.find_last_of(u'/');
    if (slash != UT_String::npos)
        name = name.substr(slash + 1);
    // These two have no slash to cut at but would name a folder. The empty result, also given for
    // a name ending in a slash, makes Load skip the file.
    if (name == UT_String(".") || name == UT_String(".."))
        return UT_String();
    return name;
}

void CM_ShareTextureData::Store(CPersistentStore& store) const
{
    const PL_FileSpec root = ProjectRoot();
    qCDebug(cvnDiagnostics).noquote() << "CM_ShareTextureData::Store" << ('"' + root.GetFilePath().ToQString() + '"');
    // Without a project folder there is nowhere to put the file: such a
    // store keeps the bitmap inline, as its flag says. Inline means the
    // pixels themselves, so that palette files and copies carry them to
    // where the cache files are not.
    const bool inFolder = !store.IsStream1File() && root.IsValid();
    // Load reads this flag first to know whether a file name or the pixels follow.
    store << inFolder;
    if (!inFolder) {
        m_bitmap->StoreInline(store);
        return;
    }
    UT_String name;
    // The name comes from the file the pixels already have, in the project if there is one, else
    // the temporary file. Without a bitmap, a name that Load could not read is written back, so
    // saving a project with a missing texture does not lose the reference.
    if (BM_Bitmap* bitmap = m_bitmap->GetBitmap()) {
        BM_Bitmap::Buffer const& pixels = bitmap->GetPixelBuffer();
        UT_String path = pixels.GetProjectFilePath();
        if (path.empty())
            path = pixels.GetTemporaryFilePath();
        name = PL_FileSpec(path).GetName(true);
    } else if (!m_unreadName.empty()) {
        // Named as it was, its file left as it is.
        store << m_unreadName;
        return;
    }
    // With no name there is no file to write, but the empty name is still stored, because Load
    // expects a string after a true flag.
    if (!name.empty()) {
        PL_FileSpec folder(root);
        folder.Add(UT_String(kTexturesFolder));
        // The folder has to be there before the bitmap is saved into it.
        folder.CreateFolder();
        PL_FileSpec file(folder);
        file.Add(name);
        qCDebug(cvnDiagnostics).noquote() << "CM_ShareTextureData::Store" << file.GetFilePath().ToQString();
        m_bitmap->Save(file);
    }
    store << name;
}

void CM_ShareTextureData::Load(CPersistentStore& store)
{
    // Streams before version 58 have no flag: at 57 the bitmap follows at once, at 58 the flag is
    // read first.
    if (store.GetFileVersion() < CM_StreamVersions::kTextureFolder) {
        m_bitmap->Load(store);
    } else {
        const PL_FileSpec root = ProjectRoot();
        qCDebug(cvnDiagnostics).noquote()
            << "CM_ShareTextureData::Load" << ('"' + root.GetFilePath().ToQString() + '"');
        bool inFolder = false;
        store >> inFolder;
        if (inFolder) {
            UT_String stored;
            store >> stored;
            const UT_String name = TextureFileName(stored);
            // The name has been taken from the stream before this test, so skipping the bitmap
            // leaves the stream at the right place for what follows.
            if (!CPersistentStore::_doNotLoadProjectBitmap && !name.empty()) {
                if (root.IsValid()) {
                    PL_FileSpec file(root);
                    file.AddToFolder(UT_String(kTexturesFolder));
                    file.AddToFolder(name);
                    // Cleared before each attempt, so that a successful load drops the name left
                    // by an earlier failure. Store relies on it only while there is no bitmap.
                    m_unreadName = UT_String();
                    if (!m_bitmap->Load(file, true, false, UT_String())) {
                        m_unreadName = name;
                        // A file that exists but cannot be loaded is noted as damaged, one that is
                        // not there as missing; loading goes on in both cases.
                        DB_FileProblems::Note(file, file.IsFile() ? DB_FileProblems::Kind::eDamaged
                                                                  : DB_FileProblems::Kind::eMissing);
                    }
                } else {
                    // Nothing is looked up relative to the working folder.
                    m_bitmap->Assign(CreatePlaceholder());
                }
            }
        } else {
            m_bitmap->Load(store);
        }
    }
    // Every branch ends here, even when no bitmap was read, so that the canvas id is known to the
    // register before the tiling and deformable flags are set for it.
    RegisterCanvasObj();
}

void CM_ShareTextureData::InitDisplayBmp()
{
    // Made on the first request and then kept. An empty bitmap leaves both invalid, so a later
    // call tries again.
    if (m_smallDisplay.IsValid() || m_largeDisplay.IsValid() || m_bitmap->GetSize() == 0)
        return;
    m_smallDisplay = GetThumbnail(kSmallDisplaySide, kSmallDisplaySide);
    m_largeDisplay = GetThumbnail(kLargeDisplaySide, kLargeDisplaySide);
}

PL_Bitmap CM_ShareTextureData::GetThumbnail(int width, int height) const
{
    PL_Bitmap display = PL_Bitmap::CreateDisplayBitmap(unsigned(width), unsigned(height), PL_Bitmap::Depth(24));
    BM_Bitmap const* bitmap = m_bitmap->GetBitmap();
    // Without a source bitmap the caller gets the fresh display bitmap with nothing drawn into it.
    if (!bitmap || !display.IsValid())
        return display;
    BM_PixelMap<BM_PixelBgra32> resized(unsigned(width), unsigned(height), BM_OwnerPersData{true, false});
    BM_Util::Resize(*bitmap, unsigned(width), unsigned(height), resized);
    ApplyAlpha(resized, display);
    return display;
}

// The 24-bit target has no alpha channel, so each pixel is blended with a white background before
// it is drawn.
void CM_ShareTextureData::ApplyAlpha(BM_PixelMap<BM_PixelBgra32> const& pixels, PL_Bitmap& target) const
{
    PL_DeviceContextSimple context;
    context.Create(target);
    BM_Bitmap::BufferRef reference;
    pixels.GetPixelBuffer().GetRef(reference, true);
    // All three channels are equal, so the value is white in either channel order.
    const unsigned long white = 0xFFFFFF;
    for (unsigned y = 0; y < pixels.GetHeight(); ++y)
        for (unsigned x = 0; x < pixels.GetWidth(); ++x) {
            BM_PixelBgra32 const& p = *pixels.GetPixelAt(x, y);
            unsigned long blended = 0;
            BlendColor(white, CM_Rgba(p.r, p.g, p.b, p.a), blended);
            context.DrawPoint(UT_Point(int(x), int(y)), blended);
        }
}

CPersistentStore& operator>>(CPersistentStore& store, UT_SharedPtr<CM_ShareTextureData>& data)
{
    // The shared-object form is read here rather than through the store:
    // an object of another class written whole in its place would belong
    // to nobody, and deleting it could free objects that later references
    // of the stream name. Writers never put one there, so it is refused.
    short marker = 0;
    store >> marker;
    DB_RegisterObjList& registered = store.RegisteredObjects();
    // Zero means a reference by number to an object read earlier in the stream; any other marker
    // means the object itself follows. A number that leads to an object of another class gives
    // null data.
    if (marker == 0) {
        unsigned int number = 0;
        store >> number;
        data = dynamic_cast<CM_ShareTextureData*>(registered.GetRegisteredPersistent(number));
        return store;
    }
    // Owned here until its class is known, so the throw below deletes a refused object.
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* loaded = dynamic_cast<CM_ShareTextureData*>(object.get());
    if (!loaded)
        CM_StreamVersions::ThrowUnexpectedData(store);
    // Ownership passes from the unique pointer to the counted one; keeping both would delete the
    // object twice. Registering comes after the class check, so a refused object is not entered,
    // and later references can find this one.
    object.release();
    registered.RegisterLoad(static_cast<CPersistentObjBase*>(loaded));
    data = loaded;
    return store;
}

// ---- one style version

CM_TextureData::CM_TextureData(PL_FileSpec const& file, bool tile)
    : m_data(new CM_ShareTextureData(file))
    , m_tile(tile)
{
    // The register keeps tiling by canvas id, so it must be told besides the flag kept in this
    // version.
    m_data->SetTile(tile);
}

CM_TextureData::CM_TextureData(BM_Bitmap* bitmap, bool tile)
    : m_data(new CM_ShareTextureData(bitmap))
    , m_tile(tile)
{
    m_data->SetTile(tile);
}

CM_TextureData::CM_TextureData(UT_SharedPtr<CM_ShareTextureData> data, bool tile)
    : m_data(std::move(data))
    , m_tile(tile)
{}

void CM_TextureData::ChangeTexture(PL_FileSpec const& file)
{
    // Makes new data instead of altering the old, so other versions that share the old data keep
    // their texture.
    m_data = new CM_ShareTextureData(file);
}

void CM_TextureData::SetTiling(bool tile)
{
    // The flag is kept even without data, so it is still stored with the version.
    m_tile = tile;
    if (m_data)
        m_data->SetTile(tile);
}

VS_CanvasObjId CM_TextureData::GetCanvasId() const
{
    return m_data ? m_data->GetCanvasObjId() : VS_CanvasObjId();
}

BM_Bitmap* CM_TextureData::GetBitmap() const
{
    return m_data ? m_data->GetBitmap()->GetBitmap() : nullptr;
}

PL_Bitmap CM_TextureData::GetDisplayBmp64x64() const
{
    if (!m_data)
        return PL_Bitmap();
    // The display bitmaps are made on demand, so this must come before either one is fetched.
    m_data->InitDisplayBmp();
    return m_data->GetLargeDisplayBmp();
}

PL_Bitmap CM_TextureData::GetDisplayBmp16x16() const
{
    if (!m_data)
        return PL_Bitmap();
    m_data->InitDisplayBmp();
    return m_data->GetSmallDisplayBmp();
}

CPersistentStore& operator<<(CPersistentStore& store, CM_TextureData const& data)
{
    store << data.m_tile;
    // Goes through the store's registered objects because several versions may share one data
    // object; the shared-data operator above reads this form.
    store.StoreRegisteredObj(data.m_data.get());
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, CM_TextureData& data)
{
    store >> data.m_tile >> data.m_data;
    // Tiling is stored with the version and not with the shared data, so the register can be told
    // only once both have been read.
    if (data.m_data)
        data.m_data->SetTile(data.m_tile);
    return store;
}

// ---- texture colours

CM_Texture::CM_Texture() = default;

CM_Texture::CM_Texture(CM_StyleId const& style, UT_String const& name, PL_FileSpec const& file, bool tile)
    : CM_ColorVersion<CM_TextureData>(name, -1, false)
{
    GetVersion(style) = CM_TextureData(file, tile);
}

CM_Texture::CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile)
    : CM_ColorVersion<CM_TextureData>(name, -1, false)
{
    GetVersion(style) = CM_TextureData(bitmap, tile);
}

// Takes the colour id from the caller, where the constructors above pass -1.
CM_Texture::CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile, long long id)
    : CM_ColorVersion<CM_TextureData>(name, id, true)
{
    GetVersion(style) = CM_TextureData(bitmap, tile);
}

CM_Texture::~CM_Texture() = default;

void CM_Texture::Store(CPersistentStore& store) const
{
    CM_ColorVersion<CM_TextureData>::Store(store);
}

void CM_Texture::Load(CPersistentStore& store)
{
    CM_ColorVersion<CM_TextureData>::Load(store);
    // Looks redundant but is needed: the base class restores the flag in the colour only, and
    // setting it again passes it to the canvas object of each loaded version.
    SetDeformable(IsDeformable());
}

void CM_Texture::SetDeformable(bool deformable)
{
    // The colour keeps the flag even when there is no register to tell.
    CM_ColorVersion<CM_TextureData>::SetDeformable(deformable);
    if (!Register())
        return;
    // Versions without shared data have no canvas object and are passed over.
    for (auto const& [style, version] : GetVersions())
        if (version.GetSharedData())
            Register()->SetDeformable(version.GetCanvasId(), deformable);
}

void CM_Texture::ModifyColor(CM_StyleId const& target, CM_StyleId const& source, CM_Texture const& other)
{
    // Copies the tiling flag and the pointer, not the pixels: both versions then use one bitmap
    // and one canvas id. When the other colour lacks the source style, the target stays as it was.
    if (CM_TextureData const* version = other.FindVersion(source))
        GetVersion(target) = *version;
}

void CM_Texture::SetTiling(CM_StyleId const& style, bool tile)
{
    GetVersion(style).SetTiling(tile);
}

void CM_Texture::ChangeTexture(CM_StyleId const& style, PL_FileSpec const& file)
{
    GetVersion(style).ChangeTexture(file);
}

bool CM_Texture::IsTile(CM_StyleId const& style) const
{
    CM_TextureData const* version = FindVersion(style);
    // A missing style answers with the flag of a default version, so that default is defined in
    // one place.
    return version ? version->IsTile() : CM_TextureData().IsTile();
}

VS_CanvasObjId CM_Texture::GetCanvasObjId(CM_StyleId const& style) const
{
    CM_TextureData const* version = FindVersion(style);
    // Reading goes through FindVersion, so asking for an unknown style gives a default id and adds
    // no version.
    return version ? version->GetCanvasId() : VS_CanvasObjId();
}

BM_Bitmap* CM_Texture::GetBitmap(CM_StyleId const& style) const
{
    CM_TextureData const* version = FindVersion(style);
    return version ? version->GetBitmap() : nullptr;
}

PL_Bitmap CM_Texture::GetDisplayBmp64x64(CM_StyleId const& style) const
{
    CM_TextureData const* version = FindVersion(style);
    return version ? version->GetDisplayBmp64x64() : PL_Bitmap();
}

PL_Bitmap CM_Texture::GetDisplayBmp16x16(CM_StyleId const& style) const
{
    CM_TextureData const* version = FindVersion(style);
    return version ? version->GetDisplayBmp16x16() : PL_Bitmap();
}
