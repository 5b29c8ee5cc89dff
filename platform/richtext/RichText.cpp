#include "platform/richtext/RichText.h"

#include "platform/richtext/RtfReader_p.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace platform::richtext {

namespace {

QTextCharFormat charFormat(const detail::RunStyle& s)
{
    QTextCharFormat f;
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    if (s.underline)
        f.setFontUnderline(true);
    if (s.strike)
        f.setFontStrikeOut(true);
    if (s.vertical != 0)
        f.setVerticalAlignment(s.vertical > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    if (s.pointSize > 0)
        f.setFontPointSize(s.pointSize);
    if (!s.family.isEmpty())
        f.setFontFamilies(QStringList{s.family});
    if (s.foreground.isValid())
        f.setForeground(s.foreground);
    if (s.background.isValid())
        f.setBackground(s.background);
    if (!s.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(s.href);
    }
    return f;
}

QTextBlockFormat blockFormat(const detail::BlockStyle& s)
{
    QTextBlockFormat f;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    if (s.alignment != 0)
        f.setAlignment(alignments[s.alignment]);
    if (s.left != 0)
        f.setLeftMargin(s.left);
    if (s.right != 0)
        f.setRightMargin(s.right);
    if (s.firstLine != 0)
        f.setTextIndent(s.firstLine);
    if (s.before != 0)
        f.setTopMargin(s.before);
    if (s.after != 0)
        f.setBottomMargin(s.after);
    return f;
}

QImage iconImage(const QString& name, const QIcon& icon);

// What an attachment shows: an image as itself (when its size stays in bounds), else icon and name.
QImage attachmentImage(const Attachment& a)
{
    if (a.folder)
        return iconImage(a.name, QIcon::fromTheme(QStringLiteral("folder")));
    QBuffer buffer;
    buffer.setData(a.data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() <= kMaxImagePixels) {
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    // By its name only: the bytes are outside input, and Qt's content rules crash on some of them.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(a.name, QMimeDatabase::MatchExtension);
    return iconImage(a.name, QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName())));
}

QImage iconImage(const QString& name, const QIcon& icon)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString label = metrics.elidedText(name, Qt::ElideMiddle, 240);
    const int width = qMax(48, metrics.horizontalAdvance(label) + 8);
    QImage image(width, 48 + metrics.height() + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!icon.isNull())
        icon.paint(&painter, QRect((width - 48) / 2, 0, 48, 48));
    else
        painter.drawRect(QRect((width - 40) / 2, 2, 40, 44));
    painter.setFont(font);
    painter.drawText(QRect(0, 48 + 2, width, metrics.height()), Qt::AlignCenter, label);
    return image;
}

class DocumentSink : public detail::RtfSink
{
public:
    DocumentSink(QTextDocument& document, const AttachmentLoader& load)
        : m_document(document), m_cursor(&document), m_load(load)
    {
    }
    void text(const QString& text, const detail::RunStyle& style) override
    {
        m_cursor.insertText(text, charFormat(style));
    }
    void endBlock(const detail::BlockStyle& style, bool last) override
    {
        m_cursor.setBlockFormat(blockFormat(style));
        if (!last)
            m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    void attachment(const QString& name, QSizeF size, const detail::RunStyle& style) override
    {
        if (!m_load)
            return;
        const auto contents = m_load(name);
        if (!contents)
            return;
        if (contents->isDirectory())
            insert({name, {}, *contents}, size, style);
        else
            insert({name, contents->regularFileContents(), std::nullopt}, size, style);
    }
    void picture(const QByteArray& data, const char* format, QSizeF size, const detail::RunStyle& style) override
    {
        // A picture that does not decode within bounds is not kept.
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, format);
        const QSize pixels = reader.size();
        if (!pixels.isValid() || qint64(pixels.width()) * pixels.height() > kMaxImagePixels || reader.read().isNull())
            return;
        ++m_pictures;
        const QString name = QStringLiteral("image%1.%2").arg(m_pictures).arg(QLatin1String(format));
        insert({name, data}, size, style);
    }

private:
    void insert(const Attachment& a, QSizeF size, const detail::RunStyle& style)
    {
        QTextCharFormat base = charFormat(style);
        m_cursor.setCharFormat(base);
        insertAttachment(m_cursor, a, size);
    }

