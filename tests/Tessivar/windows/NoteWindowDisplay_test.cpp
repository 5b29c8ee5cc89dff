// Note windows on the test display under a window manager: where a new note stacks, and what a click
// into a note that is not the active window does.
#include "Tessivar/windows/NoteDocument.h"
#include "Tessivar/windows/NoteTextView.h"
#include "Tessivar/windows/NoteWindow.h"

#include "Stroven/interface/NSWindow_ext.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/DocumentController.h"
#include "platform/richtext/RtfdPackage.h"
#include "support/QtOnX11.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;

namespace {

class NoteWindowDisplay : public QtX11WindowManagerTest
{
protected:
    void TearDown() override
    {
        platform::UserDefaults::standard().setObjectForKey(0, QStringLiteral("default_note_window_type"));
        QtX11WindowManagerTest::TearDown();
    }
    // Bottom to top, as the window manager stacks its clients.
    QList<uint32_t> stacking() { return x->property32(x->root(), x->atom("_NET_CLIENT_LIST_STACKING")); }
    void click(QPoint global)
    {
        for (uint8_t type : {uint8_t(XCB_MOTION_NOTIFY), uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_test_fake_input(x->c(), type, type == XCB_MOTION_NOTIFY ? 0 : 1, XCB_CURRENT_TIME, x->root(),
                                int16_t(global.x()), int16_t(global.y()), 0);
            xcb_flush(x->c());
            waitUntil([] { return false; }, 60);
        }
    }
};

TEST_F(NoteWindowDisplay, ANewNoteStacksByItsWindowType)
{
    const struct
    {
        int type;
        bool below;
    } cases[] = {{0, false}, {2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QWidget normal;
        normal.setWindowTitle(QStringLiteral("normal"));
        normal.setGeometry(100, 100, 300, 200);
        normal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&normal));
        platform::UserDefaults::standard().setObjectForKey(c.type, QStringLiteral("default_note_window_type"));
        NoteWindow note;
        note.setGeometry(150, 150, 300, 200);
        note.show();
        const uint32_t n = uint32_t(note.winId()), w = uint32_t(normal.winId());
        const auto placed = [&] {
            const QList<uint32_t> s = stacking();
            return s.contains(n) && s.contains(w) && (s.indexOf(n) < s.indexOf(w)) == c.below;
        };
        EXPECT_TRUE(waitUntil(placed, 3000)) << "stacking, bottom first: " << ::testing::PrintToString(stacking());
        // The normal window raised: it goes over a normal note, never over a top-most one.
        normal.raise();
        EXPECT_TRUE(waitUntil(
            [&] {
                const QList<uint32_t> s = stacking();
                return (s.indexOf(n) < s.indexOf(w)) == (c.type != 1);
            },
            3000))
            << ::testing::PrintToString(stacking());
    }
}

TEST_F(NoteWindowDisplay, AClickIntoAnInactiveNoteLandsInTheText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Click.tessinoted"));
    QTextDocument text;
    text.setPlainText(QStringLiteral("hello world, a line long enough to click into"));
    ASSERT_TRUE(platform::richtext::writeRtfdPackage(path, text, {}));
    platform::DocumentController controller;
    NoteDocument::registerDocumentType(controller);
    QString why;
    auto* note = qobject_cast<NoteDocument*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true, &why));
    ASSERT_NE(note, nullptr) << qPrintable(why);
    QWidget* window = note->documentWindow();
    window->setGeometry(420, 120, 360, 240);
    stroven::NSWindow_ext::makeKeyAndActivate(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    NoteTextView* view = note->textView();
    QTextCursor end = view->textCursor();
    end.movePosition(QTextCursor::End);
    view->setTextCursor(end);

    // Another window takes the focus; the note is inactive with its caret at the end.
    QLineEdit other;
    other.setGeometry(60, 120, 300, 40);
    stroven::NSWindow_ext::makeKeyAndActivate(&other, nullptr);
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow() && !window->isActiveWindow(); }));
    ASSERT_GT(view->textCursor().position(), 10);

    // One click at the text's first characters.
    QTextCursor start(view->document());
    const QRect first = view->cursorRect(start);
    click(view->viewport()->mapToGlobal(first.center() + QPoint(1, 0)));
    // The window manager decides about the keys; the click itself is not swallowed by the activation.
    EXPECT_TRUE(waitUntil([&] { return view->textCursor().position() <= 1; }))
        << "the caret stays at " << view->textCursor().position();
    EXPECT_FALSE(note->isDocumentEdited());
}

} // namespace
