#pragma once
#include <string>
#include <string_view>

#include "content/Texts.h"
#include "platform/net/UrlCheck.h"
#include "ui/UIPanelBehaviour.h"

namespace bv {

class GameObject;
class InputField;
struct HttpResult;

// The feedback form: name, score and idea posted as an HTML form to the
// game's makers, with an overlay over the form while the request runs.
//
// Only a 2xx answer counts as sent: then the form closes (if it is still the
// screen on top) and the player is thanked. Any other outcome (no connection,
// a refused or silent server, a 4xx/5xx answer) tells the player plainly that
// nothing was sent and keeps the form and its text, so submitting again
// works. The texts are never reset and never logged.
class FeedbackController : public UIPanelBehaviour {
  public:
    InputField* nameTextField = nullptr;
    InputField* scoreTextField = nullptr;
    InputField* ideaTextField = nullptr;
    GameObject* submittingOverlay = nullptr;  // inactive in the template

    static inline const std::string NoInternetText{texts::kFeedbackNoInternet};
    static inline const std::string ThanksText{texts::kFeedbackThanks};
    static inline const std::string NotSentText{texts::kFeedbackNotSent};

    // The endpoint: https://HOST/survey.php with the build's feedback host,
    // unless SetUrl replaced it.
    static const std::string& Url();
    // Replaces the endpoint if CheckFeedbackUrl accepts `url` (https, or
    // plain http for this machine); otherwise keeps it and says why.
    static UrlCheck SetUrl(std::string_view url);

    void ButtonSubmitFeedback();
    void ButtonCloseFeedbackPanel();

    bool IsSending() const { return _sending; }

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}

  private:
    // Posts the form. The outcome arrives as a promise continuation rather
    // than in a routine of this panel: a routine ends when the panel's object
    // is deactivated, and the player may close the form while it is sent.
    void SendFeedback();
    void OnFeedbackSent(const HttpResult& result);
    void ShowOutcome(bool sent);

    bool _sending = false;
};

}  // namespace bv
