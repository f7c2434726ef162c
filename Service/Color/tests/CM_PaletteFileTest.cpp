/*
 * Checks the palette file format from both sides: which headers the reader accepts, what bytes the
 * writer produces, and how each behaves on damaged data or a failing disk. Small helpers assemble
 * the expected bytes by hand, so the layout is tested apart from the writer's own code. A bad
 * header is refused silently and leaves the caller's list alone, while a fault after the header
 * raises DB_Exception. Palettes that were read belong to the caller, who either inserts them in a
 * list or deletes them.
 */
#include "Service/Color/CM_PaletteFile.h"

#include "ColorTestSupport.h"
#include "Platform/Files/PLF_Durable.h"
#include "ProjectTestSupport.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

PL_FileSpec Spec(QString const& path)
{
    return PL_FileSpec(UT_String(path));
}


// Defined before kSignature because globals in one source file are initialised from top to bottom,
// and kSignature copies this text. With the closing NUL it takes 37 bytes, so the version starts
// at offset 37.
std::string const kSignatureText = CM_PaletteFileReader::kSignature();
Bytes const kSignature = Bytes(kSignatureText.begin(), kSignatureText.end()) + Hex("00");

// Builds a text as a 4-byte length and 2 bytes per character. Only the lowest length byte is
// filled and each high byte is 0, so it serves ASCII texts of up to 255 characters: "C" becomes 01
// 00 00 00 43 00.
Bytes Utf16(char const* text)
{
    Bytes out = Hex("00 00 00 00");
    out[0] = std::uint8_t(std::strlen(text));
    for (char const* c = text; *c; ++c)
        out = out + Bytes{std::uint8_t(*c), 0};
    return out;
}

Bytes Header(Bytes const& version, Bytes const& strings)
{
    return kSignature + version + strings;
}

// A file that cannot be opened gives the same empty result as a file without content.
Bytes ReadBytes(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// Opening with WriteOnly truncates, so a shorter row leaves no tail of an earlier one. The QFile
// closes on return, before a reader opens the path. A failed ASSERT leaves only this helper, not
// the calling test.
void WriteBytes(QString const& path, Bytes const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<char const*>(bytes.data()), qint64(bytes.size()));
}

// The user's template settings.
class TemplatePreferences : public UT_PreferenceAccess
{
public:
    // Installs itself for the lifetime of the object and puts the previous access back in the
    // destructor, so the settings do not leak into other tests.
    TemplatePreferences() { m_previous = UT_PreferenceAccess::Install(this); }
    ~TemplatePreferences() override { UT_PreferenceAccess::Install(m_previous); }
    int LoadUserPref(UT_String const&, UT_String const&, int value) override { return value; }
    void StoreUserPref(UT_String const&, UT_String const&, int const&) override {}
    void DeleteUserPref(UT_String const&) override {}
    UT_String LoadUserPrefString(UT_String const& section, UT_String const& key, UT_String const& value) override
    {
        auto it = texts.find(section.ToQString() + "/" + key.ToQString());
        return it == texts.end() ? value : UT_String(it->second);
    }
    std::map<QString, QString> texts;

private:
    UT_PreferenceAccess* m_previous = nullptr;
};

// A list with one palette of two styles: a solid colour, a texture and a
// correction of the solid one.
struct Palettes
{
    Palettes()
    {
        list.Insert(PaletteOf(5, {7, 8}, 1, "Inks").release(), 0);
        CM_Palette* palette = list.GetPalette(0u);
        // The palette has styles 7 and 8, with index 1, style 8, as current, but this colour has a
        // marker in style 7 only.
        auto* red = new CM_Color(Style(7), UT_String("Red"), CM_Color::eSolid, 16, true);
        red->AddColorMarker(Style(7), CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
        palette->AddColor(red);
        palette->AddColor(new CM_Texture(Style(7), UT_String("T"), new BM_PixelMap<BM_PixelRgba32>(2, 3), true, 17));
        // The constructor takes the id of the original, 16, and not the colour's own, so id 18 is
        // set afterwards.
        auto* rim = new CM_CorrectedColor(1, 1, 1, 0.5, Style(7), &list, CM_ColorId_t(16));
        rim->SetColorId(CM_ColorId_t(18));
        palette->AddColor(rim);
    }
    CM_PaletteList list;
    CvnTestTemp temp;
};

// Returns raw pointers that the caller must take over. With keepIds the palettes come with the ids
// of the file, otherwise with new ones.
std::list<CM_Palette*> Read(QString const& path, CM_PaletteList* list, bool keepIds)
{
    std::list<CM_Palette*> out;
    CM_PaletteFileReader(Spec(path), list).GetPaletteList(out, keepIds);
    return out;
}

} // namespace

