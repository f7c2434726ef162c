/*
 * Writes small style files, and the pictures they name, into the test's folder and checks which
 * styles the factory makes of them. A lookup loads styles.xml on first need and the outcome is
 * kept, even when the load failed, so a test that rewrites the file calls Reset before it looks
 * again. Other tests call loadStyles with a path of their own and then look styles up in what it
 * read. The last test feeds the same broken files to the style loader and to the form loader and
 * compares the logged warnings word for word.
 */
#include "GUI/Widgets/KLV_Style.h"
#include "GUI/Widgets/KLV_StyleFactory.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QStringList>

#include <memory>

#include <sys/stat.h>

namespace {

class KLV_StyleFactoryTest : public WidgetsTest
{
protected:
    // Takes only the inner elements and adds the root around them. It does not reset the factory,
    // so once a lookup has been made the new text stays unseen until Reset.
    void writeStyles(const QByteArray& styles)
    {
        writeText(QStringLiteral("styles.xml"), "<styles>" + styles + "</styles>");
    }
    // getStyle hands back a raw pointer to an object made for this call, so the wrapper frees it
    // when the test lets go. A style that is not found becomes an empty pointer.
    static std::unique_ptr<KLV_Style> get(const char* name)
    {
        return std::unique_ptr<KLV_Style>(KLV_StyleFactory::getStyle(QString::fromLatin1(name)));
    }
};

} // namespace

TEST_F(KLV_StyleFactoryTest, a_null_name_gives_no_style_without_reading_the_file)
{
    writeStyles("<style name=\"panel\"/>");
    // This call has to come before the lookup of "panel": the count of zero below can only be
    // checked while nothing else has asked for the file. The later count above zero proves that
    // the counter does move when a real name is looked up.
    EXPECT_EQ(KLV_StyleFactory::getStyle(QString()), nullptr);
    EXPECT_EQ(localizer->resourceLookups, 0);
    EXPECT_NE(get("panel"), nullptr);
    EXPECT_GT(localizer->resourceLookups, 0);
}

TEST_F(KLV_StyleFactoryTest, lookups_ignore_case_the_first_definition_wins_and_a_nameless_style_is_skipped)
{
    // Names are compared without case, so "Panel" and "PANEL" are one key and the red of the first
    // stays. Tags are compared with case, so <Style> is passed over like <other>. Only direct
    // children of the root count, which is why "nested" is not found although the style around it
    // is.
    writeStyles("<!-- panels --><style name=\"Panel\" fill_color=\"#ff0000\"/>"
                "<style fill_color=\"#0000ff\"/>"
                "<style name=\"PANEL\" fill_color=\"#00ff00\"/>"
                "<Style name=\"ignored\"/><other name=\"ignored too\"/>"
                "<style name=\"after\" fill_color=\"#0000ff\"><style name=\"nested\"/></style>");
    auto panel = get("pAnEl");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fillColor(), QColor(255, 0, 0));
    ASSERT_NE(get("after"), nullptr);
    EXPECT_EQ(get("after")->fillColor(), QColor(0, 0, 255));
    EXPECT_EQ(get("ignored"), nullptr);
    EXPECT_EQ(get("nested"), nullptr);
}

TEST_F(KLV_StyleFactoryTest, a_missing_or_malformed_file_gives_no_styles_until_reset)
{
    EXPECT_EQ(get("panel"), nullptr); // no file yet
    writeStyles("<style name=\"panel\"/>");
    EXPECT_EQ(get("panel"), nullptr) << "the file is read once";

    // The inner element is never closed, so the text is not well-formed XML and the whole file is
    // refused, including the name that could already be read.
    writeText(QStringLiteral("styles.xml"), "<styles><style name=\"panel\"></styles>");
    KLV_StyleFactory::Reset();
    EXPECT_EQ(get("panel"), nullptr);
    // The direct call reports failure through its result, whereas a lookup only shows a missing
    // style. A malformed file, a null path and an absent file all give false.
    EXPECT_FALSE(KLV_StyleFactory::loadStyles(file(QStringLiteral("styles.xml"))));
    EXPECT_FALSE(KLV_StyleFactory::loadStyles(QString()));
    EXPECT_FALSE(KLV_StyleFactory::loadStyles(file(QStringLiteral("absent.xml"))));

    writeStyles("<style name=\"panel\" fill_color=\"#102030\"/>");
    KLV_StyleFactory::Reset();
    ASSERT_NE(get("panel"), nullptr);
    EXPECT_EQ(get("panel")->fillColor(), QColor(0x10, 0x20, 0x30));

    writeStyles("<style name=\"panel\" fill_color=\"#405060\"/>");
    KLV_StyleFactory::Reset();
    EXPECT_EQ(get("panel")->fillColor(), QColor(0x40, 0x50, 0x60)) << "after Reset edits are seen";
}

