/*
 * Drives the picture export of PLMV_MovieExport with small made-up frames and checks the files,
 * the settings bytes, the file names and the settings dialog. Pictures stands in for a movie: the
 * exporter asks its Property callback for the length and its Data callback for the pixels at a
 * time. SetCodec builds the settings atom that picks the image kind and depth. The dialog test
 * registers its answer before each DoUserDialog call, and the answering code changes the fields
 * and presses OK.
 */
#include "Platform/Movies/PLMV_MovieExport.h"
#include "TestSupport/CvnModal.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A video source of `frames` pictures 4 x 3, ARGB bytes: frame n is red
// n * 40, the top left pixel half transparent.
struct Pictures
{
    int frames = 1;
    // Three rows of 16 bytes, rewritten at every request. The exporter gets pointers into this
    // object, so it must outlive the export.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4 * 3 * 4);
    PLMV_ImageDescription description;

    // Answers only the length and gives an error for any other property. A frame lasts 100 units,
    // and the length stops one short: 3 frames give 299, and 299 / 100 is still frame 2, so no
    // time within the length asks for a fourth.
    static int Property(void* ref, std::int32_t, std::uint32_t selector, void* value)
    {
        auto* self = static_cast<Pictures*>(ref);
        if (selector != PLMV_FourCC("dura"))
            return -50;
        static_cast<PLMV_TimeRecord*>(value)->value = self->frames * 100 - 1;
        return 0;
    }
    // Finds the frame by whole division, so time 200 is frame 2 with red 80. The bytes of a pixel
    // are alpha, red, green, blue, and red alone tells the frames apart.
    static int Data(void* ref, PLMV_GetDataParams* params)
    {
        auto* self = static_cast<Pictures*>(ref);
        const int frame = params->requestedTime / 100;
        for (std::size_t i = 0; i < self->pixels.size(); i += 4) {
            self->pixels[i] = i == 0 ? 128 : 255;
            self->pixels[i + 1] = std::uint8_t(frame * 40);
            self->pixels[i + 2] = 20;
            self->pixels[i + 3] = 200;
        }
        self->description.width = 4;
        self->description.height = 3;
        self->description.depth = 32;
        self->description.rowBytes = 16;
        params->dataPtr = self->pixels.data();
        params->desc = &self->description;
        params->actualTime = params->requestedTime;
        return 0;
    }
};

// The codec goes in with its highest byte first, so "png " becomes 70 6E 67 20 in hex. Byte 9 is
// the low half of the depth, and 0x04 in byte 12 makes the big-endian word at byte 10 equal 0x400,
// the field the dialog test reads back as the quality.
void SetCodec(PLMV_MovieExport& component, const char (&codec)[5], int depth)
{
    PLMV_AtomContainer atoms;
    std::uint8_t spatial[14] = {};
    const std::uint32_t type = PLMV_FourCC(codec);
    for (int i = 0; i < 4; ++i)
        spatial[i] = std::uint8_t(type >> (24 - 8 * i));
    spatial[9] = std::uint8_t(depth);
    spatial[12] = 0x04;
    atoms.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial, sizeof spatial);
    component.SetSettingsFromAtomContainer(atoms);
}

} // namespace

