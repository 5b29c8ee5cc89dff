#pragma once
// A web view that shows the objects of an array controller as a page. The page reads them from
// "ssb-json:///allEntries.json", hears of changes by the messages "updated" (null) and "selected"
// (the ids of the selected objects), selects with the callback "select" (a second "select" of the
// same object within 0.5 s is a double click, given to the action-proxy button), and may post an
// object's changed values to "ssb-json:///<object id>". The view is its own delegate.

#include "Stroven/SSBViews/SSBDocumentWebView.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVariantList>

namespace platform {
class ArrayController;
namespace preview {
class PreviewPanel;
}
} // namespace platform

namespace stroven {

class MYQuickLookController;

class SSBTemplateView : public SSBDocumentWebView, public SSBWebViewDelegate
{
    Q_OBJECT
public:
    static constexpr double kDoubleSelectSeconds = 0.5;

    explicit SSBTemplateView(QWidget* parent = nullptr);
    ~SSBTemplateView() override;

    void awakeFromNib() override;

    QAbstractButton* actionProxy() const { return m_actionProxy; }
    void setActionProxy(QAbstractButton* button) { m_actionProxy = button; }
    platform::ArrayController* content() const { return m_content; }
    void setContent(platform::ArrayController* controller) { m_content = controller; }
    MYQuickLookController* quickLookController() const { return m_quickLookController; }
    void setQuickLookController(MYQuickLookController* controller) { m_quickLookController = controller; }
    qint64 maxItemCount() const { return m_maxItemCount; }
    void setMaxItemCount(qint64 count) { m_maxItemCount = count; }
    QString lastRecID() const { return m_lastRecID; }
    double lastRecIDTs() const { return m_lastRecIDTs; }
    QVariantList selectedObjects() const { return m_selectedObjects; }

    // The id the page knows an object by: its object id's URI text (empty for other values).
    static QString objectIDOf(const QVariant& object);

    // Hooks for subclasses.
    virtual QVariantMap dictionaryForObject(const QVariant& object);
    virtual QVariant handleAllEntries();
    virtual void handleSelection(const QVariantList& objects);
    virtual QVariant objectUpdateForDictionary(const QVariant& object, const QVariantMap& dictionary);

    bool respondsToHook(Hook hook) const override;
    QVariant webviewHandleJSONRequest(SSBDocumentWebView* view, const platform::URLRequest& request) override;
    std::optional<QByteArray> webviewHandleCallRequest(SSBDocumentWebView* view,
                                                       const platform::URLRequest& request) override;
    std::optional<QByteArray> webviewHandleDataRequest(SSBDocumentWebView* view,
                                                       const platform::URLRequest& request) override;

    QVariant ssbcallbackData(const QString& message, const QVariant& data) override;

    bool acceptsPreviewPanelControl(platform::preview::PreviewPanel* panel) const;
    void beginPreviewPanelControl(platform::preview::PreviewPanel* panel);
    void endPreviewPanelControl(platform::preview::PreviewPanel* panel);

    void startWebView() override;
    void stopWebView() override;

protected:
    void handleChangeForPath(const QString& keyPath);

private:
    QVariant arrangedObjectWithID(const QString& id) const;

    double m_lastRecIDTs = 0;
    QPointer<QAbstractButton> m_actionProxy;
    QPointer<platform::ArrayController> m_content;
    QPointer<MYQuickLookController> m_quickLookController;
    qint64 m_maxItemCount = 100;
    QString m_lastRecID;
    QVariantList m_selectedObjects;
    QPointer<platform::ArrayController> m_observed;
    QMetaObject::Connection m_observation;
};

} // namespace stroven
