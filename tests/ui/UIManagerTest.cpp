#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiTestScene.h"
#include "ui/PanelProbe.h"

namespace bv {
namespace {

using test::PanelProbe;
using A = EnumAnimation;
using Entry = UIManager::PanelEntry;
constexpr EnumUIState R = EnumUIState::Rendering;
constexpr EnumUIState H = EnumUIState::Hidden;
constexpr EnumUI kMenu = EnumUI::MainMenu;
constexpr EnumUI kHud = EnumUI::GamePanel;
constexpr EnumUI kPause = EnumUI::PausePanel;
constexpr EnumUI kContinue = EnumUI::ContinuePanel;
constexpr EnumUI kGameOver = EnumUI::GameOverPanel;
constexpr EnumUI kAlert = EnumUI::AlertPanel;
constexpr EnumUI kSettings = EnumUI::Settings;

// How a probe panel's template is broken, if at all.
enum class Build { Complete, NoCanvasGroup, NoBehaviour };

// Where a panel stands on screen: the effects the animations have.
struct Pose {
    float scale;  // local scale x (and y)
    float x;      // local position x
    float alpha;  // its canvas group
};

class PanelManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logId = Log::AddCallback([this](LogKind kind, std::string_view text) {
            logs.emplace_back(kind, std::string(text));
        });
    }
    void TearDown() override { Log::RemoveCallback(logId); }

    // A full-screen panel with a background, its canvas group and a probe.
    // The root is built active: the manager must still hold back its hooks
    // until the behaviour has its fields.
    Template ProbeTemplate(EnumUI id, Build build) {
        return [this, id, build](Scene& scene) {
            GameObject* root = scene.CreateObject(ToString(id));
            RectTransform::Of(*root)->StretchToParent();
            root->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
            if (build != Build::NoCanvasGroup) {
                root->AddComponent<CanvasGroup>();
            }
            if (build != Build::NoBehaviour) {
                probes[id] = root->AddComponent<PanelProbe>();
            }
            return root;
        };
    }
    void Describe(EnumUI id, A start, A end, bool loadOnAwake = false,
                  Build build = Build::Complete) {
        descriptions.push_back({id, start, end, ProbeTemplate(id, build), loadOnAwake});
    }
    // The manager as the game scene has it: on the canvas root, with the
    // panel container filling the canvas.
    UIManager* CreateManager(GameObject* testArea = nullptr) {
        Scene& scene = ui.scene();
        Scene::BuildScope scope(scene);
        GameObject* root = scene.CreateObject("UI");
        root->AddComponent<Canvas>();
        container = scene.CreateObject("Panels", &root->transform());
        RectTransform::Of(*container)->StretchToParent();
        manager = root->AddComponent<UIManager>();
        manager->panelsArray = descriptions;
        manager->containerTransform = &container->transform();
        manager->testArea = testArea;
        return manager;
    }

    std::vector<Entry> List() const { return UIManager::Panels(); }
    void Run(double seconds) { ui.engine.RunFor(seconds); }
    void PressBack() {
        ui.engine.input().PressKey(Key::Back);
        ui.Frame();
    }
    PanelProbe& P(EnumUI id) { return *probes.at(id); }
    GameObject& Obj(EnumUI id) { return P(id).gameObject(); }
    Pose PoseOf(EnumUI id) {
        const Transform& t = Obj(id).transform();
        return {t.localScale().x, t.localPosition().x, P(id).canvasGrp->alpha};
    }
    Transform* LastDrawn() const {
        const Transform& c = container->transform();
        return c.childCount() > 0 ? c.GetChild(c.childCount() - 1) : nullptr;
    }
    int CountLogged(LogKind kind, const std::string& text) const {
        int n = 0;
        for (const auto& [k, t] : logs) {
            n += (k == kind && t == text) ? 1 : 0;
        }
        return n;
    }

