#pragma once
// A document that shows one web location in a window. Its file is an XML property list with the
// strings "URL" (the location the page shows when saved) and "title" (the window's title); a new
// document, or a file without a usable "URL", opens the user default default_url. The page request
// carries HTTP basic authentication when a user name or password is set (neither is stored).

#include "platform/documents/Document.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

class QWebEngineHttpRequest;

namespace stroven {

class MYWindow;
class SSBDocumentWebView;

class SSBDocument : public platform::Document
{
    Q_OBJECT
public:
    explicit SSBDocument(QObject* parent = nullptr);
    ~SSBDocument() override;

    QString windowNibName() const { return QStringLiteral("Document"); }
    static bool autosavesInPlaceForClass() { return false; }
    bool autosavesInPlace() const override { return false; }

    SSBDocumentWebView* webView() const { return m_webView; }
    MYWindow* documentWindow() const { return m_documentWindow; }
    QDialog* sheetView() const { return m_sheetView; }
    void setSheetView(QDialog* sheet) { m_sheetView = sheet; }
    QUrl currentDataURL() const { return m_currentDataURL; }
    void setCurrentDataURL(const QUrl& url) { m_currentDataURL = url; }

    // The credentials of the page request; empty by default, kept neither in the file nor in defaults.
    QString authenticationUser() const { return m_user; }
    void setAuthenticationUser(const QString& user) { m_user = user; }
    QString authenticationPassword() const { return m_password; }
    void setAuthenticationPassword(const QString& password) { m_password = password; }

    QWebEngineHttpRequest makeURLRequest() const;
    // "win_%ld" of a hash of the location's text that is the same in every run.
    static QString frameAutosaveNameForURL(const QUrl& url);

    void makeWindowControllers() override;
    void windowControllerDidLoadNib(platform::WindowController* controller) override;
    // Shows the sheet window-modal on the document's window; it is hidden when it ends.
    void showWebSheet(QObject* sender = nullptr);

    QByteArray dataOfType(const QString& type, QString* error) override;
    bool readFromDataOfType(const QByteArray& data, const QString& type, QString* error) override;

private:
    friend class SSBDocumentWindowController;
    QPointer<SSBDocumentWebView> m_webView;
    QPointer<MYWindow> m_documentWindow;
    QPointer<QDialog> m_sheetView;
    QUrl m_currentDataURL;
    QString m_user;
    QString m_password;
};

} // namespace stroven
