#pragma once
// A search field whose up and down arrow keys move the selection of a result list, and that tells
// whether the user is still typing (inChange: from a text edit until editing ends).

#include "platform/controllers/ArrayController.h"

#include <QLineEdit>
#include <QPointer>

namespace stroven {

class MYSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit MYSearchField(QWidget* parent = nullptr);
    ~MYSearchField() override;

    void setResults(platform::ArrayController* results);
    platform::ArrayController* results() const { return m_results; }
    bool inChange() const { return m_inChange; }

    void awakeFromNib();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<platform::ArrayController> m_results;
    bool m_inChange = false;
};

} // namespace stroven
