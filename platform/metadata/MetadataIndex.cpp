#include "platform/metadata/MetadataIndex.h"

#include "platform/plist/PropertyList.h"
#include "platform/store/Predicate.h"
#include "platform/store/PredicateNode_p.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QLoggingCategory>
#include <QTimer>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace platform {

Q_LOGGING_CATEGORY(lcMetadata, "platform.metadata", QtInfoMsg)

namespace {

const QString kTextKey = QStringLiteral("kMDItemTextContent");
constexpr int kSchemaVersion = 1;

QByteArray encode(const QVariantMap& map)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << map;
    return data;
}

QVariantMap decode(const QByteArray& data)
{
    QVariantMap map;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    in >> map;
    return in.status() == QDataStream::Ok ? map : QVariantMap();
}

void collectTexts(const QVariant& value, QStringList& out)
{
    if (value.typeId() == QMetaType::QString) {
        if (!value.toString().isEmpty())
            out << value.toString();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : value.toList())
            collectTexts(v, out);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (!it.key().startsWith(u'_'))
                collectTexts(it.value(), out);
    }
}

// A comparison of the item's text with a constant text: its phrase, and whether a hit means a match
// (false for "!=").
std::optional<std::pair<QString, bool>> textComparison(const detail::PredicateNode* n)
{
    if (n->kind != detail::PredicateNode::Kind::Comparison)
        return std::nullopt;
    const bool leftText = n->left.kind == detail::Expression::Kind::KeyPath && n->left.keyPath == kTextKey &&
                          n->right.kind == detail::Expression::Kind::Constant;
    const bool rightText = n->right.kind == detail::Expression::Kind::KeyPath && n->right.keyPath == kTextKey &&
                           n->left.kind == detail::Expression::Kind::Constant;
    if (!leftText && !rightText)
        return std::nullopt;
    if (n->op != Predicate::Operator::Equal && n->op != Predicate::Operator::NotEqual &&
        n->op != Predicate::Operator::Contains && n->op != Predicate::Operator::Like)
        return std::nullopt;
    return std::make_pair((leftText ? n->right.value : n->left.value).toString(),
                          n->op != Predicate::Operator::NotEqual);
}

