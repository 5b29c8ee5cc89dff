#pragma once
// The window that makes a new journal: a name, a parent folder and whether recording is to be on. It
// lays out the journal folder, saves a new journal once into it, switches recording as chosen and
// opens the journal as the current one.

#include <QObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace stroven {
class MYPathControl;
}

namespace tessivar {

class JournalDocumentStore;

class JournalCreator : public QObject
{
    Q_OBJECT
public:
    explicit JournalCreator(QObject* parent = nullptr);
    ~JournalCreator() override;

    QWidget* window() const { return m_window; }
    QLineEdit* journalName() const { return m_journalName; }
    stroven::MYPathControl* pathControl() const { return m_pathControl; }
    QCheckBox* startRecording() const { return m_startRecording; }

    // Makes the journal the current one once its windows are shown.
    void setMakeCurrent(std::function<void(JournalDocumentStore*)> makeCurrent) { m_makeCurrent = std::move(makeCurrent); }

    // The path control shows the default folder (DEFAULT_DIRECTORY, ${NAME} expanded).
    Q_INVOKABLE void awakeFromNib();
    Q_INVOKABLE void createJournal(QObject* sender = nullptr);
    Q_INVOKABLE void doCreateNewJournal(QObject* sender = nullptr);
    void activateNewDocument(JournalDocumentStore* journal);

signals:
    // The store file of a journal just made and saved.
    void journalCreated(const QString& storePath);

private:
    bool create(QString* error, QString* recovery);

    QPointer<QWidget> m_window;
    QLineEdit* m_journalName = nullptr;
    stroven::MYPathControl* m_pathControl = nullptr;
    QCheckBox* m_startRecording = nullptr;
    std::function<void(JournalDocumentStore*)> m_makeCurrent;
};

} // namespace tessivar
