// A style file from outside (a skin's "styles.xml"): read into the style
// table, then every style it names is handed out and paints frames, push
// buttons, tabs, sliders and scroll bars of ordinary sizes. A damaged file
// gives no styles or fewer, never a crash.

#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/KLV_Style.h"
#include "GUI/Widgets/KLV_StyleFactory.h"

#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QApplication>
#include <QColor>
#include <QDomDocument>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>

#include <memory>
#include <string>

namespace {

// Start-up puts four small pictures in a scratch skin folder and registers the localizer for their
// names. Each run then writes its input there as the style file, loads it into the style factory
// and paints widgets with the styles it gets back. The names to ask for come from a second parse
// of the same bytes, apart from the factory's own loading. The factory's table outlives a run, so
// it is reset before loading and again at the end.
std::string Folder()
{
    return CvnFuzz::Scratch() + "/skin";
}

std::string StyleFile()
{
    return Folder() + "/styles.xml";
}

void WritePicture(const char* name, const QColor& color, int width, int height)
{
    CvnFuzz::WritePicture(Folder() + "/" + name, color, width, height);
}

// Renders into an image, so no window is shown. A widget does not take ownership of a style set on
// it, so the style must outlive the widget.
void Paint(QWidget& widget, KLV_Style* style, const QSize& size)
{
    widget.setStyle(style);
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.render(&painter);
}

// The widgets are locals, gone before the caller frees the style. The results of the four size
// queries are dropped; they are called only to run their code.
void Exercise(KLV_Style* style)
{
    style->minHeight(true);
    style->minWidth(false);
    style->margin();
    style->offset();
    {
        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        style->drawFrame(&painter, image.rect(), style->fillColor());
        // Smaller than the frame's own parts: two corners of the 3 by 3 picture need 6 pixels
        // across, and this rectangle has 3.
        style->drawFrame(&painter, QRect(10, 10, 3, 2), Qt::red);
    }
    QFrame frame;
    frame.setFrameStyle(int(QFrame::StyledPanel) | int(QFrame::Sunken));
    Paint(frame, style, QSize(40, 20));
    QPushButton button(QStringLiteral("OK"));
    // Pressed, so the button is painted in its down state.
    button.setDown(true);
    Paint(button, style, QSize(60, 24));
    QTabBar tabs;
    tabs.addTab(QStringLiteral("One"));
    tabs.addTab(QStringLiteral("Two"));
    Paint(tabs, style, QSize(120, 24));
    QSlider across(Qt::Horizontal);
    across.setRange(0, 10);
    // Puts the handle between the two ends of its groove; the upright slider below keeps its
    // default value at one end.
    across.setValue(3);
    Paint(across, style, QSize(80, 16));
    QSlider upright(Qt::Vertical);
    Paint(upright, style, QSize(16, 80));
    QScrollBar bar(Qt::Vertical);
    Paint(bar, style, QSize(16, 120));
    QScrollBar wide(Qt::Horizontal);
    Paint(wide, style, QSize(120, 16));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt needs the application object before any widget is made.
    CvnFuzz::EnsureWidgetApplication();

    CvnFuzz::MakeFolder(Folder());
    // The seeds refer to these four pictures by the same names.
    WritePicture("corner.png", Qt::red, 3, 3);
    WritePicture("edge.png", Qt::green, 2, 5);
    WritePicture("arrow.png", Qt::blue, 8, 8);
    WritePicture("handle.png", Qt::yellow, 6, 10);
    // Relative names stay inside the skin's folder; others name nothing.
    KLV_Localizer::Register(new CvnFuzz::FolderLocalizer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The limit also keeps the size well within the int that the byte array takes.
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    CvnFuzz::WriteFile(StyleFile(), bytes.constData(), std::size_t(bytes.size()));
    // Clears what an earlier input loaded, so a style found below comes from this file.
    KLV_StyleFactory::Reset();
    KLV_StyleFactory::loadStyles(QString::fromStdString(StyleFile()));

    // The names the file gives, as the builder would ask for them.
    QDomDocument document;
    if (UT_XmlReader::Parse(bytes, document)) {
        int asked = 0;
        // Takes direct children of the root, whatever the root is called. At most eight are asked
        // for, and elements without a name or a style count too.
        for (QDomElement element = document.documentElement().firstChildElement(QStringLiteral("style"));
             !element.isNull() && asked < 8; element = element.nextSiblingElement(QStringLiteral("style")), ++asked) {
            // The caller owns the style handed out; null means there is none to paint.
            const std::unique_ptr<KLV_Style> style(
                KLV_StyleFactory::getStyle(element.attribute(QStringLiteral("name"))));
            if (style)
                Exercise(style.get());
        }
    }
    KLV_StyleFactory::Reset();
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    // Also holds two names that differ only in case, a style without a name, an unknown attribute
    // and an element of another kind.
    CvnFuzz::WriteFile(dir + "/full.xml",
                       "<styles>\n"
                       " <!-- a framed panel -->\n"
                       " <style name=\"Panel\" top_left=\"corner.png\" top=\"edge.png\" top_right=\"corner.png\" "
                       "left=\"edge.png\" right=\"edge.png\" bottom_left=\"corner.png\" bottom=\"edge.png\" "
                       "bottom_right=\"corner.png\" fill_color=\"#336699\" fill_color_alt=\"lightsteelblue\" "
                       "text_color=\"#fff\" text_color_alt=\"black\" nofocus=\"true\"/>\n"
                       " <style name=\"bar\" up=\"arrow.png\" down=\"arrow.png\" top=\"edge.png\" "
                       "bottom=\"edge.png\" left=\"edge.png\" right=\"edge.png\" offset=\"3\" focus=\"false\"/>\n"
                       " <style name=\"slider\" handle=\"handle.png\" mask=\"edge.png\" extra=\"text\"/>\n"
                       " <style name=\"PANEL\" fill_color=\"#000\"/>\n"
                       " <style fill_color=\"#f00\"/>\n"
                       " <other name=\"ignored\"/>\n"
                       "</styles>\n");
    // The root has another name, and the second style's name is empty.
    CvnFuzz::WriteFile(dir + "/bare.xml", "<s><style name=\"plain\"/><style name=\"\"/></s>\n");
    // The style element is never closed, so the end tag does not match.
    CvnFuzz::WriteFile(dir + "/malformed.xml", "<styles><style name=\"x\" top=\"edge.png\"></styles>\n");
    return 0;
}
