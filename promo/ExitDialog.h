#pragma once
// The quit confirmation of the princess selection: over a dark veil a large
// picture of one of three other games of the maker (chosen at random; a tap
// opens its store page), the localised question, quit and back. While it is
// open it takes every touch.
#include "engine/nodes/Layer.h"
#include <functional>

namespace eng {
class EventListenerTouchOneByOne;
} // namespace eng

class vaqUIButton;

class ExitDialog : public eng::Layer {
public:
    using Callback = std::function<void(eng::Ref*)>;

    static ExitDialog* create();

    void onEnter() override;
    void onExit() override;

    // Stored; the dialog never runs it.
    void setConfirmCallback(const Callback& cb) { m_confirmCallback = cb; }
    // Run by back, with the dialog, before it removes itself.
    void setDismissCallback(const Callback& cb) { m_dismissCallback = cb; }
    virtual vaqUIButton* getContainer() const { return m_container; }
    virtual void setContainer(vaqUIButton* v) { m_container = v; }
    // The quit button once built (a child), so players that play from outside can leave it alone.
    vaqUIButton* getQuitButton() const { return m_quit; }

    void initView();
    // The picture: the store page of its game, and "quitAD%d_click".
    void onDownLoad();
    // Quit: ends the game.
    void onGameEnd();
    // Back: the dismiss callback, then the dialog goes.
    void onBack();

    // 1 to 3 once built: which game the picture shows.
    int getPromotionIndex() const { return m_index; }
    // The store package of promotion `index` (anything but 1 or 2 is the third).
    static const char* packageOf(int index);

protected:
    ExitDialog() = default;

private:
    vaqUIButton* m_container = nullptr; // child
    vaqUIButton* m_quit = nullptr;      // child
    Callback m_confirmCallback;
    Callback m_dismissCallback;
    int m_index = 0;
    eng::EventListenerTouchOneByOne* m_blocker = nullptr;
};
