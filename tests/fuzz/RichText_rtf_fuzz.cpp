// Outside RTF through the reader into a document and the plain text, then written and read again.
#include "platform/richtext/RichText.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto plain = platform::richtext::plainTextOfRtf(rtf);
    QTextDocument document;
    const auto info = platform::richtext::readRtf(rtf, document, [](const QString& name) {
        return std::optional<platform::FileWrapper>(platform::FileWrapper::regularFile(name.toUtf8()));
    });
    if (bool(info) != bool(plain))
        abort();
    if (!info)
        return 0;
    QList<platform::richtext::Attachment> files;
    const QByteArray again = platform::richtext::writeRtf(document, *info, &files);
    QTextDocument copy;
    if (!platform::richtext::readRtf(again, copy, platform::richtext::attachmentsLoader(files)))
        abort();
    // What the writer wrote reads back to the same text.
    if (copy.toPlainText() != document.toPlainText()) {
        fprintf(stderr, "read:  %s\nagain: %s\nwritten: %s\n", qUtf8Printable(document.toPlainText()),
                qUtf8Printable(copy.toPlainText()), again.constData());
        abort();
    }
    return 0;
}
