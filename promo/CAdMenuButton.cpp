#include "promo/CAdMenuButton.h"
#include "gui/vaqUISpriteEx.h"
#include "promo/CAdPopView.h"
#include "promo/CMyGamesManager.h"
#include "engine/base/Director.h"
#include "engine/nodes/Scene.h"

using namespace eng;

CAdMenuButton* CAdMenuButton::create(const std::string& normalImage, const std::string& pressedImage)
{
    return eng::twoPhaseCreate(new CAdMenuButton(), [&](CAdMenuButton* b) {
        if (!b->init() || !b->initButton()) return false;
        b->updateBtnImage(normalImage, pressedImage);
        return true;
    });
}

bool CAdMenuButton::initButton()
{
    m_button = vaqUISpriteEx::create();
    m_button->setEndTouchCallback(CallFunc::create([this] { _onAdDownFinished(); }));
    addChild(m_button);
    CMyGamesManager* games = CSingleton<CMyGamesManager>::getInstance();
    games->setDownFinishedCall(CallFunc::create([this] { _onListFinished(); }));
    // The first list ended before any button was there to hear it: it counts as ending now.
    if (games->takeUnheardListEnd()) m_openOnEnter = true;
    return true;
}

void CAdMenuButton::_onListFinished()
{
    // An empty list finishes its chain at once: asking again from here would
    // ask the server back to back for as long as the game runs. Until a list
    // holds a game, only a tap asks again.
    if (CSingleton<CMyGamesManager>::getInstance()->getGamesInfoByType(CMyGamesManager::eFullScreen).empty()) return;
    if (!isRunning()) {
        m_openOnEnter = true;
        return;
    }
    _onAdDownFinished();
}

void CAdMenuButton::onEnter()
{
    Node::onEnter();
    if (!m_openOnEnter) return;
    m_openOnEnter = false;
    _onListFinished();
}

CAdMenuButton::~CAdMenuButton()
{
    // Reads m_this instead of calling getInstance(), which would create a manager just to clear
    // its callback. Both callbacks hold a bare `this` and must not outlive the button.
    if (CMyGamesManager* games = CSingleton<CMyGamesManager>::m_this) games->setDownFinishedCall(nullptr);
    // Still null when init() failed in create().
    if (m_button) m_button->setEndTouchCallback(nullptr);
}

void CAdMenuButton::updateBtnImage(const std::string& normalImage, const std::string& pressedImage)
{
    m_button->setNormalSpriteFrame(normalImage);
    m_button->setDownSpriteFrame(pressedImage);
    m_button->zoomOnTouch = pressedImage.empty();
    // The node takes the button's size and centres the button in it: a 100 by 80 picture sits at
    // (50, 40).
    setContentSize(m_button->getContentSize());
    m_button->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_button->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
}

void CAdMenuButton::showAd(Node* parent)
{
    if (parent) m_popParent = parent;
    _onAdDownFinished();
}

void CAdMenuButton::_onAdDownFinished()
{
    CMyGamesManager* games = CSingleton<CMyGamesManager>::getInstance();
    const std::vector<sGamesInfo*> ready = games->getGamesInfoByType(CMyGamesManager::eFullScreen);
    // Can be null when no parent was given and no scene is running yet; then nothing opens.
    Node* parent = m_popParent ? m_popParent : Director::getInstance()->getRunningScene();
    if (!ready.empty() && parent) {
        CAdPopView* pop = CAdPopView::create();
        pop->setTag(1000);
        pop->show(parent);
        games->setDownFinishedCall(nullptr); // later lists no longer open it by themselves
    }
    // Asked for even when nothing opened, so a tap on an empty list can still fill it.
    if (CAdPopView::getEnableShowEvent())
        games->doReauestRecommendGames();
    else
        games->doReauestGamesInfoByType(CMyGamesManager::eFullScreen);
}