    test::UiTestScene ui;
    std::vector<ScriptableUIPanel> descriptions;
    std::map<EnumUI, PanelProbe*> probes;
    UIManager* manager = nullptr;
    GameObject* container = nullptr;
    std::vector<std::pair<LogKind, std::string>> logs;
    int logId = 0;
};

TEST_F(PanelManagerTest, EachStepOfARunLeavesTheListInOrderAndTheRightPanelOnTop) {
    Describe(kMenu, A::SlideIn, A::SlideOut, true);
    Describe(kHud, A::Default, A::Default);
    Describe(kPause, A::PopIn, A::PopIn);
    Describe(kContinue, A::PopIn, A::PopIn);
    Describe(kGameOver, A::PopIn, A::PopIn);
    CreateManager();
    ui.Frame();

    using UI = UIManager;
    struct Step {
        const char* what;
        std::function<void()> calls;
        std::vector<Entry> after;
        EnumUI drawnLast;
    };
    const Step steps[] = {
        {"start-up", [] { UI::InitUiManager(); }, {{kMenu, R}}, kMenu},
        {"play button",
         [] {
             UI::FlushPanel(true);
             UI::RenderPanel(kHud);
         },
         {{kMenu, H}, {kHud, R}},
         kHud},
        {"back key in the HUD",
         [this] {
             P(kHud).onBack = [] { UI::RenderPanel(kPause); };
             PressBack();
         },
         {{kMenu, H}, {kHud, R}, {kPause, R}},
         kPause},
        {"resume", [] { UI::FlushPanel(true); }, {{kPause, H}, {kMenu, H}, {kHud, R}}, kPause},
        {"crash",
         [this] {
             UI::FlushPanel(true);
             Run(1);
             UI::RenderPanel(kContinue);
         },
         {{kHud, H}, {kPause, H}, {kMenu, H}, {kContinue, R}},
         kContinue},
        {"decline",
         [] {
             UI::FlushPanel(true);
             UI::RenderPanel(kGameOver);
         },
         {{kContinue, H}, {kHud, H}, {kPause, H}, {kMenu, H}, {kGameOver, R}},
         kGameOver},
        {"restart, after the fade",
         [] {
             UI::FlushPanel(false);
             UI::RenderPanel(kMenu);
         },
         {{kGameOver, H}, {kContinue, H}, {kHud, H}, {kPause, H}, {kMenu, R}},
         kMenu},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.calls();
        EXPECT_EQ(List(), step.after);
        Run(0.5);  // every animation over
        EXPECT_EQ(List(), step.after);
        for (const Entry& e : step.after) {
            EXPECT_EQ(Obj(e.id).activeSelf(), e.state == R) << ToString(e.id);
        }
        EXPECT_EQ(LastDrawn(), &Obj(step.drawnLast).transform());
    }
    EXPECT_EQ(CountLogged(LogKind::Log, "UI manager initialized"), 1);
    // Contents are refreshed once per showing, never by a panel above them.
    EXPECT_EQ(P(kMenu).enables, 2);
    EXPECT_EQ(P(kHud).enables, 1);
    EXPECT_EQ(P(kHud).disables, 1);
    EXPECT_EQ(P(kPause).enables, 1);
    // The hooks saw the behaviour filled in, although the templates' roots are active.
    EXPECT_EQ(P(kMenu).idSeenOnFirstEnable, kMenu);
    EXPECT_EQ(P(kGameOver).idSeenOnFirstEnable, kGameOver);
}

