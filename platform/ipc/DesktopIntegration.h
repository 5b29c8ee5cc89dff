#pragma once
// Desktop entry files: the program's own (it makes us the handler of our URL scheme and file types)
// and the autostart entry that logs us in with the session. Exec lines name the running program.

#include <QString>

namespace platform::ipc {

// One Exec argument written as the Desktop Entry rules ask: quoted when it holds a reserved
// character, "%" doubled, then escaped as a string value.
QString desktopExecArgument(const QString& argument);
// The program named by an Exec value (its first argument, unescaped and unquoted); empty when none.
QString desktopExecProgram(const QString& execValue);
// The value of the key in the [Desktop Entry] group of the file's text; null when absent.
QString desktopEntryValue(const QString& fileText, const QString& key);

// $XDG_DATA_HOME/applications/com.pelvaro.Tessivar.desktop
QString userDesktopFilePath();
// Writes the bundle's desktop file (applications/com.pelvaro.Tessivar.desktop in the resources) to
// the user's applications folder when no file is there yet, every Exec naming `program`.
// True when the file is there afterwards.
[[nodiscard]] bool installDesktopFileIfMissing(const QString& program, QString* error = nullptr);

// $XDG_DATA_HOME/thumbnailers/com.pelvaro.Tessivar.thumbnailer
QString userThumbnailerPath();
// Writes the bundle's thumbnailer entry (thumbnailers/ in the resources), which file managers run to
// picture journal files, when no file is there yet; TryExec and Exec name `previewProgram`.
[[nodiscard]] bool installThumbnailerIfMissing(const QString& previewProgram, QString* error = nullptr);
// $XDG_DATA_HOME/mime/packages/com.pelvaro.Tessivar.xml
QString userMimePackagePath();
// Writes our MIME types there when missing and updates the user's MIME database (when
// update-mime-database is installed), so file managers know journal files.
[[nodiscard]] bool installMimePackageIfMissing(QString* error = nullptr);

// $XDG_CONFIG_HOME/autostart/com.pelvaro.Tessivar.desktop
QString autostartFilePath();
// Whether the autostart entry starts exactly this program (and is not hidden).
bool isLaunchedAtLogin(const QString& program);
// On writes the entry for the program; off removes it when it starts this program (an entry of
// another copy of the program is left alone).
[[nodiscard]] bool setLaunchedAtLogin(bool on, const QString& program, QString* error = nullptr);

} // namespace platform::ipc
