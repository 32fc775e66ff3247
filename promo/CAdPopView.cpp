#include "promo/CAdPopView.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Director.h"
#include "gui/vaqUIButton.h"
#include "gui/vaqUiGlobalData.h"
#include "platform/CPlatformDelegate.h"
#include "promo/CMyGamesManager.h"
#include "promo/PromoIcon.h"
#include "promo/PromoReply.h"
#include "scene/vaqNodeUtils.h"
#include <algorithm>
#include <vector>

using namespace eng;

const char* CAdPopView::m_bgImage = "ad_bg.png";
const char* CAdPopView::m_titleImage = "ad_title.png";
const char* CAdPopView::m_closeImage = "ad_closeBtn.png";
const char* CAdPopView::m_installImage = "ad_install.png";
const Vec2 CAdPopView::m_titlePos(359, 670);
const Vec2 CAdPopView::m_iconPos(187.5f, 410);
const Vec2 CAdPopView::m_installBtnPos(359, 90);
const Vec2 CAdPopView::m_closeBtnPos(680, 672);
const Vec2 CAdPopView::m_namePos(515, 420);
const Size CAdPopView::m_nameDim(360, 0);
const Size CAdPopView::m_iconBox(240, 240);
const Size CAdPopView::m_nameBox(340, 120);
bool CAdPopView::m_enableShowEvent = false;

CAdPopView* CAdPopView::create() { return eng::autoreleased(new CAdPopView()); }

CAdPopView::CAdPopView()
{
    cleanupOnHide = true;
    initWithBackground(m_bgImage, Color4B(0, 0, 0, 170));
    Scale9Sprite* bg = getBackground();
    const Size w = Director::getInstance()->getWinSize();
    const Size b = bg->getContentSize();
    // Fits the background to 85% of the window's shorter side. In a 640 by 960 window, a
    // background 800 wide gets 640 / 800 * 0.85 = 0.68 and appears 544 wide. A background without
    // a size keeps the existing bgScale, which also avoids dividing by zero.
    if (b.width > 0 && b.height > 0) bgScale = w.width < w.height ? w.width / b.width * 0.85f : w.height / b.height * 0.85f;
    bg->setScale(bgScale);

    m_icon = Sprite::create();
    m_icon->setPosition(m_iconPos);
    bg->addChild(m_icon);
    m_closeBtn = vaqUIButton::create(m_closeImage, m_closeImage);
    m_closeBtn->setPosition(m_closeBtnPos);
    m_closeBtn->setScale(1.3f);
    m_closeBtn->setEndTouchCallback(CallFunc::create([this] {
        CPlatformDelegate::getInstance()->doEventByName("RecommentCancel");
        hide();
    }));
    bg->addChild(m_closeBtn);
    m_installBtn = vaqUIButton::create(m_installImage, m_installImage);
    m_installBtn->setPosition(m_installBtnPos);
    m_installBtn->setEndTouchCallback(CallFunc::create([this] { _onInstallBtn(); }));
    bg->addChild(m_installBtn);
    m_title = vaq_CreateSprite(m_titleImage);
    m_title->setPosition(m_titlePos);
    bg->addChild(m_title);
}

void CAdPopView::setCloseCall(CallFunc* call)
{
    // The RefPtr shares ownership of the action; passing null clears it.
    if (m_closeCall.get() != call) m_closeCall = call;
}

void CAdPopView::setInstallCall(CallFunc* call)
{
    if (m_installCall.get() != call) m_installCall = call;
}