TEST_F(PanelManagerTest, RenderingAShownPanelOnlySaysSo) {
    Describe(kMenu, A::Default, A::Default, true);
    Describe(kAlert, A::PopIn, A::PopIn);
    CreateManager();
    UIManager::InitUiManager();
    UIManager::RenderPanel(kAlert);
    Run(0.5);

    // The menu is Rendering below the alert: neither moved nor refreshed.
    UIManager::RenderPanel(kMenu);
    UIManager::RenderPanel(kAlert);
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, R}, {kAlert, R}}));
    EXPECT_EQ(LastDrawn(), &Obj(kAlert).transform());
    EXPECT_EQ(P(kMenu).enables, 1);
    EXPECT_EQ(P(kAlert).enables, 1);
    EXPECT_EQ(CountLogged(LogKind::Log, "The panel MainMenu is already Rendering"), 1);
    EXPECT_EQ(CountLogged(LogKind::Log, "The panel AlertPanel is already Rendering"), 1);
    // No animation restarted either.
    Run(0.05);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, 1);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).scale, 1);
}

TEST_F(PanelManagerTest, BackKeyReachesTheTopPanelWhateverItsState) {
    Describe(kMenu, A::Default, A::PopIn, true);
    Describe(kSettings, A::PopIn, A::PopIn);
    CreateManager();
    UIManager::InitUiManager();
    UIManager::RenderPanel(kSettings);
    Run(0.5);

    // The settings panel is on top; by default the back key flushes it.
    PressBack();
    EXPECT_EQ(P(kSettings).backs, 1);
    EXPECT_EQ(P(kMenu).backs, 0);
    EXPECT_EQ(List(), (std::vector<Entry>{{kSettings, H}, {kMenu, R}}));
    Run(0.5);

    // Now the menu: flushing the only shown panel leaves it, hidden, on top.
    PressBack();
    EXPECT_EQ(P(kMenu).backs, 1);
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, H}, {kSettings, H}}));
    Run(0.5);
    EXPECT_FALSE(Obj(kMenu).activeSelf());

    // The top is the hidden settings panel now; it still gets the key.
    P(kSettings).onBack = [] {};
    PressBack();
    EXPECT_EQ(P(kSettings).backs, 2);
    EXPECT_EQ(P(kMenu).backs, 1);
    // One press, one call: the key is not seen again in the next frames.
    Run(0.2);
    EXPECT_EQ(P(kSettings).backs, 2);
}

TEST_F(PanelManagerTest, FlushingTheOnlyPanelKeepsItListedAndHidden) {
    Describe(kMenu, A::Default, A::Default, true);
    CreateManager();
    UIManager::InitUiManager();
    UIManager::FlushPanel(true);
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, H}}));
    EXPECT_FALSE(Obj(kMenu).activeSelf());
    UIManager::FlushPanel(kMenu);  // flushing it again: still one entry
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, H}}));
    UIManager::RenderPanel(kMenu);
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, R}}));
    EXPECT_EQ(P(kMenu).enables, 2);
}

TEST_F(PanelManagerTest, APanelAboveLeavesThePanelBelowAsItWas) {
    Describe(kMenu, A::SlideIn, A::SlideOut, true);
    Describe(kSettings, A::PopIn, A::PopIn);
    Describe(kAlert, A::PopIn, A::PopIn);
    CreateManager();
    UIManager::InitUiManager();
    Run(0.5);
    UIManager::RenderPanel(kSettings);
    UIManager::RenderPanel(kAlert);
    Run(0.5);
    EXPECT_TRUE(Obj(kMenu).activeSelf());
    EXPECT_EQ(LastDrawn(), &Obj(kAlert).transform());

    // The named form takes a panel out of the middle and always animates.
    UIManager::FlushPanel(kSettings);
    EXPECT_EQ(List(), (std::vector<Entry>{{kSettings, H}, {kMenu, R}, {kAlert, R}}));
    EXPECT_TRUE(Obj(kSettings).activeSelf());
    Run(0.5);
    EXPECT_FALSE(Obj(kSettings).activeSelf());

    UIManager::FlushPanel(true);
    Run(0.5);
    EXPECT_EQ(List(), (std::vector<Entry>{{kAlert, H}, {kSettings, H}, {kMenu, R}}));
    EXPECT_EQ(manager->GetLastPanelBehaviour(), &P(kMenu));
    EXPECT_EQ(P(kMenu).enables, 1);
    EXPECT_EQ(P(kMenu).disables, 0);
    const Pose menu = PoseOf(kMenu);
    EXPECT_FLOAT_EQ(menu.x, 0);
    EXPECT_FLOAT_EQ(menu.scale, 1);
    EXPECT_FLOAT_EQ(menu.alpha, 1);
}

