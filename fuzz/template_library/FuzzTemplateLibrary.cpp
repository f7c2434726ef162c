// A template library from outside: the first byte picks the reader. 0 (mod 4):
// the bytes are a catalogue file, read as the template manager reads one
// (`CDatabaseManager::LoadTemplateRoot`), its tree walked and every leaf's
// file name asked (nothing may name a file outside the library's folder).
// 2: the bytes are a library's side file "addinf.cti", read as a library's
// folder is set (core bool 53 on), then written and read back the same.
// 1: the bytes are a template file, its header read alone and then
// with the signed body, as a template node loads it. 3: the bytes are a
// template file whose bitmap trailer is extracted into a scratch cache
// folder, as a drop does (nothing may be written outside that folder).

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_CatalogSuppInfo.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

PL_FileSpec Spec(const std::string& path)
{
    return PL_FileSpec(UT_String::FromUTF8(path.c_str()));
}

std::string Folder()
{
    return CvnFuzz::Scratch() + "/library";
}

void Walk(const QV_CatalogNode& catalog, const std::string& folder)
{
    for (const auto& child : catalog.GetChildren()) {
        const PL_FileSpec file = child->GetFileName();
        const std::string path = file.GetUTF8Path();
        if (file.IsValid() && path.rfind(folder, 0) != 0)
            CvnFuzz::Fail("a library node names a file outside its folder: " + path);
        (void)child->GetFullDisplayName();
        if (auto* sub = dynamic_cast<const QV_CatalogNode*>(child.get()))
            Walk(*sub, folder);
    }
}

void ReadCatalogue(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = Folder();
    CvnFuzz::MakeFolder(folder);
    const std::string path = folder + "/Lib.qvc";
    CvnFuzz::WriteFile(path, data, size);
    try {
        std::unique_ptr<QV_CatalogRootNode> root(CDatabaseManager::LoadTemplateRoot(Spec(path)));
        if (root) {
            root->SetTemplateFolder(Spec(folder));
            Walk(*root, folder);
        }
    } catch (const DB_Exception&) {
    }
}

void ReadTemplate(const std::uint8_t* data, std::size_t size)
{
    for (const auto section : {QV_QuorvaneTemplateReader::eHeader, QV_QuorvaneTemplateReader::eHeaderAndBody}) {
        try {
            DB_MemFile file;
            file.Write(data, static_cast<unsigned long>(size));
            file.Reset();
            CPersistentStore store(&file, true);
            QV_QuorvaneTemplateReader reader(store, section);
            (void)reader.GetLevelList(false);
        } catch (const DB_Exception&) {
        }
    }
}

std::size_t CountFiles(const std::string& folder)
{
    std::error_code error;
    std::size_t count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        ++count;
    return count;
}

void ExtractTrailer(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = Folder();
    CvnFuzz::MakeFolder(folder);
    const std::string path = folder + "/Walk.qvx";
    CvnFuzz::WriteFile(path, data, size);
    const std::string cache = UT_Cache::Instance()->GetPrivateCacheFolder().utf8();
    const std::size_t before = CountFiles(CvnFuzz::Scratch());
    // Damage is a warning; the harness's message handler takes it.
    QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(Spec(path));
    // Only the cache folder may have grown.
    // The cache folder and its parent may be new too.
    const std::size_t inCache = CountFiles(cache);
    if (CountFiles(CvnFuzz::Scratch()) > before + inCache + 2)
        CvnFuzz::Fail("the trailer wrote a file outside the cache folder");
    std::error_code error;
    std::filesystem::remove_all(cache, error);
}

