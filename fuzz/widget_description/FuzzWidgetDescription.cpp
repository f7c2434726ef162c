// A widget description from outside (a skin's panel): parsed and built into
// widgets through the builder registry, with styles, actions and pictures
// at hand. A damaged description gives a null widget or a partial one,
// never a crash or an allocation out of proportion to its size; what was
// built is laid out and painted once when its sizes and fonts are sane.

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/KLV_StyleFactory.h"

#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/widget_support/FuzzWidgets.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDomDocument>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>

#include <string>

namespace {

// Turns XML into a live widget tree and paints it off screen. The set-up runs once and makes what
// the runs share: a folder of pictures and styles, the localizer bound to it, two actions and the
// registered builders. A run then parses the bytes, builds the root element under a main window,
// polishes it and, if Sane agrees, sizes and renders it. The teardown comes last and in order: the
// widgets go first, then the record of used actions and the deletions still waiting, so that
// little carries over to the next input.
std::string Resources()
{
    return CvnFuzz::Scratch() + "/resources";
}

// The name is relative to the resource folder, which must exist already, as saving an image does
// not create folders.
void WritePicture(const char* name, const QColor& color, int width, int height)
{
    CvnFuzz::WritePicture(Resources() + "/" + name, color, width, height);
}

// Whether every widget of the tree has sizes and fonts that a real panel
// has; only then is it laid out and painted.
bool Sane(const QWidget* widget)
{
    // The search goes through all depths but leaves out the widget itself, hence the separate test
    // of the root below. A limit is still allowed: 1024 passes, 1025 does not.
    for (const QWidget* w : widget->findChildren<const QWidget*>()) {
        if (w->minimumWidth() > 1024 || w->minimumHeight() > 1024 || w->font().pointSizeF() > 72)
            return false;
    }
    return widget->minimumWidth() <= 1024 && widget->minimumHeight() <= 1024 && widget->font().pointSizeF() <= 72;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Comes first, because the pictures, icons and actions made further down need a running Qt
    // application.
    CvnFuzz::EnsureWidgetApplication();

    CvnFuzz::MakeFolder(Resources());
    WritePicture("normal.png", Qt::red, 16, 16);
    WritePicture("over.png", Qt::blue, 16, 16);
    WritePicture("piece.png", Qt::green, 4, 4);
    WritePicture("handle.png", Qt::yellow, 6, 10);
    WritePicture("anim.png", Qt::magenta, 12, 12);
    // The style names "panel", "bar" and "slider" are those the seed descriptions refer to, and
    // the pictures are the ones written just above. Renaming either side leaves the seeds pointing
    // at nothing.
    CvnFuzz::WriteFile(Resources() + "/styles.xml",
                       "<styles><style name=\"panel\" top_left=\"piece.png\" top=\"piece.png\" "
                       "top_right=\"piece.png\" left=\"piece.png\" right=\"piece.png\" bottom_left=\"piece.png\" "
                       "bottom=\"piece.png\" bottom_right=\"piece.png\" fill_color=\"#336699\" "
                       "fill_color_alt=\"#996633\" text_color=\"white\"/>"
                       "<style name=\"bar\" up=\"piece.png\" down=\"piece.png\" left=\"piece.png\" "
                       "right=\"piece.png\" offset=\"2\"/>"
                       "<style name=\"slider\" handle=\"handle.png\" mask=\"piece.png\"/></styles>");
    // Resource names resolve inside the scratch folder only, so that a
    // description reaches no file of the machine.
    KLV_Localizer::Register(new CvnFuzz::FolderLocalizer(Resources()));

    // Static because the factory is handed the addresses of both actions and the later runs use
    // them.
    static QAction play(QIcon(QString::fromStdString(Resources() + "/normal.png")), QStringLiteral("&Play"));
    static QAction mute(QStringLiteral("&Mute"));
    mute.setCheckable(true);
    // The keys are what an action attribute in a description names; they differ from the visible
    // text, which carries the ampersand of the shortcut.
    KLV_BuilderFactory::setActions({{QStringLiteral("Play"), &play}, {QStringLiteral("Mute"), &mute}});
    KLV_BuilderFactory::registerBuilders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Panels are small files; larger inputs only make the run slower.
    if (size > 64 * 1024)
        return 0;
    QDomDocument document;
    // Text that does not parse ends here, so the builders only see a complete document. The cast
    // to int cannot overflow after the size limit above.
    if (!UT_XmlReader::Parse(QByteArray(reinterpret_cast<const char*>(data), int(size)), document))
        return 0;

    {
        // The inner scope ends the window, and with it the children it owns, before the clean-up
        // that follows the block.
        QMainWindow top;
        QWidget* widget = KLV_BuilderFactory::getWidget(document.documentElement(), &top, &top);
        if (widget) {
            // Polishing comes before Sane, so the limits are tested on the sizes and fonts it
            // leaves behind.
            KLV_BuilderFactory::polishWidget(widget, QStringLiteral("animatedElement"));
            if (Sane(widget)) {
                widget->adjustSize();
                // Sane looks at each widget alone, and a layout adds them up: three cells with a
                // minimum width of 500 pass there, yet side by side need 1500. The real size is
                // therefore tested again, which holds the image to 1024 by 1024 at four bytes a
                // pixel, or 4 MiB. An empty size is left out because it would give a null image
                // that cannot be painted on.
                if (widget->width() <= 1024 && widget->height() <= 1024 && !widget->size().isEmpty()) {
                    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
                    // A new QImage has uninitialised pixels, and the widget may blend over them or
                    // leave some untouched.
                    image.fill(Qt::transparent);
                    // Declared after the image, so the painter is destroyed first; a paint device
                    // has to outlive its painter.
                    QPainter painter(&image);
                    widget->render(&painter);
                }
            }
            // The window deletes its own children when the scope ends. A widget with another
            // parent or none would be left behind, so it is deleted here.
            if (widget->parent() != &top)
                delete widget;
        }
    }
    // The record belongs to the factory and not to the widgets, so it outlives them and has to be
    // emptied for each run. The deferred deletions are sent by hand because no event loop runs
    // here.
    KLV_BuilderFactory::clearActionUsed();
    // Timers of animated elements and deferred deletions end with the widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    // Besides the ordinary elements this holds some edge cases: comments between tabs and pages, a
    // negative margin, a slider with only a minimum, and a tab list "A,,C" that gives three names,
    // the middle one empty, for four pages.
    CvnFuzz::WriteFile(dir + "/every-element.xml",
                       "<frame name=\"panel\" style=\"panel\" margin=\"3\" backgroundcolor=\"#202020\">\n"
                       " <layout margin=\"2\" spacing=\"1\" font=\"Sans\" size=\"9\" bold=\"true\">\n"
                       "  <!-- first row: a span and a comment -->\n"
                       "  <row stretchable=\"false\">\n"
                       "   <col rowspan=\"2\" align=\"center\" valign=\"middle\">"
                       "<button name=\"play\" action=\"Play\"/></col>\n"
                       "   <col colspan=\"2\"><text name=\"title\" value=\"&amp;Title\" tooltip=\"TitleHelp\" "
                       "r=\"1\" g=\"2\" b=\"3\" alpha=\"255\"/></col>\n"
                       "  </row>\n"
                       "  <row>\n"
                       "   <col><button text=\"Mute\" action=\"Mute\" toggle=\"true\" image=\"normal.png\" "
                       "active=\"over.png\" over=\"over.png\"/></col>\n"
                       "   <col stretchable=\"false\"><spacer width=\"8\" height=\"2\" hpolicy=\"maximum\"/></col>\n"
                       "  </row>\n"
                       "  <row>\n"
                       "   <col><image src=\"normal.png\" fixedwidth=\"20\" fixedheight=\"20\"/></col>\n"
                       "   <col><slider orientation=\"hor\" min=\"0\" max=\"10\" pos=\"4\" step=\"2\" "
                       "style=\"slider\"/></col>\n"
                       "   <col><slider min=\"5\"/></col>\n"
                       "  </row>\n"
                       "  <row>\n"
                       "   <col><layout><row><col><combobox/></col><col><lineedit align=\"center\" "
                       "maxlength=\"8\"/></col></row></layout></col>\n"
                       "   <col><listview hscrollbar=\"false\" vscrollbar=\"bar\"/></col>\n"
                       "   <col><listbox vscrollbar=\"bar\" style=\"panel\"/></col>\n"
                       "  </row>\n"
                       "  <row>\n"
                       "   <col><tabbar slot=\"update()\" style=\"panel\"><tab text=\"One\"/><!-- c -->"
                       "<tab text=\"Two\"/></tabbar></col>\n"
                       "   <col><tabwidget tabs=\"A,,C\"><text value=\"a\"/><!-- c --><text value=\"b\"/>"
                       "<text value=\"c\"/><text value=\"d\"/></tabwidget></col>\n"
                       "   <col><stack><text value=\"p1\"/><text value=\"p2\"/></stack></col>\n"
                       "  </row>\n"
                       "  <row>\n"
                       "   <col><toolbar><toolbutton action=\"Play\" fixedWidth=\"24\" fixedHeight=\"24\"/>"
                       "<toolbutton image=\"normal.png\" over=\"over.png\" autorepeat=\"true\"/></toolbar></col>\n"
                       "   <col><buttongroup exclusive=\"false\" margin=\"-1\" style=\"panel\"><layout><row>"
                       "<col><button text=\"x\" toggle=\"true\"/></col><col><button text=\"y\" toggle=\"true\"/>"
                       "</col></row></layout></buttongroup></col>\n"
                       "   <col><animatedElement text=\"Go (G)\" image=\"anim.png\" IsButton=\"true\" "
                       "ShowLabel=\"true\" toggle=\"true\" SpeedPercentage=\"50\" url=\"file:///\"/></col>\n"
                       "  </row>\n"
                       " </layout>\n"
                       "</frame>\n");
    // Spans that do not line up: the first cell reaches down into a second row that lists one cell
    // of its own, and the third row needs 3 + 1 = 4 columns where the rows above fill two.
    CvnFuzz::WriteFile(dir + "/spans.xml",
                       "<frame><layout><row><col rowspan=\"2\"><text value=\"a\"/></col><col><text value=\"b\"/>"
                       "</col></row><row><col><text value=\"c\"/></col></row><row><col colspan=\"3\">"
                       "<spacer/></col><col><spacer/></col></row></layout></frame>\n");
    // One cell holds an element that the other seeds do not use, the other cell holds nothing.
    CvnFuzz::WriteFile(dir + "/failing-cells.xml",
                       "<frame><layout><row><col><gadget/></col></row><row><col/></row></layout></frame>\n");
    // The root is a bare button, with no frame or layout around it.
    CvnFuzz::WriteFile(dir + "/svg-button.xml", "<button svg=\"1\" text=\"Bubbles\" fixedwidth=\"40\"/>\n");
    return 0;
}
