// The rate prompt on a clock of our own: the day's red carpets counted in
// "RunTimes", the prompt from the fifth on (once a day, never after
// "noShowAgain"), an interstitial otherwise, and the prompt's three buttons.
#include "app/GameData.h"
#include "gui/vaqUISpriteEx.h"
#include "promo/CRateButton.h"
#include "promo/CRateDialog.h"
#include "support/GameTest.h"
#include "support/LocalTime.h"
#include "engine/base/Director.h"
#include "engine/base/Trace.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/Scene.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

// Plays red carpets by adding rate buttons to the launched game's running scene, on a date the
// test sets through `day`. Creating a button makes the automatic choice between prompt and
// interstitial, which this fixture's tests check; CRatePromptTest opens the prompt through the
// button's handler instead and taps its controls. Outcomes are read from the scene's children, the
// saved settings and the captured toolkit trace, which is cleared before an action so that counts
// cover that action alone.
class CRateButtonTest : public testsupport::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        launch();
        ASSERT_TRUE(runUntilScene("ChooseScene"));
        day = 1;
        GameData::setTimeSource([this] { return now(); });
    }
    void TearDown() override
    {
        // The time source captures this fixture, so it must be taken out before the fixture goes.
        GameData::setTimeSource(nullptr);
        GameTest::TearDown();
    }
    // The clock stands at noon, so only a change of `day` brings a new date.
    time_t now() const { return testsupport::localTime(2026, 3, day, 12, 0, 0); }
    // A red carpet's rate button; true when it opened the prompt.
    bool createButton()
    {
        Trace::instance().clearCaptured();
        CRateButton* b = CRateButton::create("other_icon/pingfen.png", "other_icon/pingfen.png");
        Director::getInstance()->getRunningScene()->addChild(b);
        step();
        // A prompt left open from before would count as well, so close it before creating the next
        // button.
        return prompt() != nullptr;
    }
    CRateDialog* prompt() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* d = dynamic_cast<CRateDialog*>(c)) return d;
        return nullptr;
    }
    void closePrompt()
    {
        if (CRateDialog* d = prompt()) d->removeFromParent();
    }
    // With nothing saved the count reads 1: the next red carpet is the day's first.
    int runTimes() const { return UserDefault::getInstance()->getIntegerForKey("RunTimes", 1); }
    size_t interstitials() const { return countTrace("toolkit", {"doShowFullAd"}); }
    void tapNode(Node* n)
    {
        // Converting to world space takes in the moves and scales of the parents, so the tap lands
        // where the node is drawn.
        const Vec2 p = n->convertToWorldSpace(n->getAnchorPointInPoints());
        tap(p.x, p.y);
        advance(0.5);
    }
    int day = 1;
};

TEST_F(CRateButtonTest, TheFifthRedCarpetOfADayOpensThePromptOnceAndTheOthersShowAnInterstitial)
{
    EXPECT_FALSE(createButton()) << "first of the day";
    EXPECT_EQ(runTimes(), 2);
    EXPECT_EQ(interstitials(), 1u);
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(createButton()) << k;
    EXPECT_TRUE(createButton()) << "the fifth";
    // The first four buttons raise the count from 1 to 5; the fifth finds 5, opens the prompt and
    // leaves the count there.
    EXPECT_EQ(runTimes(), 5);
    EXPECT_EQ(interstitials(), 0u);
    closePrompt();
    EXPECT_FALSE(createButton()) << "the sixth: once a day";
    EXPECT_EQ(interstitials(), 1u);
    EXPECT_EQ(runTimes(), 5);
    day = 2;
    EXPECT_FALSE(createButton()) << "a new day counts again";
    // The new date starts again from 1, and this button raises it to 2.
    EXPECT_EQ(runTimes(), 2);
}

class CRatePromptTest : public CRateButtonTest {
protected:
    CRateDialog* openPrompt()
    {
        CRateButton* b = CRateButton::create("other_icon/pingfen.png", "other_icon/pingfen.png");
        Director::getInstance()->getRunningScene()->addChild(b);
        advance(1.6); // the creation's interstitial takes every touch until it closes
        // Calling the handler skips the daily count and "noShowAgain", so the prompt opens even
        // after a test has set that flag.
        b->onRateBtn();
        advance(0.5); // the prompt pops in
        return prompt();
    }
    bool noShowAgain() const { return UserDefault::getInstance()->getBoolForKey("noShowAgain", false); }
};

TEST_F(CRatePromptTest, LaterRemembersOnlyWithTheMarkAndTheMarkToggles)
{
    CRateDialog* d = openPrompt();
    ASSERT_NE(d, nullptr);
    tapNode(d->getSelectMark());
    tapNode(d->getSelectMark());
    // Opacity is the mark's state: 255 is marked, 0 is not.
    EXPECT_EQ(d->getSelectMark()->getOpacity(), 0) << "two taps leave it invisible";
    tapNode(d->getLaterButton());
    advance(0.5);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(noShowAgain());
    // The first dialog has left the scene, so its pointer must be replaced before more taps.
    d = openPrompt();
    tapNode(d->getSelectMark());
    EXPECT_EQ(d->getSelectMark()->getOpacity(), 255);
    tapNode(d->getLaterButton());
    EXPECT_TRUE(noShowAgain());
}

TEST_F(CRatePromptTest, RateRemembersAndReportsAndATapOutsideClosesWithAnInterstitial)
{
    CRateDialog* d = openPrompt();
    ASSERT_NE(d, nullptr);
    // Creating the button in openPrompt() showed an interstitial, which would spoil the count of
    // zero below.
    Trace::instance().clearCaptured();
    tapNode(d->getRateButton());
    EXPECT_TRUE(noShowAgain());
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "rating-last"}), 1u);
    EXPECT_EQ(countTrace("toolkit", {"doRate"}), 1u);
    EXPECT_EQ(interstitials(), 0u) << "rate shows none";
    advance(0.5);
    d = openPrompt();
    Trace::instance().clearCaptured();
    tap(10, 10);
    advance(0.5);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(interstitials(), 1u);
    // The prompt's pictures leave the texture cache with it.
    step(2);
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey("gave_1.png"), nullptr);
}

TEST_F(CRatePromptTest, NeverAgainStopsTheAutomaticPrompt)
{
    UserDefault::getInstance()->setBoolForKey("noShowAgain", true);
    // Six buttons go past the fifth, where the prompt would otherwise open.
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(createButton()) << k;
}

} // namespace
