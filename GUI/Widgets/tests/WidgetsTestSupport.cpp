/*
 * Builds test files, records Qt messages and sets the framework's global state to a known start.
 * WriteGif puts the whole file together in memory, with put16 for the 16-bit fields and
 * uncompressed for the pixels, and writes it at the end. Captured messages lie in file-level
 * variables, because Qt's message handler is a plain function without an object. The fixture
 * registers a localiser over its temporary folder when built, and withdraws it when destroyed.
 */
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include "GUI/Widgets/KLV_Animation.h"
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_StyleFactory.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// GIF stores its 16-bit numbers low byte first: 300 becomes 0x2C, 0x01.
void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Image data as uncompressed LZW: with a minimum code size of 7 every code
// is 8 bits wide as long as a clear code comes before the table fills.
QByteArray uncompressed(int pixels, int index)
{
    const char clear = char(128);
    const char end = char(129);
    QByteArray codes;
    // Each clear code empties the decoder's table. The 100 pixels after it add 99 entries, 130 to
    // 228, so the code width never has to grow to 9 bits at 256.
    for (int done = 0; done < pixels; done += 100) {
        codes.append(clear);
        codes.append(QByteArray(std::min(100, pixels - done), char(index)));
    }
    codes.append(end);
    QByteArray out;
    out.append(char(7));
    // A length byte goes before each block, so a block holds at most 255 codes. An 8 x 8 frame
    // needs 1 + 64 + 1 = 66 codes, hence one block, and the zero below ends the chain.
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

} // namespace

void WriteGif(const QString& path, const std::vector<QColor>& frames, int width, int height, bool loop, int delay)
{
    QByteArray gif("GIF89a");
    put16(gif, width);
    put16(gif, height);
    gif.append(char(0xF6)); // global table of 128 colours
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 128; ++i) {
        // Entry 0 and the unused entries are black. Frame f draws with entry f + 1, so the table
        // has room for 127 frames.
        const QColor c = i >= 1 && i <= int(frames.size()) ? frames[i - 1] : QColor(Qt::black);
        gif.append(char(c.red()));
        gif.append(char(c.green()));
        gif.append(char(c.blue()));
    }
    if (loop) {
        // The length is given because the bytes are data, not text. The loop count of 0 that
        // follows means endless.
        gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        put16(gif, 0);
        gif.append(char(0));
    }
    for (int f = 0; f < int(frames.size()); ++f) {
        gif.append("\x21\xF9\x04\x04", 4);
        put16(gif, delay);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2C));
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, width);
        put16(gif, height);
        gif.append(char(0));
        gif.append(uncompressed(width * height, f + 1));
    }
    gif.append(char(0x3B));
    QFile out(path);
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(gif);
}

void WriteFiveFrameGif(const QString& path, int width, int height)
{
    WriteGif(path, {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta}, width, height, true);
}

void WritePng(const QString& path, const QColor& color, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

QDomElement Description(QDomDocument& document, const QString& xml)
{
    // EXPECT, since ASSERT can return only from a void function.
    EXPECT_TRUE(document.setContent(xml)) << xml.toStdString();
    return document.documentElement();
}

namespace {

QStringList g_captured;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Messages are not passed on to the previous handler while a capture exists.
    g_captured << message;
}

} // namespace

// Only one capture may exist at a time: a second would empty the list and save captureMessage as
// its own previous handler.
MessageCapture::MessageCapture()
{
    g_captured.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(g_previousHandler);
}

const QStringList& MessageCapture::lines() const
{
    return g_captured;
}

bool MessageCapture::contains(const QString& text) const
{
    for (const QString& line : g_captured) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QString TestLocalizer::GetResourcePath(const QString& name) const
{
    // Counted before the check, so look-ups of an empty name count too.
    ++resourceLookups;
    if (name.isEmpty())
        return name;
    return QDir(m_folder).filePath(name);
}

// temp is declared before localizer, so its path is ready when the localiser is made.
WidgetsTest::WidgetsTest()
    : localizer(new TestLocalizer(temp.path()))
{
    KLV_Localizer::Register(localizer);
    KLV_StyleFactory::Reset();
    KLV_BuilderFactory::resetBuilders();
    KLV_BuilderFactory::setActions({});
    KLV_BuilderFactory::clearActionUsed();
    KLV_Animation::resetReentrancy();
}

WidgetsTest::~WidgetsTest()
{
    KLV_StyleFactory::Reset();
    KLV_BuilderFactory::setActions({});
    KLV_BuilderFactory::clearActionUsed();
    KLV_Localizer::Register(nullptr);
}

void WidgetsTest::writeText(const QString& name, const QByteArray& text) const
{
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
    out.write(text);
}