// Each animation's effect at its start, half-way and after it, all with the
// game paused: the animations run on unscaled time.
TEST_F(PanelManagerTest, AnimationsHaveTheirEffectsWhileTheGameIsPaused) {
    struct Case {
        A animation;
        Pose from, to;
        bool activeAfterLeave;
    };
    const Case enters[] = {
        {A::Default, {1, 0, 1}, {1, 0, 1}, false},   {A::PopIn, {0, 0, 0}, {1, 0, 1}, false},
        {A::PopOut, {2.5f, 0, 0}, {1, 0, 1}, false}, {A::SlideIn, {1, 1080, 1}, {1, 0, 1}, false},
        {A::SlideOut, {1, 0, 1}, {1, 0, 1}, false},
    };
    const Case leaves[] = {
        {A::Default, {1, 0, 1}, {1, 0, 1}, false},
        {A::PopIn, {1, 0, 1}, {0, 0, 0}, false},
        {A::PopOut, {1, 0, 1}, {2.5f, 0, 0}, false},
        {A::SlideIn, {1, 0, 1}, {1, 0, 1}, true},  // stays visible although Hidden
        {A::SlideOut, {1, 0, 1}, {1, -1080, 1}, false},
    };
    // One panel per animation, entering with it and leaving with Default,
    // and one entering with Default and leaving with it.
    for (int i = 0; i < 5; ++i) {
        Describe(static_cast<EnumUI>(i), enters[i].animation, A::Default);
        Describe(static_cast<EnumUI>(5 + i), A::Default, leaves[i].animation);
    }
    CreateManager();
    Time::SetTimeScale(0);

    const auto between = [](float from, float to, float v) {
        return from == to ? v == to : (v - from) * (to - v) > 0;
    };
    const auto expectMidway = [&](const Pose& from, const Pose& to, const Pose& now) {
        EXPECT_TRUE(between(from.scale, to.scale, now.scale)) << now.scale;
        EXPECT_TRUE(between(from.x, to.x, now.x)) << now.x;
        EXPECT_TRUE(between(from.alpha, to.alpha, now.alpha)) << now.alpha;
    };
    const auto expectPose = [](const Pose& want, const Pose& now) {
        EXPECT_NEAR(now.scale, want.scale, 1e-4f);
        EXPECT_NEAR(now.x, want.x, 1e-3f);
        EXPECT_NEAR(now.alpha, want.alpha, 1e-4f);
    };
    for (int i = 0; i < 5; ++i) {
        const EnumUI id = static_cast<EnumUI>(i);
        SCOPED_TRACE("enter " + ToString(enters[i].animation));
        UIManager::RenderPanel(id);
        expectPose(enters[i].from, PoseOf(id));
        Run(0.125);
        expectMidway(enters[i].from, enters[i].to, PoseOf(id));
        Run(0.2);
        expectPose(enters[i].to, PoseOf(id));
        EXPECT_TRUE(Obj(id).activeSelf());
    }
    for (int i = 0; i < 5; ++i) {
        const EnumUI id = static_cast<EnumUI>(5 + i);
        SCOPED_TRACE("leave " + ToString(leaves[i].animation));
        UIManager::RenderPanel(id);
        UIManager::FlushPanel(true);
        EXPECT_FALSE(P(id).IsRendering());
        if (leaves[i].animation != A::Default) {
            Run(0.125);
            expectMidway(leaves[i].from, leaves[i].to, PoseOf(id));
            EXPECT_TRUE(Obj(id).activeSelf());
        }
        Run(0.2);
        expectPose(leaves[i].to, PoseOf(id));
        EXPECT_EQ(Obj(id).activeSelf(), leaves[i].activeAfterLeave);
    }
    EXPECT_EQ(Time::scaledNanos(), 0);
}