void CAdPopView::show(Node* parent)
{
    const std::vector<sGamesInfo*> ready =
        CSingleton<CMyGamesManager>::getInstance()->getGamesInfoByType(CMyGamesManager::eFullScreen);
    if (ready.empty()) return;
    m_current = ready.front();

    // Only a file of the icon folder within the caps (its header read first) is decoded, and only one there is deleted.
    const bool icon = PromoIcon::isInFolder(m_current->localPath);
    Sprite* picture = icon && PromoIcon::fitsCaps(m_current->localPath) ? vaq_CreateSprite(m_current->localPath) : Sprite::create();
    m_icon->setVisible(true);
    m_icon->setSpriteFrame(picture->getSpriteFrame());
    // Into its frame whatever its pixels: a 64-pixel icon would sit tiny in
    // it, a photo-sized one cover the screen.
    const Size iconSize = m_icon->getContentSize();
    m_icon->setScale(iconSize.width > 0 && iconSize.height > 0
                         ? std::min(m_iconBox.width / iconSize.width, m_iconBox.height / iconSize.height)
                         : 1.0f);
    if (picture->getName().empty() && icon) FileUtils::getInstance().removeFile(m_current->localPath); // fetched again next time

    if (m_nameLabel) m_nameLabel->removeFromParent();
    vaqUiGlobalData* ui = vaqUiGlobalData::getInstance();
    const std::string font = ui->fontName;
    if (FileUtils::getInstance().isFileExist("fonts/jianti.ttf")) ui->fontName = "fonts/jianti.ttf";
    ui->fontSize = 50;
    m_nameLabel = vaq_CreateLabel(m_current->name);
    // Wrapped inside the plate's margin rather than at its very edge (m_nameDim).
    m_nameLabel->setDimensions(m_nameBox.width, m_nameDim.height);
    m_nameLabel->setTextColor(Color4B(255, 255, 255, 255));
    m_nameLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    m_nameLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_nameLabel->setPosition(m_namePos);
    fitName(m_nameLabel, m_current->name);
    getBackground()->addChild(m_nameLabel);
    ui->fontName = font; // the size stays 50, as the game has always left it

    vaqUIDialog::show(parent);
    if (!m_current->sn.empty() && m_enableShowEvent) CSingleton<CMyGamesManager>::getInstance()->doRecommendGameShow(m_current->sn);
}

void CAdPopView::hide() { vaqUIDialog::hide(); }

void CAdPopView::fitName(Label* label, const std::string& name)
{
    // The label wraps at the plate's width; it is the height that spills.
    auto fits = [&] { return label->getContentSize().height <= m_nameBox.height; };
    for (float size = label->getSystemFontSize(); !fits() && size > kNameMinFontSize;) {
        size = std::max(kNameMinFontSize, size - 4);
        label->setSystemFontSize(size);
    }
    if (fits()) return;
    // The longest start of the name, in whole characters, that fits with an
    // ellipsis after it: a binary search, a layout a step, however long the name.
    std::vector<size_t> ends; // byte length of the first 1, 2, ... characters
    for (size_t i = 0; i < name.size(); ++i)
        if (i + 1 == name.size() || (static_cast<unsigned char>(name[i + 1]) & 0xC0) != 0x80) ends.push_back(i + 1);
    auto cut = [&](size_t characters) {
        std::string kept = name.substr(0, characters ? ends[characters - 1] : 0);
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        label->setString(kept + "\u2026");
    };
    size_t lo = 0, hi = ends.size(); // prefix `lo` fits (none at all does), `hi` does not
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        cut(mid);
        (fits() ? lo : hi) = mid;
    }
    cut(lo);
}

void CAdPopView::_onInstallBtn()
{
    // Only an address the game opens is opened, and only what was opened is reported.
    if (m_current && !m_current->storeUrl.empty() && PromoReply::isStoreAddress(m_current->storeUrl)) {
        CPlatformDelegate::getInstance()->doOpenStoreUrl(m_current->storeUrl);
        CPlatformDelegate::getInstance()->doEventByName("RecommentInstall");
        if (m_enableShowEvent) CSingleton<CMyGamesManager>::getInstance()->doRecommendGameClisk(m_current->sn);
        hide();
    }
    if (RefPtr<CallFunc> call = m_installCall) call->execute();
}
