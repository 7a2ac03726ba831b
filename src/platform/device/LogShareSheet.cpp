/*
 * Counts and logs each share request, and keeps its content, where a device would show its sheet.
 */
#include "platform/device/LogShareSheet.h"

#include "platform/device/Log.h"

namespace bv {

void LogShareSheet::Share(const ShareContent& content) {
    ++_count;
    _last = content;
    Log::Info("Share sheet: file \"" + content.filePath + "\", subject \"" + content.subject +
              "\", title \"" + content.title + "\", text \"" + content.text + "\"");
}

}  // namespace bv
