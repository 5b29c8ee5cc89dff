#include "platform/preview/PreviewPanel.h"
#include "platform/preview/PreviewRenderers_p.h"
#include "platform/preview/PreviewView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace platform::preview;

// The web engine frees some of its own objects through a base of another size; that is not ours.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:new_delete_type_mismatch=0";
}

namespace {

QVariant itemFor(const QUrl& url, const QString& title = QString())
{
    QVariantMap m{{QStringLiteral("previewItemURL"), url}};
    if (!title.isEmpty())
        m.insert(QStringLiteral("previewItemTitle"), title);
    return m;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ListSource : public QObject, public PreviewPanelDataSource
{
public:
    QVariantList items;
    int numberOfPreviewItems(PreviewPanel*) override { return int(items.size()); }
    QVariant previewItemAtIndex(PreviewPanel*, int i) override { return items.value(i); }
};

} // namespace

TEST(PreviewView, EachKindOfItemGetsItsRenderer)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(d + QStringLiteral("/red.png")));
    writeFile(d + QStringLiteral("/utf8.txt"), QByteArray("gr\xc3\xbc\xc3\x9f \xe2\x9c\x93"));
    writeFile(d + QStringLiteral("/latin1.txt"), QByteArray("caf\xe9 cr\xe8me"));
    {
        QPdfWriter pdf(d + QStringLiteral("/doc.pdf"));
        QPainter p(&pdf);
        p.drawText(100, 100, QStringLiteral("page one"));
        pdf.newPage();
        p.drawText(100, 100, QStringLiteral("page two"));
    }
    QDir(d).mkdir(QStringLiteral("folder"));

    struct Case
    {
        QUrl url;
        RendererKind kind;
        QString text; // the text shown, or the name under the icon
    };
    const QList<Case> cases = {
        {QUrl::fromLocalFile(d + QStringLiteral("/red.png")), RendererKind::Image, {}},
        {QUrl::fromLocalFile(d + QStringLiteral("/utf8.txt")), RendererKind::Text,
         QString::fromUtf8("grüß ✓")},
        {QUrl::fromLocalFile(d + QStringLiteral("/latin1.txt")), RendererKind::Text,
         QString::fromUtf8("café crème")},
        {QUrl::fromLocalFile(d + QStringLiteral("/doc.pdf")), RendererKind::Pdf, {}},
        {QUrl::fromLocalFile(d + QStringLiteral("/folder")), RendererKind::Icon, QStringLiteral("folder")},
        {QUrl::fromLocalFile(d + QStringLiteral("/gone.txt")), RendererKind::Icon,
         QStringLiteral("gone.txt")},
        {QUrl(QStringLiteral("http://example.invalid/page")), RendererKind::Icon,
         QStringLiteral("http://example.invalid/page")},
    };
    QWidget window;
    auto* view = new PreviewView(&window);
    window.resize(400, 300);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        view->setPreviewItem(itemFor(c.url));
        EXPECT_EQ(view->rendererKind(), c.kind);
        QWidget* r = view->rendererWidget();
        ASSERT_NE(r, nullptr);
        if (c.kind == RendererKind::Text) {
            auto* edit = qobject_cast<QPlainTextEdit*>(r);
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isReadOnly());
            EXPECT_EQ(edit->toPlainText(), c.text);
        }
        if (c.kind == RendererKind::Icon) {
            auto* name = r->findChild<QLabel*>(QStringLiteral("name"));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), c.text);
            EXPECT_FALSE(r->findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull());
        }
        if (c.kind == RendererKind::Pdf) {
            auto* pdf = qobject_cast<QPdfView*>(r);
            ASSERT_NE(pdf, nullptr);
            EXPECT_EQ(pdf->document()->pageCount(), 2);
            EXPECT_EQ(pdf->pageNavigator()->currentPage(), 0);
        }
    }
    // A title from the item names the icon.
    view->setPreviewItem(
        itemFor(QUrl::fromLocalFile(d + QStringLiteral("/gone.txt")), QStringLiteral("Shown")));
    EXPECT_EQ(view->rendererWidget()->findChild<QLabel*>(QStringLiteral("name"))->text(),
              QStringLiteral("Shown"));
    view->setPreviewItem(QVariant());
    EXPECT_EQ(view->rendererKind(), RendererKind::None);
    EXPECT_EQ(view->rendererWidget(), nullptr);
}

TEST(PreviewView, HtmlRunsNoScriptAndLoadsNothingRemote)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/page.html");
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/x.png";
    writeFile(path, "<html><head><title>page</title></head><body><p>hello</p><img src=\"" + remote +
                        "\"><script>document.title = 'ran';</script></body></html>");

    PreviewView view;
    view.resize(400, 300);
    view.setPreviewItem(itemFor(QUrl::fromLocalFile(path)));
    ASSERT_EQ(view.rendererKind(), RendererKind::Html);
    auto* web = qobject_cast<QWebEngineView*>(view.rendererWidget());
    ASSERT_NE(web, nullptr);
    view.show();
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    QSignalSpy connections(&server, &QTcpServer::newConnection);
    // A page that loads its remote image would wait for it: the first connection ends the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0 || connections.count() > 0; }, 60000));
    QTest::qWait(300);
    EXPECT_EQ(connections.count(), 0);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(web->title(), QStringLiteral("page"));
}

