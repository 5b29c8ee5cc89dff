#pragma once
// Printing the journal's report, edge to edge across as many pages as it needs: from the journal
// window (its report sits on tab 2 of the window's tab view, shown while the print dialog is up and
// printing runs) and from a separate report window. The dialogs are window-modal on the window.

#include "platform/documents/Document.h"
#include "platform/documents/WindowController.h"

#include <QObject>
#include <QPointer>

#include <QTabWidget>
#include <QWebEngineView>

class QPrinter;

namespace platform {
class ArrayController;
}

namespace tessivar {

class ReportView;

// The print settings both share: the process-wide printer, margins 0, automatic pagination, and the
// centring flags (off; a web page printed whole has nothing to centre).
struct ReportPrintSettings
{
    bool horizontallyCentered = false;
    bool verticallyCentered = false;
    int verticalPagination = 0; // automatic
};
QPrinter& sharedPrinter();
ReportPrintSettings& sharedPrintSettings();
// Sets the shared printer and settings as the report prints.
void applyReportPrintSettings();

class ReportPrinter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kReportTab = 2;
    explicit ReportPrinter(QObject* parent = nullptr);

    QWebEngineView* printedView() const { return m_printedView; }
    void setPrintedView(QWebEngineView* view) { m_printedView = view; }
    QTabWidget* tabView() const { return m_tabView; }
    void setTabView(QTabWidget* tabs) { m_tabView = tabs; }

    // The journal window the commands came from.
    void runPageLayout(QWidget* journalWindow);
    void printDocument(QWidget* journalWindow);
    bool isPrinting() const { return m_printing; }

signals:
    // The remembered tab is back; printed is false after a cancel or a failure.
    void printingEnded(bool printed);

private:
    void finish(bool printed);

    QPointer<QWebEngineView> m_printedView;
    QPointer<QTabWidget> m_tabView;
    QPointer<QWidget> m_rememberedTab;
    bool m_printing = false;
};

class ReportController : public platform::WindowController
{
    Q_OBJECT
public:
    explicit ReportController(QObject* parent = nullptr);

    platform::ArrayController* allJournalEntries() const { return m_allJournalEntries; }
    void setAllJournalEntries(platform::ArrayController* controller) { m_allJournalEntries = controller; }
    // The window's report; nullptr before the window is loaded.
    ReportView* reportView() const { return m_reportView; }

    void runPageLayout();
    void printDocument();

signals:
    void printingEnded(bool printed);

protected:
    QWidget* makeWindow() override;

private:
    QPointer<platform::ArrayController> m_allJournalEntries;
    QPointer<ReportView> m_reportView;
};

} // namespace tessivar
