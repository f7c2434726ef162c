// The snapshot exporter's format, its stored settings and the depth they
// render at.
#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Export/EX_SnapshotExporter.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps binary preferences in memory while integers come back as their defaults and integer writes
// are dropped. It installs itself on construction and puts the previous store back on destruction,
// so nested instances must end in reverse order.
class BinaryPrefs : public UT_PreferenceAccess
{
public:
    BinaryPrefs()
        : m_previous(Install(this))
    {}
    ~BinaryPrefs() override { Install(m_previous); }
    int LoadUserPref(const UT_String&, const UT_String&, int defaultValue) override { return defaultValue; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    std::string LoadUserBinaryPref(const UT_String& section, const UT_String& key) override
    {
        // An entry that was never stored reads as an empty string, the same answer as an entry
        // stored empty.
        auto found = bytes.find({section.ToQString().toStdString(), key.ToQString().toStdString()});
        return found == bytes.end() ? std::string() : found->second;
    }
    void StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& value) override
    {
        bytes[{section.ToQString().toStdString(), key.ToQString().toStdString()}] = value;
    }
    std::map<std::pair<std::string, std::string>, std::string> bytes;

private:
    UT_PreferenceAccess* m_previous;
};

// Answers the export settings dialog in the user's place for as long as the object lives; the
// destructor removes the answer so that it cannot reach a later test.
struct CodecAnswer
{
    CodecAnswer(std::uint32_t codec, int depth)
    {
        // The values are captured by copy because the runner is called after this constructor has
        // returned.
        PLMV_MovieExport::SetUserDialogRunner([codec, depth](PLMV_AtomContainer& settings) {
            std::uint8_t spatial[14] = {};
            // Writes the codec with its highest byte first: "jpeg", 0x6A706567, becomes 6A 70 65
            // 67.
            for (int i = 0; i < 4; ++i)
                spatial[i] = std::uint8_t(codec >> (24 - 8 * i));
            // The depth fills one byte, with the byte before it left at zero, so it must stay
            // below 256.
            spatial[9] = std::uint8_t(depth);
            settings.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial, sizeof spatial);
            return true;
        });
    }
    ~CodecAnswer() { PLMV_MovieExport::SetUserDialogRunner(nullptr); }
};

} // namespace

TEST(EX_SnapshotExporter, one_image_sequence_format_with_settings_and_no_follow_ups)
{
    EX_SnapshotExporter snapshot;
    std::vector<EX_ExporterBase::FormatInfo> formats;
    snapshot.GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].formatId, 0x67726578u);
    EXPECT_EQ(formats[0].extension, UT_String("png"));
    EXPECT_FALSE(formats[0].offeredInDialog);
    EXPECT_TRUE(formats[0].hasSettingsDialog);
    EXPECT_FALSE(formats[0].canLaunchPlayer);
    EXPECT_EQ(snapshot.GetSpportedPostExportOperations(), 0);
    // The key is the format's four characters in reverse: 0x67726578 reads "grex" from its high
    // byte and "xerg" from its low byte.
    EXPECT_EQ(EX_SnapshotExporter::SettingsKey(0x67726578u), std::string("xerg"));
}

TEST(EX_SnapshotExporter, customized_settings_are_stored_under_xerg_and_set_the_depth_of_later_snapshots)
{
    struct Case
    {
        const char* name;
        std::uint32_t codec;
        int depth;
        int renders;
    };
    // Depth 0 leaves the choice to the codec, which gives 24 bits for JPEG and run-length and 32
    // for PNG. The last row shows that an explicit depth wins over PNG's own 32.
    const Case cases[] = {
        {"JPEG automatic", PLMV_FourCC("jpeg"), 0, 24},
        {"run-length automatic", PLMV_FourCC("WRLE"), 0, 24},
        {"PNG automatic", PLMV_FourCC("png "), 0, 32},
        {"PNG at 24", PLMV_FourCC("png "), 24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryPrefs prefs;
        {
            // The dialog answer and the first exporter both end with this block, so the stored
            // preferences are the one way the choice can reach the later exporter.
            CodecAnswer answer(c.codec, c.depth);
            EX_SnapshotExporter first;
            first.configureExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec("/tmp/x.png"),
                                  AS_SceneExportIterator(), nullptr);
        }
        const std::string stored = prefs.LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("xerg"));
        PLMV_AtomContainer atoms;
        ASSERT_TRUE(PLMV_AtomContainer::FromBytes(stored, atoms));
        // Checks the stored bytes themselves, so a failure here tells a bad write from a bad read
        // further down.
        EXPECT_EQ(atoms.U32(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), 0, 0), c.codec);
        EX_SnapshotExporter later;
        // No frame: the preparation fails, after reading the settings. A
        // name without an ending leaves the kind to them.
        EXPECT_FALSE(later.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec("/tmp/x"),
                                         AS_SceneExportIterator(), nullptr, 1, nullptr, 0,
                                         EX_ExporterBase::eDefaultVideo));
        EXPECT_EQ(later.RenderDepth(), c.renders);
    }
    // Damaged or missing settings fall back to PNG at automatic depth.
    for (const std::string& bytes : {std::string("\x01\x02"), std::string()}) {
        BinaryPrefs prefs;
        // Two bytes stand for damaged settings. The empty string stands for missing ones, since
        // the store answers both alike.
        prefs.StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("xerg"), bytes);
        EX_SnapshotExporter snapshot;
        // The result is not checked, because the settings are read before the lack of frames
        // matters and the depth is all that counts here.
        snapshot.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec("/tmp/x.png"),
                               AS_SceneExportIterator(), nullptr, 1, nullptr, 0, EX_ExporterBase::eDefaultVideo);
        EXPECT_EQ(snapshot.RenderDepth(), 32);
    }
}
