#pragma once
// The one reader of outside RTF. It hands text runs, paragraph ends, attachments and pictures to a sink,
// so the plain-text extractor needs no QTextDocument (and no GUI application).

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform::richtext::detail {

struct RunStyle
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 1 superscript, -1 subscript
    double pointSize = 0; // 0: not given
    QString family;       // empty: not given
    QColor foreground;    // invalid: not given
    QColor background;
    QString href;
};

struct BlockStyle
{
    int alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    double left = 0, right = 0, firstLine = 0, before = 0, after = 0; // points
};

class RtfSink
{
public:
    virtual ~RtfSink() = default;
    virtual void text(const QString& text, const RunStyle& style) = 0;
    // The paragraph ends; `last` at the end of the input (no new paragraph follows).
    virtual void endBlock(const BlockStyle& style, bool last) = 0;
    virtual void attachment(const QString&, QSizeF, const RunStyle&) {}
    virtual void picture(const QByteArray&, const char*, QSizeF, const RunStyle&) {}
};

// The document's info (fixed keys, see RichText.h); nil when the data does not begin as RTF.
std::optional<QVariantMap> readRtf(const QByteArray& rtf, RtfSink& sink);

} // namespace platform::richtext::detail
