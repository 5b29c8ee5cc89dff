#include "Stroven/interface/MYPanel.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/MYSheetPanel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

// What the model side of a binding sees: the field writes its text back when its editing ends.
struct Settings : QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
public:
    QString title;
};

QLineEdit* boundField(QWidget* in, Settings* settings)
{
    auto* field = new QLineEdit(in);
    new QVBoxLayout(in);
    in->layout()->addWidget(field);
    Bindings::bind(field, QStringLiteral("text"), settings, QStringLiteral("title"));
    QObject::connect(field, &QLineEdit::editingFinished, settings, [field] {
        const auto info = Bindings::infoForBinding(field, QStringLiteral("text"));
        detail::setValueForKeyPath(QVariant::fromValue<QObject*>(info->observedObject), info->observedKeyPath,
                                   field->text());
    });
    return field;
}

} // namespace

TEST(MYPanel, LosingActivationCommitsTheEditor)
{
    Settings settings;
    MYPanel panel;
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));
    QLineEdit* field = boundField(&panel, &settings);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("draft"));
    EXPECT_TRUE(settings.title.isEmpty());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(settings.title, QStringLiteral("draft"));
    EXPECT_NE(panel.focusWidget(), field);
}

TEST(MYSheetPanel, EndingTheSheetCommitsAndHides)
{
    QWidget window;
    window.show();
    Settings settings;
    MYSheetPanel sheet(&window);
    sheet.awakeFromNib();
    EXPECT_EQ(sheet.window(), &window);
    QLineEdit* field = boundField(&sheet, &settings);
    sheet.beginSheet(nullptr);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Work"));
    sheet.endSheet(nullptr);
    EXPECT_EQ(settings.title, QStringLiteral("Work"));
    EXPECT_FALSE(sheet.isVisible());

    // It survives closing and runs again.
    sheet.beginSheet(nullptr);
    EXPECT_TRUE(sheet.isVisible());
    sheet.endSheet(nullptr);
    EXPECT_FALSE(sheet.isVisible());
}

#include "MYPanel_test.moc"
