#pragma once
// The journal-settings sheet: every setting of the journal's settings row that the program reads (its
// description, the automatic screenshots, recording only on the window's desktop, the never-record
// rule), bound to the window's settings controller and written as they change.

#include "Stroven/interface/MYSheetPanel.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class ObjectController;
}

namespace tessivar {

class JournalSettingsSheet : public stroven::MYSheetPanel
{
    Q_OBJECT
public:
    JournalSettingsSheet(QWidget* window, platform::ObjectController* config);

    QLineEdit* descriptionField() const { return m_description; }
    // By the settings row's key: take_screenshots… and this_space_only.
    QCheckBox* box(const QString& key) const;
    QLineEdit* ruleField() const { return m_rule; }
    // Says why the rule typed cannot be read; hidden while it can.
    QLabel* ruleError() const { return m_ruleError; }
    QPushButton* doneButton() const { return m_done; }

    // The rule's text as the field shows it: the stored predicate's format.
    static QString ruleText(const QVariant& rule);

    // Shows the row's values again.
    void load();
    // Stores the typed rule; false, with the reason shown and the stored rule kept, when it cannot be read.
    bool commitRule();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateEnabled();

    QPointer<platform::ObjectController> m_config;
    QLineEdit* m_description = nullptr;
    QList<QPair<QString, QCheckBox*>> m_boxes;
    QLineEdit* m_rule = nullptr;
    QLabel* m_ruleError = nullptr;
    QPushButton* m_done = nullptr;
    bool m_loading = false;
};

} // namespace tessivar
