#pragma once
// Looks for a newer version and tells the user; it downloads and runs nothing. It asks the feed only
// when the user has switched checking on ("check_for_updates"), never at start-up on its own.
//
// The feed is a JSON object {"version": "1.2", "url": "https://..."}; its address is the endpoint
// ("update_feed_endpoint"), then "/tessivar", then "?t=" and the installation stamp.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace tessivar {

class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    explicit UpdateChecker(QObject* parent = nullptr);

    // The user default "app_tm_seed": made once, the upper-case hexadecimal seconds since 1970.
    static QString installationStamp();

    QUrl feedURL() const { return m_feedURL; }
    void setFeedURL(const QUrl& url) { m_feedURL = url; }
    // The endpoint from the settings with our path and stamp.
    static QUrl defaultFeedURL();

    static bool automaticallyChecksForUpdates();
    static void setAutomaticallyChecksForUpdates(bool on);

    // Delivers the feed's bytes, or an error text. The default runs curl.
    using Reply = std::function<void(const QByteArray& body, const QString& error)>;
    using Fetch = std::function<void(const QUrl& url, Reply reply)>;
    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }

    // Asks the feed when checking is on; false when it did not ask.
    bool checkForUpdatesInBackground();
    // The preferences' button: asks even when automatic checks are off.
    Q_INVOKABLE void checkForUpdates(QObject* sender = nullptr);

    // Whether version a is older than b, comparing dot-separated numbers.
    static bool isOlderVersion(const QString& a, const QString& b);

signals:
    // A newer version is offered; it is also shown as a desktop notification.
    void updateAvailable(const QString& version, const QUrl& page);
    void checkFinished(const QString& error);

private:
    void ask();
    void answer(const QByteArray& body, const QString& error);

    QUrl m_feedURL;
    Fetch m_fetch;
};

} // namespace tessivar
