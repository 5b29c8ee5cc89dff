#include "Stroven/interface/MYTextView.h"

#include "Stroven/interface/NSTextView_ext.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

void select(QTextEdit& view, int from, int to)
{
    QTextCursor c = view.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
}

} // namespace

TEST(MYTextView, DecorateWrapsThenUnwraps)
{
    struct Case
    {
        const char* text;
        int from, to;
        const char* afterFirst;
        const char* afterSecond;
    };
    const Case cases[] = {
        {"a word here", 2, 6, "a **word** here", "a word here"},
        // Too short to hold both: wrapped, not stripped to a negative length.
        {"x**y", 1, 3, "x******y", "x**y"},
        {"ab", 1, 1, "a**b", "a****b"}, // no selection: the prefix alone, each time
    };
    for (const Case& c : cases) {
        MYTextView view;
        view.setPlainText(QString::fromUtf8(c.text));
        select(view, c.from, c.to);
        view.decorateWithPrefixAndSuffix(QStringLiteral("**"), QStringLiteral("**"));
        EXPECT_EQ(view.toPlainText(), QString::fromUtf8(c.afterFirst)) << c.text;
        view.decorateWithPrefixAndSuffix(QStringLiteral("**"), QStringLiteral("**"));
        EXPECT_EQ(view.toPlainText(), QString::fromUtf8(c.afterSecond)) << c.text;
        // Each command undoes in one step.
        view.undo();
        EXPECT_EQ(view.toPlainText(), QString::fromUtf8(c.afterFirst)) << c.text;
    }
}

TEST(MYTextView, RemoveFormattingClearsAndUndoesInOneStep)
{
    MYTextView view;
    view.setHtml(QStringLiteral("<p align=\"center\"><b>bold</b> and <i>italic</i></p>"));
    const QString html = view.toHtml();
    const auto isPlain = [&] {
        for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().alignment() != Qt::AlignLeft &&
                b.blockFormat().hasProperty(QTextFormat::BlockAlignment))
                return false;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().fontWeight() > QFont::Normal ||
                    it.fragment().charFormat().fontItalic())
                    return false;
        }
        return true;
    };
    EXPECT_FALSE(isPlain());
    view.removeFormatting(nullptr);
    EXPECT_TRUE(isPlain());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("bold and italic"));
    view.undo();
    EXPECT_EQ(view.toHtml(), html);

    // A selection clears only its range.
    select(view, 0, 4);
    view.removeFormatting(nullptr);
    QTextCursor at(view.document());
    at.setPosition(11);
    EXPECT_TRUE(at.charFormat().fontItalic());

    MYTextView readOnly;
    readOnly.setHtml(QStringLiteral("<b>bold</b>"));
    readOnly.setReadOnly(true);
    const QString before = readOnly.toHtml();
    readOnly.removeFormatting(nullptr);
    EXPECT_EQ(readOnly.toHtml(), before);
}
