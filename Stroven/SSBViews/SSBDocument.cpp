#include "Stroven/SSBViews/SSBDocument.h"

#include "Stroven/SSBViews/SSBDocumentWebView.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSURLRequest_ext.h"
#include "Stroven/interface/MYWindow.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/WindowController.h"
#include "platform/plist/PropertyList.h"
#include "platform/web/WebEngine.h"

#include <QDialog>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>

namespace stroven {

// Builds the document's window in code: a framework window holding a web view of the web profile.
class SSBDocumentWindowController : public platform::WindowController
{
public:
    explicit SSBDocumentWindowController(SSBDocument* document)
        : platform::WindowController(document->windowNibName()), m_document(document)
    {
        setShouldCascadeWindows(false);
    }

protected:
    QWidget* makeWindow() override
    {
        auto* window = new MYWindow;
        auto* view = new SSBDocumentWebView(window, platform::web::webProfile(f(QStringLiteral("${APP_CACHES}/WebCache"))));
        window->setCentralWidget(view);
        window->resize(900, 700);
        m_document->m_documentWindow = window;
        m_document->m_webView = view;
        QObject::connect(view->page(), &QWebEnginePage::titleChanged, window,
                         [window](const QString& title) { window->setWindowTitle(title); });
        return window;
    }

private:
    SSBDocument* m_document;
};

SSBDocument::SSBDocument(QObject* parent) : platform::Document(parent) {}

SSBDocument::~SSBDocument() = default;

QWebEngineHttpRequest SSBDocument::makeURLRequest() const
{
    QWebEngineHttpRequest request(m_currentDataURL);
    // No header at all without credentials: "Basic Og==" would only tell the server nothing.
    if (!m_user.isEmpty() || !m_password.isEmpty()) {
        platform::URLRequest signing(m_currentDataURL);
        NSURLRequest_ext::setBasicAuthenticationUserPassword(signing, m_user, m_password);
        request.setHeader(QByteArrayLiteral("Authorization"), signing.header("Authorization"));
    }
    return request;
}

QString SSBDocument::frameAutosaveNameForURL(const QUrl& url)
{
    // FNV-1a over the UTF-8 text, kept positive.
    quint64 hash = 14695981039346656037ull;
    for (const char c : url.toString().toUtf8()) {
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    return QStringLiteral("win_%1").arg(qint64(hash & 0x7fffffffffffffffull));
}

void SSBDocument::makeWindowControllers()
{
    addWindowController(new SSBDocumentWindowController(this));
}

void SSBDocument::windowControllerDidLoadNib(platform::WindowController* controller)
{
    controller->setShouldCascadeWindows(false);
    platform::Document::windowControllerDidLoadNib(controller);
    if (!m_currentDataURL.isValid() || m_currentDataURL.isEmpty())
        m_currentDataURL = QUrl(platform::UserDefaults::standard().stringForKey(QStringLiteral("default_url")));
    if (m_webView) {
        m_webView->awakeFromNib();
        m_webView->setInProgress(true);
        m_webView->page()->load(makeURLRequest());
    }
    if (m_documentWindow)
        m_documentWindow->setFrameAutosaveName(frameAutosaveNameForURL(m_currentDataURL));
}

void SSBDocument::showWebSheet(QObject*)
{
    if (!m_sheetView || !m_documentWindow)
        return;
    m_sheetView->setParent(m_documentWindow, m_sheetView->windowFlags() | Qt::Sheet);
    m_sheetView->setWindowModality(Qt::WindowModal);
    connect(m_sheetView, &QDialog::finished, m_sheetView, &QWidget::hide, Qt::UniqueConnection);
    m_sheetView->open();
}

QByteArray SSBDocument::dataOfType(const QString&, QString* error)
{
    const QString location = m_webView ? m_webView->page()->url().toString() : m_currentDataURL.toString();
    const QString title = m_documentWindow ? m_documentWindow->windowTitle() : QString();
    // The writer escapes each value once; the map's order puts "URL" before "title".
    const QVariantMap plist{{QStringLiteral("URL"), location}, {QStringLiteral("title"), title}};
    return platform::plist::toData(plist, platform::plist::Format::Xml, error);
}

bool SSBDocument::readFromDataOfType(const QByteArray& data, const QString&, QString*)
{
    const QVariant plist = platform::plist::fromData(data);
    const QVariant url = plist.toMap().value(QStringLiteral("URL"));
    if (plist.metaType().id() == QMetaType::QVariantMap && url.metaType().id() == QMetaType::QString) {
        const QUrl parsed(url.toString());
        if (parsed.isValid() && !parsed.isEmpty())
            m_currentDataURL = parsed;
    }
    return true;
}

} // namespace stroven
