/*
 * Starts the real game at one level and reports what its generator put into the scene, as one line
 * of JSON or as text for a reader. RunLevelViewer prepares a memory store, runs a single frame and
 * passes the live GameManager to ReadPlacedLevel, which copies numbers out of the scene objects
 * into a PlacedLevel. The JSON and table functions work from that copy alone, and the table ends
 * with the picture from DrawLane. The copy has to be taken while the engine exists; the report is
 * printed after the engine and the store are gone.
 */
#include "app/headless/LevelViewer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "app/headless/Json.h"
#include "content/GameScene.h"
#include "core/GameManager.h"
#include "platform/StdCompat.h"
#include "platform/device/Log.h"
#include "platform/device/Printable.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

namespace bv {
namespace {

std::string Fixed(float value, int decimals = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    return buf;
}

std::string Shortest(float value) {
    char buf[32];
    // The text is built from the range up to `end`, so it does not depend on a terminating zero in
    // the buffer. If the conversion reports an error, two fixed decimals stand in.
    auto [end, ec] = ToChars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : Fixed(value);
}

std::string Hex(Color c) {
    // Clamping first keeps each channel within 0 to 255, so it needs exactly two hex digits and
    // the seven characters plus the final zero fit `buf`. A channel of 0.5 becomes 127.5, rounds
    // to 128 and prints as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// Appends every piece in turn (one append each: g++ 12 warns falsely on
// chains of string operator+ at -O3).
template <typename... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
    (out.append(std::string_view(pieces)), ...);
}

std::string Pad(std::string text, std::size_t width) {
    // Text already as wide as the column comes back whole: a long number pushes the row to the
    // right and loses no digits. The test also keeps the unsigned subtraction from wrapping.
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

// The lane picture: one text row per slice of height, the finish at the top.
// Each half of the lane is five characters; an obstacle fills its half.
void DrawLane(const PlacedLevel& level, std::string& out) {
    constexpr int kMaxRows = 100;
    constexpr int kHalf = 5;
    // Starting from the finish gives the picture a valid range even when the level has neither
    // obstacles nor coins.
    float bottom = level.finish.y;
    for (const auto& o : level.obstacles) {
        bottom = std::min(bottom, o.y - o.height * 0.5f);
    }
    for (const auto& c : level.coins) {
        bottom = std::min(bottom, c.y);
    }
    const float top = std::ceil(level.finish.y) + 2.0f;
    bottom = std::floor(bottom) - 2.0f;
    const float span = top - bottom;
    // Rounding the slice up to whole units holds the picture to about kMaxRows rows, and short
    // lanes use 2 units a row. A span of 450 gives 4.5, so 5 units a row and 90 rows.
    const float unitsPerRow = std::max(2.0f, std::ceil(span / kMaxRows));
    Append(out, "Lane (one row = ", Shortest(unitsPerRow), " units, left | right):\n");
    // Rows are cut from the top down, so the last one may reach below `bottom`. A span of 7 at 2
    // units a row takes 4 rows, the last ending 1 unit lower.
    for (float hi = top; hi > bottom; hi -= unitsPerRow) {
        const float lo = hi - unitsPerRow;
        std::string row(2 * kHalf + 1, ' ');
        row[kHalf] = ':';
        std::string note;
        for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
            const auto& o = level.obstacles[i];
            const float b = o.y - o.height * 0.5f, t = o.y + o.height * 0.5f;
            // An obstacle fills every row it overlaps, but not one whose edge it merely touches:
            // with its bottom at 4 it leaves the row from 2 to 4 empty.
            if (b < hi && t > lo) {
                // An x of exactly 0 counts as right. The right half starts at column 6, which
                // leaves the ':' in column 5 alone.
                const std::size_t from = o.x < 0 ? 0 : kHalf + 1;
                row.replace(from, kHalf, kHalf, '#');
            }
            // The number is noted just in the row holding the centre. The range includes `lo` and
            // excludes `hi`, so a centre on the border of two rows is not noted twice.
            if (o.y >= lo && o.y < hi) {
                Append(note, " obstacle ", std::to_string(i));
            }
        }
        for (const auto& c : level.coins) {
            if (c.y >= lo && c.y < hi) {
                // Coins are drawn after the obstacles, so an 'o' shows on top of a '#'. It goes to
                // the middle of its half, column 2 or 8, and coins of one side within the same
                // slice share a single mark.
                row[c.x < 0 ? kHalf / 2 : kHalf + 1 + kHalf / 2] = 'o';
            }
        }
        if (level.finish.y >= lo && level.finish.y < hi) {
            // The finish overwrites the whole row, including blocks and coins already drawn there;
            // the obstacle numbers survive because they are kept in `note`.
            row.assign(2 * kHalf + 1, '=');
            note += " finish";
        }
        Append(out, Pad(Fixed(lo, 1), 8), " |", row, "|", note, "\n");
    }
}

}  // namespace

PlacedLevel ReadPlacedLevel(const GameManager& gm) {
    const LevelLayout& layout = gm.GetLevelLayout();
    PlacedLevel p;
    p.level = layout.level;
    p.themeCount = static_cast<int>(gm.scriptableTheme.themes.size());
    p.theme = layout.themeIndex;
    p.colors = gm.activeTheme;
    p.startVelocity = gm.GetStartVelocity();
    for (ObjectId id : layout.obstacles) {
        if (const GameObject* o = ObjectRegistry::Resolve(id)) {
            const Vec3 pos = o->transform().position();
            p.obstacles.push_back({pos.x, pos.y, o->transform().localScale().y});
        }
    }
    // A coin handed out twice in one level stands where it was placed last.
    std::unordered_map<std::uint64_t, std::size_t> lastPlacement;
    // Packs both parts of an id into one number, index above generation: index 3 with generation 2
    // gives 0x300000002. An object that shares an index but has another generation therefore
    // counts as a different coin.
    auto key = [](ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; };
    for (std::size_t i = 0; i < layout.coins.size(); ++i) {
        // Later placements overwrite earlier ones, so the map ends up with the last position in
        // the list for each coin. This pass must finish before the next loop can tell which
        // placement still holds.
        lastPlacement[key(layout.coins[i].coin)] = i;
    }
    p.coinPlacements = static_cast<int>(layout.coins.size());
    for (std::size_t i = 0; i < layout.coins.size(); ++i) {
        const auto& placement = layout.coins[i];
        const GameObject* coin = ObjectRegistry::Resolve(placement.coin);
        // A coin listed at placements 0 and 5 is skipped at 0 and reported at 5. Its position is
        // read from the object, which has just one place to stand, so reporting both would show
        // the same spot twice, once under the wrong obstacle.
        if (coin && lastPlacement[key(placement.coin)] == i) {
            const Vec3 pos = coin->transform().position();
            p.coins.push_back({placement.obstacle, pos.x, pos.y});
        }
    }
    // If the finish object does not resolve, `p.finish` keeps its default value.
    if (const GameObject* finish = ObjectRegistry::Resolve(layout.finish)) {
        p.finish = finish->transform().position();
    }
    return p;
}

std::string PlacedLevelJson(const PlacedLevel& level) {
    JsonWriter w;
    w.BeginObject();
    w.Key("level").Int(level.level);
    w.Key("themeCount").Int(level.themeCount);
    w.Key("theme").Int(level.theme);
    w.Key("startVelocity").Number(level.startVelocity);
    w.Key("obstacles").BeginArray();
    for (const auto& o : level.obstacles) {
        w.BeginObject().Key("x").Number(o.x).Key("y").Number(o.y);
        w.Key("height").Number(o.height).EndObject();
    }
    w.EndArray();
    w.Key("coins").BeginArray();
    for (const auto& c : level.coins) {
        w.BeginObject().Key("obstacle").Int(c.obstacle);
        w.Key("x").Number(c.x).Key("y").Number(c.y).EndObject();
    }
    w.EndArray();
    w.Key("finish").BeginObject().Key("x").Number(level.finish.x);
    w.Key("y").Number(level.finish.y).EndObject();
    w.EndObject();
    // Take moves the text out of the writer, so this has to be the last use of `w`.
    return w.Take();
}

std::string PlacedLevelTable(const PlacedLevel& level) {
    std::string out;
    const Theme& c = level.colors;
    Append(out, "Level ", std::to_string(level.level), "\n");
    Append(out, "Theme ", std::to_string(level.theme), " of ", std::to_string(level.themeCount),
           ": background ", Hex(c.backgroundColor), ", path ", Hex(c.pathColor), ", obstacle ",
           Hex(c.obstacleColor), ", vehicle ", Hex(c.playerColor), ", coin ", Hex(c.coinColor),
           "\n");
    Append(out, "Start speed ", Shortest(level.startVelocity), " units/s\n");

    std::vector<int> coinsPer(level.obstacles.size(), 0);
    for (const auto& coin : level.coins) {
        // Coins whose obstacle index is negative or past the list are left out of the column
        // counts, though they still count in the total below. Without the test such an index would
        // write outside `coinsPer`.
        if (coin.obstacle >= 0 && static_cast<std::size_t>(coin.obstacle) < coinsPer.size()) {
            ++coinsPer[static_cast<std::size_t>(coin.obstacle)];
        }
    }
    // The lambda returns the count itself, so any number but zero is taken as true: counts of 3, 0
    // and 2 make two columns.
    const auto columns = std::count_if(coinsPer.begin(), coinsPer.end(), [](int n) { return n; });
    Append(out, std::to_string(level.obstacles.size()), " obstacles, ",
           std::to_string(level.coins.size()), " coins in ", std::to_string(columns),
           " columns, finish line at y ", Fixed(level.finish.y), "\n");
    if (level.coinPlacements > static_cast<int>(level.coins.size())) {
        Append(out, "(", std::to_string(level.coinPlacements),
               " coin placements: the coin pool wrapped and moved the earliest coins on)\n");
    }
    out += "\n    #  side   centre y  height   bottom      top  gap  coins\n";
    for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
        const auto& o = level.obstacles[i];
        const float bottom = o.y - o.height * 0.5f, top = o.y + o.height * 0.5f;
        std::string gap = "-";
        if (i > 0) {
            const auto& prev = level.obstacles[i - 1];
            // The free space runs from the top of the previous obstacle to the bottom of this one.
            // A previous centre at 10 with height 4 ends at 12; this one at 20 with height 6
            // starts at 17, so the gap is 5. Overlapping obstacles give a negative number, and the
            // first obstacle has no gap.
            gap = Shortest(bottom - (prev.y + prev.height * 0.5f));
        }
        std::string coins = "-";
        if (coinsPer[i] > 0) {
            float lowest = 0;
            bool first = true;
            for (const auto& coin : level.coins) {
                // `first` lets the first coin set the minimum whatever its sign, so the starting 0
                // never wins by itself. A negative obstacle index turns into a huge unsigned value
                // here and matches no row.
                if (static_cast<std::size_t>(coin.obstacle) == i && (first || coin.y < lowest)) {
                    lowest = coin.y;
                    first = false;
                }
            }
            coins.clear();
            Append(coins, std::to_string(coinsPer[i]), " from y ", Fixed(lowest), " on the ",
                   o.x < 0 ? "right" : "left");
        }
        Append(out, Pad(std::to_string(i), 5), "  ", o.x < 0 ? "left " : "right",
               Pad(Fixed(o.y), 11), Pad(Shortest(o.height), 8), Pad(Fixed(bottom), 9),
               Pad(Fixed(top), 9), Pad(gap, 5), "  ", coins, "\n");
    }
    out += "\n";
    DrawLane(level, out);
    return out;
}

