// The movie-export components the layer offers over FFmpeg: which there
// are, their starting settings and file-name extensions, and the settings
// dialog of the movie components.

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Platform/Movies/PLMV_VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QObject>
#include <QSpinBox>

#include <algorithm>

namespace {

// Used both as media types in the component info and as the parent keys of the video and sound
// settings atoms.
constexpr std::uint32_t kComponentVide = PLMV_FourCC("vide");
constexpr std::uint32_t kComponentSoun = PLMV_FourCC("soun");

// One exporter on offer. The codec, quality and sound codec are the starting values that Open
// writes into a new exporter's settings.
struct ComponentRow
{
    std::uint32_t subtype;
    const char* name;
    // Without the dot; Usable also hands it to FFmpeg to find the container.
    const char* extension;
    // The encoders the component cannot do without, any one of them.
    std::vector<const char*> encoders;
    std::uint32_t codec;
    std::uint32_t quality;
    std::uint32_t soundCodec;
};

// Built at the first call and kept for the life of the program. RowOf returns pointers into it, so
// the vector must not change afterwards; its order is the order in which FindComponents lists the
// components.
const std::vector<ComponentRow>& Rows()
{
    static const std::vector<ComponentRow> rows = {
        {PLMV_MovieExport::kMovieSubtype,
         "QuickTime Movie",
         "mov",
         {"qtrle"},
         PLMV_FourCC("rle "),
         0x400,
         PLMV_FourCC("twos")},
        {PLMV_MovieExport::kMpeg4Subtype,
         "MPEG-4",
         "mp4",
         {"libx264", "mpeg4"},
         PLMV_FourCC("avc1"),
         0x3FF,
         PLMV_FourCC("aac ")},
        // MPEG-4 Video by default: FFmpeg's Cinepak takes about a second a
        // frame at 1280 x 720, far too slow to be anyone's first choice.
        {PLMV_MovieExport::kAviSubtype,
         "AVI",
         "avi",
         {"mpeg4", "cinepak"},
         PLMV_FourCC("mp4v"),
         0x400,
         PLMV_FourCC("sowt")},
        // PAL DV: 720 x 576 at 25 frames a second, 48 kHz sound.
        {PLMV_MovieExport::kDvSubtype, "DV Stream", "dv", {"dvvideo"}, PLMV_FourCC("dvcp"), 0x400, PLMV_FourCC("sowt")},
        {PLMV_MovieExport::kGraphicsSubtype, "Image Sequence", "png", {}, 0, 0, 0},
    };
    return rows;
}

const ComponentRow* RowOf(std::uint32_t subtype)
{
    for (const ComponentRow& row : Rows())
        if (row.subtype == subtype)
            return &row;
    return nullptr;
}

// An image sequence goes through Qt's writers and lists no encoders, so it must be answered before
// any_of, which gives false for an empty list. The others need both a container FFmpeg can write
// and at least one of their encoders.
bool Usable(const ComponentRow& row)
{
    if (row.subtype == PLMV_MovieExport::kGraphicsSubtype)
        return true;
    // FFmpeg matches on the extension of the name, so the made-up "x.mov" is enough and no such
    // file need exist.
    if (!av_guess_format(nullptr, (std::string("x.") + row.extension).c_str(), nullptr))
        return false;
    return std::any_of(row.encoders.begin(), row.encoders.end(),
                       [](const char* name) { return PLMV_MovieExport::HasEncoder(name); });
}

// Writes the most significant byte first, whatever the machine's own order: 0x400 becomes 00 00 04
// 00. There must be room for four bytes at the pointer.
void PutU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (24 - 8 * i));
}

// A line of the dialog's codec list: the label is shown, the codec is what the settings store, and
// the encoder is the FFmpeg name that decides whether the line can be offered.
struct CodecChoice
{
    const char* label;
    std::uint32_t codec;
    const char* encoder;
};

