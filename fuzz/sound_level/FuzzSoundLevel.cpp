// Sound-level bodies and sound clip records of outside streams. The first
// input byte picks the file version; the second what is read: bit 0 a clip
// record (else a typed object through the registry, sound levels among
// them), bit 1 a stream-1 store. The current project holds one sound,
// "tone.wav", that records may name. What loads is queried and written
// again.

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/SE_SoundBuffer.h"

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first input byte is taken modulo these seven entries: 9 gives 9 % 7 = 2 and so version 74.
// The seeds carry index 0, so the first entry decides how they are read, and reordering the list
// changes what a kept input means.
constexpr int kVersions[] = {76, 75, 74, 37, 36, 32, 31};

CAnimationSetObj* s_project = nullptr;
UT_SharedPtr<SE_SoundData> s_tone;

// Each entry point calls this, because the seed writer may run without the initializer. The
// project is built once and shared by all inputs, so the guard must stay.
void MakeProject()
{
    if (s_project)
        return;
    CvnFuzz::EnsureApplication();
    s_project = new CAnimationSetObj();
    s_project->SettingsChanged(24, 640, 480);
    CAnimationSetObj::s_pAS = s_project;
    // 4000 samples at 8000 Hz on one channel make half a second of constant level.
    const std::vector<unsigned char> wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
    s_tone = s_project->GetSoundFileManager()->CreateWithPtr(UT_String("tone.wav"), wav.data(),
                                                             static_cast<unsigned long>(wav.size()), false);
}

std::string Bytes(const DB_MemFile& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

// Mirrors the reader's layout: byte 0 the version index, byte 1 the choice bits, the body from
// byte 2.
std::string Seed(int versionIndex, int what, const std::string& body)
{
    return std::string(1, char(versionIndex)) + std::string(1, char(what)) + body;
}

void Exercise(AS_SoundLevel& level, bool stream1)
{
    std::vector<SE_SoundBufferIntrf*> buffers;
    level.GetBuffers(buffers);
    if (level.Range() < 0)
        CvnFuzz::Fail("a sound level ends before it starts");
    AS_SoundCol col;
    level.CollectSound(col, false, 0);
    // Clips whose sound did not load play nothing; the others one element each.
    const auto playing = std::count_if(buffers.begin(), buffers.end(), [](auto* b) { return b != nullptr; });
    // A null buffer stands for a clip without sound: three buffers with one null must give two
    // elements.
    if (col.size() != std::size_t(playing))
        CvnFuzz::Fail("the collection does not hold one element per playing clip");
    // The stored bytes are not compared with anything; writing only has to run through.
    DB_MemFile out;
    CPersistentStore store(&out, stream1);
    store.StoreObject(&level);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeProject();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    MakeProject();
    const bool clip = (data[1] & 1) != 0;
    const bool stream1 = (data[1] & 2) != 0;
    DB_MemFile mem;
    mem.Write(data + 2, size - 2);
    // Writing leaves the position behind the last byte, so the reader has to be put back to the
    // start.
    mem.Seek(0);
    CPersistentStore store(&mem, stream1);
    store.SetFileVersion(kVersions[data[0] % std::size(kVersions)]);
    // A DB_Exception is the reader's ordinary refusal of a bad body. Anything else thrown leaves
    // the function and counts as a finding.
    try {
        if (clip) {
            AS_DopeSheetSoundCell cell;
            store >> cell;
            std::unique_ptr<SE_SoundBufferIntrf> buffer(cell.GetSoundBuffer());
            DB_MemFile out;
            CPersistentStore again(&out, stream1);
            // This store is not given the input's version, so an old record is written in the
            // store's own default form.
            again << cell;
            cell.GetExposureSymbole(0, 24);
        } else {
            // The stream names the type to build. Other types, and null, are let go after loading;
            // only a sound level is exercised.
            std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
            if (auto* level = dynamic_cast<AS_SoundLevel*>(object.get()))
                Exercise(*level, stream1);
        }
    } catch (const DB_Exception&) {
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    MakeProject();
    const std::string dir = folder;
    for (bool stream1 : {false, true}) {
        std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String("Sound"), 2001));
        level->Import(s_tone, 0);
        level->Import(s_tone, 20);
        DB_MemFile mem;
        CPersistentStore store(&mem, stream1);
        store.StoreObject(level.get());
        CvnFuzz::WriteFile(dir + (stream1 ? "/level-stream1" : "/level"), Seed(0, stream1 ? 2 : 0, Bytes(mem)));

        DB_MemFile clipMem;
        CPersistentStore clipStore(&clipMem, stream1);
        // Needs at least one cell, which the two imports above provide.
        clipStore << level->GetCells().front();
        CvnFuzz::WriteFile(dir + (stream1 ? "/clip-stream1" : "/clip"), Seed(0, stream1 ? 3 : 1, Bytes(clipMem)));
    }
    return 0;
}
