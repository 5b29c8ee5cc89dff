#include "Stroven/foundation/MYXMLReader.h"
#include "Stroven/foundation/NSDictionary_MYXMLExtensions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using stroven::MYXMLReader;
namespace xml = stroven::NSDictionary_MYXMLExtensions;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(MYXMLReader, ElementsBecomeMapsChildrenListsAndTextTheRunningBuffer)
{
    const auto two = xml::dictionaryWithXMLData("<journal><entry/><entry/></journal>");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->value(S("journal")).toMap().value(S("entry")),
              (QVariantList{QVariantMap(), QVariantMap()}));
    const auto one = xml::dictionaryWithXMLData("<journal><entry/></journal>");
    EXPECT_EQ(one->value(S("journal")).toMap().value(S("entry")), QVariantMap());

    const auto entry =
        xml::dictionaryWithXMLData("<entry id=\"A\">\n  <app_id>com.example</app_id>\n</entry>");
    const QVariantMap e = entry->value(S("entry")).toMap();
    EXPECT_EQ(e.value(S("id")), S("A"));
    EXPECT_EQ(e.value(S("app_id")).toMap().value(S("text")), S("\n  com.example"))
        << "text before a child is the child's";
    EXPECT_EQ(e.value(S("text")), S("\n")) << "text after the last child is the element's";

    const auto spaces = xml::dictionaryWithXMLData("<a><b/><c>  </c></a>");
    EXPECT_EQ(spaces->value(S("a")).toMap().value(S("b")), QVariantMap());
    EXPECT_EQ(spaces->value(S("a")).toMap().value(S("c")).toMap().value(S("text")), S("  "));

    const auto clash = xml::dictionaryWithXMLData("<a n=\"attr\"><n>child</n></a>");
    EXPECT_EQ(clash->value(S("a")).toMap().value(S("n")),
              (QVariantList{S("attr"), QVariantMap{{S("text"), S("child")}}}));

    const auto cdata = xml::dictionaryWithXMLData("<a><![CDATA[<kept> & all]]></a>");
    EXPECT_EQ(cdata->value(S("a")).toMap().value(S("text")), S("<kept> & all"));
}

TEST(MYXMLReader, DocumentsThatCannotBeReadSafelyGiveNilAndTheReason)
{
    QTemporaryDir dir;
    const QByteArray secret = dir.filePath(S("secret")).toUtf8();
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    QByteArray bomb =
        "<!DOCTYPE a [<!ENTITY x0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">";
    for (int i = 1; i < 12; ++i)
        bomb += QStringLiteral("<!ENTITY x%1 \"&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;\">")
                    .arg(i)
                    .arg(i - 1)
                    .toUtf8();
    bomb += "]><a>&x11;</a>";
    struct Row
    {
        const char* what;
        QByteArray data;
    };
    const QList<Row> rows{
        {"truncated", "<journal><entry id=\"1\"><title>x</title>"},
        {"empty", ""},
        {"not XML", "journal"},
        {"too deep", deep},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a>x&e;y</a>"},
        {"public entity", "<!DOCTYPE a [<!ENTITY e PUBLIC \"-//x//y\" \"http://127.0.0.1:9/x\">]><a>&e;</a>"},
        {"undeclared entity", "<a>&nope;</a>"},
        {"expansion bomb", bomb},
    };
    for (const Row& row : rows) {
        QString error;
        EXPECT_FALSE(MYXMLReader::dictionaryWithXMLDataError(row.data, &error)) << row.what;
        EXPECT_TRUE(error.contains(u':')) << row.what << ": " << error.toStdString();
    }
    // A declared internal entity expands.
    const auto internal = xml::dictionaryWithXMLData("<!DOCTYPE a [<!ENTITY e \"in\">]><a>x&e;y</a>");
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->value(S("a")).toMap().value(S("text")), S("xiny"));
    QString none;
    EXPECT_TRUE(MYXMLReader::dictionaryWithXMLStringError(S("<a>é</a>"), &none));
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
