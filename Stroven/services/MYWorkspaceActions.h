#pragma once
// Actions that interface files bind buttons and menu items to: open a file or URL, reveal a file,
// copy an object's text. Each takes one object (or a list, of which only the first element counts)
// and answers whether it did something.

#include <QObject>
#include <QVariant>

namespace platform::workspace {
class Workspace;
}

namespace stroven {

class MYWorkspaceActions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A path text: opened with its default application; what the workspace answers, NO for nil.
    Q_INVOKABLE bool openFile(const QVariant& object);
    // A URL, or any object whose description parses as an absolute URL: opened with its default
    // application; NO for nil and for texts that are no URL.
    Q_INVOKABLE bool openURL(const QVariant& object);
    // A URL or path text: a file is shown selected in the file manager, any other URL opened. YES,
    // except for nil or an empty list.
    Q_INVOKABLE bool revealFile(const QVariant& object);
    // Does nothing: always NO.
    Q_INVOKABLE bool previewFile(const QVariant& object);
    // The object's description as plain text on the clipboard; NO for nil.
    Q_INVOKABLE bool copyAsText(const QVariant& object);

    // The shared workspace, for bindings.
    platform::workspace::Workspace* workspace() const;
};

} // namespace stroven
