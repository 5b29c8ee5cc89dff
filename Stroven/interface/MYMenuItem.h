#pragma once
// A menu item that never claims its keyboard shortcut while it is disabled: disabling (through any
// pointer) puts the shortcut aside, enabling gives it back.

#include <QAction>
#include <QKeySequence>

namespace stroven {

class MYMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit MYMenuItem(const QString& text = QString(), QObject* parent = nullptr);

    // The shortcut put aside while disabled; empty otherwise.
    QKeySequence prevKeys() const { return m_prevKeys; }

private:
    void enabledChangedTo(bool enabled);

    QKeySequence m_prevKeys;
    bool m_hasPrevKeys = false;
};

} // namespace stroven
