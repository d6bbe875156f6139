/*
 * Gives the version string that the build defines as QUARNEL_VERSION.
 */
#include "update/version.h"

QString ProgramVersion() { return QStringLiteral(QUARNEL_VERSION); }
