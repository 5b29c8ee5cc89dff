#pragma once
// The entry panel: a link or file, a note, or a screen capture entered by hand, made into one entry
// of the context the panel was opened on. Tabs: 0 link or file, 1 note, 2 capture.

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QRect>

#include <functional>
#include <memory>

class QCheckBox;
class QImage;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace platform {
class ObjectContext;
class ScreenCaptureRunner;
class ScreenRecorder;
} // namespace platform

namespace tessivar {

class TokenField;

class JournalEntryCreator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* managedObjectContext READ contextObject WRITE setContextObject)
public:
    explicit JournalEntryCreator(QObject* parent = nullptr);
    ~JournalEntryCreator() override;

    // The capture program (the desktop's own by default).
    void setScreenCaptureRunner(std::unique_ptr<platform::ScreenCaptureRunner> runner);
    // The movie recorder (ffmpeg by default) and how its area is picked (our overlay by default;
    // false when cancelled).
    void setScreenRecorder(std::unique_ptr<platform::ScreenRecorder> recorder);
    void setAreaPicker(std::function<bool(QRect* rootArea, QString* error)> pick) { m_pickArea = std::move(pick); }
    // The small window that stops a recording; shown while one runs.
    QWidget* stopWindow() const { return m_stopWindow; }
    Q_INVOKABLE void stopRecordingMovie();

    platform::ObjectContext* managedObjectContext() const;
    void setManagedObjectContext(platform::ObjectContext* context);
    QObject* contextObject() const;
    void setContextObject(QObject* context);

    QWidget* window() const { return m_window; }
    QTabWidget* tabView() const { return m_tabs; }
    QLineEdit* recordPathTitle() const { return m_title; }
    QLineEdit* recordPath() const { return m_path; }
    QLineEdit* recordComments() const { return m_comments; }
    TokenField* recordTags() const { return m_tags; }
    QTextEdit* recordText() const { return m_text; }
    QLabel* imageView() const { return m_image; }
    QDateTimeEdit* recordFromDate() const { return m_from; }
    QDateTimeEdit* recordToDate() const { return m_to; }
    QSpinBox* recordStare() const { return m_stare; }
    QCheckBox* recordFlagBox() const { return m_flag; }
    QLineEdit* relativeTime() const { return m_relative; }

    QDateTime filemdate() const { return m_filemdate; }
    QDateTime filecdate() const { return m_filecdate; }
    bool capturing() const { return m_capturing; }

    Q_INVOKABLE void createEntryInContext(QObject* context);
    Q_INVOKABLE void createNoteInContext(QObject* context);
    Q_INVOKABLE void createScreenshotInContext(QObject* context);
    Q_INVOKABLE void createMovieInContext(QObject* context);
    Q_INVOKABLE void takeScreenshot(QObject* sender = nullptr);
    Q_INVOKABLE void takeMovie(QObject* sender = nullptr);
    Q_INVOKABLE void chooseFile(QObject* sender = nullptr);
    // The path chosen: the file's dates and, when the title is empty, its display name.
    void takeChosenFile(const QString& path);
    void updateTimeFromFile(int tag);
    void updateRelativeTime();
    Q_INVOKABLE void createNewLinkEntry(QObject* sender = nullptr);
    Q_INVOKABLE void createNewScreenshotEntry(QObject* sender = nullptr);
    Q_INVOKABLE void createNewNoteEntry(QObject* sender = nullptr);
    Q_INVOKABLE void clear();

signals:
    // A capture ended, with or without a file.
    void captureFinished();
    // A screen movie started or stopped recording.
    void movieRecordingChanged(bool recording);

private:
    void makeWindow();
    void open(QObject* context, int tab);
    bool makeLinkEntry(qint64 type);
    void updateItem(QObject* entry, qint64 type);
    void captureNow();
    void startMovie();
    void beginCapture();
    void endCapture();
    void showCaptured(const QString& file, const QImage& preview);
    bool refuseWhileCapturing(const char* what) const;

    QPointer<QObject> m_context;
    QPointer<QWidget> m_window;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_comments = nullptr;
    TokenField* m_tags = nullptr;
    QTextEdit* m_text = nullptr;
    QLabel* m_image = nullptr;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
    QSpinBox* m_stare = nullptr;
    QCheckBox* m_flag = nullptr;
    QLineEdit* m_relative = nullptr;
    QDateTime m_filemdate;
    QDateTime m_filecdate;
    bool m_capturing = false;
    std::unique_ptr<platform::ScreenCaptureRunner> m_runner;
    std::unique_ptr<platform::ScreenRecorder> m_recorder;
    std::function<bool(QRect*, QString*)> m_pickArea;
    QPointer<QWidget> m_stopWindow;
    QString m_movieFile;
    bool m_wasVisible = false;
    QList<QPointer<QWidget>> m_hidden;
};

} // namespace tessivar
