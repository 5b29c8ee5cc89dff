#pragma once
// The event search window: finds the journals' record files, link files and journal stores in the
// program's metadata index by the words typed, lists them (name, kind, path) and reveals the chosen
// one in the file manager. Made by the application delegate on first use, kept for the process.

#include "platform/documents/WindowController.h"

#include <QPointer>

class QLineEdit;
class QTableView;
class QPushButton;

namespace platform {
class ArrayController;
class MetadataIndex;
}

namespace stroven {
class MYFileQuery;
}

namespace tessivar {

class EventSearchController : public platform::WindowController
{
    Q_OBJECT
public:
    // index nullptr: the shared one.
    explicit EventSearchController(QObject* parent = nullptr, platform::MetadataIndex* index = nullptr);
    ~EventSearchController() override;

    stroven::MYFileQuery* fileQuery() const { return m_fileQuery; }
    platform::ArrayController* results() const { return m_results; }
    // Made with the window.
    QLineEdit* searchField();
    QTableView* resultTable();

    // The query for typed words; empty when the text gives no word to look for.
    static QString queryForText(const QString& text);
    // Record and link files holding the URL or the title; empty without a title.
    static QString queryForURLOrTitle(const QString& url, const QString& title);

    Q_INVOKABLE void searchText(QObject* sender = nullptr);
    Q_INVOKABLE void searchForEventsWithURLOrTitle(const QString& url, const QString& title);
    Q_INVOKABLE void reveal(QObject* sender = nullptr);
    Q_INVOKABLE void showWindow(QObject* sender = nullptr);

protected:
    QWidget* makeWindow() override;

private:
    stroven::MYFileQuery* m_fileQuery;
    platform::ArrayController* m_results;
    QPointer<QLineEdit> m_searchField;
    QPointer<QTableView> m_table;
    QPointer<QWidget> m_window;
};

} // namespace tessivar
