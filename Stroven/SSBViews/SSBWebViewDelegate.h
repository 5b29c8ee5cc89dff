#pragma once
// What a web view's delegate answers for the page schemes and the page callbacks. Every hook is
// optional: a hook is called only when respondsToHook says so; an answer of none (nil or nullopt)
// makes the scheme request fail. The call hook also serves "ssb-xall" off the UI thread, where it
// must not touch interface objects.

#include "platform/web/URLRequest.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace stroven {

class SSBDocumentWebView;

class SSBWebViewDelegate
{
public:
    enum class Hook { JSONRequest, DataRequest, CallRequest, IncludeRequest, MessageWithData };

    virtual ~SSBWebViewDelegate() = default;
    virtual bool respondsToHook(Hook) const { return false; }

    // A list, a map or a string, sent as JSON.
    virtual QVariant webviewHandleJSONRequest(SSBDocumentWebView*, const platform::URLRequest&) { return {}; }
    virtual std::optional<QByteArray> webviewHandleDataRequest(SSBDocumentWebView*, const platform::URLRequest&)
    {
        return std::nullopt;
    }
    virtual std::optional<QByteArray> webviewHandleCallRequest(SSBDocumentWebView*, const platform::URLRequest&)
    {
        return std::nullopt;
    }
    virtual std::optional<QByteArray> webviewHandleIncludeRequest(SSBDocumentWebView*, const platform::URLRequest&)
    {
        return std::nullopt;
    }
    virtual QVariant webviewHandleMessageWithData(SSBDocumentWebView*, const QString& /*message*/,
                                                  const QVariant& /*data*/)
    {
        return {};
    }
};

} // namespace stroven