TEST(CM_PaletteFileReader, refuses_other_files_silently_and_reads_every_accepted_version)
{
    CvnTestTemp temp;
    const Bytes strings = Utf16("C") + Utf16("U");
    struct Row
    {
        char const* name;
        Bytes bytes;
        bool valid;
    };
    // Versions 63 and 77 are refused while 51 and 76 pass, so validity is not one unbroken range.
    // Versions 30 and 31 store one byte per character, the later rows two. The four zero bytes at
    // the end of the accepted rows are a palette count of 0.
    const std::vector<Row> rows = {
        {"no NUL within 38 bytes", Bytes(40, 'P'), false},
        {"another signature", Hex("50 61 6C 00") + Hex("4C 00 00 00") + strings + Hex("00 00 00 00"), false},
        {"version 63", Header(Hex("3F 00 00 00"), strings + Hex("00 00 00 00")), false},
        {"version 77", Header(Hex("4D 00 00 00"), strings + Hex("00 00 00 00")), false},
        {"a header cut short", Bytes(kSignature.begin(), kSignature.begin() + 20), false},
        {"an empty file", Bytes(), false},
        {"30", Header(Hex("1E 00 00 00"), Hex("01 00 00 00 43  01 00 00 00 55  00 00 00 00")), true},
        {"31", Header(Hex("1F 00 00 00"), Hex("01 00 00 00 43  01 00 00 00 55  00 00 00 00")), true},
        {"51", Header(Hex("33 00 00 00"), strings + Hex("00 00 00 00")), true},
        {"76", Header(Hex("4C 00 00 00"), strings + Hex("00 00 00 00")), true},
    };
    // Lives on the stack, so a reader that empties the caller's list may drop this pointer but
    // must not delete it.
    CM_Palette mine;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = temp.file("p.qvcp");
        WriteBytes(path, row.bytes);
        // Starts with one entry so that both outcomes show: an accepted file empties the list,
        // even with no palettes inside, and a refused one leaves the entry there.
        std::list<CM_Palette*> out{&mine};
        CM_PaletteFileReader reader(Spec(path), nullptr);
        EXPECT_NO_THROW(reader.GetPaletteList(out, true));
        EXPECT_EQ(reader.IsValid(), row.valid);
        if (row.valid) {
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(reader.GetCopyright(), UT_String("C"));
            EXPECT_EQ(reader.GetUserName(), UT_String("U"));
        } else {
            EXPECT_EQ(out, std::list<CM_Palette*>{&mine}) << "the caller's list is unchanged";
        }
    }
    std::list<CM_Palette*> out{&mine};
    CM_PaletteFileReader(Spec(temp.file("missing.qvcp")), nullptr).GetPaletteList(out, false);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(CM_PaletteFileReader::kFileFilter(), UT_String("Quorvane Color Palette (*.qvcp)"));
}