    QTextDocument& m_document;
    QTextCursor m_cursor;
    const AttachmentLoader& m_load;
    int m_pictures = 0;
};

// --- writing

void appendEscaped(QByteArray& out, QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(char(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n' || u == QChar::ParagraphSeparator) {
            out.append("\\line ");
        } else if (u == 0x00A0) {
            out.append("\\~");
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20 || u == 0x7f) {
            continue;
        } else if (u < 0x80) {
            out.append(char(u));
        } else {
            out.append("\\u" + QByteArray::number(qint16(u)) + '?');
        }
    }
}

QByteArray twips(double points) { return QByteArray::number(qRound64(points * 20)); }

// An attachment's name in the package: ASCII letters, digits and a few marks, unique, never TXT.rtf.
QString plainUniqueName(const QString& wanted, QSet<QString>& taken)
{
    QString name;
    for (QChar c : QFileInfo(wanted).fileName())
        name.append((c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                            c == QLatin1Char('_') || c == QLatin1Char(' ')
                        ? c
                        : QLatin1Char('_'));
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("attachment");
    const QFileInfo info(name);
    const QString stem = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = name;
    for (int n = 2; taken.contains(candidate.toLower()) ||
                    candidate.compare(QLatin1String("TXT.rtf"), Qt::CaseInsensitive) == 0;
         ++n)
        candidate = stem + QLatin1Char(' ') + QString::number(n) + suffix;
    taken.insert(candidate.toLower());
    return candidate;
}

class Writer
{
public:
    Writer(const QTextDocument& document, QList<Attachment>* attachments)
        : m_document(document), m_attachments(attachments)
    {
        m_fonts.append(QStringLiteral("Helvetica"));
    }

    QByteArray write(const QVariantMap& info)
    {
        QByteArray body;
        bool first = true;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (!first)
                body.append("\\par\n");
            first = false;
            paragraph(body, block);
        }
        QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            QString name = m_fonts[i];
            name.remove(QLatin1Char(';'));
            out.append("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ");
            appendEscaped(out, name);
            out.append(";}");
        }
        out.append("}\n");
        if (!m_colors.isEmpty()) {
            out.append("{\\colortbl;");
            for (const QColor& c : std::as_const(m_colors))
                out.append("\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                           "\\blue" + QByteArray::number(c.blue()) + ';');
            out.append("}\n");
        }
        writeInfo(out, info);
        out.append(body);
        out.append("}\n");
        return out;
    }

private:
    static void writeInfo(QByteArray& out, const QVariantMap& info)
    {
        QByteArray group;
        const std::pair<const QString*, const char*> texts[] = {
            {&kTitle, "\\title "},       {&kAuthor, "\\author "},     {&kSubject, "\\subject "},
            {&kKeywords, "\\keywords "}, {&kComment, "\\doccomm "}, {&kCopyright, "\\*\\copyright "}};
        for (const auto& [key, word] : texts) {
            const QString value = info.value(*key).toString();
            if (value.isEmpty())
                continue;
            group.append(QByteArray("{") + word);
            appendEscaped(group, value);
            group.append('}');
        }
        const std::pair<const QString*, const char*> times[] = {{&kCreationTime, "\\creatim"},
                                                                {&kModificationTime, "\\revtim"}};
        for (const auto& [key, word] : times) {
            const QDateTime t = info.value(*key).toDateTime();
            if (!t.isValid())
                continue;
            const QDate d = t.date();
            const QTime h = t.time();
            group.append(QByteArray("{") + word + "\\yr" + QByteArray::number(d.year()) + "\\mo" +
                         QByteArray::number(d.month()) + "\\dy" + QByteArray::number(d.day()) + "\\hr" +
                         QByteArray::number(h.hour()) + "\\min" + QByteArray::number(h.minute()) + "\\sec" +
                         QByteArray::number(h.second()) + '}');
        }
        if (!group.isEmpty())
            out.append("{\\info" + group + "}\n");
        QByteArray page;
        const QSizeF paper = info.value(kPaperSize).toSizeF();
        if (paper.width() > 0)
            page.append("\\paperw" + twips(paper.width()));
        if (paper.height() > 0)
            page.append("\\paperh" + twips(paper.height()));
        const QVariantMap margins = info.value(kMargins).toMap();
        for (const char* side : {"left", "right", "top", "bottom"})
            if (margins.contains(QLatin1String(side)))
                page.append(QByteArray("\\marg") + side[0] + twips(margins.value(QLatin1String(side)).toDouble()));
        if (!page.isEmpty())
            out.append(page + '\n');
    }

    int fontIndex(const QString& family)
    {
        qsizetype i = m_fonts.indexOf(family);
        if (i < 0) {
            i = m_fonts.size();
            m_fonts.append(family);
        }
        return int(i);
    }

    int colorIndex(const QColor& color)
    {
        const QColor opaque(color.red(), color.green(), color.blue());
        qsizetype i = m_colors.indexOf(opaque);
        if (i < 0) {
            i = m_colors.size();
            m_colors.append(opaque);
        }
        return int(i + 1);
    }

    void paragraph(QByteArray& out, const QTextBlock& block)
    {
        const QTextBlockFormat f = block.blockFormat();
        out.append("\\pard");
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (f.hasProperty(QTextFormat::BlockAlignment)) {
            if (a & Qt::AlignHCenter)
                out.append("\\qc");
            else if (a & Qt::AlignJustify)
                out.append("\\qj");
            else if (a & Qt::AlignRight)
                out.append("\\qr");
        }
        const std::pair<double, const char*> margins[] = {{f.leftMargin(), "\\li"},
                                                          {f.rightMargin(), "\\ri"},
                                                          {f.textIndent(), "\\fi"},
                                                          {f.topMargin(), "\\sb"},
                                                          {f.bottomMargin(), "\\sa"}};
        for (const auto& [value, word] : margins)
            if (value != 0)
                out.append(word + twips(value));
        out.append(' ');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                this->fragment(out, fragment);
        }
    }

    QByteArray charCodes(const QTextCharFormat& f)
    {
        QByteArray codes;
        if (!f.fontFamilies().toStringList().isEmpty())
            codes.append("\\f" + QByteArray::number(fontIndex(f.fontFamilies().toStringList().constFirst())));
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            codes.append("\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2)));
        if (f.fontWeight() >= QFont::DemiBold)
            codes.append("\\b");
        if (f.fontItalic())
            codes.append("\\i");
        if (f.fontUnderline())
            codes.append("\\ul");
        if (f.fontStrikeOut())
            codes.append("\\strike");
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            codes.append("\\super");
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            codes.append("\\sub");
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            codes.append("\\cf" + QByteArray::number(colorIndex(f.foreground().color())));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            codes.append("\\cb" + QByteArray::number(colorIndex(f.background().color())));
        return codes;
    }

    void fragment(QByteArray& out, const QTextFragment& fragment)
    {
        const QTextCharFormat f = fragment.charFormat();
        QByteArray content;
        if (f.isImageFormat()) {
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i)
                attachment(content, f.toImageFormat());
        } else {
            const QByteArray codes = charCodes(f);
            content.append('{' + codes + (codes.isEmpty() ? "" : " "));
            appendEscaped(content, fragment.text());
            content.append('}');
        }
        const QString href = f.isAnchor() ? f.anchorHref() : QString();
        if (href.isEmpty()) {
            out.append(content);
            return;
        }
        QString argument;
        for (QChar c : href) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                argument.append(QLatin1Char('\\'));
            argument.append(c);
        }
        out.append("{\\field{\\*\\fldinst{HYPERLINK \"");
        appendEscaped(out, argument);
        out.append("\"}}{\\fldrslt " + content + "}}");
    }

    void attachment(QByteArray& out, const QTextImageFormat& f)
    {
        Attachment a{f.property(kAttachmentNameProperty).toString(), f.property(kAttachmentDataProperty).toByteArray(),
                     std::nullopt};
        if (f.hasProperty(kAttachmentFolderProperty)) {
            // A folder goes only into a package.
            if (!m_attachments)
                return;
            a.folder = FileWrapper::fromVariant(f.property(kAttachmentFolderProperty));
        } else if (a.data.isEmpty()) {
            // An image from elsewhere (pasted HTML): its picture as PNG.
            const QImage image = m_document.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            if (image.isNull())
                return;
            QBuffer buffer(&a.data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            a.name = QStringLiteral("image.png");
        }
        const QByteArray size = (f.width() > 0 ? "\\width" + twips(f.width()) : QByteArray()) +
                                (f.height() > 0 ? "\\height" + twips(f.height()) : QByteArray());
        if (m_attachments) {
            a.name = plainUniqueName(a.name, m_taken);
            out.append("{{\\NeXTGraphic ");
            appendEscaped(out, a.name);
            out.append(' ' + size + "\n}\\'ac}");
            m_attachments->append(a);
            return;
        }
        QBuffer probe(&a.data);
        probe.open(QIODevice::ReadOnly);
        const QByteArray format = QImageReader::imageFormat(&probe);
        if (format != "png" && format != "jpeg")
            return;
        out.append("{\\pict" + QByteArray(format == "png" ? "\\pngblip" : "\\jpegblip"));
        if (f.width() > 0)
            out.append("\\picwgoal" + twips(f.width()));
        if (f.height() > 0)
            out.append("\\pichgoal" + twips(f.height()));
        out.append('\n');
        const QByteArray hex = a.data.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out.append(hex.mid(i, 128) + '\n');
        out.append('}');
    }

    const QTextDocument& m_document;
    QList<Attachment>* m_attachments;
    QStringList m_fonts;
    QList<QColor> m_colors;
    QSet<QString> m_taken;
};

} // namespace

