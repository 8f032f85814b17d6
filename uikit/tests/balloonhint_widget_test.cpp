#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/balloonhint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// A window with a button to point at.
struct AnchorWindow
{
    QWidget window;
    QPushButton *button;

    explicit AnchorWindow(QPoint at = QPoint(200, 150), QRect buttonRect = QRect(20, 40, 100, 24))
    {
        window.setGeometry(QRect(at, QSize(300, 200)));
        button = new QPushButton("Compare", &window);
        button->setGeometry(buttonRect);
    }
};

QRect ScreenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

class BalloonHintTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // No opening animation: the balloon is whole at once.
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    }
};

TEST_F(BalloonHintTest, AnchoredAtTheMiddleOfTheControlsBottom)
{
    AnchorWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TBalloonHintN hint;
    hint.ActivateHint(w.button, "Project name already exists", "Project", 0);
    ASSERT_TRUE(hint.Active());
    TJvBalloonWindowEx *balloon = hint.HintWindow();
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(hint.Data().RSwitchHeight, 24);
    // Upper left quarter of the screen with room above: up and to the
    // left, the stem at the button's top (raised by its height).
    EXPECT_EQ(balloon->CurrentPosition(), bpLeftUp);
    const QPoint bottomMiddle = w.button->mapToGlobal(QPoint(50, 24));
    const QPoint stem = BalloonStemPoint(balloon->CurrentPosition(), balloon->geometry(), balloon->Layout().Stem);
    EXPECT_EQ(stem, bottomMiddle - QPoint(0, 24));
    // The recorded points are the balloon's top-left and its stem, in the
    // window.
    EXPECT_EQ(w.window.mapToGlobal(hint.Data().RAnchorPosition), balloon->pos());
    EXPECT_EQ(w.window.mapToGlobal(hint.Data().RStemPointPosition), stem);
    // Header, no icon, the close button (the default options).
    EXPECT_EQ(balloon->Header(), "Project");
    EXPECT_FALSE(balloon->ShowIcon());
    EXPECT_TRUE(balloon->ShowCloseBtn());
    EXPECT_FALSE(balloon->mask().isEmpty());
}