TEST_F(KLV_StyleFactoryTest, two_lookups_give_two_distinct_styles_with_equal_contents_that_outlive_reset)
{
    // The two pictures differ in size, so the numbers below tell them apart: the width 5 can only
    // come from tl.png and the size 6x3 only from handle.png.
    WritePng(file(QStringLiteral("handle.png")), Qt::red, 6, 3);
    WritePng(file(QStringLiteral("tl.png")), Qt::blue, 5, 4);
    writeStyles("<style name=\"slider\" top_left=\"tl.png\" handle=\"handle.png\" offset=\"3\" "
                "text_color=\"#010203\" text_color_alt=\"#040506\" fill_color_alt=\"#070809\"/>");
    auto one = get("slider");
    auto two = get("slider");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->minWidth(false), 5);
    EXPECT_EQ(two->minWidth(false), 5);
    EXPECT_EQ(one->textColor(), two->textColor());
    EXPECT_EQ(one->textColorAlt(), QColor(4, 5, 6));
    EXPECT_EQ(one->fillColorAlt(), QColor(7, 8, 9));
    EXPECT_EQ(one->offset(), 3);
    // Pointers are compared here, not pixels: both styles must refer to one pixmap, although the
    // styles themselves are separate objects.
    EXPECT_EQ(one->imageAttribute(QStringLiteral("handle")), two->imageAttribute(QStringLiteral("handle")))
        << "image attributes are shared, not reloaded";

    // Reset drops what the factory holds, yet a style already handed out must keep its shared
    // pictures alive. Reading the size afterwards would touch freed memory if the factory were
    // their only owner.
    KLV_StyleFactory::Reset();
    ASSERT_NE(one->imageAttribute(QStringLiteral("handle")), nullptr);
    EXPECT_EQ(one->imageAttribute(QStringLiteral("handle"))->size(), QSize(6, 3));
}

