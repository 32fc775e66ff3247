#pragma once
// The small promotion button a scene carries: the first time the promotion
// manager's full-screen list has its icons on disk, it opens the pop-up by
// itself (once); every tap opens it again. Each opening asks for a fresh list.
// A list that is ready before the button is on stage (the first list can be
// ready before the selection, which makes the button, has come on stage; or
// while its scene is built and the previous one still runs) opens the pop-up
// when the button enters the stage, never on a scene about to go: so the
// pop-up opens by itself in every run whose list is ready, however the list's
// arrival and the scene change fall.
#include "engine/nodes/Node.h"
#include <string>

class vaqUISpriteEx;

class CAdMenuButton : public eng::Node {
public:
    static CAdMenuButton* create(const std::string& normalImage, const std::string& pressedImage);
    ~CAdMenuButton() override;

    // Changes the pictures; zoom on touch only when there is no pressed picture.
    void updateBtnImage(const std::string& normalImage, const std::string& pressedImage);
    // Remembers `parent` (when not null) for the pop-up, then opens it if it can.
    void showAd(eng::Node* parent);
    // Opens the pop-up when there is something to show, then asks for a new list.
    void _onAdDownFinished();
    // A list's chain finished: opens the pop-up as above when the list holds a game.
    void _onListFinished();

    vaqUISpriteEx* getButton() const { return m_button; }
    void onEnter() override;

protected:
    CAdMenuButton() = default;
    bool initButton();

private:
    eng::Node* m_popParent = nullptr; // not owned
    vaqUISpriteEx* m_button = nullptr; // child
    bool m_openOnEnter = false; // a list was ready before the button was on stage
};