TEST_F(PanelManagerTest, APanelShownAgainWhileLeavingStaysShown) {
    struct Case {
        A enter, leave;
    };
    const Case cases[] = {{A::PopIn, A::PopIn},
                          {A::PopOut, A::PopOut},
                          {A::SlideIn, A::SlideOut},
                          {A::Default, A::PopIn},
                          {A::PopIn, A::SlideOut}};
    for (int i = 0; i < 5; ++i) {
        Describe(static_cast<EnumUI>(i), cases[i].enter, cases[i].leave);
    }
    CreateManager();
    for (int i = 0; i < 5; ++i) {
        const EnumUI id = static_cast<EnumUI>(i);
        SCOPED_TRACE(ToString(cases[i].enter) + " / " + ToString(cases[i].leave));
        UIManager::RenderPanel(id);
        Run(0.3);
        UIManager::FlushPanel(id);
        Run(0.1);
        EXPECT_TRUE(Obj(id).activeSelf());  // still leaving
        EXPECT_FALSE(P(id).IsRendering());
        UIManager::RenderPanel(id);
        EXPECT_TRUE(P(id).IsRendering());
        // The leave ends there, and the showing is a whole one: the panel
        // refreshes what it shows.
        EXPECT_EQ(P(id).disables, 1);
        EXPECT_EQ(P(id).enables, 2);
        Run(0.5);  // well past the end of the interrupted leave
        EXPECT_TRUE(Obj(id).activeSelf());
        EXPECT_EQ(P(id).disables, 1);
        const Pose pose = PoseOf(id);
        EXPECT_NEAR(pose.scale, 1, 1e-4f);
        EXPECT_NEAR(pose.x, 0, 1e-3f);
        EXPECT_NEAR(pose.alpha, 1, 1e-4f);
    }
}

TEST_F(PanelManagerTest, APanelBroughtBackAfterAPopLeaveIsWholeAgain) {
    // Left shrunk to nothing and faded out; shown again without animation.
    Describe(kSettings, A::Default, A::PopIn);
    Describe(kAlert, A::PopIn, A::PopIn);
    CreateManager();
    UIManager::RenderPanel(kSettings);
    UIManager::FlushPanel(true);
    Run(0.5);
    EXPECT_FALSE(Obj(kSettings).activeSelf());
    UIManager::RenderPanel(kSettings);
    const Pose shown = PoseOf(kSettings);
    EXPECT_FLOAT_EQ(shown.alpha, 1);
    EXPECT_FLOAT_EQ(shown.scale, 1);

    // With a pop enter it fades in from 0 again.
    UIManager::RenderPanel(kAlert);
    UIManager::FlushPanel(true);
    Run(0.5);
    UIManager::RenderPanel(kAlert);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, 0);
    Run(0.5);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, 1);
}

TEST_F(PanelManagerTest, PanelsAnimatedTogetherEachReachTheirOwnAlpha) {
    Describe(kSettings, A::PopIn, A::PopIn);
    Describe(kAlert, A::PopIn, A::PopIn);
    CreateManager();
    UIManager::RenderPanel(kSettings);
    Run(0.1);
    UIManager::RenderPanel(kAlert);
    const float reached = PoseOf(kSettings).alpha;
    EXPECT_GT(reached, 0.2f);
    EXPECT_LT(reached, 0.8f);
    Run(0.05);
    EXPECT_GT(PoseOf(kSettings).alpha, reached);  // its own fade goes on
    Run(0.3);
    EXPECT_FLOAT_EQ(PoseOf(kSettings).alpha, 1);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, 1);

    // Leaving in the same frame: both fade out and both go inactive.
    UIManager::FlushPanel(true);
    UIManager::FlushPanel(true);
    Run(0.1);
    const float settingsMid = PoseOf(kSettings).alpha;
    EXPECT_LT(settingsMid, 1);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, settingsMid);
    Run(0.3);
    EXPECT_FLOAT_EQ(PoseOf(kSettings).alpha, 0);
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, 0);
    EXPECT_FALSE(Obj(kSettings).activeSelf());
    EXPECT_FALSE(Obj(kAlert).activeSelf());
}

