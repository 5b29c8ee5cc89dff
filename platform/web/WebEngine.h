#pragma once
// Starting the web engine and the two browser profiles of the program.
//
// startWebEngine() must run before the QApplication is made: the engine's URL schemes and its
// context sharing can only be set up then. Pages of the program's own files run in the local-page
// profile (the ssb-* scheme handlers, the page bridge, no HTTP cache); web locations run in the web
// profile, which has a disk cache and none of the program's schemes.

#include <QString>
#include <QStringList>

class QWebEngineProfile;

namespace platform::web {

// The seven page schemes, lower case.
const QStringList& pageSchemes();
// The private scheme of the page bridge.
QString bridgeScheme();

// Registers the schemes, shares GL contexts and, for root (the engine's sandbox refuses root), adds
// "--no-sandbox" to the engine's switches. Safe to call more than once.
void startWebEngine();
bool webEngineStarted();

QWebEngineProfile* localPageProfile();
// The cache lives in cacheFolder, given by the first call.
QWebEngineProfile* webProfile(const QString& cacheFolder = QString());

} // namespace platform::web
