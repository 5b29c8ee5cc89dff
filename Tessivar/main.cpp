#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivar"));
    QApplication::setOrganizationDomain(QStringLiteral("pelvaro.com"));
    // Until the journal window exists, a plain window stands in.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessivar"));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
