/*
 * Hands the script's commands to the host one after another and stops at the first one the host
 * refuses. Click and Type give their own reason for a refusal, the two advert commands share a
 * fixed one, and the others cannot fail here. Dumps go to `out` and the failure message to `err`,
 * so a reader can keep them apart.
 */
#include "app/headless/ScriptRunner.h"

#include "app/LogPrinter.h"
#include "platform/device/Printable.h"

namespace bv {

int RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::FILE* out,
              std::FILE* err) {
    using K = ScriptCommand::Kind;
    for (const ScriptCommand& c : commands) {
        std::string why;
        bool ok = true;
        switch (c.kind) {
            case K::Wait:
                host.RunFor(c.seconds);
                break;
            case K::Tap:
                host.Tap();
                break;
            case K::Click:
                ok = host.Click(c.name, why);
                break;
            case K::Type:
                ok = host.Type(c.name, c.text, why);
                break;
            case K::Key:
                host.Key(c.name);
                break;
            case K::Online:
                host.SetOnline(c.flag);
                break;
            case K::AdsFill:
                host.SetAdFill(c.flag);
                break;
            case K::AdsLatency:
                host.SetAdLatency(c.seconds);
                break;
            case K::AdWatch:
                ok = host.AdWatch();
                // Set on success too, which does no harm: `why` is read only when `ok` is false.
                why = "no advert is on screen";
                break;
            case K::AdClose:
                ok = host.AdClose();
                why = "no advert is on screen";
                break;
            case K::Dump: {
                const std::string line =
                    LogPrinter::FormatTime(host.UnscaledTime()) + " dump " + host.DumpJson() + "\n";
                std::fwrite(line.data(), 1, line.size(), out);
                // Flushed after the dump, so that a reader on a pipe has it before the next
                // command runs.
                std::fflush(out);
                break;
            }
        }
        if (!ok) {
            // `c.line` is the line in the script file, not the index in `commands`: skipped blank
            // and '#' lines make the two differ.
            std::fprintf(err, "script line %d: %s\n", c.line, Printable(why).c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace bv
