#pragma once
// The dress-up's controls: eight category buttons down the left (hair style,
// hair colour, skirt, jacket, trousers, necklace, earrings, shoes), a side
// panel on the right listing the current category's items, taps that dress
// the doll at once. A skirt replaces jacket and trousers; a jacket or
// trousers replace the skirt (with the basic "_0" piece for the other half).
// Next opens the red carpet, back returns home. What each category is
// (part, icons, pictures) is the table of DressUpCategory.h.
#include "engine/engine.h"
#include "engine/ui/Widget.h"
#include "scenes/makeup/DressUpCategory.h"
#include <array>
#include <functional>

class PriceDataModel;
class vaqUITableView;

class DressUpLayer : public eng::Layer {
public:
    static DressUpLayer* create();
    ~DressUpLayer() override;

    void onEnter() override;

    virtual int getMoney() const { return m_money; }
    virtual void setMoney(int v) { m_money = v; }
    // x = hair colour, y = hair style, as the makeup left them.
    virtual eng::Vec2 getHairNumber() const { return m_hairNumber; }
    virtual void setHairNumber(const eng::Vec2& v) { m_hairNumber = v; }
    virtual int getNecklaceNumber() const { return m_necklaceNumber; }
    virtual void setNecklaceNumber(int v) { m_necklaceNumber = v; }
    virtual int getEarringsNumber() const { return m_earringsNumber; }
    virtual void setEarringsNumber(int v) { m_earringsNumber = v; }
    // Free flags for the owner; the layer never reads them.
    virtual bool getIsShare() const { return m_isShare; }
    virtual void setIsShare(bool v) { m_isShare = v; }
    virtual bool getIsSave() const { return m_isSave; }
    virtual void setIsSave(bool v) { m_isSave = v; }
    // The doll container of the scene (not retained).
    virtual eng::Node* getPanelNode() const { return m_panelNode; }
    virtual void setPanelNode(eng::Node* v) { m_panelNode = v; }

    // Called before the red carpet opens: the scene switches its background.
    std::function<void()> backgroundCallback;

    void initView();
    // The eight category buttons, sliding in from the left.
    void loadView();
    // (Re)builds the side list for `category`; an empty one hides the panel.
    void loadListView(int category);
    // Only button `category` shows its highlight.
    void setVisibleToBtn(int category);
    void _cellProcess(eng::Node* cell);
    void _cellShow(eng::Node* cell);
    void onSelectState(eng::Ref* sender);
    // Dresses the doll in the current category's selection.
    void onChangeActorState();
    // The doll part of a category ("hair", "skirt", "jacket", "pants", "necklace", "earrings", "shoes"), or null.
    eng::Node* getHandleSprite(int category) const;
    static const char* partName(int category);
    // The view picture of `number` in `category` (hair pictures take the other hair choice too).
    void setViewFileName(int category, int number, char* buffer, size_t size) const;
    void menu_callBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The next button: the red carpet.
    void onRedCarpet();

    int getCategory() const { return m_category; }
    bool getIsSkirt() const { return m_isSkirt; }
    // The picture number chosen in a category (0: none).
    int getSelection(int category) const
    {
        return category >= kDressUpHairStyle && category <= kDressUpShoes ? m_selections[size_t(category - 1)] : 0;
    }
    vaqUITableView* getList() const { return m_list; }
    eng::Node* getSidePanel() const { return m_sidePanel; }

protected:
    DressUpLayer() = default;

private:
    int itemCount(int category) const;
    void dressPart(const char* part, const std::string& picture, bool show) const;

    int m_money = 0;
    eng::Vec2 m_hairNumber{1, 1};
    int m_necklaceNumber = 0;
    int m_earringsNumber = 0;
    bool m_isShare = false;
    bool m_isSave = false;
    eng::Node* m_panelNode = nullptr;
    bool m_isSkirt = false;
    std::array<int, 8> m_selections{};
    eng::Node* m_sidePanel = nullptr; // child of the layer
    int m_category = kDressUpHairStyle;
    PriceDataModel** m_counts = nullptr;
    vaqUITableView* m_list = nullptr; // child of the side panel
};
