/*
 * Checks the object pools against a real scene: most tests build a pool from a template that
 * numbers its copies, take some and compare their names with the expected order. The idea under
 * test is a ring: requests walk the copies in the order they were made and wrap round, whatever
 * state the copies are in. The fixture supplies the engine, the scene and a log callback that
 * gathers errors, so a test can check both what a pool hands out and what it reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "world/CachedPool.h"
#include "world/MultipleObjectPool.h"
#include "world/Pool.h"

namespace {

// Counts the hooks of the copy it sits on.
class HookCounter : public bv::Component {
  public:
    int enables = 0;
    int disables = 0;

  protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// No template here adds this component, so a cached pool asked for it finds nothing on its copies.
class Unused : public bv::Component {};

class ObjectPool : public ::testing::Test {
  protected:
    // The callback writes to errors through this, so errors must exist before it is registered.
    // Members are built in the order they are declared, which is why _logId stands last.
    ObjectPool()
        : _logId(bv::Log::AddCallback([this](bv::LogKind kind, std::string_view message) {
              if (kind == bv::LogKind::Error) {
                  errors.emplace_back(message);
              }
          })) {}
    // The callback captures this, so it must not outlive the fixture.
    ~ObjectPool() override { bv::Log::RemoveCallback(_logId); }

    // A template that names its copies in the order made ("<base>0", ...)
    // and places them at a local position of its own.
    bv::Template Numbered(std::string base) {
        // The counter is shared through a pointer: the lambda can then advance it without being
        // mutable, and copies of one template keep a common count. Each call of Numbered starts
        // again at 0.
        auto made = std::make_shared<int>(0);
        return [base, made](bv::Scene& scene) {
            bv::GameObject* o = scene.CreateObject(base + std::to_string((*made)++));
            o->transform().SetLocalPosition({1, 2, 0});
            o->AddComponent<HookCounter>();
            return o;
        };
    }
    static std::vector<std::string> NamesOf(const std::vector<bv::GameObject*>& objects) {
        std::vector<std::string> names;
        for (bv::GameObject* o : objects) {
            // A null becomes a word of its own, so a gap in the ring shows up in the compared
            // list.
            names.push_back(o ? o->name : "null");
        }
        return names;
    }
    // Taking moves the pool's ring on by n, so a later call continues where this one stopped.
    template <typename P>
    static std::vector<bv::GameObject*> Take(P& pool, int n) {
        std::vector<bv::GameObject*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(pool.GetObject());
        }
        return out;
    }

    bv::Engine engine;
    bv::Scene& scene = engine.scene();
    std::vector<std::string> errors;

  private:
    int _logId;
};

using Names = std::vector<std::string>;

TEST_F(ObjectPool, HandsOutCopiesInStrictRingOrderWhateverTheirState) {
    bv::Pool pool(Numbered("c"), 3);
    ASSERT_EQ(pool.count(), 3);
    bv::GameObject* first = pool.GetObject();
    first->SetActive(true);  // in use: still handed out again in its turn
    // c0 went out above, so five more requests give c1 and c2, wrap to c0 although it is active,
    // then give c1 and c2 again.
    EXPECT_EQ(NamesOf(Take(pool, 5)), (Names{"c1", "c2", "c0", "c1", "c2"}));
    EXPECT_TRUE(first->activeSelf()) << "GetObject leaves the copy as it is";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObjectPool, CopiesStayInactiveUntilTheBorrowerActivatesThem) {
    bv::Pool pool(Numbered("c"), 2);
    bv::GameObject* copy = pool.GetObject();
    EXPECT_FALSE(copy->activeSelf());
    auto* hooks = copy->GetComponent<HookCounter>();
    EXPECT_FALSE(hooks->isActiveAndEnabled());
    // The count so far is the baseline, so the check holds whatever hooks ran while the copy was
    // made.
    const int enables = hooks->enables;
    copy->SetActive(true);
    EXPECT_EQ(hooks->enables, enables + 1);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(ObjectPool, DeactivateAllMidRingKeepsTheRingOrder) {
    bv::Pool pool(Numbered("c"), 3);
    for (bv::GameObject* o : Take(pool, 2)) {
        o->SetActive(true);
    }
    pool.DeactivateAll();
    // The scene holds only the pool's copies here, so the loop also covers c2, which was not
    // taken.
    for (const auto& o : scene.objects()) {
        EXPECT_FALSE(o->activeSelf()) << o->name;
    }
    // Two of the three copies were taken, so the ring stands at c2 and then wraps. Had
    // DeactivateAll rewound it, c0 would come first.
    EXPECT_EQ(NamesOf(Take(pool, 2)), (Names{"c2", "c0"}));
}

TEST_F(ObjectPool, ParentedCopiesKeepTheTemplatesLocalPlacement) {
    bv::GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    bv::Pool parented(Numbered("p"), 2, &parent->transform());
    bv::Pool rooted(Numbered("r"), 2);

    for (bv::GameObject* o : Take(parented, 2)) {
        EXPECT_EQ(o->transform().parent(), &parent->transform());
        EXPECT_EQ(o->transform().localPosition(), (bv::Vec3{1, 2, 0}));
        // The parent's 10 in x is added to the template's own (1, 2, 0).
        EXPECT_EQ(o->transform().position(), (bv::Vec3{11, 2, 0}));
    }
    for (bv::GameObject* o : Take(rooted, 2)) {
        EXPECT_EQ(o->transform().parent(), nullptr);
        EXPECT_EQ(o->transform().position(), (bv::Vec3{1, 2, 0}));
    }
}

// A pool with nothing to hand out reports it and returns null, however often
// it is asked, instead of reading past its end.
TEST_F(ObjectPool, EmptyPoolsLogAndHandOutNothing) {
    bv::Pool none(Numbered("c"), 0);
    bv::Pool negative(Numbered("c"), -3);
    bv::Pool noTemplate(bv::Template{}, 5);
    bv::MultipleObjectPool noTemplates(std::vector<bv::Template>{}, 5);
    bv::CachedPool<HookCounter> cachedNoTemplate(bv::Template{}, 5);
    EXPECT_EQ(scene.objectCount(), 0u);
    // Whatever was logged while the pools were built is dropped, so the count below covers
    // requests alone: five pools asked twice make 10 errors.
    errors.clear();

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(none.GetObject(), nullptr);
        EXPECT_EQ(negative.GetObject(), nullptr);
        EXPECT_EQ(noTemplate.GetObject(), nullptr);
        EXPECT_EQ(noTemplates.GetObject(), nullptr);
        EXPECT_EQ(cachedNoTemplate.GetObject(), nullptr);
    }
    EXPECT_EQ(errors.size(), 10u);
    noTemplate.DeactivateAll();  // nothing to do, and no fault
}

TEST_F(ObjectPool, DestroyedCopyIsReportedNotHandedOut) {
    bv::Pool pool(Numbered("c"), 3);
    // The second copy taken is c1. Its slot stays in the ring, so from c2 the next four requests
    // give c2, c0, null for c1, and c2 again, with one error for the one null.
    scene.DestroyImmediate(Take(pool, 2)[1]);
    pool.DeactivateAll();
    errors.clear();
    EXPECT_EQ(NamesOf(Take(pool, 4)), (Names{"c2", "c0", "null", "c2"}));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ObjectPool, MultipleObjectPoolPicksEachCopysTemplateAtRandom) {
    // A fixed seed makes the random picks repeatable, so finding both templates among 40 copies
    // does not depend on luck from run to run.
    bv::Random::Seed(7);
    bv::MultipleObjectPool pool({Numbered("a"), Numbered("b")}, 40);
    std::set<char> kinds;
    const auto copies = Take(pool, 40);
    for (bv::GameObject* o : copies) {
        kinds.insert(o->name[0]);
        EXPECT_EQ(o->transform().parent(), nullptr);
        EXPECT_FALSE(o->activeSelf());
    }
    EXPECT_EQ(kinds, (std::set<char>{'a', 'b'}));
    // The 40 copies are all different, and request 41 wraps to the first.
    EXPECT_EQ(std::set<bv::GameObject*>(copies.begin(), copies.end()).size(), 40u);
    EXPECT_EQ(pool.GetObject(), copies[0]);
}

TEST_F(ObjectPool, CachedPoolHandsOutTheCopiesComponentsInRingOrder) {
    bv::CachedPool<HookCounter> pool(Numbered("c"), 3);
    std::vector<bv::GameObject*> owners;
    for (int i = 0; i < 4; ++i) {
        HookCounter* c = pool.GetObject();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->gameObject().activeSelf());
        owners.push_back(&c->gameObject());
    }
    EXPECT_EQ(NamesOf(owners), (Names{"c0", "c1", "c2", "c0"}));

    bv::CachedPool<Unused> wrongType(Numbered("w"), 1);  // copies without the component
    // The copy itself exists, with a HookCounter on it, but the pool hands out components and has
    // no Unused to give.
    EXPECT_EQ(wrongType.GetObject(), nullptr);
}

}  // namespace
