// The update server's reply (from the network, so from anyone on the way):
// every "update" element read into an update record, asked whether it
// applies to this build, and copied. A damaged reply offers nothing, never
// a crash.

#include "GUI/WebMessage/UP_Update.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include "fuzz/FuzzSupport.h"

#include <QDomDocument>
#include <QLoggingCategory>

#include <memory>
#include <string>

// Parses the bytes as XML, builds a record from each of the first 64 "update" elements, and checks
// that assigning a record preserves what its accessors report. Configuration is installed on the
// first input that needs it, before any record is built, and then serves the later inputs in the
// process. Malformed XML ends the input quietly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (!UT_ConfigCore::GetInstance()) {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
    }
    QDomDocument document;
    if (!document.setContent(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    // The search covers every depth of the document, so an "update" nested in unrelated elements
    // is read too.
    const QDomNodeList updates = document.elementsByTagName(QStringLiteral("update"));
    // The cap bounds the work per input: 64 KB could hold over 7000 empty update elements of 9
    // bytes each.
    for (int i = 0; i < updates.count() && i < 64; ++i) {
        const UP_Update update(updates.item(i).toElement());
        // Default construction followed by assignment exercises the assignment operator;
        // initialising from the record would call the copy constructor instead.
        UP_Update copy;
        copy = update;
        if (copy.isValid() != update.isValid() || copy.name() != update.name()
            || copy.readmeUrl().size() != update.readmeUrl().size())
            CvnFuzz::Fail("a copied update differs");
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string base(folder);
    CvnFuzz::WriteFile(
        base + "/offer.xml",
        std::string("<updates><update name=\"Celvane 8.0.1\" version=\"8.0.1\"><condition majorVersion=\"8\" "
                    "minorVersion=\"0\" patchVersion=\"*\" buildNumber=\"19052\" keywords=\"fix\"/>"
                    "<package platform=\"linux\" file_name=\"celvane.deb\" open_in_browser=\"TRUE\" sha256=\"ab\">"
                    "http://updates.example/celvane.deb</package><package platform=\"\">x</package>"
                    "<changelog>http://updates.example/en.txt</changelog>"
                    "<changelog lang=\"fr\">http://updates.example/fr.txt</changelog></update></updates>"));
    // Two updates at different depths, one with a majorVersion that is not a number and one with
    // neither name nor condition.
    CvnFuzz::WriteFile(base + "/odd.xml",
                       std::string("<a><b><update name=\"n\"><condition majorVersion=\"x\"/></update></b>"
                                   "<update version=\"1\"/></a>"));
    return 0;
}
