/*
 * Keeps the project's shared list of sounds and ties it to files below the root directory. Sounds
 * enter from the sound folder, from bytes in memory or from an outside file, and these routes look
 * for a listed match so that one sound object can serve several users. Reference counts decide
 * what stays: a count of one means that the list alone holds the sound. Saving writes the sounds
 * in use and schedules deletion of the rest, while new previews go through the save journal. The
 * annotation map at the end is separate from that list and shares ownership of the sounds put into
 * it.
 */
#include "Service/Scene/AS_SoundFileManager.h"

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <algorithm>
#include <tuple>

namespace {

// A preview file starts with its width (first layout: width, height, bits a
// pixel, byte count, pixels) or with this mark, which no width is, followed
// by width, height, image format, byte count and pixels. Readers of the
// first layout take the mark for no picture.
constexpr std::int32_t kPictureFormatMark = -2;

// Changes a copy, because SetExtension alters the object it is called on and the callers pass the
// sound's own path as const.
PL_FileSpec WithExtension(const PL_FileSpec& file, const char* ext)
{
    PL_FileSpec out = file;
    out.SetExtension(UT_String(ext));
    return out;
}
} // namespace

AS_SoundFileManager::~AS_SoundFileManager() = default;

AS_SoundFileManager* AS_SoundFileManager::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetSoundFileManager() : nullptr;
}

PL_FileSpec AS_SoundFileManager::GetSoundFolder() const
{
    // Without a root the invalid result tells CreateOpenFile and SaveAllSoundFiles to leave the
    // disk alone.
    if (!m_rootDirectory.IsValid())
        return PL_FileSpec();
    PL_FileSpec folder = m_rootDirectory;
    folder.Add(UT_String(AS_SOUND_LEVEL_SUB_DIR));
    return folder;
}

UT_SharedPtr<SE_SoundData> AS_SoundFileManager::Find(const UT_String& name) const
{
    for (const auto& sound : m_sounds)
        if (sound->GetName() == name)
            return sound;
    return nullptr;
}

UT_SharedPtr<SE_SoundData> AS_SoundFileManager::Find(const UT_String& name, const unsigned char* bytes,
                                                     unsigned long size) const
{
    // The named sound is tried first because equal content can be listed twice: after a forced
    // import both "a.wav" and "a-1.wav" may hold the same bytes, and a request for "a-1.wav"
    // should return that one.
    if (UT_SharedPtr<SE_SoundData> named = Find(name); named && named->IsSameSound(bytes, size))
        return named;
    for (const auto& sound : m_sounds)
        if (sound->IsSameSound(bytes, size))
            return sound;
    return nullptr;
}

void AS_SoundFileManager::FindUniqueName(UT_String& name) const
{
    const auto dot = name.find_last_of(u'.');
    // A dot at position 0 counts as part of the base, so a name that is nothing but an extension
    // gets its number at the end.
    const bool split = dot != UT_String::npos && dot != 0;
    const UT_String base = split ? name.substr(0, dot) : name;
    const UT_String ext = split ? name.substr(dot) : UT_String();
    UT_String candidate = name;
    // The first candidate is the name itself, so an unused name comes back unchanged. The list is
    // finite, so the counter reaches a free number.
    for (int n = 1; Find(candidate); ++n)
        candidate = UT_FormatMessage("%S-%d%S", base, n, ext);
    name = candidate;
}

UT_SharedPtr<SE_SoundData> AS_SoundFileManager::CreateOpenFile(const UT_String& name)
{
    // A listed sound is returned before the disk is touched, which keeps two objects from standing
    // for one file name.
    if (UT_SharedPtr<SE_SoundData> found = Find(name))
        return found;
    const PL_FileSpec folder = GetSoundFolder();
    // The name is checked before it is appended to the folder path below.
    if (!SE_SoundData::IsSafeFileName(name) || !folder.IsValid())
        return nullptr;
    PL_FileSpec file = folder;
    file.Add(name);
    // The bytes are read at first use; a file that is not there opens nothing.
    if (!file.IsFile() || file.TestAccess() != 0)
        return nullptr;
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData());
    if (!sound->OpenFile_priv(name, folder))
        return nullptr;
    // A missing or unreadable preview gives null and does not stop the sound from being opened.
    const auto image = LoadSoundFileAssociatedImage(file);
    sound->SetTemplateImageBuffer(image.get());
    m_sounds.push_back(sound);
    return sound;
}

