// What lookupfield::qt exports: the library is built with hidden symbols,
// and only what is marked here is an application's to use.
#pragma once

#include <QtCore/qglobal.h>

#if defined(LOOKUPFIELD_QT_BUILDING)
#define LOOKUPFIELD_QT_EXPORT Q_DECL_EXPORT
#else
#define LOOKUPFIELD_QT_EXPORT Q_DECL_IMPORT
#endif
