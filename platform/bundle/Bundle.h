#pragma once
// The application bundle: the stage (or install) root with bin/, lib/ and share/tessivar/.
// TESSIVAR_BUNDLE_ROOT overrides the root (tests point it at the build's stage folder).

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

class Bundle
{
public:
    static const Bundle& main();
    explicit Bundle(const QString& rootPath);

    QString bundlePath() const { return m_root; }
    // share/tessivar: the resources, Info.plist and the built-in plug-ins folder live here.
    QString resourcePath() const;
    QString contentsPath() const;
    QString builtInPlugInsPath() const;
    QString infoPlistPath() const;

    // Read afresh from Info.plist each call (it is small and may be rewritten at run time).
    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString& key) const;
    // "CFBundleVersion", else "CFBundleShortVersionString", else the application's version.
    QString bundleVersion() const;

    // "<resources>/<name>.<type>" when it exists, else an empty text.
    QString pathForResource(const QString& name, const QString& type) const;

private:
    QString m_root;
};

} // namespace platform