UT_SharedPtr<SE_SoundData> AS_SoundFileManager::CreateWithPtr(const UT_String& name, const unsigned char* bytes,
                                                              unsigned long size, bool forceNew)
{
    // Without forceNew the result may be a sound listed under another name, so callers must take
    // the name from the returned object and not from their argument.
    if (!forceNew)
        if (UT_SharedPtr<SE_SoundData> found = Find(name, bytes, size))
            return found;
    // FindUniqueName writes its result into its argument, so it needs a copy of the const name.
    UT_String unique = name;
    FindUniqueName(unique);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData());
    if (!sound->ImportFile_priv(reinterpret_cast<const char*>(bytes), size, unique))
        return nullptr;
    m_sounds.push_back(sound);
    return sound;
}

UT_SharedPtr<SE_SoundData> AS_SoundFileManager::CreateImportedFile(const PL_FileSpec& file)
{
    if (!file.IsValid() || file.TestAccess() != 0)
        return nullptr;
    UT_String name = file.GetName(true);
    FindUniqueName(name);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData());
    if (!sound->ImportFile_priv(file, name))
        return nullptr;
    // Content is compared after the import, when the bytes can be read from the new object. That
    // object is not listed yet and so cannot match itself; on a match the listed sound is returned
    // and the new one is released. Without bytes the comparison is skipped.
    unsigned long size = 0;
    if (const unsigned char* bytes = sound->GetSoundDataPtr(size))
        for (const auto& other : m_sounds)
            if (other->IsSameSound(bytes, size))
                return other;
    m_sounds.push_back(sound);
    return sound;
}

void AS_SoundFileManager::SaveAllSoundFiles(bool createFolder)
{
    const PL_FileSpec folder = GetSoundFolder();
    if (!folder.IsValid())
        return;
    // An empty project gets no folder unless the caller asks for one.
    if (!folder.IsFolder() && (createFolder || !m_sounds.empty())) {
        PL_FileSpec made = folder;
        made.CreateFolder();
    }
    for (auto it = m_sounds.begin(); it != m_sounds.end();) {
        SE_SoundData& sound = **it;
        // The list's own reference is the one that remains. The element is reached through a plain
        // reference, since copying the shared pointer here would raise the count and hide unused
        // sounds.
        if (sound.GetRefCount() == 1) {
            sound.RemoveFile(folder);
            // The preview's deletion requires the sound file to be present still, so this order
            // relies on RemoveFile deferring its work to the save. The name must also be read
            // before the erase.
            DeleteSoundFileAssociatedImage(folder, sound.GetName());
            // Erasing returns the next element, hence the continue past the increment at the end
            // of the loop.
            it = m_sounds.erase(it);
            continue;
        }
        // A preview is considered only for a sound whose DoSave reports true.
        if (sound.DoSave(folder)) {
            PL_FileSpec file = folder;
            file.Add(sound.GetName());
            SaveSoundFileAssociatedImage(file, sound.GetTemplateImageBuffer());
        }
        ++it;
    }
}

void AS_SoundFileManager::AfterStoreCompleted()
{
    // The test takes the pointer by reference; by value it would add a reference, the count would
    // be at least two, and nothing would be forgotten. Files are not touched here.
    m_sounds.erase(std::remove_if(m_sounds.begin(), m_sounds.end(),
                                  [](const UT_SharedPtr<SE_SoundData>& s) { return s->GetRefCount() == 1; }),
                   m_sounds.end());
}