TEST(CM_PaletteFileWriter, writes_the_header_and_typed_palettes_byte_exact_and_reads_them_back)
{
    Palettes p;
    const QString path = p.temp.file("inks.qvcp");
    // No palette has id 99. It is skipped without an error, and the count in the expected bytes is
    // 1, not 2.
    CM_PaletteFileWriter writer(&p.list, {CM_ColorId_t(5), CM_ColorId_t(99)}, Spec(path));
    EXPECT_EQ(writer.GetCopyright(), UT_String("No Copyright"));
    EXPECT_EQ(writer.GetUserName(), UT_String("No Name"));
    ASSERT_TRUE(writer.ExportInFile());
    const Bytes file = ReadBytes(path);
    const Bytes golden = Header(Hex("4C 00 00 00"), Utf16("No Copyright") + Utf16("No Name") + Hex("01 00 00 00"))
                         + StoreTyped(*p.list.GetPalette(0u), {76, true});
    EXPECT_EQ(file, golden);
    EXPECT_EQ(Bytes(golden.begin() + 37, golden.begin() + 41), Hex("4C 00 00 00"));

    // Kept ids: the same palette, and the same bytes when written again.
    CM_PaletteList other;
    std::list<CM_Palette*> kept = Read(path, &other, true);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front()->GetId(), UT_Id(5));
    ASSERT_EQ(kept.front()->GetColorCount(), 3u);
    auto* texture = dynamic_cast<CM_Texture*>(kept.front()->GetColor(CM_ColorId_t(17)));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetVersions().begin()->second.GetBitmap(), nullptr) << "the texture travels inline";
    EXPECT_EQ(texture->GetVersions().begin()->second.GetBitmap()->GetHeight(), 3u);
    // A successful export leaves nothing but the target in the folder.
    EXPECT_EQ(QDir(p.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inks.qvcp"});
    // Hands the palette to the list, from which the second writer then picks it by id 5.
    other.Insert(kept.front(), 0);
    ASSERT_TRUE(CM_PaletteFileWriter(&other, {CM_ColorId_t(5)}, Spec(p.temp.file("again.qvcp"))).ExportInFile());
    EXPECT_EQ(ReadBytes(p.temp.file("again.qvcp")), golden);

    // New ids, unique names as the importer gives them, no corrections.
    CM_PaletteList project;
    // The same file is read twice into one list. The first round finds "Inks" free, the second has
    // to take "Inks 2", and the new ids keep the two palettes apart.
    for (int round = 0; round < 2; ++round) {
        for (CM_Palette* palette : Read(path, &project, false)) {
            // The name has to be made unique before Insert; once inserted, the palette's own name
            // would count as taken.
            palette->SetName(project.GetUniqueName(palette->GetName()));
            ASSERT_TRUE(project.Insert(palette, int(project.GetPaletteCount())));
        }
    }
    ASSERT_EQ(project.GetPaletteCount(), 2u);
    EXPECT_EQ(project.GetPalette(0u)->GetName(), UT_String("Inks"));
    EXPECT_EQ(project.GetPalette(1u)->GetName(), UT_String("Inks 2"));
    EXPECT_NE(project.GetPalette(0u)->GetId(), project.GetPalette(1u)->GetId());
    EXPECT_NE(project.GetPalette(0u)->GetId(), UT_Id(5));
    // The file holds three colours. Reading with new ids drops the corrected one and leaves the
    // solid colour and the texture.
    EXPECT_EQ(project.GetPalette(0u)->GetColorCount(), 2u) << "the corrected colour stays behind";
    EXPECT_EQ(project.GetPalette(0u)->GetTypes()[1].m_styleId, Style(8)) << "the file's styles";
    EXPECT_EQ(project.GetPalette(0u)->GetCurrentStyleId(), Style(8));

    // Damaged bodies raise the store's error and hand out nothing: every
    // cut in the header, every fourth in the body and the last ones.
    for (std::size_t n = 0; n < golden.size(); n += (n < 100 || n + 24 > golden.size()) ? 1 : 4) {
        WriteBytes(p.temp.file("cut.qvcp"), Bytes(golden.begin(), golden.begin() + std::ptrdiff_t(n)));
        std::list<CM_Palette*> out;
        CM_PaletteFileReader reader(Spec(p.temp.file("cut.qvcp")), nullptr);
        const bool inHeader = n < 37 + 4 + 28 + 18;
        if (inHeader)
            EXPECT_NO_THROW(reader.GetPaletteList(out, true)) << "cut at " << n;
        else
            EXPECT_THROW(reader.GetPaletteList(out, n % 2 == 0), DB_Exception) << "cut at " << n;
        EXPECT_TRUE(out.empty());
    }
}

TEST(CM_PaletteFileWriter, takes_the_template_texts_and_fails_whole_when_the_file_cannot_be_written)
{
    // Has to outlive the writers below, which take their texts from the installed access.
    TemplatePreferences preferences;
    preferences.texts["UserName/"] = "Old Name";
    preferences.texts["Template/copyright"] = "(c) Me";
    Palettes p;
    CM_PaletteFileWriter writer(&p.list, {CM_ColorId_t(5)}, Spec(p.temp.file("none/inks.qvcp")));
    EXPECT_EQ(writer.GetUserName(), UT_String("Old Name"));
    EXPECT_EQ(writer.GetCopyright(), UT_String("(c) Me"));
    EXPECT_FALSE(writer.ExportInFile()) << "a folder that does not exist";

    const QString path = p.temp.file("inks.qvcp");
    WriteBytes(path, Hex("01 02 03"));
    // Lets each step succeed with 0 except the rename, which fails with error 5. The new content
    // is thus already written elsewhere when the export fails, the moment at which the earlier
    // file is most at risk.
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, std::string const&) { return step == PLF_Durable::Step::Rename ? 5 : 0; });
    EXPECT_FALSE(CM_PaletteFileWriter(&p.list, {CM_ColorId_t(5)}, Spec(path)).ExportInFile());
    // The fault hook is global. Left in place, it would also fail the export at the end of this
    // test and those of later tests.
    PLF_Durable::SetFaultForTesting({});
    EXPECT_EQ(ReadBytes(path), Hex("01 02 03")) << "the earlier file stays whole";
    // QDir::Hidden is included so that a leftover temporary file with a dot name would be seen
    // too.
    EXPECT_EQ(QDir(p.temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"inks.qvcp"});

    // Even the header is left out when no ids are given, and the three old bytes are replaced.
    EXPECT_TRUE(CM_PaletteFileWriter(&p.list, {}, Spec(path)).ExportInFile());
    EXPECT_TRUE(ReadBytes(path).empty()) << "no ids, an empty file";
}