TEST_F(PanelManagerTest, BrokenOrMissingPanelsAreReportedAndLeaveNothingBehind) {
    Describe(kMenu, A::Default, A::Default, true);
    Describe(kSettings, A::PopIn, A::PopIn, false, Build::NoCanvasGroup);
    Describe(kAlert, A::PopIn, A::PopIn, false, Build::NoBehaviour);
    CreateManager();
    UIManager::InitUiManager();
    ui.Frame();
    const std::vector<Entry> menuOnly{{kMenu, R}};
    const int children = container->transform().childCount();

    struct Case {
        const char* what;
        std::function<void()> call;
        LogKind kind;
        std::string message;
    };
    const Case cases[] = {
        {"no description", [] { UIManager::RenderPanel(EnumUI::Feedback); }, LogKind::Error,
         "You have forgot to add the Feedback Scriptable panel to UIManager"},
        {"no canvas group", [] { UIManager::RenderPanel(kSettings); }, LogKind::Error,
         "Ui panel Settings doesn't contain a CanvasGroup"},
        {"no behaviour", [] { UIManager::RenderPanel(kAlert); }, LogKind::Error,
         "Ui panel AlertPanel doesn't contain a UIPanelBehaviour"},
        {"flush of a panel never shown", [] { UIManager::FlushPanel(kPause); }, LogKind::Error,
         "UI panel PausePanel is not loaded to call FlushPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked twice: reported twice, and never a panel left over.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            c.call();
            EXPECT_EQ(CountLogged(c.kind, c.message), attempt);
            if (std::string(c.what) == "no canvas group") {
                // The half-made panel never ran a hook (it is gone after the frame).
                EXPECT_EQ(P(kSettings).enables, 0);
            }
            EXPECT_EQ(List(), menuOnly);
            ui.Frame();
            EXPECT_EQ(container->transform().childCount(), children);
        }
    }
    EXPECT_TRUE(Obj(kMenu).activeSelf());
}

TEST_F(PanelManagerTest, BeforeTheFirstPanelFlushesAndTheBackKeyOnlyLog) {
    Describe(kMenu, A::Default, A::Default, true);
    // No manager at all: the class-level operations say so.
    UIManager::RenderPanel(kMenu);
    UIManager::FlushPanel(true);
    EXPECT_EQ(CountLogged(LogKind::Error, "There is no UIManager to call RenderPanel"), 1);
    EXPECT_EQ(CountLogged(LogKind::Error, "There is no UIManager to call FlushPanel"), 1);

    CreateManager();
    ui.Frame();
    PressBack();
    UIManager::FlushPanel(true);
    UIManager::FlushPanel(false);
    EXPECT_EQ(CountLogged(LogKind::Warning, "No UI panel is loaded to take the back key"), 1);
    EXPECT_EQ(CountLogged(LogKind::Warning, "No UI panel is loaded to call FlushPanel"), 2);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(manager->GetLastPanelBehaviour(), nullptr);

    UIManager::InitUiManager();
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, R}}));
}

