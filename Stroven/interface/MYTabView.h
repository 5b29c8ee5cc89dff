#pragma once
// A tab view that remembers its selected tab and, on request, a window size for every tab, resizing
// its window when the user switches tabs. Its keys are "MYTabViewAutosave_%@" (the selected index)
// and "MYTabViewAutosave_%@_%ld_w" / "_h" (the window's size while that tab was shown), the %@ being
// the autosave name made per document.

#include <QString>
#include <QTabWidget>

namespace stroven {

class MYTabView : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(bool syncWindowSize READ syncWindowSize WRITE setSyncWindowSize)
public:
    explicit MYTabView(QWidget* parent = nullptr);
    ~MYTabView() override;

    void setAutosaveName(const QString& name);
    // The stored name made per document; the result is stored.
    QString autosaveName();
    bool syncWindowSize() const { return m_syncWindowSize; }
    void setSyncWindowSize(bool on) { m_syncWindowSize = on; }

    // Once the tab view is in its window: follows its switches, and with an autosave name watches the
    // window closing and selects the saved tab (an index that names no tab is ignored).
    void awakeFromNib();

    QString selectedKey();
    QString widthKey(int tab);
    QString heightKey(int tab);

private slots:
    void windowWillClose();
    void resizeWindowForSelectedTab();

private:
    void didSelectTabViewItem(int index);

    QString m_autosaveName;
    int m_lasttab = -1;
    bool m_doanimate = false;
    bool m_syncWindowSize = false;
    QWidget* m_boundWindow = nullptr;
};

} // namespace stroven
