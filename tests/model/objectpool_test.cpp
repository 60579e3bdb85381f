// The model's object pool: memory freed on one thread serves the next objects on any other, so
// loading on helper threads and freeing on the caller's does not grow the memory run by run.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "model/ictmodel.h"
#include "model/objectpool.h"

namespace {

// Fills a diagram the way a load does: states, connections, a transition with items each.
std::unique_ptr<IctModel> diagram(int connections) {
    auto model = std::make_unique<IctModel>();
    for (int i = 0; i < connections; ++i) {
        model->addState(std::make_unique<State>(static_cast<int16_t>(i), 0, 0));
        auto c = std::make_unique<Connection>();
        auto t = std::make_unique<OneTrans>();
        t->appendInMessage(std::make_unique<ICObject>(0, "in", "0.5 p"));
        t->appendAction(std::make_unique<ICObject>(0, "act", "f.c"));
        c->transitions.push_back(std::move(t));
        model->addConnection(std::move(c));
    }
    return model;
}

TEST(ObjectPool, DiagramsMadeOnHelperThreadsAndFreedOnTheCallersReuseTheirMemory) {
    std::size_t afterFirst = 0;
    for (int round = 0; round < 8; ++round) {
        // Each round: fresh helper threads make the diagrams (as an export's loads might),
        // this thread frees them.
        std::vector<std::unique_ptr<IctModel>> made(4);
        std::vector<std::thread> helpers;
        for (auto& slot : made) {
            helpers.emplace_back([&slot] { slot = diagram(5000); });
        }
        for (std::thread& helper : helpers) {
            helper.join();
        }
        made.clear();
        if (round == 0) {
            afterFirst = tarvel::ObjectPool::slabBytesInUse();
            if (afterFirst == 0) {
                GTEST_SKIP() << "the pool steps aside under AddressSanitizer";
            }
        }
    }
    // A little slack: blocks the threads kept for themselves are handed on when they end.
    EXPECT_LE(tarvel::ObjectPool::slabBytesInUse(), afterFirst + afterFirst / 4);
}

TEST(ObjectPool, TheSlabsOfAFreedDiagramGoBackAndWhatLivesKeepsItsContents) {
    tarvel::ObjectPool::releaseUnused();  // what earlier tests left free
    auto kept = diagram(2000);
    const std::size_t before = tarvel::ObjectPool::slabBytesInUse();
    if (before == 0) {
        GTEST_SKIP() << "the pool steps aside under AddressSanitizer";
    }
    // About 13 MB of slabs, all free again but for one item alone in its slab.
    std::unique_ptr<ICObject> alone;
    {
        auto big = diagram(30000);
        alone = std::move(big->connections[15000]->transitions[0]->inMessages[0]);
    }
    ASSERT_GT(tarvel::ObjectPool::slabBytesInUse(), before + (std::size_t{8} << 20));
    EXPECT_GT(tarvel::ObjectPool::releaseUnused(), std::size_t{8} << 20);
    // What stays: the slabs the kept diagram uses and those still being cut into blocks.
    EXPECT_LE(tarvel::ObjectPool::slabBytesInUse(), before + (std::size_t{4} << 20));
    EXPECT_EQ(tarvel::ObjectPool::releaseUnused(), 0u);
    auto again = diagram(30000);
    EXPECT_EQ(alone->name, "in");
    EXPECT_EQ(alone->otherInfo, "0.5 p");
    for (const auto* d : {kept.get(), again.get()}) {
        for (std::size_t i = 0; i < d->connections.size(); ++i) {
            ASSERT_EQ(d->states[i]->stateId, static_cast<int16_t>(i));
            ASSERT_EQ(d->connections[i]->transitions.size(), 1u);
            ASSERT_EQ(d->connections[i]->transitions[0]->inMessages[0]->name, "in");
            ASSERT_EQ(d->connections[i]->transitions[0]->actions[0]->otherInfo, "f.c");
        }
    }
}

TEST(ObjectPool, ObjectsOfEverySizeKeepTheirContentsWhileOthersComeAndGo) {
    auto a = diagram(3000);
    auto b = diagram(3000);
    b.reset();
    auto c = diagram(3000);
    ASSERT_EQ(a->connections.size(), 3000u);
    for (std::size_t i = 0; i < a->connections.size(); ++i) {
        EXPECT_EQ(a->states[i]->stateId, static_cast<int16_t>(i));
        ASSERT_EQ(a->connections[i]->transitions.size(), 1u);
        EXPECT_EQ(a->connections[i]->transitions[0]->inMessages[0]->name, "in");
        EXPECT_EQ(a->connections[i]->transitions[0]->actions[0]->otherInfo, "f.c");
    }
    EXPECT_EQ(c->connections.size(), 3000u);
}

}  // namespace
