#include "services/ShareSheetController.h"

#include <filesystem>

#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {
bool gUseInGameSheet = false;
}  // namespace

void ShareSheetController::SetUseInGameSheet(bool use) {
    gUseInGameSheet = use;
}

void ShareSheetController::Awake() {
    if (gUseInGameSheet) {
        Device::SetShareSheet(this);
        _installed = true;
    }
}

void ShareSheetController::OnDestroy() {
    if (_installed && &Device::ShareSheet() == this) {
        Device::SetShareSheet(nullptr);
    }
}

void ShareSheetController::Share(const ShareContent& content) {
    _content = content;
    if (Text* t = subjectText.Get()) {
        t->text = content.subject;
    }
    if (Text* t = bodyText.Get()) {
        t->text = content.text;
    }
    if (Text* t = fileText.Get()) {
        t->text = "Saved as " + content.filePath;
    }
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