// The codecs each container holds, in the order offered.
std::vector<CodecChoice> CodecsOf(std::uint32_t subtype)
{
    switch (subtype) {
    case PLMV_MovieExport::kMovieSubtype:
        return {{"Animation", PLMV_FourCC("rle "), "qtrle"},
                {"H.264", PLMV_FourCC("avc1"), "libx264"},
                {"MPEG-4 Video", PLMV_FourCC("mp4v"), "mpeg4"},
                {"Photo - JPEG", PLMV_FourCC("jpeg"), "mjpeg"},
                {"PNG", PLMV_FourCC("png "), "png"}};
    case PLMV_MovieExport::kMpeg4Subtype:
        return {{"H.264", PLMV_FourCC("avc1"), "libx264"}, {"MPEG-4 Video", PLMV_FourCC("mp4v"), "mpeg4"}};
    case PLMV_MovieExport::kDvSubtype: return {{"DV - PAL", PLMV_FourCC("dvcp"), "dvvideo"}};
    case PLMV_MovieExport::kAviSubtype:
        return {{"MPEG-4 Video", PLMV_FourCC("mp4v"), "mpeg4"},
                {"Motion JPEG", PLMV_FourCC("jpeg"), "mjpeg"},
                {"Cinepak", PLMV_FourCC("cvid"), "cinepak"}};
    // The image sequence and unknown subtypes have no codec list, so the loops over the result
    // simply do nothing.
    default: return {};
    }
}

// A local static is made on first use, so a maker can be installed even while other files' globals
// are still being set up. It is empty until then.
PLMV_MovieExport::PreviewPlayerMaker& PreviewMaker()
{
    static PLMV_MovieExport::PreviewPlayerMaker maker;
    return maker;
}

