#pragma once

// The words of the web-message files: element, attribute and token names of
// the configuration, the server's reply documents and the saved-message
// index (WM_XML_tags), and the names of the files (WM_StoreLoad).

#include <QString>

namespace WM_XML_tags {
// reply document
inline const QString result = QStringLiteral("result");
inline const QString item = QStringLiteral("item");
inline const QString id = QStringLiteral("id");
inline const QString expiration = QStringLiteral("expiration");
inline const QString source = QStringLiteral("source");
inline const QString map = QStringLiteral("map");
// link areas
inline const QString area = QStringLiteral("area");
inline const QString rect = QStringLiteral("rect");
inline const QString circle = QStringLiteral("circle");
inline const QString shape = QStringLiteral("shape");
inline const QString href = QStringLiteral("href");
inline const QString alt = QStringLiteral("alt");
// saved-message index
inline const QString message = QStringLiteral("message");
inline const QString context = QStringLiteral("context");
inline const QString file = QStringLiteral("file");
inline const QString imageFile = QStringLiteral("imageFile");
inline const QString lastUpdate = QStringLiteral("lastUpdate");
// configuration
inline const QString config = QStringLiteral("config");
inline const QString server = QStringLiteral("server");
inline const QString host = QStringLiteral("host");
inline const QString urlPath = QStringLiteral("urlPath");
inline const QString argFormat = QStringLiteral("argFormat");
inline const QString refreshrate = QStringLiteral("refreshrate");
inline const QString contexts = QStringLiteral("contexts");
inline const QString sdesc = QStringLiteral("sdesc");
inline const QString reqArg = QStringLiteral("reqArg");
inline const QString fileName = QStringLiteral("fileName");
// request tokens
inline const QString appIDToken = QStringLiteral("#PRODUCTID#");
inline const QString appVersionToken = QStringLiteral("#PRODUCTVERSION#");
inline const QString appBuildNumberToken = QStringLiteral("#BUILDNUMBER#");
inline const QString msgContextToken = QStringLiteral("#MSGCONTEXT#");
inline const QString languageToken = QStringLiteral("#LANGUAGE#");
} // namespace WM_XML_tags

namespace WM_StoreLoad {
inline const QString WebMessagesConfigFile = QStringLiteral("wmessageconfig.xml");
inline const QString WebMessageSubFolder = QStringLiteral("wmessage");
inline const QString WebMessageInfoFile = QStringLiteral("wmessagesinfo.xml");
inline const QString WebMessageExt = QStringLiteral("wmi");
inline const QString WebMessageImageExt = QStringLiteral("png");
inline const QString WebMessageBaseName = QStringLiteral("message%1");
inline const QString WebMessageBaseImage = QStringLiteral("image%1");
} // namespace WM_StoreLoad
