#include "ui/panels/FeedbackController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/net/FormEncoding.h"
#ifndef __EMSCRIPTEN__
#include "platform/net/HttpClient.h"
#endif
#include "platform/net/Reachability.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestHttpServer.h"
#include "ui/UserInterfaceScene.h"

namespace bv {
namespace {

using test::ServerBehaviour;
using test::TestHttpServer;
using test::UserInterfaceScene;
using namespace std::chrono_literals;

struct Typed {
    std::string name, score, idea;
};

// Everything a form parser must give back unchanged: the form's own
// separators and escapes, spaces and '+', line breaks, quotes, non-ASCII.
const Typed kAwkward{"Zoë & \"Bob\" = 100%", "1+1=2 & 3%20",
                     "line one\r\nline two\n'quoted' ß 東京 🚀 a&b=c+d%2B"};

// The game's panels with the feedback form opened from the main menu, online.
class FeedbackForm : public ::testing::Test {
  protected:
    void SetUp() override {
        _url = FeedbackController::Url();
        Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
        UIManager::InitUiManager();
        game.Run(0.3);
    }
    void TearDown() override {
        IHttpClient::Install(nullptr);
        Reachability::ClearOverride();
        FeedbackController::SetUrl(_url);
    }
    FeedbackController& Open() {
        UIManager::RenderPanel(EnumUI::Feedback);
        game.Run(0.3);
        form = game.Controller<FeedbackController>(EnumUI::Feedback);
        EXPECT_NE(form, nullptr);
        return *form;
    }
    void Type(const Typed& t) {
        ASSERT_TRUE(game.ui.TypeByName("Name", t.name));
        ASSERT_TRUE(game.ui.TypeByName("Score", t.score));
        ASSERT_TRUE(game.ui.TypeByName("Idea", t.idea));
    }
    Typed Fields() const {
        return {form->nameTextField->text(), form->scoreTextField->text(),
                form->ideaTextField->text()};
    }
    // Frames a millisecond apart (the server is real) until the post ends.
    void RunUntilAnswered() {
        for (int i = 0; i < 10000 && form->IsSending(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(form->IsSending()) << "the post never ended";
        game.Run(0.3);  // the alert is in
    }
    static std::vector<UIManager::PanelEntry> WithoutAlert(std::vector<UIManager::PanelEntry> l) {
        std::erase_if(l, [](const auto& e) { return e.id == EnumUI::AlertPanel; });
        return l;
    }
    std::vector<UIManager::PanelEntry> Top2() const {
        auto panels = UIManager::Panels();
        return {panels.end() - 2, panels.end()};
    }
    bool AlertShows(const std::string& text) const {
        const auto panels = UIManager::Panels();
        return panels.back().id == EnumUI::AlertPanel &&
               panels.back().state == EnumUIState::Rendering && UIManager::AlertText == text;
    }
    void DismissAlert() {
        ASSERT_TRUE(game.ui.ClickByName("OK"));
        game.Run(0.3);
    }
    bool AnyLogContains(const std::string& text) const {
        for (const auto& [kind, line] : game.logs) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    UserInterfaceScene game;
    FeedbackController* form = nullptr;

  private:
    std::string _url;
};

constexpr EnumUIState R = EnumUIState::Rendering;

// The form over libcurl's client to a local server: the desktop's HTTP backend.
#ifndef __EMSCRIPTEN__
constexpr EnumUIState H = EnumUIState::Hidden;

// Against a real server on this machine: the body that arrives, parsed by a
// standard form parser, gives back every byte typed, in the field order.
class FeedbackOverHttp : public FeedbackForm {
  protected:
    void SetUp() override {
        FeedbackForm::SetUp();
        ASSERT_TRUE(FeedbackController::SetUrl(server.Url()).ok);
        HttpOptions options;
        options.connectTimeoutMs = 500;
        options.totalTimeoutMs = 500;  // "silent" is over quickly
        http = std::make_unique<HttpClient>(&game.engine, options);
        IHttpClient::Install(http.get());
    }
    void TearDown() override {
        FeedbackForm::TearDown();
        http.reset();  // before the engine
    }
    TestHttpServer server;
    std::unique_ptr<HttpClient> http;
};

TEST_F(FeedbackOverHttp, TheServerReadsBackEveryByteTypedAndThePlayerIsThanked) {
    for (const Typed& typed : {kAwkward, Typed{}}) {
        Open();
        Type(typed);
        ASSERT_TRUE(game.ui.ClickByName("Submit"));
        EXPECT_TRUE(form->IsSending());
        EXPECT_TRUE(form->submittingOverlay->activeSelf());
        RunUntilAnswered();

        const auto recorded = server.requests().back();
        EXPECT_EQ(recorded.method, "POST");
        EXPECT_EQ(recorded.target, "/survey.php");
        EXPECT_EQ(recorded.Header("Content-Type"), "application/x-www-form-urlencoded");
        const std::vector<FormField> expected = {
            {"name", typed.name}, {"score", typed.score}, {"idea", typed.idea}};
        EXPECT_EQ(FormDecode(recorded.body), expected) << recorded.body;
        if (typed.name.empty()) {
            EXPECT_EQ(recorded.body, "name=&score=&idea=");
        }

        // The form is hidden at once, the menu it came from is back under the alert.
        EXPECT_TRUE(AlertShows(FeedbackController::ThanksText));
        EXPECT_EQ(Top2(), (std::vector<UIManager::PanelEntry>{{EnumUI::MainMenu, R},
                                                              {EnumUI::AlertPanel, R}}));
        EXPECT_EQ(UIManager::Panels().front(), (UIManager::PanelEntry{EnumUI::Feedback, H}));
        EXPECT_FALSE(form->gameObject().activeSelf());
        EXPECT_FALSE(form->submittingOverlay->activeSelf());
        EXPECT_EQ(Fields().idea, typed.idea);  // kept: reopening shows what was sent
        EXPECT_TRUE(game.CountLogged(LogKind::Log, "Feedback response code 200"));
        DismissAlert();
    }
    EXPECT_EQ(server.requests().size(), 2u);
}

// Every failure says the feedback was not sent, keeps the form and its text
// under the alert, and a second submit then goes through.
TEST_F(FeedbackOverHttp, AFailedPostIsReportedAndTheSecondSubmitWorks) {
    struct Case {
        const char* name;
        ServerBehaviour behaviour;
        int status;
        bool refused;  // nothing listens
        const char* logged;
    };
    const Case cases[] = {
        {"500", ServerBehaviour::Answer, 500, false, "Feedback response code 500"},
        {"404", ServerBehaviour::Answer, 404, false, "Feedback response code 404"},
        {"closed", ServerBehaviour::CloseWithoutAnswer, 0, false, "Feedback response code 0"},
        {"silent past the time-out", ServerBehaviour::Silent, 0, false, "Feedback response code 0"},
        {"refused", ServerBehaviour::Answer, 200, true, "Feedback response code 0"},
    };
    Open();
    Type(kAwkward);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetBehaviour(c.behaviour, c.status);
        const std::string url =
            c.refused
                ? "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/survey.php"
                : server.Url();
        ASSERT_TRUE(FeedbackController::SetUrl(url).ok);
        game.logs.clear();
        ASSERT_TRUE(game.ui.ClickByName("Submit"));
        RunUntilAnswered();
        EXPECT_TRUE(AlertShows(FeedbackController::NotSentText));
        EXPECT_EQ(Top2(), (std::vector<UIManager::PanelEntry>{{EnumUI::Feedback, R},
                                                              {EnumUI::AlertPanel, R}}));
        EXPECT_FALSE(form->submittingOverlay->activeSelf());
        EXPECT_EQ(Fields().name, kAwkward.name);
        EXPECT_EQ(Fields().idea, kAwkward.idea);
        EXPECT_EQ(game.CountLogged(LogKind::Log, c.logged), 1);
        // What the player typed never reaches the log.
        for (const std::string& typed : {std::string("Zo"), std::string("1+1"),
                                         std::string("line one"), FormEncode({{"n", "Zoë"}})}) {
            EXPECT_FALSE(AnyLogContains(typed)) << typed;
        }
        DismissAlert();
        EXPECT_EQ(UIManager::Panels().back(), (UIManager::PanelEntry{EnumUI::Feedback, R}));
    }

    server.SetBehaviour(ServerBehaviour::Answer, 200);
    ASSERT_TRUE(FeedbackController::SetUrl(server.Url()).ok);
    const std::size_t before = server.requests().size();
    ASSERT_TRUE(game.ui.ClickByName("Submit"));
    RunUntilAnswered();
    EXPECT_TRUE(AlertShows(FeedbackController::ThanksText));
    ASSERT_EQ(server.requests().size(), before + 1);
    EXPECT_EQ(FormDecode(server.requests().back().body)[2].value, kAwkward.idea);
}

// The request's life against a client that answers when told to.
#endif  // __EMSCRIPTEN__

class FeedbackWithFakeClient : public FeedbackForm {
  protected:
    void SetUp() override {
        FeedbackForm::SetUp();
        IHttpClient::Install(&http);
    }
    FakeHttpClient http{&game.engine};
};

TEST_F(FeedbackWithFakeClient, SubmitIsIgnoredWhileARequestIsInFlight) {
    Open();
    Type({"a", "1", "b"});
    ASSERT_TRUE(game.ui.ClickByName("Submit"));
    game.Frame();
    EXPECT_FALSE(game.ui.ClickByName("Submit"));  // under the overlay
    form->ButtonSubmitFeedback();                 // and refused if reached anyway
    game.Run(0.2);
    ASSERT_EQ(http.sent().size(), 1u);
    EXPECT_EQ(http.sent()[0].url, FeedbackController::Url());

    ASSERT_TRUE(http.Respond(http.sent()[0].id, 201));
    game.Run(0.3);
    EXPECT_TRUE(AlertShows(FeedbackController::ThanksText));
}

// Closed with the back key while the post runs: the answer must not hide
// the screen that is on top by then, and a result during a run stays quiet.
TEST_F(FeedbackWithFakeClient, AnAnswerAfterTheFormWasClosedLeavesTheTopScreenAlone) {
    struct Case {
        const char* name;
        EnumUI openedAfter;  // MainMenu: nothing opened
        int code;
        const std::string* alert;  // null: no alert
    };
    const Case cases[] = {
        {"menu, sent", EnumUI::MainMenu, 200, &FeedbackController::ThanksText},
        {"menu, not sent", EnumUI::MainMenu, 503, &FeedbackController::NotSentText},
        {"settings, sent", EnumUI::Settings, 200, &FeedbackController::ThanksText},
        {"during a run", EnumUI::GamePanel, 200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Type({"a", "1", "b"});
        ASSERT_TRUE(game.ui.ClickByName("Submit"));
        game.PressBack();
        game.Run(0.3);
        if (c.openedAfter != EnumUI::MainMenu) {
            UIManager::RenderPanel(c.openedAfter);
            game.Run(0.3);
        }
        const auto before = UIManager::Panels();
        ASSERT_EQ(before.back(), (UIManager::PanelEntry{c.openedAfter, R}));

        ASSERT_TRUE(http.Respond(http.sent().back().id, c.code));
        game.Run(0.3);
        EXPECT_FALSE(form->IsSending());
        EXPECT_FALSE(form->submittingOverlay->activeSelf());
        const auto after = UIManager::Panels();
        if (c.alert) {
            // The alert comes on top; every other panel keeps its place and state.
            EXPECT_TRUE(AlertShows(*c.alert));
            EXPECT_EQ(WithoutAlert(after), WithoutAlert(before));
            DismissAlert();
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(UIManager::Panels().back(), (UIManager::PanelEntry{c.openedAfter, R}));
        if (c.openedAfter != EnumUI::MainMenu) {
            UIManager::FlushPanel(false);
            game.Run(0.3);
        }
    }
}

TEST_F(FeedbackWithFakeClient, OfflineNothingIsSentAndTheFormStays) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Open();
    Type({"a", "1", "b"});
    ASSERT_TRUE(game.ui.ClickByName("Submit"));
    game.Run(0.3);
    EXPECT_TRUE(http.sent().empty());
    EXPECT_TRUE(AlertShows(FeedbackController::NoInternetText));
    EXPECT_EQ(Top2(),
              (std::vector<UIManager::PanelEntry>{{EnumUI::Feedback, R}, {EnumUI::AlertPanel, R}}));
    EXPECT_EQ(Fields().idea, "b");

    // Either kind of network counts.
    DismissAlert();
    Reachability::SetOverride(NetworkReachability::ViaCarrierDataNetwork);
    ASSERT_TRUE(game.ui.ClickByName("Submit"));
    EXPECT_EQ(http.sent().size(), 1u);
}

TEST(FeedbackUrl, DefaultsToTheBuildsHostAndRefusesPlainHttpElsewhere) {
    const std::string original = FeedbackController::Url();
    EXPECT_EQ(original, std::string("https://") + build::kFeedbackHost + "/survey.php");
    EXPECT_FALSE(FeedbackController::SetUrl("http://feedback.example.com/survey.php").ok);
    EXPECT_EQ(FeedbackController::Url(), original);
    EXPECT_TRUE(FeedbackController::SetUrl("http://127.0.0.1:9/survey.php").ok);
    EXPECT_EQ(FeedbackController::Url(), "http://127.0.0.1:9/survey.php");
    FeedbackController::SetUrl(original);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// WCAG's contrast ratio of two opaque colours (1 to 21).
float Contrast(Color a, Color b) {
    const auto luminance = [](Color c) {
        const auto lin = [](float v) {
            return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The form as a player with a keyboard fills it in: tap the first field,
// type, Tab or Enter to the next; each field keeps to its limit, and what
// was typed is what is posted.
TEST_F(FeedbackWithFakeClient, TheKeyboardFillsTheFormFieldByFieldAndThatIsPosted) {
    Open();
    InputField* fields[] = {form->nameTextField, form->scoreTextField, form->ideaTextField};
    for (InputField* field : fields) {
        const auto* hint = dynamic_cast<const Text*>(field->placeholder);
        const auto* face = field->gameObject().GetComponent<Image>();
        ASSERT_TRUE(hint && face);
        EXPECT_TRUE(hint->isActiveAndEnabled());
        EXPECT_GE(Contrast(hint->color, face->color), 4.5f) << field->name() << " placeholder";
        EXPECT_GE(Contrast(field->textComponent->color, face->color), 7.0f) << field->name();
        EXPECT_GT(field->characterLimit, 0) << field->name();
    }

    Input& input = game.engine.input();
    input.Tap(form->nameTextField->rectTransform()->ScreenCenter());
    input.TypeText("Zoë");
    input.PressNextField();
    input.TypeText("42");
    input.PressNextField();
    input.Paste(std::string(1000, 'x'));
    game.Frame();
    EXPECT_EQ(game.ui.focusedField(), form->ideaTextField);
    EXPECT_TRUE(form->ideaTextField->caretShown());
    EXPECT_FALSE(form->nameTextField->caretShown());
    EXPECT_EQ(form->ideaTextField->text().size(),
              static_cast<std::size_t>(form->ideaTextField->characterLimit));
    EXPECT_TRUE(input.textInputWanted());

    input.PressBackspace();
    input.PressNextField();  // after the last field: the keyboard goes away
    game.Frame();
    EXPECT_EQ(game.ui.focusedField(), nullptr);
    EXPECT_FALSE(input.textInputWanted());
    const std::string idea(static_cast<std::size_t>(form->ideaTextField->characterLimit) - 1, 'x');
    ASSERT_TRUE(game.ui.ClickByName("Submit"));
    game.Frame();
    ASSERT_EQ(http.sent().size(), 1u);
    EXPECT_EQ(FormDecode(http.sent()[0].body),
              (std::vector<FormField>{{"name", "Zoë"}, {"score", "42"}, {"idea", idea}}));
}

}  // namespace
}  // namespace bv
