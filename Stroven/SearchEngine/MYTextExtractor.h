#pragma once
// The plain text of a document for the full-text index: plain text and source files, HTML, RTF and
// rich-text packages (".rtfd", ".tessinoted") are read in process; PDF and office documents by a
// command-line tool when one is installed. A plain folder, an unknown type, a missing or failing tool
// give nil. Main thread (HTML goes through QTextDocument); every call waits for its tool.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace stroven {

// The attribute that holds a document's text in an extractor's answer.
inline constexpr char kMDItemTextContent[] = "kMDItemTextContent";

class MYTextExtractor
{
public:
    // Longest file read in process and longest tool output taken; the text past it is not indexed.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    // A tool still running after this long is stopped and gives nil.
    static constexpr int kToolTimeoutMs = 60 * 1000;

    MYTextExtractor() = default;

    // The text with every line break written as the two characters backslash and "n" and every tab as
    // backslash and "t", so it holds neither; nil when nothing could be extracted. An empty document
    // gives "".
    std::optional<QString> textContentOfFileAtPath(const QString& path) const;
    // The same text with its line breaks and tabs as they are: what the index reads.
    std::optional<QString> plainTextOfFileAtPath(const QString& path) const;

    // kMDItemTextContent -> text, or nil: plugin_metaDataOfFileAtPath with usePlugins, else
    // exec_metaDataOfFileAtPath.
    std::optional<QVariantMap> metaDataOfFileAtPath(const QString& path) const;
    // Every extractor, tools included, chosen by the file's MIME type; nil for a plain folder or no text.
    std::optional<QVariantMap> exec_metaDataOfFileAtPath(const QString& path) const;
    // The in-process extractors only, found through the handler table by the path's content types;
    // nil when none handles them. The answer may be empty when the extractor found no text.
    std::optional<QVariantMap> plugin_metaDataOfFileAtPath(const QString& path) const;
    // Runs the in-process extractor of that name on the file; nil for a name the table does not have.
    std::optional<QVariantMap> executeMDPluginAtPathForPathUti(const QString& importer, const QString& path,
                                                               const QString& uti) const;

    // Content type identifiers of what is at the path, most specific first; nil when nothing is there.
    // A folder with extension "rtfd" or "tessinoted" starts with its package type, any other folder with
    // "public.folder".
    static std::optional<QStringList> utisForPath(const QString& path);

    bool usePlugins() const { return m_usePlugins; }
    void setUsePlugins(bool on) { m_usePlugins = on; }

private:
    bool m_usePlugins = false;
};

} // namespace stroven
