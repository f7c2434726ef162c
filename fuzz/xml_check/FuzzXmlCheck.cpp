// Any bytes through the bounded reader's plain scan, which lets a form or
// list pass without the stream reader: whatever it vouches for must be read
// by the stream reader too, within the same limits (small ones here, so that
// the depth and text caps are reached).

#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include "fuzz/FuzzSupport.h"

#include <QDomDocument>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    UT_XmlLimits limits;
    limits.maxDepth = 8;
    limits.maxTextChars = 4096;
    for (const UT_XmlLimits& within : {UT_XmlLimits(), limits}) {
        if (!UT_XmlReader::IsPlainlyWellFormed(bytes, within))
            continue;
        QDomDocument document;
        QString why;
        if (!UT_XmlReader::Parse(bytes, document, &why, within))
            CvnFuzz::Fail("the plain scan vouched for what the reader refuses: " + why.toStdString());
        if (!UT_XmlReader::Check(bytes, nullptr, within))
            CvnFuzz::Fail("the check refused what the plain scan vouched for");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(
        dir + "/form.ui",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a form -->\n<ui version=\"4.0\">\n"
        " <widget class=\"QWidget\" name=\"page\">\n"
        "  <layout class=\"QFormLayout\" name=\"fields\">\n"
        "   <item row=\"0\" column=\"0\"><widget class=\"QLabel\" name=\"label\">"
        "<property name=\"text\"><string>Name &amp; &lt;place&gt;:</string></property>"
        "</widget></item>\n"
        "   <item row=\"0\" column=\"1\"><widget class='QLineEdit' name='edit' tip='a > b /> c'/></item>\n"
        "  </layout>\n </widget>\n</ui>\n");
    CvnFuzz::WriteFile(dir + "/nested.xml", "<a><a><a><a><a><a><a><a><b/></a></a></a></a></a></a></a></a>");
    CvnFuzz::WriteFile(dir + "/comments.xml", "<!----><r><!-- x - y --><s a='&quot;'/>]]</r>\n<!-- end -->\n");
    CvnFuzz::WriteFile(dir + "/crossed.xml", "<r><a x='1' y=\"2\"></r></a>");
    CvnFuzz::WriteFile(dir + "/utf8.xml",
                       "<!-- \xc2\xb0 --><r a='Rotate 90\xc2\xb0 C&amp;W' b='\xe2\x82\xac\xf0\x9f\x8e\xa8'>\xc3\xa9t\xc3\xa9</r>");
    return 0;
}
