/*
 * Fills and opens an overlay that shows a share request inside the game. Awake registers the
 * component as the device's share sheet if the flag was set by then, and creates the picture
 * loader. Share keeps the content, fills the labels, starts the picture load and activates the
 * overlay without waiting for the picture. The load settles later and is matched to its request by
 * a running count. The buttons then work from the kept content.
 */
#include "services/ShareSheetController.h"

#include <filesystem>

#include "content/Texts.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/Picture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {
// Read only in Awake, so a change affects only the sheets that wake after it.
bool gUseInGameSheet = false;
}  // namespace

void ShareSheetController::SetUseInGameSheet(bool use) {
    gUseInGameSheet = use;
}

// A colour for the picture's place while it is being read.
constexpr Color kPicturePending{0.2f, 0.22f, 0.28f, 1};

ShareSheetController::ShareSheetController() = default;
ShareSheetController::~ShareSheetController() {
    ++_shareCount;
    _loader.reset();
}

void ShareSheetController::Awake() {
    if (gUseInGameSheet) {
        Device::SetShareSheet(this);
        _installed = true;
    }
    _loader = std::make_unique<PictureLoader>(Engine::TryCurrent());
}

void ShareSheetController::OnDestroy() {
    // Another sheet may have been installed since Awake; only this one's own registration is
    // withdrawn.
    if (_installed && &Device::ShareSheet() == this) {
        Device::SetShareSheet(nullptr);
    }
    ++_shareCount;  // a load still settling is no longer this sheet's
    _loader.reset();
}

void ShareSheetController::ShowPicture(const std::string& path) {
    Image* image = pictureImage.Get();
    if (!image) {
        return;
    }
    // The previous picture goes before the load starts, so it does not stand beside the new text;
    // if the load fails, the plain colour stays.
    image->picture = nullptr;
    image->color = kPicturePending;
    if (path.empty() || !_loader) {
        return;
    }
    // Each load remembers its own number: if load 1 settles after load 2 has started, 1 differs
    // from the count of 2 and its picture or warning is dropped.
    const int share = ++_shareCount;
    _loader->Load(path, kPictureSide)
        .Then([this, share](const PicturePtr& picture) {
            if (share != _shareCount) {
                return;
            }
            if (Image* shown = pictureImage.Get()) {
                shown->picture = picture;
                shown->color = {1, 1, 1, 1};
            }
        })
        .Catch([this, share](const std::string& why) {
            if (share == _shareCount) {
                Log::Warning("The shared picture is not shown: " + why);
            }
        });
}

void ShareSheetController::Share(const ShareContent& content) {
    // Kept as a member because the copy and folder buttons need the text and path after this call
    // has returned.
    _content = content;
    if (Text* t = subjectText.Get()) {
        t->text = content.subject;
    }
    if (Text* t = bodyText.Get()) {
        // The label sets it in lines and shrinks it until every word fits a
        // line whole, so the long web address it carries is never cut.
        t->text = content.text;
    }
    if (Text* t = fileText.Get()) {
        t->text = texts::kSavedAsPrefix + content.filePath;
    }
    ShowPicture(content.filePath);
    if (GameObject* s = sheet.Get()) {
        s->SetActive(true);
    }
}

bool ShareSheetController::IsOpen() const {
    GameObject* s = sheet.Get();
    return s && s->activeSelf();
}

void ShareSheetController::ButtonCopy() {
    if (!IsOpen()) {
        return;
    }
    Device::Clipboard().SetText(_content.text);
    Log::Info("Share text copied");
}

void ShareSheetController::ButtonOpenFolder() {
    if (!IsOpen() || _content.filePath.empty()) {
        return;
    }
    const std::string folder = std::filesystem::path(_content.filePath).parent_path().string();
    Device::OpenUrl("file://" + folder);
}

void ShareSheetController::ButtonClose() {
    if (GameObject* s = sheet.Get()) {
        s->SetActive(false);
    }
}

}  // namespace bv
