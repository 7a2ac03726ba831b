#pragma once
#include <memory>
#include <string>

#include "platform/device/IShareSheet.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class GameObject;
class Image;
class PictureLoader;
class Text;

// The desktop's share sheet, drawn in the game: the subject, the picture, the
// challenge text and where the picture was saved, with buttons to copy the
// text, open the picture's folder and close the sheet. The picture is read
// back from its file off the main thread and appears once decoded. Once
// installed it replaces the device's share sheet; headless runs keep the one
// that logs.
class ShareSheetController : public Component, public IShareSheet {
  public:
    Ref<GameObject> sheet;  // the overlay, inactive while nothing is shared
    Ref<Text> subjectText;
    Ref<Text> bodyText;
    Ref<Text> fileText;
    Ref<Image> pictureImage;

    // The picture is shown at most this many pixels a side.
    static constexpr int kPictureSide = 512;

    // Set before the game scene is built: its sheet then takes the device's shares.
    static void SetUseInGameSheet(bool use);

    void Share(const ShareContent& content) override;
    bool IsOpen() const;
    const ShareContent& shown() const { return _content; }

    void ButtonCopy();
    void ButtonOpenFolder();
    void ButtonClose();

    ShareSheetController();
    ~ShareSheetController() override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void ShowPicture(const std::string& path);

    ShareContent _content;
    bool _installed = false;
    std::unique_ptr<PictureLoader> _loader;
    int _shareCount = 0;  // tells a late picture from the current share's
};

}  // namespace bv
