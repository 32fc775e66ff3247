// The rate prompt as it is drawn, on a small and a tall phone: "Later" and
// "Rate" side by side without touching, both inside the prompt's inner
// border (the panel's coloured rim and its dashed line take the outer 32
// points of the picture).
#include "gui/vaqUISpriteEx.h"
#include "promo/CRateDialog.h"
#include "support/HeadlessTest.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Scene.h"

using namespace eng;

namespace {

struct Phone {
    int w, h;
    float designH;
};
void PrintTo(const Phone& p, std::ostream* os) { *os << p.w << "x" << p.h; }

class RatePromptLayoutTest : public testsupport::HeadlessTest, public ::testing::WithParamInterface<Phone> {};

// A node's box on screen.
Rect onScreen(const Node* n)
{
    const Vec2 a = n->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = n->convertToWorldSpace(Vec2(n->getContentSize().width, n->getContentSize().height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

TEST_P(RatePromptLayoutTest, LaterAndRateStandApartInsideTheInnerBorder)
{
    setFrame(GetParam().w, GetParam().h, 720, GetParam().designH);
    runScene(Scene::create());
    CRateDialog* prompt = CRateDialog::create();
    prompt->show(nullptr);
    advance(1.0);
    const Rect panel = onScreen(prompt->getBackground());
    ASSERT_GT(panel.size.width, 0);
    const float border = 32 * panel.size.width / prompt->getBackground()->getContentSize().width;
    const Rect inner(panel.getMinX() + border, panel.getMinY() + border, panel.size.width - 2 * border, panel.size.height - 2 * border);
    const Rect later = onScreen(prompt->getLaterButton()), rate = onScreen(prompt->getRateButton());
    EXPECT_LT(later.getMaxX(), rate.getMinX()) << "Later ends at " << later.getMaxX() << ", Rate starts at " << rate.getMinX();
    for (const Rect& b : {later, rate}) {
        EXPECT_GE(b.getMinX(), inner.getMinX());
        EXPECT_LE(b.getMaxX(), inner.getMaxX());
        EXPECT_GE(b.getMinY(), inner.getMinY()) << "the button's foot at " << b.getMinY() << ", the border up to " << inner.getMinY();
        EXPECT_LE(b.getMaxY(), inner.getMaxY());
    }
    EXPECT_FALSE(onScreen(prompt->getSelectMark()).intersectsRect(later)) << "the 'don't ask again' tick clear of Later";
}

INSTANTIATE_TEST_SUITE_P(Phones, RatePromptLayoutTest, ::testing::Values(Phone{432, 768, 1280}, Phone{1080, 2340, 1560}),
                         [](const ::testing::TestParamInfo<Phone>& i) { return std::to_string(i.param.w) + "x" + std::to_string(i.param.h); });

} // namespace
