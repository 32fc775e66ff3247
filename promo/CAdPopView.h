#pragma once
// The promotion pop-up: one of the maker's other games (its icon, its name,
// an install button that opens its store page, a close button), over a dim
// veil that takes every touch. It shows the first ready full-screen entry of
// the promotion manager; with none it does not open. Reports "RecommentCancel"
// and "RecommentInstall", and the server's show and click reports while the
// show-event switch is on (the recommend request turns it on).
//
// An icon file that does not load, or whose header is past the caps, shows a
// blank icon and is deleted (only ever a file of the icon folder), so the
// next list downloads it again. An icon of any pixel size is scaled to fill
// its frame; a name too long for its plate is set smaller, down to
// kNameMinFontSize, then cut with an ellipsis. A store address the game does
// not open (PromoReply::isStoreAddress) makes the install button do nothing.
#include "engine/base/RefPtr.h"
#include "engine/actions/ActionInstant.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "gui/vaqUIDialog.h"

class vaqUIButton;
struct sGamesInfo;

class CAdPopView : public vaqUIDialog {
public:
    static CAdPopView* create();

    // Fills the pop-up with the first ready entry and shows it on `parent` (null: the running scene).
    void show(eng::Node* parent) override;
    void hide() override;

    virtual eng::CallFunc* getCloseCall() const { return m_closeCall.get(); }
    virtual void setCloseCall(eng::CallFunc* call);
    virtual eng::CallFunc* getInstallCall() const { return m_installCall.get(); }
    virtual void setInstallCall(eng::CallFunc* call);
    static void setEnableShowEvent(bool on) { m_enableShowEvent = on; }
    static bool getEnableShowEvent() { return m_enableShowEvent; }

    vaqUIButton* getCloseBtn() const { return m_closeBtn; }
    vaqUIButton* getInstalBtn() const { return m_installBtn; }
    eng::Sprite* getIcon() const { return m_icon; }
    eng::Sprite* getTitle() const { return m_title; }
    eng::Label* getNameLabel() const { return m_nameLabel; }
    sGamesInfo* getCurrentEntry() const { return m_current; }

    void _onInstallBtn();

    static const char* m_bgImage;
    static const char* m_titleImage;
    static const char* m_closeImage;
    static const char* m_installImage;
    static const eng::Vec2 m_titlePos, m_iconPos, m_installBtnPos, m_closeBtnPos, m_namePos;
    static const eng::Size m_nameDim;
    // The icon's square and the name's plate, centred on m_iconPos and m_namePos
    // (the background picture's frame and plate with a margin inside).
    static const eng::Size m_iconBox, m_nameBox;
    // The smallest size a name is set in before it is cut with an ellipsis.
    static constexpr float kNameMinFontSize = 30;

protected:
    CAdPopView();

private:
    // Sets `name` smaller, then cut, until it fits m_nameBox.
    static void fitName(eng::Label* label, const std::string& name);

    static bool m_enableShowEvent;
    eng::RefPtr<eng::CallFunc> m_closeCall;
    eng::RefPtr<eng::CallFunc> m_installCall;
    sGamesInfo* m_current = nullptr; // the manager's; kept valid while the manager lives
    eng::Sprite* m_icon = nullptr;
    eng::Label* m_nameLabel = nullptr;
    vaqUIButton* m_closeBtn = nullptr;
    vaqUIButton* m_installBtn = nullptr;
    eng::Sprite* m_title = nullptr;
};