std::optional<QVariantMap> readRtf(const QByteArray& rtf, QTextDocument& document, const AttachmentLoader& load)
{
    document.clear();
    DocumentSink sink(document, load);
    return detail::readRtf(rtf, sink);
}

QByteArray writeRtf(const QTextDocument& document, const QVariantMap& info, QList<Attachment>* attachments)
{
    return Writer(document, attachments).write(info);
}

void insertAttachment(QTextCursor& cursor, const Attachment& attachment, QSizeF size)
{
    static int counter = 0;
    QTextDocument* document = cursor.document();
    const QString resource = QStringLiteral("rtfd-attachment:%1/").arg(++counter) +
                             QString::fromLatin1(QUrl::toPercentEncoding(attachment.name));
    const QImage image = attachmentImage(attachment);
    document->addResource(QTextDocument::ImageResource, QUrl(resource), image);
    QTextImageFormat f;
    f.merge(cursor.charFormat());
    f.setName(resource);
    f.setProperty(kAttachmentNameProperty, attachment.name);
    f.setProperty(kAttachmentDataProperty, attachment.data);
    if (attachment.folder)
        f.setProperty(kAttachmentFolderProperty, attachment.folder->toVariant());
    if (size.width() > 0)
        f.setWidth(size.width());
    if (size.height() > 0)
        f.setHeight(size.height());
    // The text typed after it must not take the image's format.
    const QTextCharFormat before = cursor.charFormat();
    cursor.insertImage(f);
    cursor.setCharFormat(before);
}

} // namespace platform::richtext