TEST_F(KLV_StyleFactoryTest, an_attribute_naming_a_readable_image_is_an_image_attribute_and_not_a_text_one)
{
    WritePng(file(QStringLiteral("handle.png")), Qt::red, 6, 3);
    // One attribute for each path: a free name with a picture, a frame piece with a picture, a
    // plain text, and a file name with no file behind it.
    writeStyles("<style name=\"s\" handle=\"handle.png\" top_left=\"handle.png\" Mixed=\"value\" "
                "missing=\"gone.png\"/>");
    auto style = get("s");
    ASSERT_NE(style, nullptr);
    EXPECT_NE(style->imageAttribute(QStringLiteral("handle")), nullptr);
    EXPECT_NE(style->imageAttribute(QStringLiteral("top_left")), nullptr);
    // The default comes back, so the picture's file name was not stored as text as well.
    EXPECT_EQ(style->attribute(QStringLiteral("handle"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(style->attribute(QStringLiteral("Mixed"), QString()), QStringLiteral("value"));
    // Attribute names keep their case, unlike style names: "Mixed" is found and "mixed" yields the
    // default.
    EXPECT_EQ(style->attribute(QStringLiteral("mixed"), QStringLiteral("none")), QStringLiteral("none"));
    // A picture that cannot be loaded is no error. The value stays available as ordinary text.
    EXPECT_EQ(style->attribute(QStringLiteral("missing"), QString()), QStringLiteral("gone.png"));
    EXPECT_EQ(style->attribute(QStringLiteral("name"), QString()), QStringLiteral("s"));
}

TEST_F(KLV_StyleFactoryTest, nofocus_true_or_focus_false_sets_the_no_focus_flag)
{
    // Either attribute is enough to set the flag, and neither can cancel the other: nofocus="true"
    // wins over focus="true". The values are compared with case, so "True" and "FALSE" have no
    // effect.
    const struct
    {
        const char* attributes;
        bool noFocus;
    } cases[] = {
        {"", false},
        {"nofocus=\"true\"", true},
        {"nofocus=\"true\" focus=\"true\"", true},
        {"nofocus=\"True\"", false},
        {"focus=\"false\"", true},
        {"nofocus=\"no\" focus=\"false\"", true},
        {"focus=\"true\"", false},
        {"focus=\"FALSE\"", false},
    };
    // Each row replaces the file, so each needs its own Reset. Without it all rows would be
    // checked against the style of the first.
    for (const auto& c : cases) {
        writeStyles(QByteArray("<style name=\"s\" ") + c.attributes + "/>");
        KLV_StyleFactory::Reset();
        auto style = get("s");
        ASSERT_NE(style, nullptr) << c.attributes;
        EXPECT_EQ(style->noFocus(), c.noFocus) << c.attributes;
    }
}

TEST_F(KLV_StyleFactoryTest, relative_pictures_come_from_the_style_files_folder_and_the_current_folder_stays)
{
    KLV_Localizer::Register(nullptr); // the identity localiser leaves names relative
    QDir(temp.path()).mkpath(QStringLiteral("skin/pieces"));
    WritePng(file(QStringLiteral("skin/pieces/tl.png")), Qt::blue, 7, 2);
    // The picture is named relative to skin/, not to the test's folder or the current one. Only a
    // loader that starts from the style file's own folder finds skin/pieces/tl.png, and the width
    // of 7 below shows that it did.
    writeText(QStringLiteral("skin/styles.xml"),
              "<styles><style name=\"s\" top_left=\"pieces/tl.png\" handle=\"pieces/tl.png\"/></styles>");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(KLV_StyleFactory::loadStyles(file(QStringLiteral("skin/styles.xml"))));
    // The current folder belongs to the whole process, so a loader that changed it to resolve
    // names would disturb all other relative paths.
    EXPECT_EQ(QDir::currentPath(), before);
    auto style = get("s");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->minWidth(false), 7);
    EXPECT_NE(style->imageAttribute(QStringLiteral("handle")), nullptr);
}

TEST_F(KLV_StyleFactoryTest, a_pipe_named_by_a_style_is_not_read)
{
    // Opening a pipe that nobody writes to would block the load for good.
    ASSERT_EQ(::mkfifo(file(QStringLiteral("pipe")).toLocal8Bit().constData(), 0600), 0);
    // The pipe is named twice because a frame piece and a free attribute are separate cases. The
    // first must leave the frame without width, the second must fall back to text.
    writeStyles("<style name=\"s\" top_left=\"pipe\" handle=\"pipe\"/>");
    auto style = get("s");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->minWidth(false), 0);
    EXPECT_EQ(style->imageAttribute(QStringLiteral("handle")), nullptr);
    EXPECT_EQ(style->attribute(QStringLiteral("handle"), QString()), QStringLiteral("pipe"));
}

namespace {

// A Qt message handler is a plain function pointer, so the lambda installed below cannot capture a
// local list. This static one is reachable without a capture.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

} // namespace

// Style files and widget forms come from skins anyone may install: a hostile
// or cut one loads nothing, and the log names the file and the fault.
TEST_F(KLV_StyleFactoryTest, hostile_or_cut_style_files_and_forms_load_nothing_and_are_named_in_the_log)
{
    // The name also becomes the file's name, and why is the exact fault text expected between the
    // fixed start of the message and the quoted path.
    struct Shape
    {
        const char* name;
        QByteArray bytes;
        const char* why;
    };
    const Shape shapes[] = {
        {"deep_nesting", QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000),
         "elements are nested deeper than 256 levels at line 1"},
        {"quadratic_entity",
         "<!DOCTYPE s [<!ENTITY e \"" + QByteArray(50 * 1024, 'x') + "\">]><styles>" + QByteArray("&e;").repeated(1000)
             + "</styles>",
         "entity declarations are not accepted"},
        {"cut_file", "<styles><style name=\"panel\"", "the file ends before its document does at line 1"},
    };
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                Warnings() << text;
        });
    for (const Shape& shape : shapes) {
        const QString name = QString::fromLatin1(shape.name) + ".xml";
        writeText(name, shape.bytes);
        const QString path = file(name);
        // Clearing before each load makes the count of one belong to that load alone, so a fault
        // logged twice fails as surely as one not logged.
        Warnings().clear();
        KLV_StyleFactory::Reset();
        EXPECT_FALSE(KLV_StyleFactory::loadStyles(path)) << shape.name;
        ASSERT_EQ(Warnings().size(), 1) << shape.name;
        EXPECT_EQ(Warnings()[0], QStringLiteral("The style file cannot be read: %1 in \"%2\"").arg(shape.why, path));

        Warnings().clear();
        // The device is handed over unopened, so the form loader has to open it, and the path in
        // its message is the one given here.
        QFile device(path);
        UI_WidgetFactory factory;
        EXPECT_EQ(factory.load(&device, nullptr), nullptr) << shape.name;
        ASSERT_EQ(Warnings().size(), 1) << shape.name;
        EXPECT_EQ(Warnings()[0], QStringLiteral("The form cannot be read: %1 in \"%2\"").arg(shape.why, path));
    }
    qInstallMessageHandler(previous);
}
