#pragma once
// An application's id and name from what its window says of it, with the installed .desktop files
// ($XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications) as the naming authority.

#include <QString>

namespace platform {

struct ApplicationIdentity
{
    // A .desktop file's id without the ".desktop" suffix (the form GTK application ids take), or the
    // window's own id when no file matches.
    QString id;
    QString name;
    // The matched .desktop file; empty when none.
    QString desktopFile;
};

// The id is `gtkApplicationId` when given, else the id of the .desktop file whose StartupWMClass is
// `wmClass` (exactly, then without regard to case), else of the one whose base name is `wmClass`
// without regard to case (the whole name, then its last dotted part: "org.example.Editor" for
// "Editor"), else `wmClass` itself. The name is the matched file's Name, else `wmClass`, else
// `fallbackName`. Files marked Hidden, and files that are no applications, match nothing.
ApplicationIdentity identifyApplication(const QString& gtkApplicationId, const QString& wmClass,
                                        const QString& fallbackName = QString());

} // namespace platform
