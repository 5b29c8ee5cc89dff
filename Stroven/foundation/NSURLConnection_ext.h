#pragma once
// Downloads that call a target's method with their result, and their blocking forms.
//
// A URL argument may be a ready request (platform::URLRequest), a URL, or anything u() turns into
// one. An asynchronous helper calls target->selector(value) on the thread that started it (which
// needs a running event loop): the body's data on success, nil on failure. Only a transport failure
// counts as failure: an HTTP error status arrives as data. Redirects are followed, never from https
// to http. The target is not kept alive; a destroyed target is not called.

#include "platform/web/URLRequest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

class QNetworkReply;
class QObject;

namespace stroven {

QNetworkReply* get_url(const QVariant& url, QObject* target, QByteArrayView selector);
// The body goes into the file (created or replaced only once the transfer has ended well); the target
// is called with the connection's delegate object (a QObject*, a marker that the data is in the file).
QNetworkReply* store_url(const QVariant& url, const QString& path, QObject* target, QByteArrayView selector);
QNetworkReply* post_url(const QUrl& url, const QByteArray& body, QObject* target, QByteArrayView selector);

// Block the calling thread only (the transfer runs on a private thread), up to the sync timeout.
std::optional<QByteArray> get_url_sync(const QVariant& url);
// A ready request is sent as it is; any other URL becomes a POST of the body.
std::optional<QByteArray> post_url_sync(const QVariant& url, const QByteArray& body);

namespace NSURLConnection_ext {

// The connection behind get_url and post_url: the body is kept in memory.
QNetworkReply* connectionWithRequestSelectorObject(const platform::URLRequest& request, QByteArrayView selector,
                                                   QObject* target);
// The connection behind store_url: the file is opened at once.
QNetworkReply* connectionWithRequestPathSelectorObject(const platform::URLRequest& request, const QString& path,
                                                       QByteArrayView selector, QObject* target);

// The request that a URL argument stands for (GET unless it is a ready request).
platform::URLRequest requestForURL(const QVariant& url);

// Limits: a blocking call ends after syncTimeoutMs (30 s), an asynchronous transfer after
// transferTimeoutMs (30 s) without progress. Tests lower them.
void setSyncTimeoutMs(int ms);
void setTransferTimeoutMs(int ms);

} // namespace NSURLConnection_ext
} // namespace stroven
