/*
 * Checks that buying a vehicle changes the coins, the unlocked list and the chosen vehicle
 * together or not at all. A journalling store sits between the game manager and the real store,
 * and the coin listener can write into the same journal, so the order of writes, commit and event
 * is compared as one list. The last test uses the store on disk: a forked child buys and may be
 * killed after a given write, then the parent reopens the store to see what was kept.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"
#include "support/CourseHarness.h"
#include "support/RunBrevanto.h"

using bv::GameManager;
using bv::KeyValueStore;
using bv::StoredValue;
using bv::test::CourseHarness;
using KasmoModules::EventCore::Managers::EventManager;

namespace {

// Passes everything to another store and writes each step into a journal;
// armed, it kills the process right after its Nth write returns, the way a
// crash or a killed app would end it between two writes.
class JournalStore final : public KeyValueStore {
  public:
    JournalStore(KeyValueStore& inner, std::vector<std::string>& journal)
        : _inner(inner), _journal(journal) {}
    void KillAfterWrites(int n) { _killAfter = n; }

    std::int32_t GetInt(const std::string& k, std::int32_t f) override {
        return _inner.GetInt(k, f);
    }
    std::string GetString(const std::string& k, const std::string& f) override {
        return _inner.GetString(k, f);
    }
    bool SetInt(const std::string& k, std::int32_t v) override {
        return Wrote("set " + k + "=" + std::to_string(v), _inner.SetInt(k, v));
    }
    bool SetString(const std::string& k, const std::string& v) override {
        return Wrote("set " + k + "=" + v, _inner.SetString(k, v));
    }
    bool HasKey(const std::string& k) override { return _inner.HasKey(k); }
    bool DeleteKey(const std::string& k) override {
        return Wrote("delete " + k, _inner.DeleteKey(k));
    }
    bool DeleteAll() override { return Wrote("delete all", _inner.DeleteAll()); }
    std::map<std::string, StoredValue> Snapshot() override { return _inner.Snapshot(); }
    void BeginBatch() override {
        _journal.push_back("begin");
        _inner.BeginBatch();
    }
    bool CommitBatch() override {
        const bool ok = _inner.CommitBatch();
        // Begin is noted before the inner call and commit after it, so a step that follows
        // "commit" in the journal came once the inner store had returned from committing. Neither
        // counts as a write for KillAfterWrites.
        _journal.push_back("commit");
        return ok;
    }

  private:
    bool Wrote(std::string step, bool ok) {
        _journal.push_back(std::move(step));
        // Writes are counted only once armed, because the && stops before the increment while
        // _killAfter is 0. Armed with 2, the process dies after the second write has returned from
        // the inner store and before the caller gets its result.
        if (_killAfter > 0 && ++_writes == _killAfter) {
            ::raise(SIGKILL);
        }
        return ok;
    }
    KeyValueStore& _inner;
    std::vector<std::string>& _journal;
    int _killAfter = 0;
    int _writes = 0;
};

// Writes each CoinUpdateEvent into the same journal.
struct CoinEvents {
    explicit CoinEvents(std::vector<std::string>& journal) : _journal(journal) {
        EventManager::AddListener(_delegate);
    }
    // The delegate holds this object's address, so it must be removed before the object goes away.
    ~CoinEvents() { EventManager::RemoveListener(_delegate); }
    void On(const Events::CoinUpdateEvent& e) {
        _journal.push_back("event " + std::to_string(e.NewAmount));
    }

  private:
    std::vector<std::string>& _journal;
    EventManager::EventDelegate<Events::CoinUpdateEvent> _delegate{0x5409ull << 40, this,
                                                                   &CoinEvents::On};
};

// Stores a returning player who owns vehicle 0. Without the init key, start-up would take the
// store as new and write its own first values.
void Seed(KeyValueStore& store, int coins) {
    store.SetInt(GameManager::InitKey, 1);
    store.SetInt(GameManager::LevelKey, 1);
    store.SetInt(GameManager::CoinsKey, coins);
    store.SetString(GameManager::UnlockedDataKey, ",0");
    store.SetInt(GameManager::PlayerDataKey, 0);
}

// The Jet (vehicle 3) costs 800 in the catalogue the game scene carries.
constexpr int kJet = 3;
constexpr int kJetPrice = 800;

}  // namespace

TEST(GameManagerShop, APurchaseIsOneBatchAnnouncedOnlyAfterItsCommit) {
    CourseHarness h;
    Seed(h.store, 1000);
    std::vector<std::string> journal;
    JournalStore store(h.store, journal);
    bv::PlayerPrefs::Install(&store);
    h.Start();
    ASSERT_EQ(h.gm().playerData.playerDictionary.at(bv::EnumPlayer::Jet).price, kJetPrice);
    CoinEvents events(journal);
    // Drops the steps of start-up, so the list below holds the purchase alone.
    journal.clear();

    ASSERT_TRUE(h.gm().BuyPlayer(kJet));
    const std::vector<std::string> expected = {
        "begin",  "set coins_data=200", "set unlocked_data=,0,3", "set player_data=3",
        "commit", "event 200"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(h.gm().GetCoins(), 200);
    // The empty item before the first comma reads as 0, so ",0,3" gives 0, 0, 3.
    EXPECT_EQ(h.gm().GetUnlocked(), (std::vector<int>{0, 0, 3}));
    EXPECT_EQ(h.gm().GetPlayer(), kJet);

    // Owned now: choosing it again costs nothing.
    journal.clear();
    ASSERT_TRUE(h.gm().BuyPlayer(kJet));
    EXPECT_EQ(journal, (std::vector<std::string>{"set player_data=3"}));
    EXPECT_EQ(h.gm().GetCoins(), 200);
    // The journalling store is destroyed before the harness, so the preferences go back to the
    // harness's own store first.
    bv::PlayerPrefs::Install(&h.store);
}

TEST(GameManagerShop, AShortWalletOrAVehicleOutsideTheCatalogueChangesNothing) {
    CourseHarness h;
    Seed(h.store, kJetPrice - 1);
    h.Start();
    std::vector<std::string> journal;
    CoinEvents events(journal);
    const auto before = h.store.Snapshot();
    // The Jet is in the catalogue but the wallet of 799 is one coin short; the others lie outside
    // the vehicle numbers 0 to 8.
    for (int vehicle : {kJet, 9, -1, 1000}) {
        EXPECT_FALSE(h.gm().BuyPlayer(vehicle)) << vehicle;
    }
    EXPECT_EQ(h.store.Snapshot(), before);
    EXPECT_TRUE(journal.empty()) << "a coin update without a purchase";
    EXPECT_EQ(h.gm().GetCoins(), kJetPrice - 1);
    EXPECT_EQ(h.gm().GetUnlocked(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(h.Logged(bv::LogKind::Warning, "Vehicle 9 is not in the catalogue; not bought"));
}

// The real store file, and a process killed right after each of the
// purchase's writes: the file then holds the whole purchase or none of it.
TEST(GameManagerShop, AKillBetweenThePurchasesWritesKeepsAllOrNothing) {
    bv::test::TempDir dir;
    {
        // Closed at the end of this block, so the child inherits no open store from the parent.
        auto store = bv::OpenStore(dir.path());
        Seed(*store, 1000);
    }
    struct Case {
        int killAfterWrite;  // 0: not killed
        bool bought;
    };
    // All cases share one directory. The killed ones must leave the store as seeded, and the one
    // that completes comes last because it spends the coins the others expect.
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{0, true}}) {
        // SIGKILL cannot be caught, so the purchase runs in a child and only that process dies.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<std::string> journal;
            auto file = bv::OpenStore(dir.path());
            JournalStore store(*file, journal);
            CourseHarness h;
            bv::PlayerPrefs::Install(&store);
            h.Start();
            // Armed after Start, so write 1 is the coins, 2 the unlocked list and 3 the chosen
            // vehicle.
            store.KillAfterWrites(c.killAfterWrite);
            const bool bought = h.gm().BuyPlayer(kJet);
            // Closed by hand because _exit below runs no destructors; its code 3 reports a refused
            // purchase.
            file.reset();  // closed, as a program ending normally does
            ::_exit(bought ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.killAfterWrite > 0) {
            // A child that ended by itself would mean the purchase made fewer writes than the case
            // counts on, and the checks below would prove nothing about a kill.
            ASSERT_TRUE(WIFSIGNALED(status)) << "write " << c.killAfterWrite;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        auto reopened = bv::OpenStore(dir.path());
        const std::string unlocked = reopened->GetString(GameManager::UnlockedDataKey);
        const int coins = reopened->GetInt(GameManager::CoinsKey);
        const int player = reopened->GetInt(GameManager::PlayerDataKey);
        if (c.bought) {
            EXPECT_EQ(coins, 1000 - kJetPrice);
            EXPECT_EQ(unlocked, ",0,3");
            EXPECT_EQ(player, kJet);
        } else {
            EXPECT_EQ(coins, 1000) << "killed after write " << c.killAfterWrite;
            EXPECT_EQ(unlocked, ",0") << "killed after write " << c.killAfterWrite;
            EXPECT_EQ(player, 0) << "killed after write " << c.killAfterWrite;
        }
    }
}
