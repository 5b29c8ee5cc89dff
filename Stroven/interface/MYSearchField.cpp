#include "Stroven/interface/MYSearchField.h"

#include "platform/controllers/ArrayController.h"

#include <QKeyEvent>

namespace stroven {

MYSearchField::MYSearchField(QWidget* parent) : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textEdited, this, [this] { m_inChange = true; });
    // Return and leaving the field both end the editing.
    connect(this, &QLineEdit::editingFinished, this, [this] { m_inChange = false; });
}

MYSearchField::~MYSearchField() = default;

void MYSearchField::setResults(platform::ArrayController* results)
{
    m_results = results;
}

void MYSearchField::awakeFromNib() {}

void MYSearchField::keyPressEvent(QKeyEvent* event)
{
    if (m_results && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Down) {
            m_results->selectNext();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Up) {
            m_results->selectPrevious();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace stroven
