#pragma once
// The base of the document windows: its frame is saved under "NSWindow Frame %@" of its frame
// autosave name (made per document when it is set) whenever it moves or resizes, and restored when it
// is first shown; its ordering can be deferred while another window comes forward. A window that
// hides on deactivation goes away while the application is inactive and comes back with it.

#include <QMainWindow>
#include <QString>

namespace stroven {

namespace detail {
class DeactivationHiding;
}

class MYWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(bool hidesOnDeactivate READ hidesOnDeactivate WRITE setHidesOnDeactivate)
public:
    explicit MYWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MYWindow() override;

    // The user-default key of a frame autosave name.
    static QString frameKey(const QString& name);

    void setFrameAutosaveName(const QString& name);
    // The name made per document (by the rule of autosave_name_for_document) and kept.
    QString frameAutosaveName();

    bool hidesOnDeactivate() const;
    void setHidesOnDeactivate(bool on);

    // Hides the window when it hides on deactivation; else nothing.
    void deferOrderFront();
    // Nothing: a deferred window stays hidden until it is shown by other means.
    void restoreDeferedOrder();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();
    void restoreFrame();

    QString m_frameName;
    bool m_restored = false;
    detail::DeactivationHiding* m_hiding = nullptr;
};

} // namespace stroven
