#pragma once
// A toolbar whose identifier is made per document once, when it is made; it keeps its shown state and
// button style under that identifier, so each document keeps its own toolbar.

#include <QToolBar>

namespace stroven {

class MYToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MYToolbar(const QString& identifier, QWidget* parent = nullptr);
    ~MYToolbar() override;

    QString identifier() const { return m_identifier; }

private:
    void saveState();

    QString m_identifier;
    bool m_restoring = false;
};

} // namespace stroven