TEST_F(BalloonHintTest, NearTheBottomAboveNearTheRightEdgeToTheLeft)
{
    const QRect screen = ScreenRect();
    // The button's bottom 20 pixels above the screen's bottom.
    AnchorWindow low(QPoint(100, screen.bottom() + 1 - 20 - 64));
    ASSERT_TRUE(ShowAndWait(&low.window));
    TBalloonHintN hint;
    hint.ActivateHint(low.button, "Incorrect names found", ikWarning, "Names", 0);
    TJvBalloonWindowEx *balloon = hint.HintWindow();
    EXPECT_TRUE(IsUpPosition(balloon->CurrentPosition()));
    // Raised by the button's height: its bottom at the button's top.
    EXPECT_EQ(balloon->geometry().bottom() + 1, low.button->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(balloon->IconKind(), ikWarning);
    hint.CancelHint();

    AnchorWindow right(QPoint(screen.right() + 1 - 140, 300), QRect(20, 40, 100, 24));
    ASSERT_TRUE(ShowAndWait(&right.window));
    hint.ActivateHint(right.button, "Connection lost", "", 0);
    EXPECT_TRUE(IsLeftPosition(balloon->CurrentPosition()));
    EXPECT_LE(balloon->geometry().right(), screen.right());
}

TEST_F(BalloonHintTest, LineMarkersBecomeBreaksExceptForAScreenRectangle)
{
    AnchorWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TBalloonHintN hint;
    hint.ActivateHint(w.button, "one\\ntwo<br>three", "Header");
    TJvBalloonWindowEx *balloon = hint.HintWindow();
    EXPECT_EQ(balloon->Message(), "one\r\ntwo\r\nthree");
    const int threeLines = balloon->Layout().MsgRect.height();

    hint.ActivateHint(w.button, "one", "Header");
    const int oneLine = balloon->Layout().MsgRect.height();
    EXPECT_GT(threeLines, 2 * oneLine);

    hint.ActivateHintRect(QRect(300, 200, 80, 20), "Header", "one\\ntwo<br>three");
    EXPECT_EQ(balloon->Message(), "one\\ntwo<br>three");
    EXPECT_EQ(balloon->Layout().MsgRect.height(), oneLine);
    EXPECT_EQ(hint.Data().RSwitchHeight, 20);
    EXPECT_FALSE(balloon->IsAnchored());
}

TEST_F(BalloonHintTest, TimeLimitCancelsWithOnClose)
{
    AnchorWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TBalloonHintN hint;
    int closes = 0;
    hint.OnClose = [&](QObject *sender) {
        EXPECT_EQ(sender, &hint);
        ++closes;
    };
    hint.ActivateHint(w.button, "Saved", "", 0);
    EXPECT_FALSE(hint.TimeLimitTimer()->isActive());

    // A new activation cancels the showing one first.
    hint.ActivateHint(w.button, "Saved", "", 3000);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(hint.TimeLimitTimer()->isActive());
    EXPECT_EQ(hint.TimeLimitTimer()->interval(), 3000);

    QMetaObject::invokeMethod(hint.TimeLimitTimer(), "timeout");
    EXPECT_FALSE(hint.Active());
    EXPECT_FALSE(hint.HintWindow()->isVisible());
    EXPECT_EQ(closes, 2);
    // Cancelling what is not showing does nothing.
    hint.CancelHint();
    EXPECT_EQ(closes, 2);
}

TEST_F(BalloonHintTest, CloseButton)
{
    AnchorWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TBalloonHintN hint;
    int balloonClicks = 0;
    hint.OnBalloonClick = [&](QObject *) { ++balloonClicks; };
    bool allow = false;
    int asked = 0;
    hint.OnCloseBtnClick = [&](QObject *, bool &canClose) {
        ++asked;
        canClose = allow;
    };
    hint.ActivateHint(w.button, "Three differences", ikInformation, "Compare", 0);
    TJvBalloonWindowEx *balloon = hint.HintWindow();
    const QRect close = balloon->CloseBtnRect();
    ASSERT_TRUE(balloon->rect().contains(close));

    // Pressed on the button, released outside it: it stays, no question
    // (released on the balloon, it is the balloon's click).
    QTest::mousePress(balloon, Qt::LeftButton, Qt::NoModifier, close.center());
    EXPECT_TRUE(balloon->CloseState() & cbPushed);
    QTest::mouseRelease(balloon, Qt::LeftButton, Qt::NoModifier, QPoint(20, balloon->height() - 8));
    EXPECT_TRUE(hint.Active());
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(balloon->CloseState() & cbPushed);
    EXPECT_EQ(balloonClicks, 1);

    // Released inside, the handler refuses: it stays; no balloon click.
    QTest::mouseClick(balloon, Qt::LeftButton, Qt::NoModifier, close.center());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(hint.Active());
    EXPECT_EQ(balloonClicks, 1);

    // Hot under the pointer, flat away from it.
    QTest::mouseMove(balloon, close.center());
    EXPECT_EQ(balloon->CloseState(), unsigned(cbFlat | cbHot));
    QTest::mouseMove(balloon, QPoint(20, balloon->height() - 8));
    EXPECT_EQ(balloon->CloseState(), unsigned(cbFlat));

    // A click elsewhere on the balloon is the balloon's.
    QTest::mouseClick(balloon, Qt::LeftButton, Qt::NoModifier, QPoint(20, balloon->height() - 8));
    EXPECT_EQ(balloonClicks, 2);

    allow = true;
    QTest::mouseClick(balloon, Qt::LeftButton, Qt::NoModifier, close.center());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(hint.Active());
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(BalloonHintTest, FollowsItsWindow)
{
    AnchorWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TBalloonHintN hint;
    int closes = 0;
    hint.OnClose = [&](QObject *) { ++closes; };
    hint.ActivateHint(w.button, "Follows", "", 0);
    TJvBalloonWindowEx *balloon = hint.HintWindow();
    const QPoint before = balloon->pos();

    // Moved: the balloon keeps its place against the window.
    w.window.move(w.window.pos() + QPoint(30, 20));
    ProcessEvents();
    EXPECT_EQ(balloon->pos(), before + QPoint(30, 20));
    EXPECT_TRUE(hint.Active());

    // Minimised: hidden, still active; restored: shown again.
    w.window.showMinimized();
    ProcessEvents();
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_TRUE(hint.Active());
    w.window.showNormal();
    ProcessEvents();
    EXPECT_TRUE(balloon->isVisible());

    // Resized so that the recorded point stays inside: nothing; outside:
    // cancelled.
    const QPoint recorded = hint.Data().RAnchorPosition;
    if (w.window.rect().contains(recorded)) {
        w.window.resize(w.window.width() + 10, w.window.height() + 10);
        ProcessEvents();
        EXPECT_TRUE(hint.Active());
    }
    w.window.resize(std::max(1, std::min(w.window.width(), recorded.x())),
                    std::max(1, std::min(w.window.height(), recorded.y())));
    ProcessEvents();
    EXPECT_FALSE(hint.Active());
    EXPECT_EQ(closes, 1);

    // Closing the window cancels it too.
    hint.ActivateHint(w.button, "Closes", "", 0);
    ASSERT_TRUE(hint.Active());
    w.window.close();
    ProcessEvents();
    EXPECT_FALSE(hint.Active());
    EXPECT_EQ(closes, 2);
}

TEST_F(BalloonHintTest, GoesWithAWindowDeletedUnclosed)
{
    auto w = std::make_unique<AnchorWindow>();
    ASSERT_TRUE(ShowAndWait(&w->window));
    TBalloonHintN hint;
    int closes = 0;
    hint.OnClose = [&](QObject *) { ++closes; };
    hint.ActivateHint(w->button, "Window goes", "", 0);
    w.reset();
    EXPECT_FALSE(hint.Active());
    EXPECT_FALSE(hint.HintWindow()->isVisible());
    EXPECT_EQ(closes, 1);

    // Deleting the component hides its balloon without calling back.
    AnchorWindow other;
    ASSERT_TRUE(ShowAndWait(&other.window));
    auto owned = std::make_unique<TBalloonHintN>();
    bool called = false;
    owned->OnClose = [&](QObject *) { called = true; };
    owned->ActivateHint(other.button, "Component goes", "", 0);
    owned.reset();
    EXPECT_FALSE(called);
}

TEST_F(BalloonHintTest, AHiddenWindowKeepsTheBalloonHiddenButActive)
{
    QWidget window;
    auto *button = new QPushButton("x", &window);
    button->setGeometry(10, 10, 50, 20);
    TBalloonHintN hint;
    hint.ActivateHint(button, "Hidden", "", 0);
    EXPECT_TRUE(hint.Active());
    EXPECT_FALSE(hint.HintWindow()->isVisible());
    // Without a control nothing happens, not even the cancelling.
    hint.ActivateHint(nullptr, "Nothing", "", 0);
    EXPECT_TRUE(hint.Active());
    EXPECT_EQ(hint.Data().RHint, "Hidden");
}

TEST_F(BalloonHintTest, OptionsReplacePerCallValues)
{
    AnchorWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TBalloonHintN hint;
    EXPECT_EQ(hint.Options(), TJvBalloonOptions(boShowCloseBtn));
    hint.ActivateHint(w.button, "Given kind", ikError, "", 0);
    EXPECT_EQ(hint.HintWindow()->IconKind(), ikError);
    EXPECT_TRUE(hint.HintWindow()->ShowIcon());

    hint.SetOptions(boUseDefaultIcon | boUseDefaultHeader);
    hint.SetDefaultIcon(ikQuestion);
    hint.SetDefaultHeader("Always this");
    hint.ActivateHint(w.button, "Given kind", ikError, "Given header", 0);
    EXPECT_EQ(hint.HintWindow()->IconKind(), ikQuestion);
    EXPECT_EQ(hint.HintWindow()->Header(), "Always this");
    EXPECT_FALSE(hint.HintWindow()->ShowCloseBtn());

    // A custom picture of the component's list, sized by it.
    TPngImageList images(24);
    QPixmap red(24, 24);
    red.fill(Qt::red);
    images.Add(red);
    hint.SetOptions(boShowCloseBtn);
    hint.SetImages(&images);
    hint.ActivateHint(w.button, "Custom", 0, "", 0);
    EXPECT_EQ(hint.HintWindow()->IconKind(), ikCustom);
    EXPECT_TRUE(hint.HintWindow()->ShowIcon());
    // Without a picture at that index: the information picture, 16 x 16.
    EXPECT_EQ(BalloonIconSize(ikCustom, &images, 3), QSize(16, 16));
    EXPECT_EQ(BalloonIconSize(ikCustom, &images, 0), QSize(24, 24));
    EXPECT_FALSE(BalloonShowsIcon(ikCustom, -1));
    EXPECT_FALSE(BalloonIconPicture(ikCustom, &images, 3).isNull());
}

TEST_F(BalloonHintTest, ApplicationHintsAsBalloonsUntilTheLastComponentGoes)
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new QPushButton("Run", &window);
    button->setGeometry(10, 10, 80, 24);
    button->setToolTip("Runs the project");
    ASSERT_TRUE(ShowAndWait(&window));

    auto first = std::make_unique<TBalloonHintN>();
    auto second = std::make_unique<TBalloonHintN>();
    first->SetDefaultHeader("Hint");
    EXPECT_FALSE(first->UseBalloonAsApplicationHint());
    first->SetUseBalloonAsApplicationHint(true);
    EXPECT_TRUE(second->UseBalloonAsApplicationHint());
    TJvBalloonWindow *balloon = TGlobalCtrl::Instance().ApplicationHintWindow();
    ASSERT_NE(balloon, nullptr);

    QHelpEvent tip(QEvent::ToolTip, QPoint(20, 20), button->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(button, &tip);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->Message(), "Runs the project");
    // Header and icon from the first component.
    EXPECT_EQ(balloon->Header(), "Hint");
    EXPECT_EQ(balloon->IconKind(), ikInformation);
    // A press puts it away.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(balloon->isVisible());

    first.reset();
    EXPECT_TRUE(TGlobalCtrl::Instance().UseBalloonAsApplicationHint());
    second.reset();
    EXPECT_FALSE(TGlobalCtrl::Instance().UseBalloonAsApplicationHint());
    EXPECT_EQ(TGlobalCtrl::Instance().ApplicationHintWindow(), nullptr);
    EXPECT_EQ(TGlobalCtrl::Instance().Count(), 0);
}
