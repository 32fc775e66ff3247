#pragma once
// The activity menu: spa, makeup and dress-up, and back to the princess
// selection. While it is on stage the banner shows at the bottom and an
// interstitial is preloaded; the back key does nothing here.
#include "scene/ActivityScene.h"

class HomeScene : public ActivityScene {
public:
    static HomeScene* create();
    ~HomeScene() override;

    void onEnter() override;
    void onkeyBack() override {}

    virtual bool getIsInGuideMode() const { return m_isInGuideMode; }
    virtual void setIsInGuideMode(bool v) { m_isInGuideMode = v; }
    virtual int getType() const { return m_type; }
    virtual void setType(int v) { m_type = v; }
    virtual int getMoney() const { return m_money; }
    virtual void setMoney(int v) { m_money = v; }

    void initView();

    // The way back from an activity or a finale: a new home menu replaces the
    // running scene, the click plays, and every fifth such back (counted with
    // the other activities') shows an interstitial.
    static void returnFromActivity();

    enum Item { kBack = 1, kSpa, kMakeUp, kDressUp };

protected:
    HomeScene();

private:
    void onBack();
    void onActivity(Item item);

    bool m_isInGuideMode = false;
    int m_type = 1;
    int m_money = 0;
};