std::unique_ptr<DD_DragObject::TemplateImageBufferStruct>
AS_SoundFileManager::LoadSoundFileAssociatedImage(const PL_FileSpec& soundFile)
{
    const PL_FileSpec target = WithExtension(soundFile, "img");
    if (!target.IsFile())
        return nullptr;
    DB_File file;
    if (!file.OpenForInput(target))
        return nullptr;
    try {
        CPersistentStore in(&file, true);
        // The signed first value decides the layout: 64 is a width of 64 in the first layout,
        // while the mark announces that the width follows.
        std::int32_t first = 0, width = 0, height = 0, format = 0, length = 0;
        in >> first;
        if (first == kPictureFormatMark) {
            in >> width >> height >> format >> length;
        } else {
            std::int32_t depth = 0;
            width = first;
            in >> height >> depth >> length;
            format = DD_DragObject::TemplateImageBufferStruct::FormatOfDepth(depth);
        }
        // Signs are checked before the casts below, where a negative length would turn into a huge
        // unsigned one.
        if (width <= 0 || height <= 0 || format <= 0 || length <= 0)
            return nullptr;
        // The length comes from the file, so it is compared with the bytes left before memory of
        // that size is allocated.
        in.CheckBytesLeft(static_cast<unsigned long long>(length));
        std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
        in.LoadBuffer(bytes.data(), static_cast<unsigned>(length));
        return std::make_unique<DD_DragObject::TemplateImageBufferStruct>(width, height, format,
                                                                          static_cast<unsigned>(length), bytes.data());
    } catch (const DB_Exception&) {
        // A damaged preview counts as no preview.
        return nullptr;
    }
}

void AS_SoundFileManager::SaveSoundFileAssociatedImage(const PL_FileSpec& soundFile,
                                                       const DD_DragObject::TemplateImageBufferStruct* image)
{
    const PL_FileSpec target = WithExtension(soundFile, "img");
    if (!image || !image->IsValid() || target.IsFile())
        return;
    // A new file of the save journal: the picture is no cache, so a save
    // that cannot write it fails rather than lose it.
    SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
    // The bytes go to the path the journal hands out, not to the target itself.
    const PL_FileSpec temporary = journal->AddNewFileEntry(target);
    DB_File file;
    bool written = file.CreateForOutput(temporary);
    if (written) {
        try {
            CPersistentStore out(&file, true);
            out << kPictureFormatMark << static_cast<std::uint32_t>(image->width)
                << static_cast<std::uint32_t>(image->height) << static_cast<std::int32_t>(image->format)
                << static_cast<std::uint32_t>(image->byteCount);
            out.StoreBuffer(image->pixels.data(), image->byteCount);
        } catch (const DB_Exception&) {
            written = false;
        }
        // Close stands first in the expression so that it runs even after a failed write; the
        // other way round, the short circuit would leave the file open.
        written = file.Close() == 0 && written;
    }
    if (!written) {
        journal->aborted = true;
        throw DB_Exception(DB_Messages::Format("Unable to save file %S.\n[E1048]", target.GetName()));
    }
}

bool AS_SoundFileManager::DeleteSoundFileAssociatedImage(const PL_FileSpec& folder, const UT_String& name)
{
    if (!SE_SoundData::IsSafeFileName(name))
        return false;
    PL_FileSpec file = folder;
    file.Add(name);
    if (file.TestAccess() != 0)
        return false;
    const PL_FileSpec image = WithExtension(file, "img");
    if (image.IsFile())
        CDatabaseManager::AddDeleteFileEntry(image);
    // True means that the sound file was found, even if it had no preview to schedule.
    return true;
}

bool AS_SoundAnnotationsManager::KeyOrder::operator()(const AS_DrawingKey& a, const AS_DrawingKey& b) const
{
    // Fields are compared from left to right, a later one counting when the earlier ones are
    // equal. Keys that differ in none of these five share one map entry, so a new field that
    // should tell keys apart must be added on both sides.
    return std::make_tuple(a.scene, a.level, a.drawing, a.element.GetValue(), a.subKey) <
           std::make_tuple(b.scene, b.level, b.drawing, b.element.GetValue(), b.subKey);
}

void AS_SoundAnnotationsManager::addAnnotation(const AS_DrawingKey& key, UT_SharedPtr<SE_SoundData> sound)
{
    // A null sound still creates an entry, which is why hasAnnotation tests the pointer as well as
    // the key.
    m_annotations[key] = std::move(sound);
}

bool AS_SoundAnnotationsManager::hasAnnotation(const AS_DrawingKey& key) const
{
    const auto found = m_annotations.find(key);
    return found != m_annotations.end() && found->second;
}

UT_SharedPtr<SE_SoundData> AS_SoundAnnotationsManager::getAnnotation(const AS_DrawingKey& key) const
{
    const auto found = m_annotations.find(key);
    // Null stands both for an absent key and for a key stored with a null sound.
    return found == m_annotations.end() ? nullptr : found->second;
}
