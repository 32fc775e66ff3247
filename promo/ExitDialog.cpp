/*
 * Asks whether to quit while advertising one of three games. onEnter has initView pick m_index and
 * build the view, then adds a listener that swallows leftover touches; onExit takes it off again.
 * The index selects the picture, the store package that onDownLoad opens and both reported event
 * names, so these stay in step.
 */
#include "app/RandomSeed.h"
#include "promo/ExitDialog.h"
#include "app/CStrinCfg.h"
#include "gui/vaqUIButton.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include <cstdlib>
#include "engine/base/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;

ExitDialog* ExitDialog::create() { return eng::twoPhaseCreate(new ExitDialog(), &ExitDialog::init); }

// Index 3 and anything unexpected, such as the 0 held before initView, fall through to the last
// package.
const char* ExitDialog::packageOf(int index)
{
    if (index == 1) return "com.pellmark.Vantowe";
    if (index == 2) return "com.pellmark.Quillbrook";
    return "com.pellmark.Tansyfield";
}

void ExitDialog::onEnter()
{
    Layer::onEnter();
    initView();
    // Nothing under the dialog reacts while it is open.
    m_blocker = EventListenerTouchOneByOne::create();
    m_blocker->setSwallowTouches(true);
    m_blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    // Scene-graph priority offers touches to the nodes in front first, so the dialog's own
    // buttons, being its children, still react before the blocker swallows the rest.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_blocker, this);
}

void ExitDialog::onExit()
{
    if (m_blocker) Director::getInstance()->getEventDispatcher()->removeEventListener(m_blocker);
    m_blocker = nullptr;
    Layer::onExit();
}

void ExitDialog::initView()
{
    // Reseeds the lrand48 sequence shared by the whole process, not just this dialog.
    srand48(vaq_RandomSeed());
    // lrand48 is never negative, so the remainder is 0 to 2 and the index 1 to 3: a draw of 7
    // gives 7 % 3 + 1 = 2.
    m_index = int(lrand48() % 3) + 1;
    const Size w = Director::getInstance()->getWinSize();

    addChild(LayerColor::create(Color4B(0, 0, 0, 220), w.width, w.height));

    const std::string picture = vaq_PictureName("img/tuijian/AD_bg_0%d.jpg", m_index);
    m_container = vaqUIButton::create(picture.c_str());
    m_container->setPosition(Vec2(0.5f * w.width, 0.6f * w.height));
    m_container->setEndTouchCallback(CallFunc::create([this] { onDownLoad(); }));
    m_container->setZoomOnTouchDown(false);
    m_container->setScale(0.85f);
    addChild(m_container);

    Label* question = Label::createWithSystemFont(getLocalString("exitGame"), "Arial", 42);
    question->setTextColor(Color4B(255, 255, 255, 255));
    question->setAnchorPoint(Vec2(0.5f, 0.5f));
    question->setPosition(Vec2(0.5f * w.width, 0.22f * w.height));
    addChild(question);

    auto button = [this](float fx, const char* glyph, std::function<void()> action) {
        vaqUIButton* b = vaqUIButton::create("AD_btn.png");
        b->setPosition(perVec2(fx, 0.15f));
        b->setEndTouchCallback(CallFunc::create(std::move(action)));
        addChild(b);
        Sprite* text = vaq_CreateSprite(glyph);
        text->setPosition(Vec2::ZERO);
        b->addChild(text);
        return b;
    };
    m_quit = button(0.285f, "ad_tc.png", [this] { onGameEnd(); });
    button(0.715f, "ad_zw.png", [this] { onBack(); });

    CPlatformDelegate::getInstance()->doEventByName(vaq_PictureName("quitAD%d", m_index));
}

void ExitDialog::onDownLoad()
{
    CPlatformDelegate::getInstance()->doOpenStoreUrl(packageOf(m_index));
    CPlatformDelegate::getInstance()->doEventByName(vaq_PictureName("quitAD%d_click", m_index));
}

void ExitDialog::onGameEnd() { Director::getInstance()->end(); }

void ExitDialog::onBack()
{
    // The callback may drop the last other reference to the dialog; this one keeps it alive for
    // the removal that follows.
    RefPtr<ExitDialog> keep(this);
    if (m_dismissCallback) m_dismissCallback(this);
    removeFromParentAndCleanup(true);
}
