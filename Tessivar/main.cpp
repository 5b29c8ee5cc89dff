#include "Tessivar/journal/JournalFolder.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

namespace {

// "--new-journal DIR/NAME": the folder to make, or null when the option is not given.
const char* newJournalArgument(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--new-journal") == 0)
            return argv[i + 1];
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const char* newJournal = newJournalArgument(argc, argv);
    // Making a journal shows nothing, so it needs no display.
    if (newJournal && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivar"));
    QApplication::setOrganizationDomain(QStringLiteral("pelvaro.com"));
    if (newJournal) {
        QString why;
        const QString store = tessivar::createJournalAt(QString::fromLocal8Bit(newJournal), &why);
        if (store.isEmpty()) {
            std::fprintf(stderr, "tessivar: cannot make the journal %s: %s\n", newJournal,
                         why.toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s\n", store.toLocal8Bit().constData());
        return 0;
    }
    // Until the journal window exists, a plain window stands in.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessivar"));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