void ReadSideFile(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = Folder();
    CvnFuzz::MakeFolder(folder);
    CvnFuzz::WriteFile(folder + "/addinf.cti", data, size);
    QV_CatalogRootNode root(UT_String("Lib"));
    root.SetTemplateFolder(Spec(folder));
    (void)root.GetThumbnailSource();
    const UT_String id = root.GetThumbnailTemplateId();
    QV_CatalogSuppInfo written;
    written.thumbnailTemplateId = id;
    const std::string copy = CvnFuzz::Scratch() + "/again.cti";
    if (!written.store(UT_String::FromUTF8(copy.c_str())))
        CvnFuzz::Fail("a side file could not be written again");
    QV_CatalogSuppInfo read;
    if (!id.empty() && (!read.load(UT_String::FromUTF8(copy.c_str())) || read.thumbnailTemplateId != id))
        CvnFuzz::Fail("a side file written again reads back another id");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eKeepTemplateThumbnails] = true;
    UT_Cache::SetGeneralCacheFolderForTesting(UT_String::FromUTF8((CvnFuzz::Scratch() + "/cache/").c_str()));
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 4 == 0)
        ReadCatalogue(data + 1, size - 1);
    else if (data[0] % 4 == 2)
        ReadSideFile(data + 1, size - 1);
    else if (data[0] % 4 == 1)
        ReadTemplate(data + 1, size - 1);
    else
        ExtractTrailer(data + 1, size - 1);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string dir = folder;
    // A library of three levels with a leaf of each kind.
    QV_CatalogRootNode root(UT_String("Lib"));
    root.SetSavePath(UT_String("Lib.qvc"));
    auto* moves = static_cast<QV_CatalogNode*>(
        root.AddChild(std::make_unique<QV_CatalogNode>(&root, UT_String("Moves"), false)));
    auto* fast = static_cast<QV_CatalogNode*>(
        moves->AddChild(std::make_unique<QV_CatalogNode>(moves, UT_String("Fast"), false)));
    const PL_FileSpec none;
    auto add = [](QV_CatalogNode& parent, std::unique_ptr<QV_FileNode> leaf) {
        leaf->SetSavePath(leaf->GetName());
        parent.AddChild(std::move(leaf));
    };
    add(*fast, std::make_unique<QV_QuorvaneTemplate>(fast, UT_String("Walk.qvx"), none, false));
    add(*moves, std::make_unique<QV_SoundFileNode>(moves, UT_String("step.wav"), none, false));
    add(*moves, std::make_unique<QV_MovieFileNode>(moves, UT_String("clip.swf"), none, false));
    add(root, std::make_unique<QV_ImageFileNode>(&root, UT_String("pose.png"), none, false));
    const std::string catalogue = CvnFuzz::Scratch() + "/seed.qvc";
    DB_FileIO().StoreDynamicFile(Spec(catalogue), &root, DB_FileIO::eTemplateCatalog);
    CvnFuzz::WriteFile(dir + "/catalogue.bin", std::string(1, '\0') + CvnFuzz::ReadFile(catalogue));
    // A library without catalogues (the cover lives in the side file).
    QV_CatalogRootNode empty(UT_String("Empty"));
    empty.SetSavePath(UT_String("Empty.qvc"));
    DB_FileIO().StoreDynamicFile(Spec(catalogue), &empty, DB_FileIO::eTemplateCatalog);
    CvnFuzz::WriteFile(dir + "/catalogue_empty.bin", std::string(1, '\0') + CvnFuzz::ReadFile(catalogue));

    // A signed template of one vector level with a bitmap list.
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true);
    descriptor->AddSequence(0, 2);
    descriptors->AddObjectDescriptor(descriptor, true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(4));
    auto* level = new DD_DragLevel;
    level->AddSequence(0, new DD_DragOffset(5), true);
    levels->AddLevel(level, true);
    DD_DragBmpList bitmaps;
    bitmaps.AddBmpPath(UT_String("paper.png"), UT_String("/cache/paper.png"));
    DB_MemFile file;
    CPersistentStore store(&file, true);
    QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c)"), UT_String("Ann"),
                              QV_Version::kVersionCurrent(), descriptors, levels, &bitmaps);
    // The same levels as an older program wrote them: a v7.0 file, its body
    // unsigned and its frames in that program's records.
    DB_MemFile older;
    {
        CPersistentStore olderStore(&older, true);
        olderStore.SetFileVersion(QV_Version::StoreVersionOf("v7.0"));
        olderStore.gatedDragRecords = true;
        QV_QuorvaneTemplateWriter(olderStore, QV_Version::kSignature(), UT_String("(c)"), UT_String("Ann"), "v7.0",
                                  descriptors, levels, &bitmaps);
    }
    CvnFuzz::WriteFile(dir + "/template_v7.bin",
                       std::string(1, '\1') + std::string(reinterpret_cast<const char*>(older.GetBuffer()),
                                                          older.GetLength()));
    delete descriptors;
    delete levels;
    const std::string written(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());
    CvnFuzz::WriteFile(dir + "/template.bin", std::string(1, '\1') + written);

    // The same template with a trailer of two pictures (count, then per
    // entry its UTF-16 name, length and bytes), as a library save appends
    // it, and an empty entry for a picture found nowhere.
    const auto word = [](std::string& out, std::uint32_t value) {
        for (int k = 0; k < 4; ++k)
            out.push_back(char((value >> (8 * k)) & 0xff));
    };
    const auto entry = [&](std::string& out, const std::string& name, const std::string& bytes) {
        word(out, std::uint32_t(name.size()));
        for (char c : name) {
            out.push_back(c);
            out.push_back('\0');
        }
        word(out, std::uint32_t(bytes.size()));
        out += bytes;
    };
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33);
    std::string trailer;
    word(trailer, 3);
    entry(trailer, "paper.png", png);
    entry(trailer, "", "");
    entry(trailer, "grain.png", png);
    QV_CatalogSuppInfo side;
    side.thumbnailTemplateId = UT_String("00C0FFEE00C0FFEE");
    const std::string sideFile = CvnFuzz::Scratch() + "/seed.cti";
    side.store(UT_String::FromUTF8(sideFile.c_str()));
    CvnFuzz::WriteFile(dir + "/side_file.bin", std::string(1, '\2') + CvnFuzz::ReadFile(sideFile));
    CvnFuzz::WriteFile(dir + "/trailer.bin", std::string(1, '\3') + written + trailer);
    return 0;
}