// The preview movie in the dialog: played when a player is installed, else
// its first picture; null when there is nothing to show.
QWidget* MakePreview(const QByteArray& movie, QWidget* parent)
{
    if (movie.isEmpty())
        return nullptr;
    // The maker may answer null, and the still picture is tried next.
    if (PreviewMaker())
        if (QWidget* player = PreviewMaker()(movie, parent))
            return player;
    PLMV_VideoReader reader;
    const QImage first = reader.OpenMemory(movie) ? reader.ReadFrame() : QImage();
    if (first.isNull())
        return nullptr;
    auto* still = new QLabel(parent);
    // Fits the picture inside 240 x 180 and keeps its shape: 1280 x 720 is shown at 240 x 135.
    still->setPixmap(QPixmap::fromImage(first.scaled(240, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    still->setAlignment(Qt::AlignCenter);
    return still;
}

} // namespace

// One maker serves all exporters. Setting an empty one brings back the still picture.
void PLMV_MovieExport::SetPreviewPlayerMaker(PreviewPlayerMaker maker)
{
    PreviewMaker() = std::move(maker);
}

bool PLMV_MovieExport::HasPreviewPlayerMaker()
{
    return static_cast<bool>(PreviewMaker());
}

std::vector<PLMV_ComponentInfo> PLMV_MovieExport::FindComponents()
{
    std::vector<PLMV_ComponentInfo> found;
    for (const ComponentRow& row : Rows()) {
        if (!Usable(row))
            continue;
        PLMV_ComponentInfo info;
        info.subtype = row.subtype;
        info.name = row.name;
        info.flags = kCanExportFromProcedures | kHasSettingsDialog;
        info.mediaTypes = {kComponentVide};
        // Image files carry no sound, so the sequence offers video alone.
        if (row.subtype != kGraphicsSubtype)
            info.mediaTypes.push_back(kComponentSoun);
        found.push_back(info);
    }
    return found;
}

// The subtype matters as well as the codec: "jpeg" is "Photo - JPEG" in a QuickTime movie but
// "Motion JPEG" in an AVI. A codec the container does not list gives an empty string.
std::string PLMV_MovieExport::CodecLabel(std::uint32_t subtype, std::uint32_t codecType)
{
    for (const CodecChoice& choice : CodecsOf(subtype))
        if (choice.codec == codecType)
            return choice.label;
    return std::string();
}

std::vector<std::string> PLMV_MovieExport::CodecLabelsHeld(std::uint32_t subtype,
                                                           const std::function<bool(const char* encoder)>& holds)
{
    std::vector<std::string> labels;
    // HasEncoder comes first, so the callback is asked only about encoders that are present. The
    // labels keep the order of the dialog's list.
    for (const CodecChoice& choice : CodecsOf(subtype))
        if (HasEncoder(choice.encoder) && holds(choice.encoder))
            labels.push_back(choice.label);
    return labels;
}

std::string PLMV_MovieExport::FileNameExtension(std::uint32_t subtype)
{
    const ComponentRow* row = RowOf(subtype);
    return row ? row->extension : std::string();
}

// Gives null for an unknown subtype and for a component whose container or encoders are missing.
// The image sequence is returned with no atoms, because its export and dialog name a default for
// each setting they read.
std::unique_ptr<PLMV_MovieExport> PLMV_MovieExport::Open(std::uint32_t subtype)
{
    const ComponentRow* row = RowOf(subtype);
    if (!row || !Usable(*row))
        return nullptr;
    auto component = std::make_unique<PLMV_MovieExport>(subtype);
    if (subtype == kGraphicsSubtype)
        return component;
    PLMV_AtomContainer& settings = component->m_settings;
    // The 14 bytes hold the codec at 0, the depth in two bytes at 8 and the quality in four bytes
    // at 10. The dialogs and the image export use the same offsets, so a change here must be made
    // there too.
    std::uint8_t spatial[14] = {};
    PutU32(spatial, row->codec);
    // The low byte of the depth; the high byte at 8 stays 0.
    spatial[9] = 24;
    PutU32(spatial + 10, row->quality);
    settings.Set(kComponentVide, PLMV_FourCC("sptl"), spatial, sizeof spatial);
    // The frame rate sits at 4 and the key-frame distance at 8. The dialog shows their zeros as
    // "Current" and "Automatic".
    const std::uint8_t temporal[12] = {};
    settings.Set(kComponentVide, PLMV_FourCC("tprl"), temporal, sizeof temporal);
    // DV's size is the format's own.
    if (subtype != kDvSubtype) {
        settings.SetU32(kComponentVide, PLMV_FourCC("wdth"), 0);
        settings.SetU32(kComponentVide, PLMV_FourCC("hegt"), 0);
    }
    const std::uint8_t on = 1;
    settings.Set(PLMV_AtomContainer::kRoot, PLMV_FourCC("envi"), &on, 1);
    // The dialog's Sound box reads and writes this one byte; nonzero is on.
    settings.Set(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"), &on, 1);
    settings.SetU32(kComponentSoun, PLMV_FourCC("ssct"), row->soundCodec);
    settings.SetU32(kComponentSoun, PLMV_FourCC("ssrt"), 0xAC440000u);
    settings.SetU16(kComponentSoun, PLMV_FourCC("sscc"), 2);
    settings.SetU16(kComponentSoun, PLMV_FourCC("ssss"), 16);
    // Of the rows above, only MPEG-4 starts with this sound codec, so only its settings get the
    // atom.
    if (row->soundCodec == PLMV_FourCC("aac "))
        settings.SetU32(kComponentSoun, PLMV_FourCC("sbrt"), 192000);
    return component;
}

// Fills the widgets from the atoms, waits for the user, and writes the atoms only after OK. Cancel
// returns false and leaves the settings as they were.
bool PLMV_MovieExport::DoMovieDialog()
{
    const ComponentRow* row = RowOf(m_subtype);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PLMV_MovieSettings"));
    dialog.setWindowTitle(QObject::tr("%1 Settings").arg(QLatin1String(row ? row->name : "Movie")));
    auto* layout = new QFormLayout(&dialog);
    auto* codec = new QComboBox(&dialog);
    codec->setObjectName(QStringLiteral("codec"));
    const std::uint32_t current = m_settings.U32(kComponentVide, PLMV_FourCC("sptl"), 0, 0);
    // The codec already stored stays in the list even when its encoder is missing, so that
    // pressing OK does not quietly change it to another.
    for (const CodecChoice& choice : CodecsOf(m_subtype))
        if (HasEncoder(choice.encoder) || choice.codec == current)
            codec->addItem(QLatin1String(choice.label), choice.codec);
    // findData gives -1 for a codec that is not listed; max turns that into the first choice.
    codec->setCurrentIndex(std::max(0, codec->findData(current)));
    auto* depth = new QComboBox(&dialog);
    depth->setObjectName(QStringLiteral("depth"));
    depth->addItem(QObject::tr("Millions of Colors"), 24);
    depth->addItem(QObject::tr("Millions of Colors+"), 32);
    // Any depth other than 32 selects the first item, and OK then stores 24.
    depth->setCurrentIndex(m_settings.U16(kComponentVide, PLMV_FourCC("sptl"), 8, 24) == 32 ? 1 : 0);
    auto* quality = new QSpinBox(&dialog);
    quality->setObjectName(QStringLiteral("quality"));
    quality->setRange(0, 100);
    quality->setSuffix(QStringLiteral(" %"));
    // Full quality is 0x400, shown as 100; larger stored values are cut to it first. For example
    // 0x200 gives 512 * 100 / 1024 = 50.
    quality->setValue(int(std::min<std::uint32_t>(m_settings.U32(kComponentVide, PLMV_FourCC("sptl"), 10, 0x200),
                                                   0x400)
                          * 100 / 0x400));
    auto* rate = new QSpinBox(&dialog);
    rate->setObjectName(QStringLiteral("frameRate"));
    rate->setRange(0, 120);
    rate->setSpecialValueText(QObject::tr("Current"));
    // The rate is kept in 16.16 fixed point, so the whole frames are in the upper half: 0x00190000
    // shows as 25.
    rate->setValue(int(m_settings.U32(kComponentVide, PLMV_FourCC("tprl"), 4, 0) >> 16));
    auto* keys = new QSpinBox(&dialog);
    keys->setObjectName(QStringLiteral("keyFrames"));
    keys->setRange(0, 9999);
    keys->setSpecialValueText(QObject::tr("Automatic"));
    keys->setValue(int(m_settings.U32(kComponentVide, PLMV_FourCC("tprl"), 8, 0)));
    auto* sound = new QCheckBox(QObject::tr("Sound"), &dialog);
    sound->setObjectName(QStringLiteral("sound"));
    // A missing or empty atom counts as sound off.
    const auto* enso = m_settings.Find(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"));
    sound->setChecked(enso && !enso->empty() && (*enso)[0] != 0);
    // The dialog is the preview's parent and deletes it; with nothing to show, the row is left
    // out.
    if (QWidget* preview = MakePreview(m_preview, &dialog)) {
        preview->setObjectName(QStringLiteral("preview"));
        layout->addRow(preview);
    }
    layout->addRow(QObject::tr("Compression type:"), codec);
    layout->addRow(QObject::tr("Depth:"), depth);
    layout->addRow(QObject::tr("Quality:"), quality);
    layout->addRow(QObject::tr("Frames per second:"), rate);
    layout->addRow(QObject::tr("Key frame every:"), keys);
    layout->addRow(QString(), sound);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // Starts from the stored bytes so that those without a widget, 4 to 7, survive the rewrite. An
    // atom of any other size is not copied, and they become 0.
    std::uint8_t spatial[14] = {};
    if (const auto* old = m_settings.Find(kComponentVide, PLMV_FourCC("sptl")); old && old->size() == 14)
        std::copy(old->begin(), old->end(), spatial);
    PutU32(spatial, codec->currentData().toUInt());
    const int chosenDepth = depth->currentData().toInt();
    // Splits the depth over two bytes, high one first: 32 is stored as 00 20.
    spatial[8] = std::uint8_t(chosenDepth >> 8);
    spatial[9] = std::uint8_t(chosenDepth);
    // Back to the stored scale: 50 gives 50 * 1024 / 100 = 512, which is 0x200. Multiplying before
    // dividing keeps the integer result from falling to 0.
    PutU32(spatial + 10, std::uint32_t(quality->value()) * 0x400 / 100);
    m_settings.Set(kComponentVide, PLMV_FourCC("sptl"), spatial, sizeof spatial);
    std::uint8_t temporal[12] = {};
    // As above, the first four bytes have no widget and are carried over.
    if (const auto* old = m_settings.Find(kComponentVide, PLMV_FourCC("tprl")); old && old->size() == 12)
        std::copy(old->begin(), old->end(), temporal);
    // Back to 16.16: 25 becomes 0x00190000, and the 0 shown as "Current" stays 0.
    PutU32(temporal + 4, std::uint32_t(rate->value()) << 16);
    PutU32(temporal + 8, std::uint32_t(keys->value()));
    m_settings.Set(kComponentVide, PLMV_FourCC("tprl"), temporal, sizeof temporal);
    const std::uint8_t soundOn = sound->isChecked() ? 1 : 0;
    m_settings.Set(PLMV_AtomContainer::kRoot, PLMV_FourCC("enso"), &soundOn, 1);
    return true;
}
