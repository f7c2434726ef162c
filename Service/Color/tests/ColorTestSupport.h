#pragma once

// Helpers of the colour tests: a recording canvas framework with the
// colour register installed over it, byte strings, and typed-object round
// trips through a memory store.

#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_StyleId.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline CM_Rgba const kBlack(0, 0, 0, 255);
inline CM_Rgba const kWhite(255, 255, 255, 255);
inline CM_Rgba const kRed(255, 0, 0, 255);
inline CM_Rgba const kBlue(0, 0, 255, 255);

inline CM_StyleId Style(std::int64_t id)
{
    return CM_StyleId::FromValue(id);
}

// "79 00 ff" -> {0x79, 0x00, 0xff}; spaces and line breaks are ignored.
inline Bytes Hex(std::string const& text)
{
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        out.push_back(std::uint8_t(std::stoul(byte, nullptr, 16)));
    return out;
}

inline Bytes operator+(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shaders the colour model asked for, in order; the register sends them to
// the canvas-object manager.
class RecordingFramework : public VS_Framework
{
public:
    VS_GradientShader* CreateGradientShader(CM_Color* color) override
    {
        gradients.push_back(color);
        return new VS_GradientShader(color);
    }
    VS_TextureShader* CreateTextureShader(BM_QVXBitmap* bitmap) override
    {
        textures.push_back(bitmap);
        return new VS_TextureShader(bitmap);
    }

    std::vector<CM_Color*> gradients;
    std::vector<BM_QVXBitmap*> textures;
};

// Installs the colour register over a recording framework for one test.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRegister = VS_CanvasObjRegisterIntrf::_instance;
        m_previousFramework = VS_Framework::m_pInst;
        CM_ColorCanvasObjRegisterImplementation::Install();
        VS_Framework::m_pInst = &framework;
    }
    void TearDown() override
    {
        VS_Framework::m_pInst = m_previousFramework;
        VS_CanvasObjRegisterIntrf::_instance = m_previousRegister;
    }

    template <class S>
    static S* ShaderOf(VS_CanvasObjId id)
    {
        return dynamic_cast<S*>(VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f).get());
    }

    RecordingFramework framework;

private:
    VS_CanvasObjRegisterIntrf* m_previousRegister = nullptr;
    VS_Framework* m_previousFramework = nullptr;
};

struct StoreOptions
{
    int version = CPersistentStore::kCurrentVersion;
    bool stream1 = false;
    bool comic = false;
};

inline Bytes BytesOf(DB_MemFile const& mem)
{
    return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

// The object as a typed object (type id, then its body).
inline Bytes StoreTyped(CPersistentObjBase const& object, StoreOptions options = {})
{
    DB_MemFile mem;
    CPersistentStore store(&mem, options.stream1);
    store.SetFileVersion(options.version);
    store.comicSource = options.comic;
    store.StoreObject(&object);
    return BytesOf(mem);
}

// A new object of the stored type, checked to be a T; every byte must be read.
template <class T>
std::unique_ptr<T> LoadTyped(Bytes const& bytes, StoreOptions options = {})
{
    DB_MemFile mem;
    mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    CPersistentStore store(&mem, options.stream1);
    store.SetFileVersion(options.version);
    store.comicSource = options.comic;
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    EXPECT_EQ(mem.BytesLeft(), 0) << "bytes left unread";
    auto* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr);
    if (typed)
        object.release();
    return std::unique_ptr<T>(typed);
}

// Every cut of the bytes fails to load with the persistence error.
template <class T>
void ExpectEveryCutFails(Bytes const& bytes, StoreOptions options = {})
{
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        DB_MemFile mem;
        mem.Write(bytes.data(), static_cast<unsigned long>(n));
        CPersistentStore store(&mem, options.stream1);
        store.SetFileVersion(options.version);
        store.comicSource = options.comic;
        EXPECT_THROW(std::unique_ptr<CPersistentObjBase>(store.LoadDynamic()), DB_Exception) << "cut at " << n;
    }
}

// A palette whose styles are the given ids (loaded from a stream, which is
// the only way to give styles fixed ids).
inline std::unique_ptr<CM_Palette> PaletteWithStyles(std::vector<std::int64_t> const& ids, unsigned current = 0)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store << UT_String("P") << UT_Id(5) << current << static_cast<unsigned int>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        store << static_cast<unsigned int>(i) << UT_String("S") << UT_Id::FromInt64(ids[i]);
    store << false << 0u;
    mem.Reset();
    auto palette = std::make_unique<CM_Palette>();
    palette->Load(store);
    return palette;
}
