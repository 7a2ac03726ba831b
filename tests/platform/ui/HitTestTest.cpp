#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

using Kind = UISystem::TapResult::Kind;

class UiHitTest : public ::testing::Test {
  protected:
    test::UiTestScene ui;
    int clicksA = 0, clicksB = 0;
};

TEST_F(UiHitTest, OverlappingControlsTheLaterSiblingIsOnTopUntilTheOrderChanges) {
    Button* a = ui.AddButton("A", nullptr, {0, 0}, {400, 400}, &clicksA);
    Button* b = ui.AddButton("B", nullptr, {200, 200}, {400, 400}, &clicksB);

    EXPECT_EQ(ui.ui.Tap({300, 300}).control, b);
    EXPECT_EQ(ui.ui.Tap({100, 100}).control, a);
    EXPECT_EQ(ui.ui.Tap({550, 550}).control, b);
    EXPECT_EQ(ui.ui.Tap({900, 900}).kind, Kind::Unhandled);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 2);

    b->transform().SetSiblingIndex(0);  // now drawn first, so A covers it
    EXPECT_EQ(ui.ui.Tap({300, 300}).control, a);
    a->transform().SetAsLastSibling();
    b->transform().SetAsLastSibling();
    EXPECT_EQ(ui.ui.Tap({300, 300}).control, b);
}

TEST_F(UiHitTest, APanelBackgroundBlocksTheControlsBelowIt) {
    ui.AddButton("Below", nullptr, {100, 100}, {200, 200}, &clicksA);
    GameObject* panel = ui.Panel("Pause");
    ui.AddButton("Resume", panel, {500, 500}, {200, 200}, &clicksB);

    const auto r = ui.ui.Tap({150, 150});
    EXPECT_EQ(r.kind, Kind::Blocked);
    EXPECT_EQ(ui.ui.unhandledTaps().size(), 0u);
    EXPECT_EQ(ui.ui.Tap({550, 550}).kind, Kind::Clicked);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(UiHitTest, CanvasGroupAlphaInteractableAndBlocksRaycastsHoldForTheWholeSubtree) {
    ui.AddButton("Below", nullptr, {100, 100}, {200, 200}, &clicksA);
    GameObject* panel = ui.Panel("Panel");
    GameObject* inner = ui.Element("Inner", panel, {0, 0}, {1080, 1920});
    Button* top = ui.AddButton("Top", inner, {100, 100}, {200, 200}, &clicksB);
    auto* group = panel->GetComponent<CanvasGroup>();

    // Faded out completely: as if absent, taps reach the control below.
    group->alpha = 0;
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Clicked);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // Barely visible: it is on screen, so it takes the tap.
    group->alpha = 0.01f;
    EXPECT_EQ(ui.ui.Tap({150, 150}).control, top);
    EXPECT_EQ(clicksB, 1);

    // Not interactable: the control ignores the tap, which is still swallowed.
    group->interactable = false;
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Blocked);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 1);

    // Not blocking raycasts: taps go through to what is below.
    group->blocksRaycasts = false;
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Clicked);
    EXPECT_EQ(clicksA, 2);

    // A disabled group has no effect at all.
    group->SetEnabled(false);
    EXPECT_EQ(ui.ui.Tap({150, 150}).control, top);
}

TEST_F(UiHitTest, InactiveObjectsAndTheirChildrenTakeNoTaps) {
    ui.AddButton("Below", nullptr, {100, 100}, {200, 200}, &clicksA);
    GameObject* parent = ui.Element("Parent", nullptr, {0, 0}, {1080, 1920});
    ui.AddButton("Child", parent, {100, 100}, {200, 200}, &clicksB);

    parent->SetActive(false);
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Clicked);
    EXPECT_EQ(clicksA, 1);
    parent->SetActive(true);
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Clicked);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(UiHitTest, ACaptionOrIconInsideAButtonPressesThatButton) {
    Button* b = ui.AddButton("Play", nullptr, {100, 100}, {400, 200}, &clicksA);
    // Sticks out to the right of the button: x 400..600.
    GameObject* icon = ui.Element("Icon", &b->gameObject(), {300, 0}, {200, 200});
    icon->AddComponent<Image>();
    GameObject* caption = ui.Element("Caption", &b->gameObject(), {0, 0}, {400, 200});
    caption->AddComponent<Text>()->raycastTarget = true;

    EXPECT_EQ(ui.ui.Tap({150, 150}).control, b);  // on the caption
    EXPECT_EQ(ui.ui.Tap({550, 150}).control, b);  // on the icon, outside the button's rect
    EXPECT_EQ(clicksA, 2);
}

