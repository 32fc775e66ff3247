#pragma once
// The princess selection: three princesses on a turntable of three places
// (front centre, back right, back left). Arrows or a sideways swipe turn it,
// start confirms the princess in front and opens the home menu. Coming from
// the loading scene, the princesses first walk once through all three places
// while touches are blocked.
#include "engine/ui/Button.h"
#include "scene/CSceneEx.h"

class ChooseScene : public CSceneEx {
public:
    static ChooseScene* create();
    ~ChooseScene() override;
    // The scene's own pictures (beside the atlases), so a scene before it can
    // have them decoded in the background.
    static const char* const kPictures[7];

    void onEnter() override;
    void onExit() override;
    // Opens the exit dialog (once at a time).
    void onkeyBack() override;

    virtual bool getIsInGuideMode() const { return m_isInGuideMode; }
    virtual void setIsInGuideMode(bool v) { m_isInGuideMode = v; }
    // 1 white, 2 yellow, 3 black.
    virtual int getSelectPeople() const { return m_selectPeople; }
    virtual void setSelectPeople(int v) { m_selectPeople = v; }
    virtual int getIsMove() const { return m_isMove; }
    virtual void setIsMove(int v) { m_isMove = v; }
    virtual int getUnLock() const { return m_unLock; }
    virtual void setUnLock(int v) { m_unLock = v; }
    virtual int getMoney() const { return m_money; }
    virtual void setMoney(int v) { m_money = v; }
    // True: building the view plays the entrance walk.
    virtual bool getPeopleMove() const { return m_peopleMove; }
    virtual void setPeopleMove(bool v) { m_peopleMove = v; }
    virtual eng::Vec2 getInitLocation() const { return m_initLocation; }
    virtual void setInitLocation(const eng::Vec2& v) { m_initLocation = v; }
    virtual bool getClick() const { return m_click; }
    virtual void setClick(bool v) { m_click = v; }
    virtual bool getIsDialogEnd() const { return m_isDialogEnd; }
    virtual void setIsDialogEnd(bool v) { m_isDialogEnd = v; }

    void initView();
    void menu_callBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void music_callBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    // Turns the table to the current selection.
    void onShowAllPeopleMove(bool next);
    void onShowTimeWhite();
    void onShowTimeYellow();
    void onShowTimeBlack();
    // Blocks every touch for `seconds`.
    void _onCreateLay(float seconds);

    // The turntable place of a princess (1..3) when `selected` is in front: 0 front, 1 back right, 2 back left.
    static int placeOf(int princess, int selected);
    // A place's position in design points.
    static eng::Vec2 placePosition(int place);
    eng::Sprite* princess(int which) const;

    static constexpr int kNextTag = 10;
    static constexpr int kPreviousTag = 11;
    static constexpr int kStartTag = 1000;

protected:
    ChooseScene();

private:
    void turn(bool next);

    bool m_isInGuideMode = false;
    int m_selectPeople = 1;
    int m_isMove = 0;
    int m_unLock = 0;
    int m_money = 0;
    bool m_peopleMove = false;
    eng::Vec2 m_initLocation;
    bool m_click = false;
    bool m_isDialogEnd = false;

    eng::ui::Button* m_startButton = nullptr;
    eng::ui::Button* m_musicOn = nullptr;
    eng::ui::Button* m_musicOff = nullptr;
    eng::Sprite* m_white = nullptr;
    eng::Sprite* m_yellow = nullptr;
    eng::Sprite* m_black = nullptr;
    eng::ui::Button* m_next = nullptr;
    eng::ui::Button* m_previous = nullptr;
    eng::EventListenerTouchOneByOne* m_listener = nullptr;
};
