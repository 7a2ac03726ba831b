#pragma once
#include <string>

#include "platform/device/IShareSheet.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class GameObject;
class Text;

// The desktop's share sheet, drawn in the game: the subject, the challenge
// text and where the picture was saved, with buttons to copy the text, open
// the picture's folder and close the sheet. Once installed it replaces the
// device's share sheet; headless runs keep the one that logs.
class ShareSheetController : public Component, public IShareSheet {
  public:
    Ref<GameObject> sheet;  // the overlay, inactive while nothing is shared
    Ref<Text> subjectText;
    Ref<Text> bodyText;
    Ref<Text> fileText;

    // Set before the game scene is built: its sheet then takes the device's shares.
    static void SetUseInGameSheet(bool use);

    void Share(const ShareContent& content) override;
    bool IsOpen() const;
    const ShareContent& shown() const { return _content; }

    void ButtonCopy();
    void ButtonOpenFolder();
    void ButtonClose();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    ShareContent _content;
    bool _installed = false;
};

}  // namespace bv
