#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfReader_p.h"

#include <QStringDecoder>

// Needs only Qt Core: the full-text extractor and the fuzz target read through here.
namespace platform::richtext {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the page is Latin-1. Undefined places keep their code.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 10000: return "macintosh";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 437: return "IBM437";
    case 850: return "IBM850";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

class PlainSink : public detail::RtfSink
{
public:
    void text(const QString& text, const detail::RunStyle&) override
    {
        for (QChar c : text)
            out.append(c == QChar::LineSeparator ? QChar(u'\n') : c);
    }
    void endBlock(const detail::BlockStyle&, bool last) override
    {
        if (!last)
            out.append(QLatin1Char('\n'));
    }
    QString out;
};

} // namespace

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage != 1252) {
        QStringDecoder decoder(codecName(codePage).constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = uchar(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(kCp1252High[u - 0x80]) : QChar(char16_t(u)));
    }
    return out;
}

std::optional<QString> plainTextOfRtf(const QByteArray& rtf)
{
    PlainSink sink;
    if (!detail::readRtf(rtf, sink))
        return std::nullopt;
    return sink.out;
}

} // namespace platform::richtext
