#include "Stroven/SSBViews/SSBTemplateView.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/foundation/NSDictionary_ext.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "platform/controllers/ArrayController.h"
#include "platform/desktop/Clock.h"
#include "platform/store/ManagedObject.h"

namespace stroven {

SSBTemplateView::SSBTemplateView(QWidget* parent) : SSBDocumentWebView(parent) {}

SSBTemplateView::~SSBTemplateView()
{
    // No scheme worker may reach this object once its own part is gone.
    setDelegate(nullptr);
    if (isStarted())
        stopWebView();
}

void SSBTemplateView::awakeFromNib()
{
    SSBDocumentWebView::awakeFromNib();
    setDelegate(this);
    m_maxItemCount = 100;
}

QString SSBTemplateView::objectIDOf(const QVariant& object)
{
    if (const auto* managed = qobject_cast<const platform::ManagedObject*>(object.value<QObject*>()))
        return managed->objectIDString();
    return {};
}

QVariantMap SSBTemplateView::dictionaryForObject(const QVariant& object)
{
    return {{QStringLiteral("objectid"), objectIDOf(object)}};
}

QVariant SSBTemplateView::handleAllEntries()
{
    QVariantList entries;
    if (!m_content)
        return entries;
    for (const QVariant& object : m_content->arrangedObjects()) {
        if (entries.size() >= m_maxItemCount)
            break;
        entries.append(dictionaryForObject(object));
    }
    return entries;
}

void SSBTemplateView::handleSelection(const QVariantList& objects)
{
    m_selectedObjects = objects;
}

QVariant SSBTemplateView::objectUpdateForDictionary(const QVariant&, const QVariantMap&)
{
    return {};
}

bool SSBTemplateView::respondsToHook(Hook hook) const
{
    return hook == Hook::JSONRequest || hook == Hook::CallRequest || hook == Hook::DataRequest;
}

QVariant SSBTemplateView::arrangedObjectWithID(const QString& id) const
{
    if (!m_content || id.isEmpty())
        return {};
    for (const QVariant& object : m_content->arrangedObjects())
        if (objectIDOf(object) == id)
            return object;
    return {};
}

QVariant SSBTemplateView::webviewHandleJSONRequest(SSBDocumentWebView*, const platform::URLRequest& request)
{
    const QString path = request.url.path(QUrl::FullyDecoded);
    if (path == QLatin1String("/allEntries.json"))
        return handleAllEntries();
    if (request.method == "POST") {
        const QVariant object = arrangedObjectWithID(path.mid(1));
        const QVariant body = NSDictionary_ext::dictionaryWithJSONData(request.body.value_or(QByteArray()));
        if (object.isValid() && body.metaType().id() == QMetaType::QVariantMap)
            objectUpdateForDictionary(object, body.toMap());
        return QStringLiteral("OK");
    }
    return {};
}

std::optional<QByteArray> SSBTemplateView::webviewHandleCallRequest(SSBDocumentWebView*, const platform::URLRequest&)
{
    return std::nullopt;
}

std::optional<QByteArray> SSBTemplateView::webviewHandleDataRequest(SSBDocumentWebView*, const platform::URLRequest&)
{
    return std::nullopt;
}

QVariant SSBTemplateView::ssbcallbackData(const QString& message, const QVariant& data)
{
    if (message != QLatin1String("select"))
        return {};
    const double now = platform::Clock::shared().now();
    const QString id = data.toString();
    QVariantList selection;
    if (const QVariant object = arrangedObjectWithID(id); object.isValid())
        selection.append(object);
    if (m_content)
        m_content->setSelectedObjects(selection);
    if (id == m_lastRecID && now - m_lastRecIDTs < kDoubleSelectSeconds && m_actionProxy)
        // After the page's call has been answered: the action may open a window.
        QMetaObject::invokeMethod(m_actionProxy, &QAbstractButton::click, Qt::QueuedConnection);
    m_lastRecID = id;
    m_lastRecIDTs = now;
    handleSelection(selection);
    return {};
}

bool SSBTemplateView::acceptsPreviewPanelControl(platform::preview::PreviewPanel*) const
{
    return m_quickLookController != nullptr;
}

void SSBTemplateView::beginPreviewPanelControl(platform::preview::PreviewPanel* panel)
{
    if (!m_quickLookController)
        return;
    m_quickLookController->attachPanelToView(panel, this);
    if (m_content)
        Bindings::bind(m_quickLookController, QStringLiteral("content"), m_content, QStringLiteral("selectedObjects"));
}

void SSBTemplateView::endPreviewPanelControl(platform::preview::PreviewPanel*)
{
    if (m_quickLookController)
        Bindings::unbind(m_quickLookController, QStringLiteral("content"));
}

void SSBTemplateView::startWebView()
{
    SSBDocumentWebView::startWebView();
    m_observed = m_content;
    if (!m_observed)
        return;
    m_observation = connect(m_observed, &platform::ArrayController::keyChanged, this, [this](const QString& key) {
        if (key == QLatin1String("arrangedObjects") || key == QLatin1String("selection"))
            handleChangeForPath(key);
    });
    handleChangeForPath(QStringLiteral("arrangedObjects"));
    handleChangeForPath(QStringLiteral("selection"));
}

void SSBTemplateView::stopWebView()
{
    disconnect(m_observation);
    m_observed = nullptr;
    SSBDocumentWebView::stopWebView();
}

void SSBTemplateView::handleChangeForPath(const QString& keyPath)
{
    if (keyPath == QLatin1String("arrangedObjects")) {
        sendMessageWithObject(QStringLiteral("updated"));
    } else if (keyPath == QLatin1String("selection") && m_observed) {
        QVariantList ids;
        for (const QVariant& object : m_observed->selectedObjects())
            ids.append(objectIDOf(object));
        sendMessageWithObject(QStringLiteral("selected"), ids);
    }
}

} // namespace stroven
