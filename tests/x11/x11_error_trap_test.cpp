#include "platform/x11/x11_support.h"

// Before the X headers, which define None and the like as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace x11 = platform::x11;

namespace {

// Connections are only compared: any two addresses do.
const int FirstConnection = 0, SecondConnection = 0;
const void *const First = &FirstConnection;
const void *const Second = &SecondConnection;

TEST(ErrorTrapChain, AnErrorGoesToTheInnermostTrapOnItsConnection)
{
    x11::ErrorTrapChain chain;
    x11::ErrorTrapChain::Link outer{First}, inner{First}, other{Second};

    chain.push(outer);
    chain.record(First, BadWindow);
    chain.record(First, BadValue);  // only the first error is kept
    chain.push(inner);
    chain.record(First, BadPixmap);
    EXPECT_EQ(inner.firstError, BadPixmap);
    EXPECT_EQ(outer.firstError, BadWindow);

    // A trap on another connection inside both: errors of the first still go to theirs.
    chain.push(other);
    chain.record(First, BadAtom);
    chain.record(Second, BadMatch);
    EXPECT_EQ(inner.firstError, BadPixmap);
    EXPECT_EQ(other.firstError, BadMatch);
    chain.pop(other);

    chain.pop(inner);
    EXPECT_FALSE(inner.inChain);
    chain.push(inner);  // set again: it starts with no error
    EXPECT_EQ(inner.firstError, 0);
    chain.pop(inner);
    chain.record(First, BadAlloc);
    EXPECT_EQ(inner.firstError, 0);
    EXPECT_EQ(outer.firstError, BadWindow);
    EXPECT_TRUE(outer.inChain);
}

TEST(ErrorTrapChain, AnErrorWithoutATrapOfItsOwnConnectionGoesToTheInnermost)
{
    x11::ErrorTrapChain chain;
    x11::ErrorTrapChain::Link outer{First}, inner{First};
    chain.push(outer);
    chain.push(inner);
    chain.record(Second, BadGC);
    EXPECT_EQ(inner.firstError, BadGC);
    EXPECT_EQ(outer.firstError, 0);
}

TEST(ErrorTrapChain, EndingAnOuterTrapEndsTheTrapsInsideIt)
{
    x11::ErrorTrapChain chain;
    x11::ErrorTrapChain::Link outer{First}, inner{Second};
    chain.push(outer);
    chain.push(inner);
    chain.pop(outer);
    EXPECT_FALSE(outer.inChain);
    EXPECT_FALSE(inner.inChain);
    EXPECT_TRUE(chain.isEmpty());
    chain.record(Second, BadDrawable);  // nowhere to go, and no harm
    EXPECT_EQ(inner.firstError, 0);
}

// The trap itself on a real server, where one is there ($DISPLAY): nested traps each see
// their own errors and the handler found first is back at the end.
TEST(ErrorTrap, NestsOnARealServer)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "no X display";
    const Window missing = 0x7fffffe;  // a window id no client was given
    const auto handlerBefore = XSetErrorHandler(nullptr);
    XSetErrorHandler(handlerBefore);
    {
        x11::ErrorTrap outer(display);
        XMapWindow(display, missing);  // BadWindow
        {
            x11::ErrorTrap inner(display);
            XFreePixmap(display, missing);  // BadPixmap
            EXPECT_EQ(inner.finish(), BadPixmap);
        }
        EXPECT_EQ(outer.finish(), BadWindow);
    }
    EXPECT_EQ(XSetErrorHandler(handlerBefore), handlerBefore);
    XCloseDisplay(display);
}

}  // namespace
