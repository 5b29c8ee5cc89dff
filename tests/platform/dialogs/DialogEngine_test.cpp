#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/dialogs/WidgetDialogEngine.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace platform::dialogs;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Runs `act` on the first modal dialog once it is up, polling from the event loop the dialog runs.
void whenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

QPushButton* buttonTitled(QWidget* dialog, const QString& text)
{
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(WidgetDialogEngine, MessageBoxShowsTextsLiterallyAndAnswersTheClickedButton)
{
    const QString title = S("<b>Installing</b> 100%@ & more");
    const QString text = S("<i>not italic</i> %d <a href='x'>link</a>");
    DialogRequest request;
    request.title = title;
    request.informativeText = text;
    request.buttons = {S("No"), S("Yes & go")};

    bool checked = false;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        bool sawTitle = false, sawText = false;
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
            sawTitle = sawTitle || label->text() == title;
            sawText = sawText || label->text() == text;
        }
        EXPECT_TRUE(sawTitle);
        EXPECT_TRUE(sawText);
        EXPECT_EQ(box->defaultButton(), buttonTitled(box, S("No")));
        QPushButton* yes = buttonTitled(box, S("Yes && go"));
        ASSERT_NE(yes, nullptr);
        checked = true;
        yes->click();
    });
    WidgetDialogEngine engine;
    const DialogResponse response = engine.runModal(request);
    EXPECT_TRUE(checked);
    EXPECT_EQ(response.button, 1);
}

TEST(WidgetDialogEngine, ReturnPressesTheDefaultButton)
{
    DialogRequest request;
    request.title = S("Question");
    request.buttons = {S("No"), S("Yes")};
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    WidgetDialogEngine engine;
    EXPECT_EQ(engine.runModal(request).button, 0);
}

TEST(WidgetDialogEngine, PromptAnswersTheTypedText)
{
    DialogRequest request;
    request.title = S("Name");
    request.informativeText = S("<b>%@</b>");
    request.buttons = {S("Create"), S("Cancel")};
    request.hasTextField = true;
    whenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        for (QLabel* label : labels)
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_GE(field->minimumWidth(), 300);
        QTest::keyClicks(field, S("journal 1"));
        buttonTitled(dialog, S("Create"))->click();
    });
    WidgetDialogEngine engine;
    const DialogResponse ok = engine.runModal(request);
    EXPECT_EQ(ok.button, 0);
    EXPECT_EQ(ok.text, S("journal 1"));

    whenModal([](QWidget* modal) { buttonTitled(modal, S("Cancel"))->click(); });
    EXPECT_EQ(engine.runModal(request).button, 1);
}

TEST(WidgetDialogEngine, AttentionGoesToTheInstalledHandler)
{
    QList<Attention> seen;
    WidgetDialogEngine::setAttentionHandler([&](Attention a) { seen.append(a); });
    WidgetDialogEngine engine;
    engine.requestUserAttention(Attention::Critical);
    WidgetDialogEngine::setAttentionHandler({});
    engine.requestUserAttention(Attention::Critical); // the default: alert the windows; nothing to check
    EXPECT_EQ(seen, QList<Attention>{Attention::Critical});
}

TEST(DialogEngine, FakeRecordsInOrderAndAnswersFromItsScript)
{
    setenv("TESSIVAR_DIALOGS", "fake", 1);
    auto* fake = dynamic_cast<FakeDialogEngine*>(&DialogEngine::instance());
    ASSERT_NE(fake, nullptr);
    DialogRequest request;
    request.title = S("t");
    request.buttons = {S("A"), S("B")};
    fake->answer(1, S("x"));
    fake->requestUserAttention(Attention::Informational);
    const DialogResponse scripted = fake->runModal(request);
    EXPECT_EQ(scripted.button, 1);
    EXPECT_EQ(scripted.text, S("x"));
    EXPECT_EQ(fake->runModal(request).button, 0); // unscripted: the default button
    ASSERT_EQ(fake->events().size(), 3);
    EXPECT_EQ(fake->events().at(0).attention, Attention::Informational);
    EXPECT_EQ(fake->requests().size(), 2);
}