int RunLevelViewer(const Options& options) {
    // Diagnostics of the game go to stderr; stdout carries only the report.
    const int logId = Log::AddCallback([](LogKind kind, std::string_view message) {
        // Ordinary log messages are dropped; the other kinds are passed on.
        if (kind != LogKind::Log) {
            std::fprintf(stderr, "%s %s\n", LogKindName(kind), Printable(message).c_str());
        }
    });
    std::string report;
    {
        // A throwaway store that says the first run is over and the level to
        // play is N: the game's own start-up then generates exactly level N.
        MemoryStore store;
        store.SetInt(GameManager::InitKey, 1);
        store.SetInt(GameManager::LevelKey, options.level);
        store.SetString(GameManager::UnlockedDataKey, ",0");
        PlayerPrefs::Install(&store);
        {
            // The engine lives in its own block so that it is destroyed while the store is still
            // installed. The store is then uninstalled before it goes out of scope, which leaves
            // PlayerPrefs no pointer to a dead object.
            Engine engine;
            BuildGameScene(engine.scene());
            engine.Frame(FrameNanos(60));  // the first frame runs the start-up
            // Without a GameManager after the first frame, `report` stays empty. Both formatters
            // produce some text for any level, so an empty report below can only mean that the
            // start-up failed.
            if (GameManager* gm = GameManager::Instance.Get()) {
                const PlacedLevel placed = ReadPlacedLevel(*gm);
                report = options.json ? PlacedLevelJson(placed) + "\n" : PlacedLevelTable(placed);
            }
        }
        PlayerPrefs::Install(nullptr);
    }
    Log::RemoveCallback(logId);
    if (report.empty()) {
        std::fprintf(stderr, "brevanto: the game scene did not start\n");
        return 1;
    }
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 0;
}

}  // namespace bv
