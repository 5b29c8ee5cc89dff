#include "Stroven/interface/NSTextView_ext.h"

#include "Stroven/interface/NSAttributedString_ext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace stroven;

TEST(NSTextView_ext, SelectedStringAndIsSelected)
{
    QTextEdit view;
    view.setPlainText(QStringLiteral("one\ntwo"));
    EXPECT_TRUE(NSTextView_ext::selectedString(&view).isNull());
    EXPECT_FALSE(NSTextView_ext::isSelected(&view));

    QTextCursor c = view.textCursor();
    c.setPosition(2);
    c.setPosition(5, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    EXPECT_EQ(NSTextView_ext::selectedString(&view), QStringLiteral("e\nt"));
    EXPECT_TRUE(NSTextView_ext::isSelected(&view));
}

TEST(NSAttributedString_ext, LinksAndOrdering)
{
    const QUrl url(QStringLiteral("https://example.org/a b"));
    const QTextDocumentFragment link =
        NSAttributedString_ext::hyperlinkFromStringWithURL(QStringLiteral("site"), url);
    QTextDocument doc;
    QTextCursor(&doc).insertFragment(link);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("site"));
    for (int pos : {1, 4}) {
        QTextCursor at(&doc);
        at.setPosition(pos);
        const QTextCharFormat f = at.charFormat();
        EXPECT_TRUE(f.isAnchor());
        EXPECT_EQ(f.anchorHref(), QStringLiteral("https://example.org/a%20b"));
        EXPECT_EQ(f.foreground().color(), QColor(Qt::blue));
        EXPECT_EQ(f.underlineStyle(), QTextCharFormat::SingleUnderline);
    }

    using NSAttributedString_ext::compare;
    const auto plain = [](const char* t) {
        return QTextDocumentFragment::fromPlainText(QString::fromUtf8(t));
    };
    EXPECT_LT(compare(plain("apple"), link), 0);
    EXPECT_GT(compare(plain("zoo"), link), 0);
    EXPECT_EQ(compare(QTextDocumentFragment::fromHtml(QStringLiteral("<b>si</b>te")), link), 0);
}