TEST(CM_PaletteFileReader, refuses_objects_that_are_no_palettes_and_counts_beyond_the_data)
{
    CvnTestTemp temp;
    const Bytes header = Header(Hex("4C 00 00 00"), Utf16("C") + Utf16("U"));
    CM_Color color;
    const QString path = temp.file("p.qvcp");
    // Keeping ids or making new ones must not matter here: the count promises one palette, and a
    // plain colour follows.
    for (bool keepIds : {false, true}) {
        WriteBytes(path, header + Hex("01 00 00 00") + StoreTyped(color, {76, true}));
        EXPECT_THROW(Read(path, nullptr, keepIds), DB_Exception);
    }
    // A count of 2147483647 with only ten bytes behind it must end in the store's error and not in
    // a huge allocation. The next case sets all 32 bits of the count and has no data at all.
    WriteBytes(path, header + Hex("FF FF FF 7F") + Bytes(10, 0));
    EXPECT_THROW(Read(path, nullptr, false), DB_Exception);
    WriteBytes(path, header + Hex("FF FF FF FF"));
    EXPECT_THROW(Read(path, nullptr, false), DB_Exception);

    // A version 54 file gives its palettes new style ids.
    const Bytes v54 = Header(Hex("36 00 00 00"), Utf16("C") + Utf16("U")) + Hex("01 00 00 00  7A 00")
                      + Hex("01 00 00 00 50 00  05 00 00 00 00 00 00 00  00 00 00 00  02 00 00 00"
                            "  00 00 00 00  01 00 00 00 53 00  01 00 00 00  01 00 00 00 54 00  00 00 00 00");
    WriteBytes(path, v54);
    std::list<CM_Palette*> palettes = Read(path, nullptr, true);
    ASSERT_EQ(palettes.size(), 1u);
    // Nothing inserts this palette in a list, so the test takes ownership.
    std::unique_ptr<CM_Palette> palette(palettes.front());
    ASSERT_EQ(palette->GetTypes().size(), 2u);
    EXPECT_NE(palette->GetTypes()[0].m_styleId, palette->GetTypes()[1].m_styleId);
    // The file numbers its two styles 0 and 1. A value above 1 shows that these numbers were not
    // taken over as style ids.
    EXPECT_GT(palette->GetTypes()[0].m_styleId.GetValue(), 1);
}