TEST(PLMV_GraphicsExport, frames_become_numbered_pictures_of_the_chosen_kind_and_depth)
{
    struct Case
    {
        const char* name;
        const char codec[5];
        int depth;
        int frames;
        QStringList files;
        QByteArray kind;
        bool alpha;
    };
    const Case cases[] = {
        {"one PNG keeps the name", "png ", 0, 1, {"shot.png"}, "png", true},
        {"PNG at 24 bits", "png ", 24, 1, {"shot.png"}, "png", false},
        {"JPEG at automatic depth", "jpeg", 0, 1, {"shot.jpg"}, "jpeg", false},
        {"several are numbered", "png ", 32, 3, {"shot0001.png", "shot0002.png", "shot0003.png"}, "png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        PLMV_MovieExport component(PLMV_MovieExport::kGraphicsSubtype);
        SetCodec(component, c.codec, c.depth);
        Pictures pictures;
        pictures.frames = c.frames;
        std::int32_t track = 0;
        ASSERT_EQ(component.AddDataSource(PLMV_FourCC("vide"), 60000, &track, Pictures::Property, Pictures::Data,
                                          &pictures),
                  0);
        // The target is named shot.png in every case, so the JPEG case also shows that a wrong
        // ending is replaced.
        ASSERT_EQ(component.DoExport(folder.filePath("shot.png").toStdString()), 0) << component.Report();
        // The whole folder is compared, so a stray or leftover file fails the test as well as a
        // missing one.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), c.files);
        EXPECT_EQ(int(component.WrittenFiles().size()), c.frames);
        for (int i = 0; i < c.files.size(); ++i) {
            QImageReader reader(folder.filePath(c.files[i]));
            EXPECT_EQ(reader.format(), c.kind);
            const QImage image = reader.read();
            ASSERT_EQ(image.size(), QSize(4, 3));
            EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
            // The corner is the one half-transparent pixel; (2, 1) is opaque and stands for the
            // rest.
            const QRgb corner = image.pixel(0, 0), inner = image.pixel(2, 1);
            // PNG loses nothing, so its values must match exactly, with red 80 in the third file.
            // JPEG is lossy, so blue may be off by 3.
            if (c.kind == "png") {
                EXPECT_EQ(qAlpha(corner), c.alpha ? 128 : 255);
                EXPECT_EQ(inner, qRgba(i * 40, 20, 200, 255));
            } else {
                EXPECT_NEAR(qBlue(inner), 200, 3);
            }
        }
    }
}

TEST(PLMV_GraphicsExport, a_picture_that_cannot_be_written_fails_and_leaves_no_file)
{
    QTemporaryDir folder;
    PLMV_MovieExport component(PLMV_MovieExport::kGraphicsSubtype);
    Pictures pictures;
    pictures.frames = 2;
    std::int32_t track = 0;
    component.AddDataSource(PLMV_FourCC("vide"), 60000, &track, Pictures::Property, Pictures::Data, &pictures);
    // The folder "gone" is never made, so the very first picture cannot be written.
    EXPECT_EQ(component.DoExport(folder.filePath("gone/shot.png").toStdString()), PLMV_MovieExport::kWriteErr);
    EXPECT_FALSE(component.Report().empty());
    EXPECT_TRUE(component.WrittenFiles().empty());
}

TEST(PLMV_GraphicsExport, settings_bytes_round_trip_exactly_and_damaged_bytes_are_refused)
{
    PLMV_AtomContainer atoms;
    atoms.SetU32(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), 0x706E6720u);
    atoms.SetU16(PLMV_FourCC("soun"), PLMV_FourCC("sscc"), 2);
    const std::string bytes = atoms.ToBytes();
    // Each atom is its type, its id, a big-endian length of 4 bytes and the data: 12 + 2 and 12 +
    // 4 make 30 bytes. "soun" comes first although it was set second, so the order does not follow
    // the calls. The size is passed because the text holds zero bytes.
    const std::string expected("soun" "sscc" "\0\0\0\x02" "\0\x02"
                               "vide" "sptl" "\0\0\0\x04" "png ",
                               30);
    EXPECT_EQ(bytes, expected);
    PLMV_AtomContainer back;
    ASSERT_TRUE(PLMV_AtomContainer::FromBytes(bytes, back));
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_EQ(back.Atoms(), atoms.Atoms());
    PLMV_AtomContainer untouched = atoms;
    // The first cut ends inside the 12-byte head of the first atom, the second takes the last data
    // byte. Both must leave the target's old atoms in place.
    for (const std::string& damaged : {bytes.substr(0, 11), bytes.substr(0, bytes.size() - 1)}) {
        EXPECT_FALSE(PLMV_AtomContainer::FromBytes(damaged, untouched));
        EXPECT_EQ(untouched.Atoms(), atoms.Atoms());
    }
    // No bytes at all are a valid empty container and do clear the target.
    EXPECT_TRUE(PLMV_AtomContainer::FromBytes(std::string(), untouched));
    EXPECT_TRUE(untouched.Atoms().empty());
}