// Whether the word index has a token for the phrase.
bool hasWord(const QString& phrase)
{
    return std::any_of(phrase.begin(), phrase.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isBelow(const QString& path, const QStringList& folders)
{
    if (folders.isEmpty())
        return true;
    for (const QString& f : folders)
        if (path == f || path.startsWith(f.endsWith(u'/') ? f : f + u'/'))
            return true;
    return false;
}

} // namespace

struct MetadataIndex::Db
{
    sqlite3* db = nullptr;
    // Prepared once per connection: an index of many files runs each of them once a file.
    std::map<const char*, sqlite3_stmt*> statements;
    ~Db() { close(); }
    void close()
    {
        for (auto& [sql, st] : statements)
            sqlite3_finalize(st);
        statements.clear();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
    // Reset and ready for binding; nullptr when it cannot be prepared.
    sqlite3_stmt* statement(const char* sql)
    {
        sqlite3_stmt*& st = statements[sql];
        if (!st && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            statements.erase(sql);
            return nullptr;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    bool exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("not open"); }
};

MetadataIndex::MetadataIndex(QObject* parent) : QObject(parent), d(std::make_unique<Db>())
{
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(200);
    connect(m_debounce, &QTimer::timeout, this, [this] {
        if (refresh())
            emit changed();
    });
}

MetadataIndex::~MetadataIndex() = default;

MetadataIndex& MetadataIndex::shared()
{
    static MetadataIndex* index = new MetadataIndex;
    return *index;
}

QString MetadataIndex::canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    if (!c.isEmpty())
        return c;
    // Not there (yet): resolve the part that is.
    const QFileInfo info(path);
    const QString parent = info.absolutePath();
    if (parent == path || parent.isEmpty())
        return QDir::cleanPath(path);
    return QDir::cleanPath(canonical(parent) + u'/' + info.fileName());
}

void MetadataIndex::setScopes(const MetadataScopes& scopes, FirstBuild build)
{
    m_scopes = scopes;
    for (QStringList* list : {&m_scopes.recordRoots, &m_scopes.linkFolders, &m_scopes.journalRoots,
                              &m_scopes.journalFiles})
        for (QString& p : *list)
            p = canonical(p);
    m_items.clear();
    m_paths.clear();
    d->close();
    if (!openIndex()) {
        qCWarning(lcMetadata) << "metadata index cannot be opened:" << m_scopes.indexFile << d->error();
        return;
    }
    loadItems();
    if (build == FirstBuild::Now) {
        refresh();
        return;
    }
    // Reading every file can take a while: off the main thread, applied back on it.
    m_building = true;
    auto* watcher = new QFutureWatcher<Changes>(this);
    connect(watcher, &QFutureWatcher<Changes>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_building = false;
        if (d->db) {
            apply(watcher->result());
            // What changed meanwhile (journal files added, files written).
            refresh();
        }
        emit ready();
        emit changed();
    });
    watcher->setFuture(QtConcurrent::run(&MetadataIndex::computeChanges, m_scopes, stamps()));
}

void MetadataIndex::addJournalFiles(const QStringList& paths)
{
    bool added = false;
    for (const QString& p : paths) {
        const QString c = canonical(p);
        if (!p.isEmpty() && !m_scopes.journalFiles.contains(c)) {
            m_scopes.journalFiles << c;
            added = true;
        }
    }
    if (added && isConfigured() && refresh())
        emit changed();
}

bool MetadataIndex::openIndex()
{
    const QByteArray file = QFile::encodeName(m_scopes.indexFile);
    QDir().mkpath(QFileInfo(m_scopes.indexFile).absolutePath());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool existed = QFileInfo::exists(m_scopes.indexFile);
        if (sqlite3_open_v2(file.constData(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK) {
            if (!existed)
                ::chmod(file.constData(), 0600);
            sqlite3_stmt* st = nullptr;
            int version = -1;
            if (sqlite3_prepare_v2(d->db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                version = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            if (version == 0 && d->exec("CREATE TABLE items(id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL,"
                                        " mtime INTEGER, size INTEGER, attrs BLOB);"
                                        "CREATE VIRTUAL TABLE texts USING fts5(body,"
                                        " tokenize='unicode61 remove_diacritics 2');"
                                        "PRAGMA user_version = 1;"))
                version = kSchemaVersion;
            if (version == kSchemaVersion && d->exec("SELECT count(*) FROM items; SELECT count(*) FROM texts;"))
                return true;
        }
        // A cache: whatever stands there that we cannot read goes, and is built again from the files.
        qCWarning(lcMetadata) << "metadata index damaged, rebuilt:" << m_scopes.indexFile << d->error();
        d->close();
        QFile::remove(m_scopes.indexFile);
        QFile::remove(m_scopes.indexFile + QStringLiteral("-journal"));
    }
    return false;
}

void MetadataIndex::loadItems()
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d->db, "SELECT path, mtime, size, attrs, id FROM items", -1, &st, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Entry e;
        const QString path = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        e.mtime = sqlite3_column_int64(st, 1);
        e.size = sqlite3_column_int64(st, 2);
        e.attributes = decode(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 3)),
                                         sqlite3_column_bytes(st, 3)));
        e.id = sqlite3_column_int64(st, 4);
        m_items.insert(path, e);
        m_paths.insert(e.id, path);
    }
    sqlite3_finalize(st);
}