TEST_F(PanelManagerTest, CallsFromPanelHooksKeepTheListConsistent) {
    Describe(kMenu, A::Default, A::Default, true);
    Describe(kHud, A::Default, A::PopIn);
    Describe(kSettings, A::PopIn, A::PopIn);
    Describe(kAlert, A::PopIn, A::PopIn);
    CreateManager();
    UIManager::InitUiManager();
    UIManager::RenderPanel(kSettings);
    UIManager::RenderPanel(kHud);
    Run(0.5);

    // The HUD's leave completes inside the tween update; its deactivation
    // hook shows the alert and hides the settings panel by name.
    P(kHud).onDisable = [] {
        UIManager::RenderPanel(kAlert);
        UIManager::FlushPanel(kSettings);
    };
    UIManager::FlushPanel(true);
    Run(0.5);
    EXPECT_EQ(List(), (std::vector<Entry>{{kSettings, H}, {kHud, H}, {kMenu, R}, {kAlert, R}}));
    EXPECT_FALSE(Obj(kHud).activeSelf());
    EXPECT_FALSE(Obj(kSettings).activeSelf());
    EXPECT_TRUE(Obj(kAlert).activeSelf());
    EXPECT_FLOAT_EQ(PoseOf(kAlert).alpha, 1);
    P(kHud).onDisable = nullptr;

    // A panel that hides itself while it is being shown: no enter animation
    // starts afterwards, and its leave ends with it inactive.
    P(kSettings).onEnable = [] { UIManager::FlushPanel(kSettings); };
    UIManager::RenderPanel(kSettings);
    EXPECT_EQ(List(), (std::vector<Entry>{{kSettings, H}, {kHud, H}, {kMenu, R}, {kAlert, R}}));
    Run(0.5);
    EXPECT_FALSE(Obj(kSettings).activeSelf());
    P(kSettings).onEnable = nullptr;

    // A panel that shows itself again as its leave ends stays shown.
    P(kAlert).onDisable = [] { UIManager::RenderPanel(kAlert); };
    UIManager::FlushPanel(true);
    Run(0.5);
    EXPECT_EQ(List(), (std::vector<Entry>{{kSettings, H}, {kHud, H}, {kMenu, R}, {kAlert, R}}));
    EXPECT_TRUE(Obj(kAlert).activeInHierarchy());
    EXPECT_TRUE(P(kAlert).isActiveAndEnabled());
    EXPECT_EQ(P(kAlert).enables, 2);
    EXPECT_EQ(LastDrawn(), &Obj(kAlert).transform());
    P(kAlert).onDisable = nullptr;
    UIManager::FlushPanel(true);
    Run(0.5);

    // A panel that shows another while it is being shown: the other is on
    // top of the list and draws on top too.
    P(kSettings).onEnable = [] { UIManager::RenderPanel(kAlert); };
    UIManager::RenderPanel(kSettings);
    EXPECT_EQ(List(), (std::vector<Entry>{{kHud, H}, {kMenu, R}, {kSettings, R}, {kAlert, R}}));
    EXPECT_EQ(LastDrawn(), &Obj(kAlert).transform());
}

TEST_F(PanelManagerTest, OneManagerSurvivesSceneLoadsWithItsPanels) {
    Describe(kMenu, A::Default, A::Default, true);
    GameObject* testArea = ui.scene().CreateObject("TestArea");
    UIManager* first = CreateManager(testArea);
    const ObjectId testAreaId = testArea->id();
    UIManager::InitUiManager();
    ui.Frame();
    EXPECT_EQ(UIManager::Instance(), first);
    EXPECT_EQ(ObjectRegistry::Resolve(testAreaId), nullptr);

    // A second copy (the game scene loaded again) removes only itself.
    UIManager* second = CreateManager();
    const ObjectId secondId = second->gameObject().id();
    ui.Frame();
    EXPECT_EQ(ObjectRegistry::Resolve(secondId), nullptr);
    EXPECT_EQ(UIManager::Instance(), first);

    ui.scene().UnloadNonPersistent();
    EXPECT_EQ(UIManager::Instance(), first);
    EXPECT_EQ(List(), (std::vector<Entry>{{kMenu, R}}));
    EXPECT_TRUE(Obj(kMenu).activeInHierarchy());

    ui.scene().Destroy(&first->gameObject());
    ui.Frame();
    EXPECT_EQ(UIManager::Instance(), nullptr);
    EXPECT_TRUE(List().empty());
}

}  // namespace
}  // namespace bv