TEST(PreviewView, TextDecodingKeepsUtf8CutShortAndFallsBackToLatin1)
{
    using detail::decodeText;
    EXPECT_EQ(decodeText("abc\xc3\xa9", false), QString::fromUtf8("abcé"));
    // A truncated read that ends inside a sequence is still UTF-8.
    EXPECT_EQ(decodeText("abc\xe2\x9c", true), QStringLiteral("abc"));
    EXPECT_EQ(decodeText("abc\xe9", false), QString::fromLatin1("abc\xe9"));
    EXPECT_EQ(decodeText("\xe9t\xe9", true), QString::fromLatin1("\xe9t\xe9"));
}

TEST(PreviewView, LargeImagesAreReadWithinTheCap)
{
    QTemporaryDir dir;
    QImage big(300, 100, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(dir.path() + QStringLiteral("/big.png")));
    EXPECT_EQ(detail::readImage(dir.path() + QStringLiteral("/big.png"), 150).size(), QSize(150, 50));
}

TEST(PreviewPanel, ShowsTheItemsOfItsSourceAndEmptiesWhenTheSourceGoes)
{
    QTemporaryDir dir;
    PreviewPanel* panel = PreviewPanel::shared();
    EXPECT_TRUE(PreviewPanel::exists());
    EXPECT_EQ(PreviewPanel::shared(), panel);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* source = new ListSource;
    source->items = {itemFor(QUrl::fromLocalFile(dir.path() + QStringLiteral("/a"))),
                     itemFor(QUrl::fromLocalFile(dir.path() + QStringLiteral("/b")))};
    panel->setDataSource(source);
    panel->show();
    panel->reloadData();
    EXPECT_EQ(panel->numberOfItems(), 2);
    EXPECT_EQ(panel->currentPreviewItem(), source->items.at(0));
    panel->selectNextItem();
    EXPECT_EQ(panel->currentPreviewItem(), source->items.at(1));
    panel->selectNextItem();
    EXPECT_EQ(panel->currentPreviewItem(), source->items.at(0));
    panel->selectPreviousItem();
    EXPECT_EQ(panel->currentPreviewItem(), source->items.at(1));

    // Escape closes; space too.
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    panel->show();
    delete source;
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->previewView()->rendererKind(), RendererKind::None);
    panel->reloadData();
    EXPECT_EQ(panel->numberOfItems(), 0);
}

TEST(PreviewView, JournalFilesArePreviewedByTheProgramsGeneratorOffTheMainThread)
{
    const QString record =
        QStringLiteral(TESSIVAR_FIXTURES) +
        QStringLiteral("/preview/0B6E2A1C-3F7D-4C59-9E21-5A7C0D4B8E13/JournalEntry/_records/1.tessievent");
    ASSERT_TRUE(QFile::exists(record));
    PreviewView view;
    QSignalSpy shown(&view, &PreviewView::previewShown);
    view.setPreviewItem(itemFor(QUrl::fromLocalFile(record)));
    // Nothing is shown until the generator has answered on its worker thread.
    EXPECT_EQ(view.rendererKind(), RendererKind::None);
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_EQ(view.rendererKind(), RendererKind::Html);

    // A newer item wins over a generator still running for an older one.
    view.setPreviewItem(itemFor(QUrl::fromLocalFile(record)));
    view.setPreviewItem(itemFor(QUrl::fromLocalFile(QStringLiteral("/nowhere/x.txt"))));
    EXPECT_EQ(view.rendererKind(), RendererKind::Icon);
    QTest::qWait(500);
    EXPECT_EQ(view.rendererKind(), RendererKind::Icon);
}

TEST(PreviewView, AGeneratorWithoutDataLeavesTheItemToTheBuiltInRenderers)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/n.txt");
    writeFile(path, "plain");
    int asked = 0;
    PreviewView::setGeneratorProvider(
        [&asked](const QUrl&, QObject* context, std::function<void(GeneratedPreview)> done) {
            ++asked;
            QMetaObject::invokeMethod(
                context, [done] { done(GeneratedPreview{}); }, Qt::QueuedConnection);
            return true;
        });
    PreviewView view;
    QSignalSpy shown(&view, &PreviewView::previewShown);
    view.setPreviewItem(itemFor(QUrl::fromLocalFile(path)));
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view.rendererKind(), RendererKind::Text);
    PreviewView::setGeneratorProvider(PreviewView::programGenerators());
}
