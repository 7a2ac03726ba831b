#include "ui/panels/FeedbackController.h"

#include "BuildSettings.h"
#include "content/Texts.h"
#include "platform/device/Log.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/IHttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/InputField.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

std::string& Endpoint() {
    static std::string url = std::string("https://") + build::kFeedbackHost + "/survey.php";
    return url;
}

const std::string& TextOf(const InputField* field) {
    static const std::string kEmpty;
    return field ? field->text() : kEmpty;
}

// A result that arrives after the player left the menus for a run is not
// announced: an alert would cover the game and take its taps.
bool DuringARun(const UIPanelBehaviour* top) {
    return top && (top->enumUI == EnumUI::GamePanel || top->enumUI == EnumUI::ContinuePanel);
}

}  // namespace

const std::string& FeedbackController::Url() {
    return Endpoint();
}

UrlCheck FeedbackController::SetUrl(std::string_view url) {
    UrlCheck check = CheckFeedbackUrl(url);
    if (check) {
        Endpoint() = std::string(url);
    }
    return check;
}

void FeedbackController::ButtonCloseFeedbackPanel() {
    if (!IsOnTop()) {
        return;
    }
    UIManager::FlushPanel(true);
}

void FeedbackController::ButtonSubmitFeedback() {
    // One request at a time, and only from the form on screen.
    if (!IsOnTop() || _sending) {
        return;
    }
    if (Reachability::Current() == NetworkReachability::NotReachable) {
        UIManager::ShowAlertDialogue(NoInternetText, texts::kOk);
        return;
    }
    SendFeedback();
}

void FeedbackController::SendFeedback() {
    IHttpClient* http = IHttpClient::Installed();
    if (!http) {
        Log::Error("No HTTP client: the feedback was not sent");
        ShowOutcome(false);
        return;
    }
    // Each field is encoded on its own, so an '&' or '=' typed by the player
    // stays inside its value.
    const std::string body = FormEncode({{"name", TextOf(nameTextField)},
                                         {"score", TextOf(scoreTextField)},
                                         {"idea", TextOf(ideaTextField)}});
    _sending = true;
    if (submittingOverlay) {
        submittingOverlay->SetActive(true);
    }
    // A refused request resolves inside Post; the continuation handles both.
    http->Post(Url(), kFormContentType, body)
        .result.Then([self = RefTo(this)](const HttpResult& r) {
            if (FeedbackController* form = self.Get()) {
                form->OnFeedbackSent(r);
            }
        });
}

void FeedbackController::OnFeedbackSent(const HttpResult& result) {
    // The code and the transport's reason only: what the player typed stays
    // out of the log.
    Log::Info("Feedback response code " + std::to_string(result.responseCode));
    if (!result.ok) {
        Log::Warning("Feedback not sent: " + result.error);
    }
    _sending = false;
    if (submittingOverlay) {
        submittingOverlay->SetActive(false);
    }
    ShowOutcome(result.ok);
}

void FeedbackController::ShowOutcome(bool sent) {
    UIManager* manager = UIManager::Instance();
    const UIPanelBehaviour* top = manager ? manager->GetLastPanelBehaviour() : nullptr;
    // Closed with the back key meanwhile: whatever is on top now is another
    // screen, and it stays.
    const bool onTop = IsOnTop();
    if (sent && onTop) {
        UIManager::FlushPanel(false);
    }
    if (onTop || !DuringARun(top)) {
        UIManager::ShowAlertDialogue(sent ? ThanksText : NotSentText, texts::kOk);
    }
}

}  // namespace bv