TEST(PLMV_GraphicsExport, a_name_keeps_the_spelling_of_its_kind_and_takes_the_kinds_extension_else)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char codec[5];
        int index;
        int count;
        const char* file;
    };
    // The index counts from 0 and the name from 1 with four digits, so index 142 of 143 becomes
    // 0143. With a count of 1 no number is added.
    const Case cases[] = {
        {"one PNG as named", "/p/snap.png", "png ", 0, 1, "/p/snap.png"},
        {"upper-case JPEG ending kept", "/p/snap.JPEG", "jpeg", 0, 1, "/p/snap.JPEG"},
        {"a PNG name for JPEG pictures", "/p/snap.png", "jpeg", 0, 1, "/p/snap.jpg"},
        {"no ending takes the kind's", "/p/still", "png ", 0, 1, "/p/still.png"},
        {"a series is numbered from 1", "/p/seq/frame.png", "png ", 142, 143, "/p/seq/frame0143.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLMV_MovieExport::ImageFileName(c.path, PLMV_FourCC(c.codec), c.index, c.count), c.file) << c.name;
}

TEST(PLMV_GraphicsExport, the_settings_dialog_says_what_the_quality_means_and_starts_jpeg_at_high_quality)
{
    // The PNG default: every field but the codec 0, a quality that means
    // nothing to PNG.
    PLMV_MovieExport component(PLMV_MovieExport::kGraphicsSubtype);
    SetCodec(component, "png ", 0);
    PLMV_AtomContainer atoms;
    component.GetSettingsAsAtomContainer(atoms);
    std::vector<std::uint8_t> spatial = *atoms.Find(PLMV_FourCC("vide"), PLMV_FourCC("sptl"));
    // SetCodec left 0x400 here; clearing both bytes makes the stored quality 0, the value that
    // must not carry over to JPEG.
    spatial[12] = spatial[13] = 0;
    atoms.Set(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), spatial.data(), spatial.size());
    component.SetSettingsFromAtomContainer(atoms);

    bool seen = false;
    CvnAnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_TRUE(dialog);
        // Shows that the dialog really opened; without it, a dialog that never came up would skip
        // all the checks in here unnoticed.
        seen = true;
        auto* quality = dialog->findChild<QSpinBox*>("quality");
        auto* type = dialog->findChild<QComboBox*>("imageType");
        auto* note = dialog->findChild<QLabel*>("qualityRange");
        ASSERT_TRUE(quality && type && note);
        EXPECT_EQ(quality->minimum(), 0);
        EXPECT_EQ(quality->maximum(), 100);
        EXPECT_TRUE(note->text().contains("0 is the smallest file")) << note->text().toStdString();
        EXPECT_TRUE(note->text().contains("100 the best picture")) << note->text().toStdString();
        EXPECT_FALSE(quality->isEnabled()) << "PNG has no quality";
        type->setCurrentIndex(type->findData(PLMV_FourCC("jpeg")));
        EXPECT_TRUE(quality->isEnabled());
        EXPECT_EQ(quality->value(), 75) << "JPEG starts at the high quality, never at PNG's 0";
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(component.DoUserDialog());
    EXPECT_TRUE(seen);
    component.GetSettingsAsAtomContainer(atoms);
    EXPECT_EQ(atoms.U32(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), 0, 0), PLMV_FourCC("jpeg"));
    // 0x300 is three quarters of 0x400, as the 75 shown is of 100.
    EXPECT_EQ(atoms.U32(PLMV_FourCC("vide"), PLMV_FourCC("sptl"), 10, 0), 0x300u);

    // A quality chosen comes back as chosen, however often the dialog is
    // accepted.
    for (int round = 0; round < 3; ++round) {
        int shown = -1;
        CvnAnswerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* quality = dialog->findChild<QSpinBox*>("quality");
            // Read before the new value is set, so each round sees what the last acceptance
            // stored: 75 from the dialog above, then 90 twice. 90 hundredths of 0x400 is no whole
            // number, so a careless conversion would drift from round to round.
            shown = quality->value();
            quality->setValue(90);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(component.DoUserDialog());
        EXPECT_EQ(shown, round == 0 ? 75 : 90) << "round " << round;
    }
}
