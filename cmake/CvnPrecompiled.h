// The headers that most sources include, precompiled once per target (see
// cvn_precompile in CvnHelpers.cmake). Qt's only where the target can see
// them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Only Qt headers that leave out QObject: its keyword macros (emit, slots,
// signals) must not reach sources that never asked for Qt's.
#if __has_include(<QString>)
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#endif