QHash<QString, QString> MetadataIndex::scanFiles(const MetadataScopes& m_scopes)
{
    QHash<QString, QString> found;
    auto scanTree = [&](const QString& root, const QString& suffix, const QString& type, bool deep) {
        QDirIterator it(root, {QStringLiteral("*.") + suffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                        deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            found.insert(it.next(), type);
    };
    for (const QString& r : m_scopes.recordRoots)
        scanTree(r, QStringLiteral("tessievent"), eventType, true);
    for (const QString& r : m_scopes.linkFolders)
        scanTree(r, QStringLiteral("vovuzorad"), linkType, false);
    for (const QString& r : m_scopes.journalRoots)
        scanTree(r, QStringLiteral("tessivar"), journalType, true);
    for (const QString& f : m_scopes.journalFiles)
        if (QFileInfo(f).isFile())
            found.insert(f, journalType);
    return found;
}

QVariantMap MetadataIndex::readItem(const QFileInfo& info, const QString& type, const Stamp& stamp, QString* body)
{
    const QString path = info.filePath();
    QVariantMap a;
    QStringList texts;
    QString title;
    QString kind;
    if (type == journalType) {
        title = info.completeBaseName();
        texts << title << info.dir().dirName();
        kind = QStringLiteral("Tessivar Journal");
    } else {
        kind = type == eventType ? QStringLiteral("Tessivar Event") : QStringLiteral("Tessivar Link");
        if (stamp.size > kMaxFileSize) {
            qCInfo(lcMetadata) << "file too large to index:" << path;
            return {};
        }
        QString error;
        const QVariant plist = plist::read(path, &error);
        if (plist.typeId() != QMetaType::QVariantMap) {
            qCInfo(lcMetadata) << "file not indexed:" << path << error;
            return {};
        }
        collectTexts(plist, texts);
        title = plist.toMap().value(QStringLiteral("win_name")).toString();
    }
    if (title.isEmpty())
        title = info.completeBaseName();
    *body = texts.join(u'\n');
    a.insert(QStringLiteral("kMDItemPath"), path);
    a.insert(QStringLiteral("kMDItemFSName"), info.fileName());
    a.insert(QStringLiteral("kMDItemDisplayName"), title);
    a.insert(QStringLiteral("kMDItemTitle"), title);
    a.insert(QStringLiteral("kMDItemKind"), kind);
    a.insert(QStringLiteral("kMDItemContentType"), type);
    a.insert(QStringLiteral("kMDItemContentTypeTree"),
             QVariantList{type, QStringLiteral("public.data"), QStringLiteral("public.item")});
    a.insert(QStringLiteral("kMDItemContentModificationDate"), QDateTime::fromMSecsSinceEpoch(stamp.mtime, Qt::UTC));
    a.insert(QStringLiteral("kMDItemFSSize"), stamp.size);
    a.insert(kTextKey, *body);
    return a;
}

void MetadataIndex::store(const QString& path, Entry& e, const QString& body)
{
    if (m_items.contains(path))
        drop(path);
    e.id = 0;
    const QByteArray p = path.toUtf8();
    const QByteArray blob = encode(e.attributes);
    if (sqlite3_stmt* st = d->statement("INSERT INTO items(path, mtime, size, attrs) VALUES(?,?,?,?)")) {
        sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, e.mtime);
        sqlite3_bind_int64(st, 3, e.size);
        sqlite3_bind_blob(st, 4, blob.constData(), int(blob.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            return;
    }
    const sqlite3_int64 id = sqlite3_last_insert_rowid(d->db);
    e.id = id;
    m_paths.insert(id, path);
    const QByteArray b = body.toUtf8();
    if (sqlite3_stmt* st = d->statement("INSERT INTO texts(rowid, body) VALUES(?,?)")) {
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_STATIC);
        sqlite3_step(st);
    }
}

void MetadataIndex::drop(const QString& path)
{
    const auto item = m_items.constFind(path);
    if (item == m_items.cend())
        return;
    m_paths.remove(item->id);
    for (const char* sql : {"DELETE FROM texts WHERE rowid = ?", "DELETE FROM items WHERE id = ?"}) {
        if (sqlite3_stmt* st = d->statement(sql)) {
            sqlite3_bind_int64(st, 1, item->id);
            sqlite3_step(st);
        }
    }
}

MetadataIndex::Changes MetadataIndex::computeChanges(const MetadataScopes& scopes, const QHash<QString, Stamp>& known)
{
    Changes changes;
    const QHash<QString, QString> files = scanFiles(scopes);
    for (auto it = known.begin(); it != known.end(); ++it)
        if (!files.contains(it.key()))
            changes.gone << it.key();
    for (auto it = files.begin(); it != files.end(); ++it) {
        // stat itself: a file time as QDateTime goes through the local time zone, for every file.
        struct stat st;
        if (::stat(QFile::encodeName(it.key()).constData(), &st) != 0) {
            changes.gone << it.key();
            continue;
        }
        const Stamp stamp{qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, qint64(st.st_size)};
        const auto was = known.constFind(it.key());
        if (was != known.constEnd() && was->mtime == stamp.mtime && was->size == stamp.size)
            continue;
        Update u;
        u.path = it.key();
        u.entry.mtime = stamp.mtime;
        u.entry.size = stamp.size;
        u.entry.attributes = readItem(QFileInfo(it.key()), it.value(), stamp, &u.body);
        if (u.entry.attributes.isEmpty())
            changes.gone << it.key();
        else
            changes.updates << u;
    }
    // In path order, as the index keeps them.
    std::sort(changes.updates.begin(), changes.updates.end(),
              [](const Update& a, const Update& b) { return a.path < b.path; });
    return changes;
}

bool MetadataIndex::apply(const Changes& changes)
{
    bool changedAny = false;
    d->exec("BEGIN");
    for (const QString& path : changes.gone) {
        if (m_items.contains(path)) {
            drop(path);
            m_items.remove(path);
            changedAny = true;
        }
    }
    for (const Update& u : changes.updates) {
        Entry entry = u.entry;
        store(u.path, entry, u.body);
        m_items.insert(u.path, entry);
        changedAny = true;
    }
    // Statements left reset hold no read of the file open.
    for (auto& [sql, st] : d->statements)
        sqlite3_reset(st);
    if (!d->exec("COMMIT"))
        qCWarning(lcMetadata) << "metadata index not saved:" << d->error();
    watchFolders();
    return changedAny;
}

QHash<QString, MetadataIndex::Stamp> MetadataIndex::stamps() const
{
    QHash<QString, Stamp> out;
    out.reserve(m_items.size());
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        out.insert(it.key(), Stamp{it->mtime, it->size});
    return out;
}

bool MetadataIndex::refresh()
{
    if (!d->db || m_building)
        return false;
    return apply(computeChanges(m_scopes, stamps()));
}

QSet<QString> MetadataIndex::phraseMatches(const QString& phrase) const
{
    QSet<QString> paths;
    if (!hasWord(phrase)) {
        // No word to look up (punctuation only): the text itself, ignoring case.
        if (phrase.isEmpty())
            return paths;
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (it->attributes.value(kTextKey).toString().contains(phrase, Qt::CaseInsensitive))
                paths.insert(it.key());
        return paths;
    }
    return allPhrasesMatch({phrase});
}

QSet<QString> MetadataIndex::allPhrasesMatch(const QStringList& phrases) const
{
    QStringList terms;
    for (QString p : phrases)
        terms << u'"' + p.replace(u'"', QStringLiteral("\"\"")) + u'"';
    const QByteArray q = terms.join(QStringLiteral(" AND ")).toUtf8();
    QSet<QString> paths;
    if (sqlite3_stmt* st = d->statement("SELECT rowid FROM texts WHERE texts MATCH ?")) {
        sqlite3_bind_text(st, 1, q.constData(), int(q.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto path = m_paths.constFind(sqlite3_column_int64(st, 0));
            if (path != m_paths.cend())
                paths.insert(*path);
        }
        sqlite3_reset(st);
    }
    return paths;
}

std::optional<QSet<QString>>
MetadataIndex::candidates(const detail::PredicateNode* n,
                          const std::function<const QSet<QString>&(const QString&)>& phrase) const
{
    using K = detail::PredicateNode::Kind;
    switch (n->kind) {
    case K::False:
        return QSet<QString>();
    case K::And: {
        std::optional<QSet<QString>> out;
        for (const auto& c : n->children) {
            std::optional<QSet<QString>> some = candidates(c.get(), phrase);
            if (!some)
                continue;
            if (!out)
                out = std::move(some);
            else
                out->intersect(*some);
        }
        return out;
    }
    case K::Or: {
        QSet<QString> out;
        for (const auto& c : n->children) {
            std::optional<QSet<QString>> some = candidates(c.get(), phrase);
            if (!some)
                return std::nullopt;
            out.unite(*some);
        }
        return out;
    }
    case K::Comparison:
        if (const auto text = textComparison(n); text && text->second)
            return phrase(text->first);
        return std::nullopt;
    case K::True:
    case K::Not:
        return std::nullopt;
    }
    return std::nullopt;
}

QList<QVariantMap> MetadataIndex::query(const Predicate& predicate, const QStringList& scopes) const
{
    QList<QVariantMap> out;
    if (!d->db || predicate.isNull())
        return out;
    QStringList folders;
    for (const QString& s : scopes)
        folders << canonical(s);
    std::map<QString, QSet<QString>> phrases;
    // Comparisons known to hold for every item looked at.
    QSet<const detail::PredicateNode*> satisfied;
    auto phraseSet = [&](const QString& phrase) -> const QSet<QString>& {
        auto found = phrases.find(phrase);
        if (found == phrases.end())
            found = phrases.emplace(phrase, phraseMatches(phrase)).first;
        return found->second;
    };
    // Text comparisons go through the word index; everything else is the predicate's own.
    std::function<bool(const detail::PredicateNode*, const QString&, const QVariant&)> eval =
        [&](const detail::PredicateNode* n, const QString& path, const QVariant& item) -> bool {
        using K = detail::PredicateNode::Kind;
        switch (n->kind) {
        case K::True: return true;
        case K::False: return false;
        case K::Not: return !eval(n->children.front().get(), path, item);
        case K::And:
            for (const auto& c : n->children)
                if (!eval(c.get(), path, item))
                    return false;
            return true;
        case K::Or:
            for (const auto& c : n->children)
                if (eval(c.get(), path, item))
                    return true;
            return false;
        case K::Comparison: break;
        }
        if (satisfied.contains(n))
            return true;
        if (const auto text = textComparison(n))
            return phraseSet(text->first).contains(path) == text->second;
        return n->evaluate(item);
    };
    // Only the items the word index leaves possible are looked at, when it narrows them at all. The
    // words that all must be there are looked up at once, and hold for every item found so.
    const detail::PredicateNode* root = predicate.node();
    std::optional<QSet<QString>> possible;
    if (root->kind == detail::PredicateNode::Kind::And) {
        QStringList words;
        for (const auto& c : root->children)
            if (const auto text = textComparison(c.get()); text && text->second && hasWord(text->first)) {
                words << text->first;
                satisfied.insert(c.get());
            }
        if (words.size() > 1)
            possible = allPhrasesMatch(words);
        else
            satisfied.clear();
        for (const auto& c : root->children) {
            if (satisfied.contains(c.get()))
                continue;
            if (std::optional<QSet<QString>> some = candidates(c.get(), phraseSet)) {
                if (possible)
                    possible->intersect(*some);
                else
                    possible = std::move(some);
            }
        }
    } else {
        possible = candidates(root, phraseSet);
    }
    QStringList paths = possible ? QStringList(possible->cbegin(), possible->cend()) : m_items.keys();
    paths.sort();
    for (const QString& path : paths) {
        if (!isBelow(path, folders))
            continue;
        const auto item = m_items.constFind(path);
        if (item == m_items.cend())
            continue;
        if (eval(predicate.node(), path, QVariant(item->attributes)))
            out << item->attributes;
    }
    return out;
}

void MetadataIndex::watchFolders()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &MetadataIndex::scheduleRefresh);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &MetadataIndex::scheduleRefresh);
    }
    QStringList folders;
    auto existingAncestor = [](QString p) {
        while (!p.isEmpty() && p != u'/' && !QFileInfo(p).isDir())
            p = QFileInfo(p).absolutePath();
        return p;
    };
    auto addTree = [&](const QString& root, bool deep) {
        if (!QFileInfo(root).isDir()) {
            // Noticed when it appears.
            folders << existingAncestor(root);
            return;
        }
        folders << root;
        if (!deep)
            return;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
    };
    for (const QString& r : m_scopes.recordRoots)
        addTree(r, true);
    for (const QString& r : m_scopes.linkFolders)
        addTree(r, false);
    for (const QString& r : m_scopes.journalRoots)
        addTree(r, true);
    for (const QString& f : m_scopes.journalFiles)
        folders << existingAncestor(QFileInfo(f).absolutePath());
    folders.removeDuplicates();
    folders.removeAll(QString());
    const QStringList watched = m_watcher->directories();
    QStringList missing;
    for (const QString& f : folders)
        if (!watched.contains(f))
            missing << f;
    if (missing.isEmpty())
        return;
    const QStringList failed = m_watcher->addPaths(missing);
    for (const QString& f : failed)
        qCWarning(lcMetadata) << "folder not watched, rescanned at each query:" << f;
    m_unwatched = !failed.isEmpty();
}

void MetadataIndex::scheduleRefresh()
{
    m_debounce->start();
}

} // namespace platform
