#pragma once
// A one-shot search of the program's metadata index: the items found when gathering ends go to the
// delegate as file items, at most 514. One search is current for the whole process; a new one cancels
// it. The search deletes itself after delivering (or after being cancelled and finishing).

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace platform {
class MetadataIndex;
class MetadataQuery;
}

namespace stroven {

class MYFileSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxValues = 514;

    // nullptr when the query is not understood (logged; the current search is cancelled all the same).
    static MYFileSearch* fileSearchWithQueryDelegate(const QString& query, QObject* delegate,
                                                     platform::MetadataIndex* index = nullptr);
    static MYFileSearch* fileSearchWithQueryInScopeDelegate(const QString& query, const QStringList& scope,
                                                            QObject* delegate,
                                                            platform::MetadataIndex* index = nullptr);
    static MYFileSearch* current();

    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    MYFileSearch(QObject* delegate, platform::MetadataIndex* index);
    ~MYFileSearch() override;
    void finished();

    platform::MetadataQuery* m_query;
    QPointer<QObject> m_delegate;
    QStringList m_scope;
    bool m_cancelled = false;
};

} // namespace stroven