TEST_F(UiHitTest, DisabledOrNonInteractableControlsStillCoverWhatIsUnderThem) {
    ui.AddButton("Below", nullptr, {100, 100}, {200, 200}, &clicksA);
    Button* top = ui.AddButton("Top", nullptr, {100, 100}, {200, 200}, &clicksB);

    top->interactable = false;
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Blocked);
    top->interactable = true;
    top->SetEnabled(false);  // its image still takes the tap
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Blocked);
    top->gameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.ui.Tap({150, 150}).kind, Kind::Clicked);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
}

TEST_F(UiHitTest, AnElementScaledToNothingCannotBeHitAndARotatedOneIsHitWhereItIsDrawn) {
    Button* b = ui.AddButton("Bar", nullptr, {500, 100}, {80, 800}, &clicksA);
    b->transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(ui.ui.Tap({540, 200}).kind, Kind::Unhandled);

    // Turned a quarter about its top-left corner, counter-clockwise on
    // screen as in the world: it now lies to the right, above its old top
    // edge (its x maps to screen -y, its y to screen +x).
    b->transform().SetLocalScale({1, 1, 1});
    b->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(ui.ui.Tap({540, 500}).kind, Kind::Unhandled);
    EXPECT_EQ(ui.ui.Tap({200, 140}).kind, Kind::Unhandled);
    EXPECT_EQ(ui.ui.Tap({800, 60}).control, b);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiHitTest, AHigherCanvasTakesTapsFirstWhateverTheCreationOrder) {
    ui.AddButton("Game", nullptr, {0, 0}, {1080, 1920}, &clicksA);
    GameObject* overlayObject = ui.scene().CreateObject("Overlay");
    auto* overlay = overlayObject->AddComponent<Canvas>();
    ui.AddButton("Ad", overlayObject, {0, 0}, {1080, 1920}, &clicksB);

    overlay->sortingOrder = -1;  // created later, but ordered below
    ui.ui.Tap({540, 960});
    EXPECT_EQ(clicksA, 1);
    overlay->sortingOrder = 5;
    ui.ui.Tap({540, 960});
    EXPECT_EQ(clicksB, 1);
    overlay->sortingOrder = 0;  // equal orders: the later canvas is on top
    ui.ui.Tap({540, 960});
    EXPECT_EQ(clicksB, 2);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(UiHitTest, TapsFromInputAreDispatchedAtFrameBeginAndUnhandledOnesAreReported) {
    ui.AddButton("Pause", nullptr, {0, 0}, {200, 200}, &clicksA);
    struct Watcher : Component {
        int* clicks = nullptr;
        int seenInUpdate = -1;
        void Update() override { seenInUpdate = *clicks; }
    };
    auto* watcher = ui.scene().CreateObject("Watcher")->AddComponent<Watcher>();
    watcher->clicks = &clicksA;
    std::vector<Vec2> reported;
    ui.ui.onUnhandledTap = [&](Vec2 p) { reported.push_back(p); };

    ui.engine.input().Tap({100, 100});
    ui.engine.input().Tap({700, 1500});
    ui.Frame();
    EXPECT_EQ(watcher->seenInUpdate, 1);  // the click ran before Update
    ASSERT_EQ(ui.ui.unhandledTaps().size(), 1u);
    EXPECT_EQ(ui.ui.unhandledTaps()[0], (Vec2{700, 1500}));
    EXPECT_EQ(reported, ui.ui.unhandledTaps());
    ui.Frame();
    EXPECT_TRUE(ui.ui.unhandledTaps().empty());
}

TEST_F(UiHitTest, ASecondTapInTheSameFrameSeesWhatTheFirstTapOpened) {
    GameObject* panel = ui.Panel("Settings");
    panel->SetActive(false);
    Button* open = ui.AddButton("Open", nullptr, {0, 0}, {200, 200}, &clicksA);
    open->onClick.AddListener([panel] { panel->SetActive(true); });
    open->transform().SetSiblingIndex(0);  // the panel draws above it

    ui.engine.input().Tap({100, 100});
    ui.engine.input().Tap({100, 100});
    ui.Frame();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(clicksA, 1);  // the second tap landed on the panel
}

}  // namespace
}  // namespace bv
