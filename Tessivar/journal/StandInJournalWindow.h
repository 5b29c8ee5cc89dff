#pragma once
// A plain window for one journal until the journal window exists. As the journal window will, it
// makes its journal active when it becomes the active window, and current when no journal is.
// Its entries live in memory.

#include "Tessivar/journal/JournalHandle.h"

#include <QMainWindow>

#include <memory>

namespace tessivar {

class StandInJournalWindow : public QMainWindow, public JournalHandle
{
    Q_OBJECT
public:
    explicit StandInJournalWindow(const QUrl& fileURL, QWidget* parent = nullptr);
    ~StandInJournalWindow() override;

    QObject* journalObject() override { return this; }
    QUrl fileURL() const override { return m_fileURL; }
    platform::ObjectContext* managedObjectContext() const override { return m_context.get(); }
    void setAutoRecording(bool on) override { m_autoRecording = on; }
    bool autoRecording() const { return m_autoRecording; }
    bool thisSpaceOnly() const override { return false; }
    bool isWindowOnActiveDesktop() const override { return true; }
    QString notesFolder() const override;

    // What becoming the active window does; called by the window's activation change.
    void windowDidBecomeMain();

protected:
    void changeEvent(QEvent* event) override;

private:
    QUrl m_fileURL;
    std::unique_ptr<platform::ObjectContext> m_context;
    bool m_autoRecording = false;
};

} // namespace tessivar
