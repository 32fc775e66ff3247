#pragma once
// The rate prompt: rate (opens the store's rating page, never asks again),
// later, and a mark that, when set, stops the prompt from opening by itself
// again. A tap outside its buttons closes it and runs the close callback
// (the rate button's: an interstitial).
#include "gui/vaqUIDialog.h"
#include <functional>

class vaqUISpriteEx;

class CRateDialog : public vaqUIDialog {
public:
    static CRateDialog* create();
    // Removes the prompt's textures from the texture cache.
    ~CRateDialog() override;

    void setCloseCallback(std::function<void()> cb) { m_closeCallback = std::move(cb); }
    vaqUISpriteEx* getRateButton() const { return m_rateButton; }
    vaqUISpriteEx* getLaterButton() const { return m_laterButton; }
    vaqUISpriteEx* getSelectMark() const { return m_selectMark; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override {}
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

protected:
    CRateDialog();

private:
    // Stores "noShowAgain" when the mark is set.
    void rememberMark() const;
    std::function<void()> m_closeCallback;
    vaqUISpriteEx* m_rateButton = nullptr;
    vaqUISpriteEx* m_laterButton = nullptr;
    vaqUISpriteEx* m_selectMark = nullptr;
};
